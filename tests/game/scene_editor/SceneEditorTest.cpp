// The scene editor: what a click picks and how repeated clicks cycle, what each key and drag does
// to the terrain objects, the refresh that follows, and the selection commands of the pages.
#include <gtest/gtest.h>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include "base/InputDevices.h"
#include "base/Notices.h"
#include "editor/PageBridge.h"
#include "game/loop/GameKeys.h"
#include "game/robot_editor/RobotEditInput.h"
#include "game/scene/KIVGame.h"
#include "game/scene_editor/SceneEditor.h"
#include "game/scene_editor/SelectionCommands.h"
#include "physics/joints/Joint.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/toys/Toy.h"
#include "render/Texture.h"
#include "base/TextFormat.h"
#include "game/script/ScriptAPI.h"
#include "robots/Robot.h"
#include "robots/RobotFiles.h"
#include "script/ScriptHost.h"
#include "script/ScriptTemplates.h"
#include "scenes/WaterWorlds.h"
#include "support/GameFixture.h"
#include "support/MouseEvents.h"

using namespace KIV;

namespace {

VectorF sHandleBefore;

// Every layer sees the world square (0, 0) to (1000, 1000), so a window
// fraction f is the point 1000 f in each of them.
class SceneEditorTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        ConfigureGame();
    }
    // A new game object over the same data root.
    void NewGame()
    {
        mGame = std::make_unique<KIVGame>();
        mGame->mTextureLib = mTextures.get();
        mGame->mDataRoot = mFolder.Path();
        mGame->SetupGrid(RectF(-4000, -4000, 4000, 4000));
        mGame->mLayers.SetDefaultLayers();
        ConfigureGame();
    }
    void ConfigureGame()
    {
        for (int32_t i = 0; i < mGame->mLayers.GetLayerCount(); ++i) {
            DepthLayer* layer = mGame->mLayers.GetLayerAt(i);
            layer->mViewMin = VectorF(0, 0);
            layer->mViewMax = VectorF(1000, 1000);
        }
        mGame->mInput.EnsureKeyboard(0);
        mGame->mInput.EnsureMouse(0);
        mGame->mGameMode = false;
    }

    // A 64 x 32 ground object with its top-left corner at the point.
    BendObject* Ground(const VectorF& topLeft, int32_t layer = 0)
    {
        BendObject* o = AddGround(layer, topLeft);
        mGame->RebuildDerivedState();
        return o;
    }
    SceneEditor& Editor() { return mGame->mSceneEditor; }
    static VectorF View(float x, float y) { return VectorF(x / 1000.0f, y / 1000.0f); }
    std::vector<int32_t> Marked() const
    {
        std::vector<int32_t> marked;
        for (int32_t i = 0; i < mGame->mTerrainObjects.Count(); ++i)
            if (mGame->mTerrainObjects[i]->mEditSelected) marked.push_back(i);
        return marked;
    }

    // One frame of input: the events, the sampling and the actions, then the devices' frame ends.
    // With withWindows, the edit windows' pass runs first, as in the game: the
    // window under the mouse takes the focus, and with it the keys.
    void Frame(const std::vector<InputEvent>& events, bool withWindows = false)
    {
        for (const InputEvent& e : events) mGame->mInput.HandleEvent(e);
        mGame->mMousePosition = mMouse;
        mGame->mWindowWidth = 1000;
        mGame->mWindowHeight = 1000;
        if (withWindows) {
            mGame->FollowInputWithEditWindows();
            mGame->HandleEditWindowFrame();
        }
        mGame->SceneEditInput();
        mGame->mInput.EndFrame();
    }
    static InputEvent Key(InputEvent::Type type, int32_t key)
    {
        InputEvent e;
        e.mType = type;
        e.mCode = key;
        return e;
    }
    static InputEvent Down(int32_t key) { return Key(InputEvent::kKeyDown, key); }
    static InputEvent Up(int32_t key) { return Key(InputEvent::kKeyUp, key); }
    InputEvent MouseTo(int32_t x, int32_t y)
    {
        mMouse = VectorI(x, y);
        return MouseMotionEvent(x, y);
    }
    static InputEvent Button(bool down) { return MouseButtonEvent(down); }
    void Click(int32_t x, int32_t y)
    {
        Frame({MouseTo(x, y)});
        Frame({Button(true)});
        Frame({Button(false)});
    }
    // A drag with the keys held: the button pressed, the mouse moved by
    // (20, -10) in each of `moves` frames, the button and keys let go.
    void DragWith(const std::vector<int32_t>& keys, int32_t moves)
    {
        std::vector<InputEvent> press, release;
        for (int32_t k : keys) press.push_back(Down(k));
        for (int32_t k : keys) release.push_back(Up(k));
        Frame(press);
        Frame({Button(true)});
        for (int32_t i = 0; i < moves; ++i) Frame({MouseTo(mMouse.mX + 20, mMouse.mY - 10)});
        Frame({Button(false)});
        Frame(release);
    }

    // The keys pressed together in one frame and let go in the next, as a combination is typed.
    void Press(const std::vector<int32_t>& keys)
    {
        std::vector<InputEvent> down, up;
        for (int32_t k : keys) down.push_back(Down(k));
        for (int32_t k : keys) up.push_back(Up(k));
        Frame(down);
        Frame(up);
    }
    BendObject& Piece() const { return *mGame->mTerrainObjects[0]; }

    VectorI mMouse;
};

TEST_F(SceneEditorTest, RepeatedClicksCycleThroughOverlappingTerrainObjects)
{
    // A and B overlap around (130, 110); C lies apart; D lies on a layer in front of them all.
    Ground({100, 100});                   // 0: A
    Ground({120, 100});                   // 1: B
    Ground({500, 500});                   // 2: C
    Ground({140, 90}, 2);                 // 3: D, on layer 2 (in front)
    struct Case {
        VectorF at;
        int32_t marked;  // -1: none
        int32_t current;
    };
    const Case clicks[] = {
        {{130, 110}, 1, 1},   // B: the last object of layer 0, D not under the point
        {{130, 110}, 0, 0},   // the one below it
        {{130, 110}, 1, 1},   // round again
        {{150, 100}, 0, 0},   // B lies under the point too: the walk starts below it
        {{150, 100}, 3, 3},   // below layer 0's first object: round to the front layer
        {{150, 100}, 1, 1},
        {{150, 100}, 0, 0},
        {{900, 900}, -1, 0},  // empty space clears the marks, the current index stays
        {{510, 510}, 2, 2},
    };
    for (const Case& c : clicks) {
        Editor().SelectTerrainObjectAt(View(c.at.mX, c.at.mY));
        SCOPED_TRACE(std::to_string(c.at.mX) + "," + std::to_string(c.at.mY));
        EXPECT_EQ(Marked(), c.marked < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.marked});
        EXPECT_EQ(mGame->mTerrainObjects.GetSelectedIndex(), c.current);
    }
}

// Three pieces stacked on three layers: clicks go down through the layers,
// from the front one to the back one and round to the front again. (With two
// layers a walk upwards would visit them in the same order.)
TEST_F(SceneEditorTest, ClicksGoDownThroughThreeStackedLayers)
{
    Ground({100, 100}, -1);  // 0: back
    Ground({110, 100}, 1);   // 1: front
    Ground({105, 100}, 0);   // 2: middle
    const int32_t order[] = {1, 2, 0, 1, 2};
    for (int32_t expected : order) {
        Editor().SelectTerrainObjectAt(View(130, 110));
        EXPECT_EQ(Marked(), std::vector<int32_t>{expected});
        EXPECT_EQ(mGame->mTerrainObjects.GetSelectedIndex(), expected);
    }
}

TEST_F(SceneEditorTest, ToysJointsAndParticleSystemsArePickedUnderTheMouse)
{
    Toy* a = AddRoundToy(*mGame, 100.0f, {0, 0});
    Toy* b = AddRoundToy(*mGame, 100.0f, {60, 0});
    ASSERT_TRUE(a && b);
    // The toy added last wins where two overlap; outside both nothing is picked.
    EXPECT_EQ(mGame->PickToyAt({30, 0}), 1);
    EXPECT_EQ(mGame->PickToyAt({-30, 0}), 0);
    EXPECT_EQ(mGame->PickToyAt({300, 0}), -1);
    mGame->mToys.SetSelectedIndex(1);
    mGame->mToyClickPick = 1;
    EXPECT_FALSE(mGame->SelectToyAt({300, 0}));
    EXPECT_EQ(mGame->mToys.GetSelectedIndex(), 1);
    EXPECT_EQ(mGame->mToyClickPick, 1);
    EXPECT_TRUE(mGame->SelectToyAt({-30, 0}));
    EXPECT_EQ(mGame->mToys.GetSelectedIndex(), 0);
    EXPECT_EQ(mGame->mToyClickPick, 0);

    // Joints at their anchor A: the toys' centres.
    ASSERT_TRUE(mGame->CreateJoint(mGame->mJoints, "j0", a, VectorF(), nullptr, VectorF(), nullptr));
    ASSERT_TRUE(mGame->CreateJoint(mGame->mJoints, "j1", b, VectorF(), nullptr, VectorF(), nullptr));
    ASSERT_TRUE(mGame->CreateJoint(mGame->mJoints, "j2", a, VectorF(), nullptr, VectorF(), nullptr));
    struct Case {
        VectorF at;
        int32_t joint;
    };
    const Case joints[] = {
        {{0, 10.0f}, 2},    // exactly 10 away; j0 and j2 tie, the later one stays
        {{0, 10.01f}, -1},  // just too far
        {{55, 0}, 1},       // b's centre
        {{3, 0}, 2},
    };
    for (const Case& c : joints) EXPECT_EQ(mGame->PickJointAt(c.at), c.joint) << c.at.mX << "," << c.at.mY;

    PtrArray<ParticleSystem> systems;
    for (float x : {0.0f, 8.0f}) {
        ParticleSystem* s = systems.AppendNew();
        s->SetPositionX(x);
        s->SetPositionY(0.0f);
    }
    Editor().mParticleSystems = &systems;
    Editor().mParticleMaterialMode = 4;
    Editor().mParticlesInRobotBuilder = true;
    EXPECT_EQ(Scene::PickParticleSystemAt(systems, {1, 0}), 0);
    EXPECT_EQ(Scene::PickParticleSystemAt(systems, {30, 0}), -1);
    EXPECT_TRUE(Editor().SelectParticleSystemAt({7, 0}));
    EXPECT_EQ(systems.GetSelectedIndex(), 1);
    EXPECT_EQ(SPS_GetWhere(*mGame), "particles in simulation");
    Editor().mParticleSystems = nullptr;
}

TEST_F(SceneEditorTest, RobotBoxesCycleAndALoneRobotIsNeverTakenByItsBox)
{
    auto robotAt = [&](const RectF& frame) {
        Robot* r = mGame->mRobots.AddRobot("", VectorF());
        Toy* t = AddRoundToy(*mGame, 20.0f, frame.GetCenter());
        t->mBounds = frame;
        r->AddToy(t);
        return r;
    };
    Robot* first = robotAt(RectF(0, 0, 100, 100));
    EXPECT_FALSE(Editor().SelectRobotAt({50, 50}));
    Robot* second = robotAt(RectF(50, 50, 150, 150));
    Robot* third = robotAt(RectF(100, 0, 200, 100));
    const Robot* expected[] = {third, second, first, third};
    for (const Robot* r : expected) {
        EXPECT_TRUE(Editor().SelectRobotAt({100, 100}));  // all three frames hold it, edges included
        EXPECT_EQ(mGame->mRobots.GetCurrentRobot(), r);
    }
    mGame->mRobots.SelectRobot(first);
    EXPECT_TRUE(Editor().SelectRobotAt({100, 100}));
    EXPECT_EQ(mGame->mRobots.GetCurrentRobot(), third);
    EXPECT_FALSE(Editor().SelectRobotAt({500, 500}));
}

TEST_F(SceneEditorTest, TerrainOperationsChangeTheMarkedObjects)
{
    struct Case {
        const char* name;
        void (*run)(SceneEditor&, KIVGame&);
        void (*check)(KIVGame&, BendObject* a, BendObject* b);
    };
    const Case cases[] = {
        {"move converts the window fraction into the layer",
         [](SceneEditor& e, KIVGame&) { e.MoveSelectedTerrain(VectorF(0.01f, -0.02f)); },
         [](KIVGame&, BendObject* a, BendObject* b) {
             EXPECT_NEAR(a->mFrame.GetCentre().mX, 142.0f, 1e-3f);
             EXPECT_NEAR(a->mFrame.GetCentre().mY, 96.0f, 1e-3f);
             EXPECT_NEAR(b->mFrame.GetCentre().mX, 342.0f, 1e-3f);
         }},
        {"rotate about the frame centre",
         [](SceneEditor& e, KIVGame&) { e.RotateSelectedTerrain(0.5f * kPi); },
         [](KIVGame&, BendObject* a, BendObject*) {
             EXPECT_NEAR(a->mFrame.GetCentre().mX, 132.0f, 1e-3f);
             EXPECT_NEAR(a->mFrame.GetCorner(1).mX - a->mFrame.GetCorner(0).mX, 0.0f, 1e-3f);
         }},
        {"a scale factor of 0 or less does nothing",
         [](SceneEditor& e, KIVGame&) { e.ScaleSelectedTerrain(-0.5f); },
         [](KIVGame&, BendObject* a, BendObject*) {
             EXPECT_NEAR(a->mFrame.GetCorner(1).mX - a->mFrame.GetCorner(0).mX, 64.0f, 1e-3f);
         }},
        {"scale",
         [](SceneEditor& e, KIVGame&) { e.ScaleSelectedTerrain(2.0f); },
         [](KIVGame&, BendObject* a, BendObject*) {
             EXPECT_NEAR(a->mFrame.GetCorner(1).mX - a->mFrame.GetCorner(0).mX, 128.0f, 1e-3f);
         }},
        {"the handle nearest the press follows the drag",
         [](SceneEditor& e, KIVGame& g) {
             // The top-right corner, away from the control points within reach (20 units).
             const int32_t nearest = g.mTerrainObjects[0]->mFrame.FindNearestFrameHandle({164, 100}, 20.0f);
             sHandleBefore = g.mTerrainObjects[0]->mFrame.GetHandlePoint(nearest);
             e.GrabSelectedFrameHandles(VectorF(0.164f, 0.1f));
             e.DragSelectedFrameHandles(VectorF(-0.005f, -0.005f));
         },
         [](KIVGame&, BendObject* a, BendObject*) {
             ASSERT_GE(a->mEditHandle, 0);
             const VectorF after = a->mFrame.GetHandlePoint(a->mEditHandle);
             EXPECT_NEAR(after.mX, sHandleBefore.mX - 5.0f, 1e-3f);
             EXPECT_NEAR(after.mY, sHandleBefore.mY - 5.0f, 1e-3f);
             EXPECT_NEAR(a->mFrame.GetCorner(3).mX, 100.0f, 1e-3f) << "the rest of the frame stays";
         }},
        {"ctrl+home in the first layer keeps the layer",
         [](SceneEditor& e, KIVGame& g) {
             g.mTerrainObjects[0]->SetLayer(g.mLayers.GetMinIndex());
             e.ShiftSelectedLayers(-1);
         },
         [](KIVGame& g, BendObject* a, BendObject* b) {
             EXPECT_EQ(a->GetLayer(), g.mLayers.GetMinIndex());
             EXPECT_EQ(b->GetLayer(), -1);
         }},
        {"home and end move the first marked object within its layer",
         [](SceneEditor& e, KIVGame&) { e.MoveSelectedToLayerEnd(false); },
         [](KIVGame& g, BendObject* a, BendObject* b) {
             const Array<BendObject*>& list = g.mLayers.GetLayer(0)->mTerrainObjects;
             ASSERT_EQ(list.Count(), 3);
             // The first marked object is the later one of the layer (walked from its end).
             EXPECT_EQ(list[0], b);
             EXPECT_EQ(list[1], a);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mGame->mTerrainObjects.DeleteAll();
        BendObject* a = Ground({100, 100});
        const BendObject* unmarked = Ground({600, 600});
        BendObject* b = Ground({300, 100});
        a->mEditSelected = b->mEditSelected = 1;
        c.run(Editor(), *mGame);
        c.check(*mGame, a, b);
        EXPECT_EQ(unmarked->mFrame.GetCorner(0).mX, 600.0f) << "unmarked objects stay";
    }
}

TEST_F(SceneEditorTest, InsertDuplicateAndDeleteKeepTheListsAndTheSelectionSound)
{
    Ground({100, 100});
    // Without a picture chosen in the texture library Insert makes nothing, and says what it needs.
    EXPECT_EQ(Editor().InsertTerrainObject({400, 400}), nullptr);
    EXPECT_EQ(Notices().GetLast(), "No terrain object made: choose its picture in the texture library (F4) first");
    EXPECT_EQ(mGame->mTerrainObjects.Count(), 1);
    mTextures->mSelectedName = "Ground\\g.png";
    BendObject* inserted = Editor().InsertTerrainObject({400, 400});
    ASSERT_NE(inserted, nullptr);
    EXPECT_NEAR(inserted->mFrame.GetCentre().mX, 400.0f, 1e-3f);
    EXPECT_NEAR(inserted->mFrame.GetCentre().mY, 400.0f, 1e-3f);
    EXPECT_EQ(Marked(), std::vector<int32_t>{1});
    EXPECT_TRUE(mGame->mLayers.GetLayer(0)->mTerrainObjects.Contains(inserted));

    BendObject* copy = Editor().DuplicateSelectedTerrain();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Marked(), std::vector<int32_t>{2});
    EXPECT_EQ(copy->GetOrigTextureFn(), inserted->GetOrigTextureFn());
    EXPECT_EQ(copy->mFrame.GetCentre().mX, inserted->mFrame.GetCentre().mX + 100.0f);
    EXPECT_TRUE(mGame->mLayers.GetLayer(0)->mTerrainObjects.Contains(copy));

    // Deleting the last object while it is the current one: the current index
    // follows the shorter list instead of pointing past its end.
    mGame->mTerrainObjects.SetSelectedIndex(2);
    ASSERT_TRUE(Editor().DeleteSelectedTerrain());
    EXPECT_EQ(mGame->mTerrainObjects.Count(), 2);
    EXPECT_EQ(mGame->mTerrainObjects.GetSelectedIndex(), 1);
    EXPECT_EQ(Marked(), std::vector<int32_t>{1});
    EXPECT_FALSE(mGame->mLayers.GetLayer(0)->mTerrainObjects.Contains(copy));
    ASSERT_TRUE(Editor().DeleteSelectedTerrain());
    ASSERT_TRUE(Editor().DeleteSelectedTerrain());
    EXPECT_EQ(mGame->mTerrainObjects.GetSelectedIndex(), -1);
    EXPECT_FALSE(Editor().DeleteSelectedTerrain());
    EXPECT_EQ(STO(*mGame), nullptr);
}

TEST_F(SceneEditorTest, ShiftDragMovesTheObjectAndTheReleaseRefreshesItsCollisionsOnce)
{
    mGame->mEditMode = kEditModeTerrain;
    BendObject* a = Ground({100, 100});
    Click(130, 110);
    ASSERT_EQ(Marked(), std::vector<int32_t>{0});
    const int32_t slotBefore = a->mStaticSlot;
    ASSERT_GE(slotBefore, 0);

    Frame({Down(Key::kLShift)});
    EXPECT_EQ(Editor().mFrame.mTool, kToolMove);
    Frame({Button(true)});
    Frame({MouseTo(150, 120)});
    // Ctrl during the drag does not turn the move into a scale.
    Frame({Down(Key::kLCtrl), MouseTo(160, 120)});
    EXPECT_EQ(Editor().mFrame.mTool, kToolMove);
    EXPECT_NEAR(a->mFrame.GetCorner(0).mX, 130.0f, 1e-3f);
    EXPECT_NEAR(a->mFrame.GetCorner(0).mY, 110.0f, 1e-3f);
    // The collision edges stay where they were until the button goes up.
    auto touchesNewPlace = [&] {
        return mGame->mGrid.SegmentTouchesStatic({180, 90}, {180, 160}, mGame->mGrid.GetQueryContext());
    };
    EXPECT_FALSE(touchesNewPlace());
    Frame({Button(false)});
    EXPECT_TRUE(touchesNewPlace());
    Frame({});
    EXPECT_EQ(Editor().mFrame.mTool, kToolScale);
}

// In object mode Ctrl with a press paints a damage decal into the picture of
// the toy under the mouse, at the mouse; a plain press, or one beside every
// toy, paints nothing.
TEST_F(SceneEditorTest, CtrlPressPaintsDamageIntoTheToyUnderTheMouse)
{
    Write("Toys\\box.png", TestPicture::Filled(48, 48, 128, 128, 128));
    for (int32_t i = 1; i <= 4; ++i) Write("Toys\\decals\\decal" + std::to_string(i) + ".png", TestPicture::Filled(6, 6, 0, 0, 0));
    TextureLib* saved = gTextureLib;
    gTextureLib = mTextures.get();
    Toy* toy = mGame->AddToy("Toys\\box.png", VectorF(500, 500), 0.0f, 1.0f, "box");
    ASSERT_NE(toy, nullptr);
    ASSERT_TRUE(toy->HasDecalPixels());
    mGame->mEditMode = kEditModeObject;
    auto red = [&](VectorF at) {
        const VectorF p = toy->GetDecalPixel(at);
        const Texture& t = *toy->mMainTexture;
        return t.mKeptPixels[static_cast<int32_t>(p.mY) * t.mTextureSize.mX + static_cast<int32_t>(p.mX)] & 0xff;
    };
    struct Case {
        bool ctrl;
        VectorI mouse;
        bool painted;
    };
    const Case cases[] = {{false, {490, 495}, false}, {true, {600, 600}, false}, {true, {490, 495}, true}};
    const VectorF farCorner(518, 518);
    for (const Case& c : cases) {
        const uint32_t before = red(VectorF(490, 495));
        if (c.ctrl) Frame({Down(Key::kLCtrl)});
        Frame({MouseTo(c.mouse.mX, c.mouse.mY)});
        Frame({Button(true)});
        Frame({Button(false)});
        if (c.ctrl) Frame({Up(Key::kLCtrl)});
        EXPECT_EQ(red(VectorF(490, 495)) < before, c.painted) << c.ctrl << " at " << c.mouse.mX;
        EXPECT_EQ(red(farCorner), 128u) << "the decal stays round the mouse";
    }
    EXPECT_TRUE(toy->mMainTexture->TakeStamped()) << "the shown picture is sent again";
    gTextureLib = saved;
}

// Insert in scenario mode starts the robot chosen in the robot library at the
// mouse; with nothing chosen it adds nothing.
TEST_F(SceneEditorTest, ScenarioInsertPlacesTheRobotChosenInTheLibrary)
{
    std::filesystem::create_directories(ToOsPath(mGame->GetDataPath("Robots")));
    for (const char* name : {"a.robot", "b b.robot"}) mFolder.WriteFile(std::string("Robots\\") + name, "x");
    mGame->mEditMode = kEditModeScenario;
    Scenario& scenario = mGame->mScenario;
    struct Case {
        const char* chosen; // "" leaves the library as it is
        VectorI mouse;
        int32_t entries;
    };
    const Case cases[] = {{"", {100, 100}, 0}, {"b b.robot", {300, 200}, 1}, {"a.robot", {420, 80}, 2}};
    for (const Case& c : cases) {
        if (*c.chosen) {
            mGame->mRobotLibrary.SetFolder(mGame->GetDataPath("Robots"));
            mGame->mRobotLibrary.Reload();
            ASSERT_TRUE(mGame->mRobotLibrary.SelectByName(c.chosen));
        }
        Frame({MouseTo(c.mouse.mX, c.mouse.mY)});
        Frame({Down(Key::kInsert)});
        Frame({Up(Key::kInsert)});
        ASSERT_EQ(scenario.GetRobotsCount(), c.entries) << c.chosen;
        if (c.entries == 0) continue;
        const RobotStartEntry* added = scenario.GetEntry(scenario.GetRobotSelectedIndex());
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->mRobotName, c.chosen);
        EXPECT_EQ(scenario.GetSelectedRobotPosition(), VectorF(float(c.mouse.mX), float(c.mouse.mY)));
    }
}

// A robot clicked in scenario mode selects the start entry it was made from,
// though the robots in play and the start list part ways: a deleted entry
// leaves its robot standing, and the entries after it move up.
TEST_F(SceneEditorTest, AScenarioRobotClickedSelectsTheEntryItWasMadeFrom)
{
    SaveBlockRobot("leg");
    Scenario& scenario = mGame->mScenario;
    for (const auto& [name, x] : {std::pair<const char*, float>{"leg", 200}, {"missing", 400}, {"leg", 600}}) {
        scenario.AddRobot(name);
        scenario.SetSelectedRobotPosition({x, 100});
    }
    Notices().SetEchoToStderr(false);
    mGame->CreateScenarioRobots();
    Notices().SetEchoToStderr(true);
    ASSERT_EQ(mGame->mRobots.GetCount(), 3);  // the missing file's robot has no parts
    mGame->mEditMode = kEditModeScenario;
    auto click = [&](int32_t x, int32_t y) {
        Frame({MouseTo(x, y)});
        Frame({Button(true)});
        Frame({Button(false)});
    };
    click(600, 100);
    EXPECT_EQ(scenario.GetRobotSelectedIndex(), 2);
    click(200, 100);
    EXPECT_EQ(scenario.GetRobotSelectedIndex(), 0);
    scenario.DeleteSelectedRobot();
    click(600, 100);
    EXPECT_EQ(scenario.GetRobotSelectedIndex(), 1);
    EXPECT_EQ(scenario.GetEntry(1)->mStartX, 600.0f);
    EXPECT_EQ(scenario.GetEntry(1)->mRobotName, "leg");
    // Its entry gone, the robot selects none: a Delete then removes nothing.
    click(200, 100);
    EXPECT_EQ(scenario.GetRobotSelectedIndex(), -1);
    Frame({Down(Key::kDelete)});
    Frame({Up(Key::kDelete)});
    EXPECT_EQ(scenario.GetRobotsCount(), 2);
}

// A digit with "`" held loads a windows layout and leaves the mode alone.
TEST_F(SceneEditorTest, DigitKeysSwitchTheModeAndResetTheTool)
{
    struct Case {
        int32_t key;
        bool backquoteHeld;
        int32_t mode;
    };
    const Case cases[] = {{'2', false, kEditModeTerrain}, {'1', false, kEditModeScene}, {'9', false, kEditModeWater},
                          {'0', false, kEditModeScenario}, {'1', true, kEditModeScenario}, {'2', true, kEditModeScenario}};
    for (const Case& c : cases) {
        if (c.backquoteHeld) Frame({Down(Key::kBackquote)});
        Frame({Down(c.key)});
        Frame({Up(c.key)});
        if (c.backquoteHeld) Frame({Up(Key::kBackquote)});
        EXPECT_EQ(mGame->mEditMode, c.mode) << char(c.key) << (c.backquoteHeld ? " with ` held" : "");
        EXPECT_EQ(Editor().mFrame.mTool, kToolSelect);
    }
}

// A digit shows the page of its mode in place of the mode page shown before;
// digits typed while a window has the keys are that window's.
TEST_F(SceneEditorTest, DigitKeysShowTheNewModesPage)
{
    mGame->CreateEditWindows();
    EditWindowManager& windows = mGame->mEditWindows;
    mGame->mEditMode = kEditModeTerrain;
    windows.ShowEditModePage(kEditModeTerrain, false, false, false);
    struct Case {
        int32_t key;
        bool windowHasKeys;
        int32_t mode;
    };
    const Case cases[] = {{'5', false, kEditModeJoint}, {'0', false, kEditModeScenario}, {'3', true, kEditModeScenario}};
    for (const Case& c : cases) {
        // The window under the mouse takes the keys, or none does; the
        // windows' pass first keeps the page on the screen.
        Frame({}, true);
        const EditWindow* page = windows.GetWindow(mGame->mEditMode);
        const VectorI at = c.windowHasKeys ? page->GetPosition() + VectorI(20, 20) : VectorI(5, 995);
        Frame({MouseTo(at.mX, at.mY)}, true);
        Frame({Down(c.key)}, true);
        Frame({Up(c.key)}, true);
        EXPECT_EQ(mGame->mEditMode, c.mode) << char(c.key);
        for (int32_t page = 0; page < EditWindowManager::kModePageCount; ++page)
            EXPECT_EQ(windows.GetWindow(page)->IsVisible(), page == c.mode) << char(c.key) << " page " << page;
    }
}

// Digits typed into a page (a line in the Lua console) are the page's: only
// beside the windows do they choose what the scene editor edits.
TEST_F(SceneEditorTest, DigitKeysTypedIntoAPageChooseNoMode)
{
    mGame->CreateEditWindows();
    EditWindow* console = PageBridge::FirstOfKind(mGame->mEditWindows, EditWindow::kLuaConsole);
    ASSERT_NE(console, nullptr);
    console->Show();
    const VectorI inside = console->GetPosition() + VectorI(20, 20);
    mGame->mEditMode = kEditModeScene;
    Frame({MouseTo(inside.mX, inside.mY)}, true);
    Frame({Down('2')}, true);
    Frame({Up('2')}, true);
    EXPECT_EQ(mGame->mEditMode, kEditModeScene) << "typed into the console";
    Frame({MouseTo(5, 995)}, true);
    Frame({Down('2')}, true);
    Frame({Up('2')}, true);
    EXPECT_EQ(mGame->mEditMode, kEditModeTerrain) << "beside the windows";
}

TEST_F(SceneEditorTest, TerrainKeysInsertDeleteAndSwitchCollisions)
{
    mGame->mEditMode = kEditModeTerrain;
    mTextures->mSelectedName = "Ground\\g.png";
    Frame({MouseTo(300, 300)});
    Frame({Down(Key::kInsert)});
    Frame({Up(Key::kInsert)});
    ASSERT_EQ(mGame->mTerrainObjects.Count(), 1);
    BendObject* o = mGame->mTerrainObjects[0];
    EXPECT_NEAR(o->mFrame.GetCentre().mX, 300.0f, 1e-3f);
    EXPECT_GE(o->mStaticSlot, 0) << "the refresh entered it into the grid";

    Frame({Down('[')});
    Frame({Up('[')});
    EXPECT_EQ(o->mCollisions, 0);
    EXPECT_EQ(o->mStaticSlot, -1);
    Frame({Down(']')});
    Frame({Up(']')});
    EXPECT_EQ(o->mCollisions, 1);

    Frame({Down(Key::kLCtrl)});
    Frame({Down(Key::kInsert)});
    Frame({Up(Key::kInsert), Up(Key::kLCtrl)});
    ASSERT_EQ(mGame->mTerrainObjects.Count(), 2);
    // The copy lies beside its source, where the designer sees it, and is the one marked.
    BendObject* copy = mGame->mTerrainObjects[1];
    EXPECT_NEAR(copy->mFrame.GetCentre().mX, 400.0f, 1e-3f);
    EXPECT_NEAR(copy->mFrame.GetCentre().mY, o->mFrame.GetCentre().mY, 1e-3f);
    EXPECT_EQ(Marked(), std::vector<int32_t>{1});
    EXPECT_GE(copy->mStaticSlot, 0);

    Frame({Down(Key::kDelete)});
    Frame({Up(Key::kDelete)});
    EXPECT_EQ(mGame->mTerrainObjects.Count(), 1);
}

// A piece put in with Insert, or given another picture with Page Up, throws shards of its
// picture at the first shot that strikes it, not only from the next level reset on.
TEST_F(SceneEditorTest, ANewPieceOrANewPictureThrowsShardsAtTheFirstHit)
{
    Write("Ground\\h.png", TestPicture::Filled(64, 32, 40, 90, 60));
    Write("Ground\\i.png", TestPicture::Filled(64, 32, 60, 40, 90));
    mTextures->Rescan();
    mGame->mEditMode = kEditModeTerrain;
    struct Case {
        const char* what;
        int32_t key;
        const char* picture;  // the piece's picture afterwards
    };
    const Case cases[] = {
        {"Insert", Key::kInsert, "Ground\\i.png"},
        {"Page Up", Key::kPageUp, "Ground\\h.png"},  // the picture after Ground\g.png in the library
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mGame->mLayers.GetLayer(0)->mTerrainObjects.Clear();
        mGame->mTerrainObjects.DeleteAll();
        if (c.key == Key::kInsert) {
            mTextures->mSelectedName = c.picture;
        } else {
            Ground({268, 284});
            mGame->mSceneEditor.MakeCurrentTerrainObject(mGame->mTerrainObjects[0]);
        }
        Frame({MouseTo(300, 300)});
        Frame({Down(c.key)});
        Frame({Up(c.key)});
        ASSERT_EQ(mGame->mTerrainObjects.Count(), 1);
        BendObject* piece = mGame->mTerrainObjects[0];
        ASSERT_EQ(piece->GetOrigTextureFn(), c.picture);
        ASSERT_NEAR(piece->mTexturedShape.mBounds.y1, 284.0f, 0.5f) << "the piece's top edge";

        // A bullet that dents what it strikes, falling onto the piece's top edge.
        ParticleSystem* gun = mGame->CreateParticleSystem("gun", nullptr, "", 0, false);
        ASSERT_NE(gun, nullptr);
        gun->SwitchOFFParticleEmitting();
        gun->SetDoBulletDeform(true);
        gun->SetBounceOffTerrain(true);
        gun->SetDoVectorGravity(false);
        const int32_t bullet = gun->EmitOne();
        ASSERT_GE(bullet, 0);
        gun->mPositions[bullet] = VectorF(300, 250);
        gun->mVelocities[bullet] = VectorF(0, 3000);
        for (int32_t step = 0; step < 20 && gun->mVelocities[bullet].mY > 0.0f; ++step)
            mGame->UpdateParticleSystems(false);
        ASSERT_LT(gun->mVelocities[bullet].mY, 0.0f) << "the bullet bounced off the piece";
        const auto* shards = static_cast<const ParticleSystem*>(piece->GetTexture()->mShardSystems.Get(mGame.get()));
        EXPECT_NE(shards, nullptr) << "the piece's picture has no shard system";
        if (shards) {
            EXPECT_GT(shards->GetParticleCount(), 0);
        }
        mGame->DeleteParticleSystem(mGame->mParticleSystems, gun);
    }
}

// A piece put in with Insert, or given another picture with Page Up / Page Down, stays where
// it stands through a level reset (F9), a replay's reset (F10) and a save that is read back
// (Ctrl+S), instead of jumping to where its picture's rectangle begins, at the world's origin.
TEST_F(SceneEditorTest, ANewPieceOrANewPictureStaysWhereItStandsThroughResetsAndASave)
{
    Write("Ground\\h.png", TestPicture::Filled(48, 40, 40, 90, 60));
    mTextures->Rescan();
    mTextures->mSelectedName = "Ground\\h.png";
    mGame->mEditMode = kEditModeTerrain;
    // The library's pictures: Ground\g.png, Ground\h.png, Particles\rock.png.
    const std::pair<int32_t, const char*> keys[] = {
        {Key::kInsert, "Ground\\h.png"}, {Key::kPageUp, "Ground\\h.png"}, {Key::kPageDown, "Particles\\rock.png"}};
    const std::pair<const char*, std::function<void()>> afterwards[] = {
        {"F9", [&] { mGame->ResetLevel(false); }},
        {"F10", [&] { mGame->Replay(); }},
        {"Ctrl+S", [&] { ASSERT_TRUE(mGame->SaveSceneAndReadItBack(mGame->GetSceneFilePath())); }},
        {"F9 after the save", [&] { mGame->ResetLevel(false); }},
    };
    for (const auto& [key, picture] : keys) {
        SCOPED_TRACE(picture);
        mGame->mLayers.GetLayer(0)->mTerrainObjects.Clear();
        mGame->mTerrainObjects.DeleteAll();
        if (key != Key::kInsert) mGame->mSceneEditor.MakeCurrentTerrainObject(Ground({268, 284}));
        Frame({MouseTo(300, 300)});
        Frame({Down(key)});
        Frame({Up(key)});
        ASSERT_EQ(mGame->mTerrainObjects.Count(), 1);
        ASSERT_EQ(mGame->mTerrainObjects[0]->GetOrigTextureFn(), picture);
        const VectorF centre = mGame->mTerrainObjects[0]->mFrame.GetCentre();
        EXPECT_GT(centre.mX, 250.0f);
        for (const auto& [what, run] : afterwards) {
            run();
            ASSERT_EQ(mGame->mTerrainObjects.Count(), 1) << what;
            EXPECT_EQ(mGame->mTerrainObjects[0]->mFrame.GetCentre(), centre) << what;
        }
    }
}

// A drag of a terrain piece in edit mode (move, turn, scale, a frame handle)
// shapes the level: the piece stays as dragged through a level reset (F9), a
// replay's reset (F10) and a save read back (Ctrl+S), and a reset after the
// save too. Ctrl+Z takes the drag back, through resets as well, and
// Ctrl+Shift+Z brings it again; what a script does to the piece since is
// still taken back by the next reset.
TEST_F(SceneEditorTest, ADraggedPieceKeepsItsShapeThroughResetsAndASaveAndCtrlZTakesItBack)
{
    mGame->mEditMode = kEditModeTerrain;
    // Where each handle of the piece's frame lies, and where a level reset would put them.
    auto shape = [&](bool start = false) {
        const BendFrame& frame = start ? Piece().mSavedFrame : Piece().mFrame;
        std::vector<VectorF> points;
        for (int32_t h = 0; h < BendFrame::kHandleCount; ++h) points.push_back(frame.GetHandlePoint(h));
        return points;
    };
    const std::pair<const char*, std::function<void()>> afterwards[] = {
        {"F9", [&] { mGame->ResetLevel(false); }},
        {"F10", [&] { mGame->Replay(); }},
        {"Ctrl+S", [&] { ASSERT_TRUE(mGame->SaveSceneAndReadItBack(mGame->GetSceneFilePath())); }},
        {"F9 after the save", [&] { mGame->ResetLevel(false); }},
    };
    struct Drag {
        const char* what;
        std::vector<int32_t> keys;
        VectorI from;  // where the button goes down: on the piece, by a corner for the handles
    };
    const Drag drags[] = {
        {"Shift: move", {Key::kLShift}, {130, 110}},
        {"Ctrl: rotate", {Key::kLCtrl}, {130, 110}},
        {"Ctrl+Shift: scale", {Key::kLCtrl, Key::kLShift}, {130, 110}},
        {"Tab: a frame handle", {Key::kTab}, {100, 132}},
        {"Return: a frame handle", {Key::kReturn}, {164, 100}},
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.what);
        mGame->mLayers.GetLayer(0)->mTerrainObjects.Clear();
        mGame->mTerrainObjects.DeleteAll();
        // As a scene file gives it: the level starts with the piece where it lies.
        Ground({100, 100})->mSavedFrame.Assign(mGame->mTerrainObjects[0]->mFrame);
        Click(130, 110);
        ASSERT_EQ(Marked(), std::vector<int32_t>{0});
        const std::vector<VectorF> before = shape();
        Frame({MouseTo(d.from.mX, d.from.mY)});
        DragWith(d.keys, 2);
        const std::vector<VectorF> dragged = shape();
        ASSERT_NE(dragged, before);
        EXPECT_EQ(shape(true), dragged) << "the level now starts with the piece as dragged";
        for (const auto& [what, run] : afterwards) {
            run();
            ASSERT_EQ(mGame->mTerrainObjects.Count(), 1) << what;
            EXPECT_EQ(shape(), dragged) << what;
        }

        Press({Key::kLCtrl, Key::Letter('z')});
        EXPECT_EQ(shape(), before) << "Ctrl+Z";
        mGame->ResetLevel(false);
        EXPECT_EQ(shape(), before) << "F9 after Ctrl+Z";
        Press({Key::kLCtrl, Key::kLShift, Key::Letter('z')});
        EXPECT_EQ(shape(), dragged) << "Ctrl+Shift+Z";
        Press({Key::kLCtrl, Key::kLShift, Key::Letter('z')});
        EXPECT_EQ(shape(), dragged) << "nothing more to bring again";
    }

    // A script's move is play's, not the level's: the next reset takes it back.
    const std::vector<VectorF> kept = shape();
    STO_MoveXY(*mGame, 50.0f, 0.0f);
    ASSERT_NE(shape(), kept);
    mGame->ResetLevel(false);
    EXPECT_EQ(shape(), kept);
}

// Each Ctrl+Z and Ctrl+Shift+Z in terrain mode names the edit it took back or
// brought again, and says when nothing is left. A step whose piece is gone, or
// has another picture since, can no longer be taken back: the press says so
// and drops it, and stops there rather than take back an older edit, perhaps
// of a piece out of view; the next press takes that one back.
TEST_F(SceneEditorTest, TerrainUndoNamesEachStepAndStopsAtOneItCannotTakeBack)
{
    mGame->mEditMode = kEditModeTerrain;
    const std::pair<const char*, int32_t> laterEdits[] = {
        {"the piece has another picture since", Key::kPageDown},
        {"the piece is gone", Key::kDelete},
    };
    for (const auto& [why, key] : laterEdits) {
        SCOPED_TRACE(why);
        NewGame();
        mGame->mEditMode = kEditModeTerrain;
        BendObject* a = Ground({100, 100});
        BendObject* b = Ground({400, 100});
        for (BendObject* o : {a, b}) o->mSavedFrame.Assign(o->mFrame);
        const VectorF aBefore = a->mFrame.GetCorner(0);
        Click(130, 110);
        DragWith({Key::kLShift}, 2);
        const VectorF aMoved = a->mFrame.GetCorner(0);
        ASSERT_NE(aMoved, aBefore);
        Click(430, 110);
        ASSERT_EQ(Marked(), std::vector<int32_t>{1});
        DragWith({Key::kLShift}, 2);
        Press({key});

        Press({Key::kLCtrl, Key::Letter('z')});
        EXPECT_EQ(Notices().GetLast(),
                  std::string("UNDO NOT APPLIED > terrain: move of Textures/Ground/g.png at (432, 116): ") + why +
                      "; the step is dropped");
        EXPECT_EQ(a->mFrame.GetCorner(0), aMoved) << "the press stops at the step it cannot take back";
        Press({Key::kLCtrl, Key::Letter('z')});
        EXPECT_EQ(Notices().GetLast(), "UNDO APPLIED > terrain: move of Textures/Ground/g.png at (132, 116)");
        EXPECT_EQ(a->mFrame.GetCorner(0), aBefore);
        Press({Key::kLCtrl, Key::Letter('z')});
        EXPECT_EQ(Notices().GetLast(), "UNDO: nothing left to take back in the terrain");
        EXPECT_EQ(a->mFrame.GetCorner(0), aBefore);

        Press({Key::kLCtrl, Key::kLShift, Key::Letter('z')});
        EXPECT_EQ(Notices().GetLast(), "REDO APPLIED > terrain: move of Textures/Ground/g.png at (132, 116)");
        EXPECT_EQ(a->mFrame.GetCorner(0), aMoved);
        Press({Key::kLCtrl, Key::kLShift, Key::Letter('z')});
        EXPECT_EQ(Notices().GetLast(), "REDO: nothing left to bring again in the terrain") << "the dropped step is gone";
        EXPECT_EQ(a->mFrame.GetCorner(0), aMoved);
    }
}

// A level holds many pieces of one picture: a step of one piece names it by its picture and the
// place the edit found it at, so steps taken back out of view are told apart; a step of more
// pieces (a save keeping two pieces a script moved) says how many, and a press that can take it
// back for only some of them says for how many it could not.
TEST_F(SceneEditorTest, TerrainUndoTellsPiecesOfOnePictureApartAndCountsAStepOfMore)
{
    mGame->mEditMode = kEditModeTerrain;
    for (const float x : {100.0f, 400.0f, 700.0f}) Ground({x, 100});
    for (BendObject* o : mGame->mTerrainObjects) o->mSavedFrame.Assign(o->mFrame);
    for (const int32_t x : {130, 430}) {
        Click(x, 110);
        DragWith({Key::kLShift}, 2);
    }
    for (const char* place : {"(432, 116)", "(132, 116)"}) {
        Press({Key::kLCtrl, Key::Letter('z')});
        EXPECT_EQ(Notices().GetLast(), std::string("UNDO APPLIED > terrain: move of Textures/Ground/g.png at ") + place);
    }

    // The console's move of the piece clicked: play's, not the level's, until a save keeps it.
    for (const int32_t x : {130, 730}) {
        Click(x, 110);
        STO_MoveXY(*mGame, 0.0f, 50.0f);
    }
    ASSERT_TRUE(mGame->SaveSceneAndReadItBack(mGame->GetSceneFilePath()));
    const std::string kept = "terrain: the frame play left drawn, kept by a save of 2 pieces";
    Press({Key::kLCtrl, Key::Letter('z')});
    EXPECT_EQ(Notices().GetLast(), "UNDO APPLIED > " + kept);
    Press({Key::kLCtrl, Key::kLShift, Key::Letter('z')});
    EXPECT_EQ(Notices().GetLast(), "REDO APPLIED > " + kept);
    Click(730, 165);  // where the move put it
    ASSERT_EQ(Marked(), std::vector<int32_t>{2});
    Press({Key::kDelete});
    Press({Key::kLCtrl, Key::Letter('z')});
    EXPECT_EQ(Notices().GetLast(), "UNDO APPLIED > " + kept +
                                       " (not for 1 of its 2 pieces: gone or given another picture since)");
}

// A new edit after Ctrl+Z takes the way back to the undone edit away:
// Ctrl+Shift+Z then has nothing to bring again, and the new edit stays.
TEST_F(SceneEditorTest, ANewTerrainEditLeavesNothingToRedo)
{
    mGame->mEditMode = kEditModeTerrain;
    Ground({100, 100})->mSavedFrame.Assign(Piece().mFrame);
    Click(130, 110);
    DragWith({Key::kLShift}, 2);
    Press({Key::kLCtrl, Key::Letter('z')});
    Frame({MouseTo(130, 110)});
    DragWith({Key::kLCtrl}, 1);
    const std::vector<VectorF> turned{Piece().mFrame.GetCorner(0), Piece().mFrame.GetCorner(2)};
    Press({Key::kLCtrl, Key::kLShift, Key::Letter('z')});
    EXPECT_EQ(Notices().GetLast(), "REDO: nothing left to bring again in the terrain");
    EXPECT_EQ((std::vector<VectorF>{Piece().mFrame.GetCorner(0), Piece().mFrame.GetCorner(2)}), turned);
    Press({Key::kLCtrl, Key::Letter('z')});
    EXPECT_EQ(Notices().GetLast(), "UNDO APPLIED > terrain: turn of Textures/Ground/g.png at (132, 116)");
}

// Home and End put a piece first or last within its layer, as the designer
// sees it drawn. A level reset (F9) and a save read back (Ctrl+S), which sort
// the layers anew from the scene's list, keep that order, and so does the file.
TEST_F(SceneEditorTest, HomeAndEndOrderWithinALayerOutlastResetsAndASave)
{
    mGame->mEditMode = kEditModeTerrain;
    // Three pieces stacked corner over corner, and one on the layer behind between them in the scene's list.
    Ground({100, 100});
    Ground({500, 500}, -1);
    Ground({110, 105});
    Ground({120, 110});
    // Each piece of the plane of play by its left edge, in the order the layer draws them.
    auto drawn = [&] {
        std::vector<float> order;
        for (const BendObject* o : mGame->mLayers.GetLayer(0)->mTerrainObjects) order.push_back(o->mFrame.GetCorner(0).mX);
        return order;
    };
    ASSERT_EQ(drawn(), (std::vector<float>{100, 110, 120}));
    Click(180, 140);  // only the last piece lies there
    Press({Key::kHome});
    Click(102, 101);  // only the first
    Press({Key::kEnd});
    const std::vector<float> ordered{120, 110, 100};
    ASSERT_EQ(drawn(), ordered);
    const std::pair<const char*, std::function<void()>> afterwards[] = {
        {"F9", [&] { mGame->ResetLevel(false); }},
        {"Ctrl+S", [&] { ASSERT_TRUE(mGame->SaveSceneAndReadItBack(mGame->GetSceneFilePath())); }},
        {"F9 after the save", [&] { mGame->ResetLevel(false); }},
    };
    for (const auto& [what, run] : afterwards) {
        run();
        EXPECT_EQ(drawn(), ordered) << what;
    }
    KIVGame loaded;
    loaded.mTextureLib = mTextures.get();
    loaded.mLayers.SetDefaultLayers();
    ASSERT_TRUE(loaded.LoadScene(mGame->GetSceneFilePath()));
    loaded.RebuildDerivedState();
    std::vector<float> read;
    for (const BendObject* o : loaded.mLayers.GetLayer(0)->mTerrainObjects) read.push_back(o->mFrame.GetCorner(0).mX);
    EXPECT_EQ(read, ordered) << "the file";
}

// A piece made by Insert or Ctrl+Insert is the one the terrain page shows and
// the frame outlines (the current one), not only marked; after Delete the piece
// that takes the current place is selected only where the player sees it.
TEST_F(SceneEditorTest, NewAndCopiedPiecesBecomeCurrentAndDeleteTakesNoUnseenPiece)
{
    mGame->mEditMode = kEditModeTerrain;
    mTextures->mSelectedName = "Ground\\g.png";
    BendObject* old = Ground({100, 100});
    BendObject* away = Ground({3000, 3000}); // out of the view (0, 0) to (1000, 1000)
    mGame->mTerrainObjects.SetSelectedIndex(0);

    Frame({MouseTo(600, 600)});
    Press({Key::kInsert});
    ASSERT_EQ(mGame->mTerrainObjects.Count(), 3);
    BendObject* inserted = mGame->mTerrainObjects[2];
    EXPECT_EQ(STO(*mGame), inserted) << "the page shows the new piece";
    EXPECT_EQ(Marked(), std::vector<int32_t>{2});

    Press({Key::kLCtrl, Key::kInsert});
    ASSERT_EQ(mGame->mTerrainObjects.Count(), 4);
    EXPECT_EQ(STO(*mGame), mGame->mTerrainObjects[3]) << "the page shows the copy";
    EXPECT_EQ(Marked(), std::vector<int32_t>{3});

    // Deleting the copy: the inserted piece, in view, follows as current and selected.
    Press({Key::kDelete});
    ASSERT_EQ(mGame->mTerrainObjects.Count(), 3);
    EXPECT_EQ(STO(*mGame), inserted);
    EXPECT_EQ(Marked(), std::vector<int32_t>{2});

    // Deleting the first piece leaves the current place to the one out of view:
    // nothing is selected, and a second Delete removes nothing.
    Click(110, 110);
    ASSERT_EQ(STO(*mGame), old);
    Press({Key::kDelete});
    ASSERT_EQ(mGame->mTerrainObjects.Count(), 2);
    EXPECT_TRUE(Marked().empty());
    EXPECT_EQ(STO(*mGame), nullptr);
    Press({Key::kDelete});
    EXPECT_EQ(mGame->mTerrainObjects.Count(), 2);
    EXPECT_GE(mGame->mTerrainObjects.IndexOf(away), 0);
}

TEST_F(SceneEditorTest, TheSavedSceneHoldsTheEdit)
{
    Ground({100, 100});
    mGame->mTerrainObjects[0]->mEditSelected = 1;
    Editor().MoveSelectedTerrain(VectorF(0.05f, 0.0f));
    mTextures->mSelectedName = "Ground\\g.png";
    Editor().InsertTerrainObject({700, 300});
    const std::string path = mGame->GetSceneFilePath();
    ASSERT_TRUE(mGame->SaveScene(path));

    KIVGame loaded;
    loaded.mTextureLib = mTextures.get();
    loaded.mDataRoot = mFolder.Path();
    loaded.mLayers.SetDefaultLayers();
    ASSERT_TRUE(loaded.LoadScene(path));
    loaded.RebuildDerivedState();
    ASSERT_EQ(loaded.mTerrainObjects.Count(), 2);
    EXPECT_NEAR(loaded.mTerrainObjects[0]->mFrame.GetCorner(0).mX, 150.0f, 1e-3f);
    EXPECT_NEAR(loaded.mTerrainObjects[1]->mFrame.GetCentre().mX, 700.0f, 1e-3f);
}

TEST_F(SceneEditorTest, LightsAreAssignedPerDrawGroupAtMostEight)
{
    BendObject* o = Ground({100, 100});
    for (int32_t i = 0; i < 10; ++i) {
        Light* light = mGame->mLights.AppendNew();
        light->mPosition = VectorF(130.0f + float(i), 110.0f);
        light->SetRadius(200.0f);
    }
    Light* far = mGame->mLights.AppendNew();
    far->mPosition = VectorF(3000, 3000);
    far->SetRadius(10.0f);
    mGame->RebuildLightGrid();
    mGame->AssignLightsToTerrain();
    ASSERT_GT(o->mTexturedShape.mDrawGroups.Count(), 0);
    for (const DrawGroup& g : o->mTexturedShape.mDrawGroups) {
        EXPECT_EQ(g.mLightCount, 8);
        for (int32_t i = 0; i < g.mLightCount; ++i) EXPECT_NE(g.mLights[i], far);
    }
    // An unlit object keeps no lights.
    STO_SetLighted(*mGame, false);
    o->mEditSelected = 1;
    STO_SetLighted(*mGame, false);
    o->mTexturedShape.mDrawGroups[0].mLightCount = 3;
    mGame->AssignLightsToTerrain();
    EXPECT_EQ(o->mTexturedShape.mDrawGroups[0].mLightCount, 3);
}

TEST_F(SceneEditorTest, OnlyObjectsOfFullFactorLayersCollide)
{
    BendObject* front = Ground({100, 100}, 0);
    BendObject* far = Ground({100, 100}, -8);  // factor 0.5
    BendObject* off = Ground({300, 100}, 0);
    off->mCollisions = 0;
    mGame->RebuildTerrainCollisionEntries();
    EXPECT_GE(front->mStaticSlot, 0);
    EXPECT_EQ(far->mStaticSlot, -1);
    EXPECT_EQ(off->mStaticSlot, -1);
}

TEST_F(SceneEditorTest, SelectionCommandsSetEveryMarkedObjectAndReadTheCurrentOne)
{
    // No current object: the defaults.
    EXPECT_TRUE(STO_GetLighted(*mGame));
    EXPECT_EQ(STO_GetFogColor(*mGame), ColorRGBA(255, 255, 255, 0));
    EXPECT_EQ(STO_GetFillColor(*mGame), ColorRGBA(255, 255, 255, 255));
    EXPECT_EQ(STO_GetLayer(*mGame), 0);
    EXPECT_FALSE(STO_GetCollisions(*mGame));
    STO_Rotate(*mGame, 90.0f);  // nothing marked: only the refresh runs

    BendObject* a = Ground({100, 100});
    BendObject* b = Ground({300, 100});
    BendObject* c = Ground({500, 100});
    a->mEditSelected = b->mEditSelected = 1;
    mGame->mTerrainObjects.SetSelectedIndex(2);  // current, but not marked

    STO_SetBlender(*mGame, 3);
    STO_SetSlippery(*mGame, 0.25f);
    EXPECT_EQ(a->mTexturedShape.mDrawState.mBlender, 3);
    EXPECT_EQ(b->mTexturedShape.mDrawState.mBlender, 3);
    EXPECT_EQ(STO_GetBlender(*mGame), 0) << "the getter reads the current object";
    EXPECT_EQ(STO_GetSlippery(*mGame), 0.0f);
    mGame->mTerrainObjects.SetSelectedIndex(0);
    EXPECT_EQ(STO_GetBlender(*mGame), 3);
    EXPECT_EQ(STO_GetSlippery(*mGame), 0.25f);

    STO_Rotate(*mGame, 90.0f);
    EXPECT_NEAR(a->mFrame.GetCorner(1).mX - a->mFrame.GetCorner(0).mX, 0.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(a->mFrame.GetCorner(1).mY - a->mFrame.GetCorner(0).mY), 64.0f, 1e-3f);
    const VectorF corner = a->mFrame.GetCorner(1);
    STO_Scale(*mGame, 100.0f);
    EXPECT_NEAR(a->mFrame.GetCorner(1).mX, corner.mX, 1e-3f);
    STO_Scale(*mGame, 0.0f);
    EXPECT_NEAR(a->mFrame.GetCorner(1).mX, corner.mX, 1e-3f);
    STO_MoveXY(*mGame, 10.0f, 5.0f);
    EXPECT_NEAR(a->mFrame.GetCorner(1).mX, corner.mX + 10.0f, 1e-3f);
    EXPECT_EQ(c->mFrame.GetCorner(0).mX, 500.0f);

    STO_SetCollisions(*mGame, false);
    EXPECT_EQ(a->mStaticSlot, -1);
    EXPECT_GE(c->mStaticSlot, 0);
    STO_SetFogColor(*mGame, ColorRGBA(1, 2, 3, 4));
    STO_SetDefaultMaterial(*mGame);
    EXPECT_EQ(STO_GetFogColor(*mGame), ColorRGBA(255, 255, 255, 0));
    EXPECT_EQ(STO_GetBlender(*mGame), 0);
}

// The terrain page's switches need the scene and nothing of the game around it: on a plain
// scene, as the tools and the physics tests build, they take a piece out of the grid and back,
// and mark the grid's cells that hold it. The shape commands ask who called them, which only
// the game knows: moved by a script, the piece is entered in the grid where it went.
TEST_F(SceneEditorTest, TerrainCommandsWorkOnAPlainScene)
{
    Scene scene;
    ASSERT_TRUE(scene.SetupGrid(RectF(-1000, -1000, 1000, 1000)));
    BendObject* piece = scene.mTerrainObjects.AppendNew();
    ASSERT_TRUE(piece->SetTexture(*mTextures, "Ground\\g.png"));
    piece->mEditSelected = 1;
    STO_SetCollisions(scene, true);
    ASSERT_GE(piece->mStaticSlot, 0);
    ASSERT_GT(scene.mGridCellShapes.Count(), 0);
    STO_SetCollisions(scene, false);
    EXPECT_EQ(piece->mStaticSlot, -1);
    EXPECT_EQ(scene.mGridCellShapes.Count(), 0) << "no cell holds terrain";

    BendObject* moved = mGame->mTerrainObjects.AppendNew();
    ASSERT_TRUE(moved->SetTexture(*mTextures, "Ground\\g.png"));
    moved->mEditSelected = 1;
    STO_SetCollisions(*mGame, false);
    ASSERT_EQ(mGame->mGridCellShapes.Count(), 0);
    STO_MoveXY(*mGame, 200.0f, 0.0f);
    EXPECT_EQ(moved->mFrame.GetCorner(0).mX, 200.0f);
    STO_SetCollisions(*mGame, true);
    EXPECT_GE(moved->mStaticSlot, 0);
    EXPECT_GT(mGame->mGridCellShapes.Count(), 0);
}

TEST_F(SceneEditorTest, TheParticlePageNamesTheListItShows)
{
    struct Case {
        bool robotBuilder;
        int32_t materialMode;
        const char* where;
    };
    const Case cases[] = {
        {false, 0, "particles in simulation"},
        {true, 0, "particles in robot builder"},
        {true, -2, "particles in robot builder"},
        {false, 3, "dent particles of selected material"},
        {true, 4, "entry hole particles of selected material"},
        {false, 5, "exit hole particles of selected material"},
        {false, 1, "particles of selected material"},
        {false, 6, "particles of selected material"},
    };
    for (const Case& c : cases) {
        Editor().mParticlesInRobotBuilder = c.robotBuilder;
        Editor().mParticleMaterialMode = c.materialMode;
        EXPECT_EQ(SPS_GetWhere(*mGame), c.where);
    }
    EXPECT_EQ(SPS_GetLinkedToyName(*mGame), "");
    EXPECT_EQ(SPS_GetLinkedRobotName(*mGame), "");
}

TEST_F(SceneEditorTest, EveryPhotoRequestIsTakenTheFirstToo)
{
    RobotPhotoRequest request;
    Robot* robot = mGame->mEditRobots.AddRobot("", VectorF());
    auto exists = [&](const Robot* r) { return mGame->mEditRobots.GetRobots().IndexOf(r) >= 0; };
    EXPECT_EQ(request.Take(exists), nullptr) << "nothing asked";
    request.Request(robot);
    EXPECT_EQ(request.Take(exists), robot);
    EXPECT_EQ(request.Take(exists), nullptr) << "one photo per request";
    request.Request(robot);
    mGame->mEditRobots.RemoveRobot(robot);
    EXPECT_EQ(request.Take(exists), nullptr);
    EXPECT_EQ(request.GetRecorded(), nullptr) << "a robot that went is forgotten";
}

// Toys are pulled once per physics step, in edit mode only, and only in the
// modes whose left button means nothing else (scene, objects, tests).
TEST_F(SceneEditorTest, ToyPullingRunsPerStepInTheModesWithoutOwnDrags)
{
    struct Case {
        bool gameMode;
        int32_t mode;
        bool active;
    };
    const Case cases[] = {{true, kEditModeScene, false},   {false, kEditModeScene, true},
                          {false, kEditModeTerrain, false}, {false, kEditModeObject, true},
                          {false, kEditModeParticles, false}, {false, kEditModeScenario, false},
                          {false, kEditModeTests, true}};
    for (const Case& c : cases) {
        mGame->mGameMode = c.gameMode;
        mGame->mEditMode = c.mode;
        EXPECT_EQ(mGame->IsToyPullActive(), c.active) << c.gameMode << " " << c.mode;
    }

    // Held button in scene mode: the selected toy is pulled towards the mouse.
    mGame->mGameMode = false;
    mGame->mEditMode = kEditModeScene;
    Toy* toy = AddRoundToy(*mGame, 40.0f, {0, 0});
    mGame->mToys.SetSelectedIndex(mGame->mToys.IndexOf(toy));
    mGame->mMouseWorld = VectorF(200, 0);
    mGame->mInput.HandleEvent(Button(true));
    mGame->HandleToyPullInput();
    const VectorF once = toy->mForce;
    EXPECT_GT(once.mX, 0.0f);
    mGame->mPaused = true;
    mGame->HandleToyPullInput();
    EXPECT_EQ(toy->mForce.mX, once.mX) << "no pull while paused";
    mGame->mPaused = false;
    mGame->mInput.HandleEvent(Down(Key::kLCtrl));
    mGame->HandleToyPullInput();
    EXPECT_EQ(toy->mForce.mX, once.mX) << "Ctrl holds the pull back";
    mGame->mInput.HandleEvent(Up(Key::kLCtrl));
    mGame->mInput.HandleEvent(Down('i'));
    mGame->HandleToyPullInput();
    EXPECT_EQ(toy->GetPosition().mX, 200.0f) << "i places the toy at the mouse";
    EXPECT_EQ(toy->GetVelocity().mX, 0.0f);
}

// A frame of several steps pulls in each of them: the pull is a force that
// each step spends, so one pull per drawn frame would leave the other steps
// without it and make the pull weaker the slower the frames come.
TEST_F(SceneEditorTest, AFrameOfStepsPullsInEveryStep)
{
    struct Case {
        int32_t mode;
        uint32_t steps;
    };
    const Case cases[] = {{kEditModeScene, 1}, {kEditModeScene, 3}, {kEditModeTerrain, 3}};
    float speeds[3] = {};
    for (int32_t i = 0; i < 3; ++i) {
        NewGame();
        KIVGame& g = *mGame;
        g.ApplyPhysicsFrequency(g.mTiming.GetFrequency());
        g.mGravity = VectorF();
        g.mEditMode = cases[i].mode;
        Toy* toy = AddRoundToy(g, 40.0f, {0, 0});
        g.mToys.SetSelectedIndex(g.mToys.IndexOf(toy));
        g.mInput.HandleEvent(Button(true));
        g.mTiming.mStepsDue = cases[i].steps;
        g.HandleFrame();
        speeds[i] = toy->mVelocityAfterImpulses.GetLength();
    }
    EXPECT_GT(speeds[0], 0.0f);
    EXPECT_GT(speeds[1], 2.5f * speeds[0]) << "three steps, three pulls";
    EXPECT_EQ(speeds[2], 0.0f) << "a terrain drag leaves the toys alone";
}

} // namespace

namespace {

// The modes beside the terrain page, each driven through the keys and the mouse.
TEST_F(SceneEditorTest, WaterScenarioAndParticleModesFollowTheMouse)
{
    // Water: the first pool is made and traced again from the mouse while Ctrl and Shift are held.
    VectorF seed;
    ASSERT_TRUE(Scenes::MakeBasinWorld(*mGame, 40, seed));
    mGame->mEditMode = kEditModeWater;
    Frame({MouseTo(100, 100)});
    EXPECT_EQ(mGame->mWaters.Count(), 0) << "nothing without the keys";
    Frame({Down(Key::kLCtrl), Down(Key::kLShift)});
    ASSERT_EQ(mGame->mWaters.Count(), 1);
    EXPECT_EQ(mGame->mWaters[0]->mSeed, VectorF(100, 100));
    Frame({MouseTo(200, 150)});
    ASSERT_EQ(mGame->mWaters.Count(), 1);
    EXPECT_EQ(mGame->mWaters[0]->mSeed, VectorF(200, 150));
    EXPECT_FALSE(mGame->mWaters[0]->IsEmpty());
    Frame({Up(Key::kLCtrl), Up(Key::kLShift)});

    // Scenario: Shift drags the selected start position, "i" puts it at the mouse, Delete removes it.
    mGame->mEditMode = kEditModeScenario;
    mGame->mScenario.AddRobot("a");
    mGame->mScenario.AddRobot("b");
    mGame->mScenario.SetSelectedRobotPosition({10, 10});
    Frame({Down(Key::kLShift)});
    Frame({Button(true)});
    Frame({MouseTo(230, 170)});
    Frame({Button(false), Up(Key::kLShift)});
    EXPECT_EQ(mGame->mScenario.GetSelectedRobotPosition(), VectorF(40, 30));
    Frame({Down('i'), MouseTo(300, 300)});
    Frame({Up('i')});
    EXPECT_EQ(mGame->mScenario.GetSelectedRobotPosition(), VectorF(300, 300));
    Frame({Down(Key::kDelete)});
    Frame({Up(Key::kDelete)});
    EXPECT_EQ(mGame->mScenario.GetRobotsCount(), 1);

    // Particle systems: a click selects, Shift moves the position, Ctrl the start move
    // vector, Ctrl+Shift the line, each by the converted mouse movement.
    PtrArray<ParticleSystem> systems;
    ParticleSystem* s = systems.AppendNew();
    s->SetPositionX(400.0f);
    s->SetPositionY(400.0f);
    systems.SetSelectedIndex(-1);
    Editor().mParticleSystems = &systems;
    mGame->mEditMode = kEditModeParticles;
    Click(405, 400);
    EXPECT_EQ(systems.GetSelectedIndex(), 0);
    struct Drag {
        std::vector<int32_t> keys;
        VectorF (*read)(ParticleSystem&);
    };
    const Drag drags[] = {
        {{Key::kLShift}, [](ParticleSystem& p) { return p.GetPosition(); }},
        {{Key::kLShift, Key::kLCtrl}, [](ParticleSystem& p) { return p.GetLine(); }},
    };
    for (const Drag& d : drags) {
        const VectorF before = d.read(*s);
        DragWith(d.keys, 1);
        const VectorF after = d.read(*s);
        EXPECT_NEAR(after.mX - before.mX, 20.0f, 1e-3f);
        EXPECT_NEAR(after.mY - before.mY, -10.0f, 1e-3f);
    }
    Editor().mParticleSystems = nullptr;
}

// A press begun on a page is the page's however far the drag goes: dragged
// onto the open scene it moves, turns, scales or reshapes nothing there, in
// any mode, and pulls no toy. A drag begun beside the pages goes on over them.
TEST_F(SceneEditorTest, ADragBegunOnAPageChangesNothingInTheScene)
{
    mGame->mWindowWidth = 1000;
    mGame->mWindowHeight = 1000;
    mGame->CreateEditWindows();
    mGame->mEditWindows.ShowEditModePage(kEditModeTerrain, false, false, false);
    const VectorI onPage = mGame->mEditWindows.GetWindow(kEditModeTerrain)->GetPosition() + VectorI(100, 400);
    mGame->mEditMode = kEditModeTerrain;
    BendObject* ground = Ground({100, 100});
    Click(130, 110);
    ASSERT_EQ(Marked(), std::vector<int32_t>{0});
    PtrArray<ParticleSystem> systems;
    ParticleSystem* system = systems.AppendNew();
    system->SetPositionX(400.0f);
    system->SetPositionY(400.0f);
    systems.SetSelectedIndex(0);
    Editor().mParticleSystems = &systems;
    mGame->mScenario.AddRobot("a");
    mGame->mScenario.SetSelectedRobotPosition({10, 10});
    Toy* toy = AddRoundToy(*mGame, 40.0f, {500, 700});
    mGame->mToys.SetSelectedIndex(mGame->mToys.IndexOf(toy));
    // Everything a drag of any mode could change.
    auto scene = [&] {
        std::vector<float> v;
        for (int32_t h = 0; h < BendFrame::kHandleCount; ++h) {
            v.push_back(ground->mFrame.GetHandlePoint(h).mX);
            v.push_back(ground->mFrame.GetHandlePoint(h).mY);
        }
        for (const VectorF& p : {system->GetPosition(), system->UpdateLinkDirection(), system->GetLine(),
                                 mGame->mScenario.GetSelectedRobotPosition()}) {
            v.push_back(p.mX);
            v.push_back(p.mY);
        }
        return v;
    };
    struct Case {
        const char* what;
        int32_t mode;
        std::vector<int32_t> keys;
        bool beginsOnPage;
    };
    const Case cases[] = {
        {"terrain, Tab beside the page", kEditModeTerrain, {Key::kTab}, false},
        {"terrain, Tab", kEditModeTerrain, {Key::kTab}, true},
        {"terrain, Shift beside the page", kEditModeTerrain, {Key::kLShift}, false},
        {"terrain, Shift", kEditModeTerrain, {Key::kLShift}, true},
        {"terrain, Ctrl", kEditModeTerrain, {Key::kLCtrl}, true},
        {"terrain, Ctrl+Shift", kEditModeTerrain, {Key::kLCtrl, Key::kLShift}, true},
        {"particle systems, Shift beside the page", kEditModeParticles, {Key::kLShift}, false},
        {"particle systems, Shift", kEditModeParticles, {Key::kLShift}, true},
        {"particle systems, Ctrl", kEditModeParticles, {Key::kLCtrl}, true},
        {"particle systems, Ctrl+Shift", kEditModeParticles, {Key::kLCtrl, Key::kLShift}, true},
        {"scenario, Shift", kEditModeScenario, {Key::kLShift}, true},
        {"scene, the toy pull", kEditModeScene, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mGame->mEditMode = c.mode;
        const VectorI from = c.beginsOnPage ? onPage : VectorI(160, 130); // beside: at a corner of the piece
        const VectorI to = c.beginsOnPage ? VectorI(300, 300) : onPage;
        const std::vector<float> before = scene();
        std::vector<InputEvent> press, release;
        for (int32_t k : c.keys) press.push_back(Down(k));
        for (int32_t k : c.keys) release.push_back(Up(k));
        Frame({MouseTo(from.mX, from.mY)}, true);
        Frame(press, true);
        Frame({Button(true)}, true);
        Frame({MouseTo((from.mX + to.mX) / 2, (from.mY + to.mY) / 2)}, true);
        Frame({MouseTo(to.mX, to.mY)}, true);
        EXPECT_EQ(mGame->IsToyPullActive(), !c.beginsOnPage && c.mode == kEditModeScene);
        Frame({Button(false)}, true);
        Frame(release, true);
        if (c.beginsOnPage) EXPECT_EQ(scene(), before);
        else EXPECT_NE(scene(), before) << "a drag begun beside the page goes on over it";
    }
    Editor().mParticleSystems = nullptr;
}

// The robot being built keeps its particle systems' settings in its file. A
// drag of one, picked in the robot editor, moves it, leaves the robot unsaved
// (loading another robot then asks first), and is one undo step of the robot.
TEST_F(SceneEditorTest, ADragOfTheBuiltRobotsParticleSystemIsAChangeOfThatRobot)
{
    Write("Robots\\block.png", TestPicture::Filled(40, 20, 200, 120, 40));
    SaveBlockRobot("other");
    Robot* robot = mGame->mEditRobots.AddRobot("", VectorF());
    robot->SetName("jetpack");
    robot->AddObject();
    robot->ObjectSetName("body");
    robot->Objects().GetSelected()->mTexture = "Robots\\block.png";
    robot->AddParticles();
    robot->ParticlesSetName("jet");
    robot->ParticlesSetLinkObjName("body");
    RobotEditUpdate(*mGame, 16);
    ASSERT_EQ(robot->GetParticleSystemCount(), 1);
    ParticleSystem& jet = *robot->GetParticleSystem(0);
    // Picked as the robot editor's click picks it: the particle page shows it.
    ASSERT_TRUE(mGame->SelectEditRobotParticles());
    mGame->mEditMode = kEditModeParticles;
    struct Drag {
        std::vector<int32_t> keys;
        VectorF (*read)(ParticleSystem&);
        const char* caption;
    };
    const Drag drags[] = {
        {{Key::kLShift}, [](ParticleSystem& p) { return p.GetPosition(); }, "particle system: position"},
        {{Key::kLCtrl},
         [](ParticleSystem& p) { return VectorF(p.GetStartDirection(), p.GetStartSpeed()); },
         "particle system: direction"},
        {{Key::kLShift, Key::kLCtrl}, [](ParticleSystem& p) { return p.GetLine(); }, "particle system: line"},
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.caption);
        robot->GetUndoHistory().Clear();
        robot->SetChanged(false);
        const VectorF before = d.read(jet);
        DragWith(d.keys, 2);
        const VectorF after = d.read(jet);
        EXPECT_NE(after, before) << "the system the particle page shows moved";
        EXPECT_TRUE(robot->GetChanged());
        EXPECT_EQ(robot->GetUndoHistory().GetCount(), 1) << "one step for the whole drag";
        EXPECT_EQ(robot->GetCaptionToUndo(), d.caption);
        ASSERT_FALSE(mGame->LoadRobotForEditing("other.robot")) << "the builder is asked first";
        ASSERT_EQ(mGame->GetEditRobot(), robot);
    }
    // Ctrl+Z puts the line back as it was before its drag.
    const VectorF dragged = jet.GetLine();
    mGame->RobotUndoNow();
    ASSERT_EQ(robot->GetParticleSystemCount(), 1);
    EXPECT_EQ(robot->GetParticleSystem(0)->GetLine(), dragged - VectorF(40, -20));
}

// Where the mouse finds no basin while the pool is placed (above the rim of
// the basin: no ground to the right; within a block of ground), the pool that was
// there stays as it was and the designer is told why, once while the keys stay held.
TEST_F(SceneEditorTest, AFailedWaterTraceKeepsThePoolAndSaysWhy)
{
    VectorF seed;
    ASSERT_TRUE(Scenes::MakeBasinWorld(*mGame, 40, seed));
    mGame->mEditMode = kEditModeWater;
    Frame({MouseTo(500, 100), Down(Key::kLCtrl), Down(Key::kLShift)});
    ASSERT_EQ(mGame->mWaters.Count(), 1);
    const Water* pool = mGame->mWaters[0];
    const std::vector<VectorF> outline(pool->mOutline.begin(), pool->mOutline.end());
    ASSERT_GT(outline.size(), 4u);
    const float level = pool->GetLevel();

    Notices().Clear();
    Frame({MouseTo(500, -50)});
    Frame({MouseTo(520, -60)});
    ASSERT_EQ(mGame->mWaters.Count(), 1);
    pool = mGame->mWaters[0];
    EXPECT_EQ(std::vector<VectorF>(pool->mOutline.begin(), pool->mOutline.end()), outline);
    EXPECT_EQ(pool->GetLevel(), level);
    EXPECT_EQ(pool->mSeed, VectorF(500, 100));
    EXPECT_EQ(Notices().GetReportedCount(), 1);
    EXPECT_EQ(Notices().GetLast(), "no pool traced from 500, -50: no ground lies to its right; the pool that was there stays");

    // Back over the basin the pool follows the mouse again.
    Frame({MouseTo(700, 200)});
    EXPECT_EQ(mGame->mWaters[0]->mSeed, VectorF(700, 200));
    EXPECT_EQ(mGame->mWaters[0]->GetLevel(), 200.0f);

    // Within a block of ground standing in the basin the pool is not levelled at the mouse,
    // below the block's top.
    const VectorF block[4] = {{300, 300}, {400, 300}, {400, 420}, {300, 420}};
    ASSERT_GE(mGame->GetGrid().InsertStaticPolygon(block, 4), 0);
    Notices().Clear();
    Frame({MouseTo(350, 350)});
    EXPECT_EQ(mGame->mWaters[0]->mSeed, VectorF(700, 200));
    EXPECT_EQ(mGame->mWaters[0]->GetLevel(), 200.0f);
    EXPECT_EQ(Notices().GetReportedCount(), 1);
    EXPECT_EQ(Notices().GetLast().rfind("no pool traced from 350, 350: the point lies inside the ground", 0), 0u)
        << Notices().GetLast();
    Frame({Up(Key::kLCtrl), Up(Key::kLShift)});
    EXPECT_EQ(mGame->mWaters.Count(), 1);
}

// Insert in robot mode puts a copy of the robot being edited into the scene
// at the mouse, as a robot of the scene: its Build script runs at once and its
// Update script from the next step on.
TEST_F(SceneEditorTest, AnInsertedRobotRunsItsBuildAndItsUpdate)
{
    ScriptHost host;
    ScriptHost* const savedHost = gScriptHost;
    gScriptHost = &host;
    host.InitScriptVM(&RegisterScriptAPI);
    {
        ScriptTemplates templates(host);
        mGame->StartRobotScripting();
        mGame->mEditRobots.SetDataRoot(mFolder.Path());
        Robot* edited = mGame->mEditRobots.AddRobot("", VectorF());
        ASSERT_NE(edited, nullptr);
        edited->SetName("walker");
        ObjectDef* body = edited->Objects().AppendNew();
        body->mName = FastName("body");
        body->mTexture = "Ground\\g.png";
        edited->SetScriptOnBuild(PercentEncodeText("builds = (builds or 0) + 1"));
        edited->SetScriptOnUpdate(PercentEncodeText("updates = (updates or 0) + 1"));
        auto global = [&](const char* name) {
            host.RunScriptText(std::string("return ") + name + " or 0", true);
            std::string value;
            host.PopScriptString(value);
            return value;
        };

        mGame->mEditMode = kEditModeRobot;
        Frame({MouseTo(300, 300)});
        Frame({Down(Key::kInsert)});
        Frame({Up(Key::kInsert)});
        ASSERT_EQ(mGame->mRobots.GetCount(), 1);
        Robot* copy = mGame->mRobots.Get(0);
        EXPECT_EQ(copy->GetName(), "walker");
        ASSERT_EQ(copy->GetToyCount(), 1);
        EXPECT_NEAR(copy->GetToy(0)->GetPosition().mX, 300.0f, 1.0f);
        EXPECT_TRUE(copy->mScript.mDeclared);
        EXPECT_EQ(global("builds"), "1");
        EXPECT_EQ(global("updates"), "0");
        for (int32_t i = 0; i < 3; ++i) mGame->SimulateStep();
        EXPECT_EQ(global("updates"), "3");
        EXPECT_EQ(host.GetResults().GetCount(), 0) << host.GetResults().GetNewest(0)->mResult;

        // An Update that runs too long is stopped, said once, and then rests
        // (run on, it would take the whole budget at every step); the robot
        // beside it runs on, and a robot put in anew runs its Update again.
        host.GetLimits().SetLimits(200000, ScriptLimits::kMemoryCap);
        edited->SetName("looper");
        edited->SetScriptOnUpdate(PercentEncodeText("loops = (loops or 0) + 1 while true do end"));
        for (const int32_t x : {600, 900}) {
            Frame({MouseTo(x, 300)});
            Frame({Down(Key::kInsert)});
            Frame({Up(Key::kInsert)});
            Notices().SetEchoToStderr(false);
            const int32_t noticesBefore = Notices().GetReportedCount();
            for (int32_t i = 0; i < 3; ++i) mGame->SimulateStep();
            Notices().SetEchoToStderr(true);
            EXPECT_EQ(Notices().GetReportedCount(), noticesBefore + 1);
            EXPECT_NE(Notices().GetLast().find("\"looper\" ran too long"), std::string::npos) << Notices().GetLast();
        }
        EXPECT_EQ(global("loops"), "2");
        EXPECT_EQ(global("updates"), "9");
        mGame.reset();
    }
    gScriptTemplates = nullptr;
    gScriptHost = savedHost;
}

} // namespace
