// The terrain page's Shape buttons on the game that starts up: the designer
// shapes the level with them, as with a drag in terrain mode, while the same
// calls made by a script are play's, which the next level reset takes back.
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "base/TextFormat.h"
#include "editor/PageBridge.h"
#include "game/scene_editor/SceneEditor.h"
#include "physics/terrain/BendObject.h"
#include "robots/Robot.h"
#include "support/PlayerHands.h"
#include "support/QuietNotices.h"
#include "support/ShippedPagesFixture.h"

using namespace KIV;

namespace {

class TerrainShapePageTest : public ShippedPagesFixture {
protected:
    void SetUp() override
    {
        ShippedPagesFixture::SetUp();
        mPlayer = std::make_unique<PlayerHands>(*mGame);
        ASSERT_NE(PickGroundUnderRobot(), nullptr);
        ToTheScene();
        mPlayer->Tap(SDLK_2);
        mPlayer->Frame();
        ASSERT_EQ(mGame->mEditMode, kEditModeTerrain);
    }
    void TearDown() override
    {
        mPlayer.reset();
        ShippedPagesFixture::TearDown();
    }
    // The picked piece: a save reads the scene back, and the piece with it.
    BendObject* Ground() const { return mGame->mTerrainObjects.GetSelected(); }
    // Where the frame's handles lie, and its fragment grid.
    static std::vector<float> Shape(const BendFrame& frame)
    {
        std::vector<float> shape{float(frame.GetColumns()), float(frame.GetRows())};
        for (int32_t h = 0; h < BendFrame::kHandleCount; ++h)
            shape.insert(shape.end(), {frame.GetHandlePoint(h).mX, frame.GetHandlePoint(h).mY});
        return shape;
    }
    // The pointer over the open scene beside the page, where the keys are the scene editor's.
    void ToTheScene() { mPlayer->PointAt(mGame->mWindowWidth / 4, mGame->mWindowHeight * 3 / 4); }
    // Keys typed over the scene, the pointer beside the pages.
    void Type(std::initializer_list<SDLKey> keys)
    {
        ASSERT_LT(mGame->mEditWindows.GetFocusedIndex(), 0) << "a page has the pointer";
        mPlayer->Type(keys);
    }

    std::unique_ptr<PlayerHands> mPlayer;
};

} // namespace

// Each Shape button shapes the level, as a drag does: the level starts with
// the piece as the button left it, through F9 and Ctrl+S, and Ctrl+Z in
// terrain mode takes the button back, also after them; Ctrl+Shift+Z brings it
// again.
TEST_F(TerrainShapePageTest, TheShapeButtonsShapeTheLevelAndCtrlZTakesThemBack)
{
    const char* const buttons[] = {"sto_rl", "sto_rr", "sto_sd", "sto_su", "sto_frag"};
    for (const char* button : buttons) {
        SCOPED_TRACE(button);
        // A grid of its own, which Default fragments gives up for the picture's.
        if (std::string(button) == "sto_frag") {
            ASSERT_TRUE(Ground()->SetFragments(5, 3));
        }
        const std::vector<float> before = Shape(Ground()->mFrame);
        ASSERT_TRUE(mHands->Use(kEditModeTerrain, button, "lua on click"));
        ASSERT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
        ToTheScene();
        const std::vector<float> shaped = Shape(Ground()->mFrame);
        ASSERT_NE(shaped, before);
        EXPECT_EQ(Shape(Ground()->mSavedFrame), shaped) << "the level starts with the piece as shaped";
        Type({SDLK_F9});
        EXPECT_EQ(Shape(Ground()->mFrame), shaped) << "F9";
        Type({SDLK_LCTRL, SDLK_s});
        EXPECT_EQ(Shape(Ground()->mFrame), shaped) << "Ctrl+S";
        Type({SDLK_F9});
        EXPECT_EQ(Shape(Ground()->mFrame), shaped) << "F9 after the save";

        Type({SDLK_LCTRL, SDLK_z});
        EXPECT_EQ(Shape(Ground()->mFrame), before) << "Ctrl+Z";
        Type({SDLK_F9});
        EXPECT_EQ(Shape(Ground()->mFrame), before) << "F9 after Ctrl+Z";
        Type({SDLK_LCTRL, SDLK_LSHIFT, SDLK_z});
        EXPECT_EQ(Shape(Ground()->mFrame), shaped) << "Ctrl+Shift+Z";
        Type({SDLK_F9});
        EXPECT_EQ(Shape(Ground()->mFrame), shaped) << "F9 after Ctrl+Shift+Z";
    }
}

// The same turn, made by a script, is play's: a robot's Update script, or a
// line typed into the Lua console, turns the piece drawn and collided with,
// the next F9 takes the turn back, and Ctrl+Z has no step of it to take.
TEST_F(TerrainShapePageTest, AScriptsTurnOfThePieceIsPlaysAndF9TakesItBack)
{
    const std::vector<float> start = Shape(Ground()->mFrame);
    const std::vector<float> ownStart = Shape(Ground()->mSavedFrame);
    struct Case {
        const char* mWhat;
        std::function<void()> mTurn;
    };
    const Case cases[] = {
        {"a robot's Update script, the robot put in by Insert in robot mode",
         [&] {
             ASSERT_TRUE(mGame->ClearRobotForEditing(true));
             Robot* edited = mGame->GetEditRobot();
             ASSERT_NE(edited, nullptr);
             edited->AddObject();
             edited->Objects().GetSelected()->mTexture = "Toys\\toy16.png";
             edited->SetScriptOnUpdate(PercentEncodeText("if not turned then turned = true scene:STO_Rotate(5) end"));
             mPlayer->Tap(SDLK_3);
             mPlayer->Frame();
             ASSERT_EQ(mGame->mEditMode, kEditModeRobot);
             PutPagesAway(*mPlayer);
             ToTheScene();
             Type({SDLK_INSERT});
             mPlayer->RunSteps(3);
             mPlayer->Tap(SDLK_2);
             mPlayer->Frame();
             ToTheScene();
         }},
        {"the Lua console",
         [&] {
             mHands->Hand(*PageBridge::FirstOfKind(mGame->mEditWindows, EditWindow::kLuaConsole),
                          "scene:STO_Rotate(5)");
             PutPagesAway(*mPlayer);
             ToTheScene();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        c.mTurn();
        ASSERT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
        ASSERT_NE(Shape(Ground()->mFrame), start) << "the script turned the piece";
        EXPECT_EQ(Shape(Ground()->mSavedFrame), ownStart) << "the level's start stays";
        EXPECT_FALSE(mGame->mSceneEditor.mTerrainEdits.CanUndo());
        Type({SDLK_F9});
        EXPECT_EQ(Shape(Ground()->mFrame), start);
    }
}

// A Shape button after a script has moved the piece drawn: each frame is
// turned or scaled about its own centre, so F9 puts the piece where the level
// starts it, shaped about that place, not about where the script left it.
TEST_F(TerrainShapePageTest, AShapeButtonAfterAScriptsMoveShapesTheStartAboutItsOwnCentre)
{
    EditWindow& console = *PageBridge::FirstOfKind(mGame->mEditWindows, EditWindow::kLuaConsole);
    for (const char* button : {"sto_su", "sto_rr"}) {
        SCOPED_TRACE(button);
        const VectorF centre = Ground()->mSavedFrame.GetCentre();
        mHands->Hand(console, "scene:STO_MoveXY(300, 0)");
        ASSERT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
        ASSERT_NE(Ground()->mFrame.GetCentre(), centre);
        ASSERT_TRUE(mHands->Use(kEditModeTerrain, button, "lua on click"));
        const std::vector<float> shapedStart = Shape(Ground()->mSavedFrame);
        PutPagesAway(*mPlayer);
        ToTheScene();
        Type({SDLK_F9});
        EXPECT_EQ(Shape(Ground()->mFrame), shapedStart);
        EXPECT_NEAR(Ground()->mFrame.GetCentre().mX, centre.mX, 1e-3f);
        EXPECT_NEAR(Ground()->mFrame.GetCentre().mY, centre.mY, 1e-3f);
    }
}

// A save during play writes the pieces as drawn: a script's move (the Lua
// console's) saved with Ctrl+S before F9 becomes the level's start. That is a
// step of its own: one Ctrl+Z takes back the move the save kept, the next one
// the Shape button before it, each naming what it took back, and
// Ctrl+Shift+Z brings them again one by one.
TEST_F(TerrainShapePageTest, CtrlZTakesBackOneEditAPressAfterASaveKeptAScriptsMove)
{
    const std::vector<float> before = Shape(Ground()->mFrame);
    // The piece is named by where the edits found it: the start's middle, which scaling keeps.
    const VectorF middle = Ground()->mSavedFrame.GetCentre();
    ASSERT_TRUE(mHands->Use(kEditModeTerrain, "sto_su", "lua on click"));
    const std::vector<float> scaled = Shape(Ground()->mFrame);
    mHands->Hand(*PageBridge::FirstOfKind(mGame->mEditWindows, EditWindow::kLuaConsole), "scene:STO_MoveXY(300, 0)");
    ASSERT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
    const std::vector<float> moved = Shape(Ground()->mFrame);
    ASSERT_NE(moved, scaled);
    PutPagesAway(*mPlayer);
    ToTheScene();
    Type({SDLK_LCTRL, SDLK_s});
    Type({SDLK_F9});
    ASSERT_EQ(Shape(Ground()->mFrame), moved) << "the save made the script's move the level's start";

    const std::string piece = " of Textures/Ground/ground01.png at (" + FloatToText(0, middle.mX, false) + ", " +
                              FloatToText(0, middle.mY, false) + ")";
    const std::pair<const char*, std::vector<float>> steps[] = {
        {"the frame play left drawn, kept by a save", scaled},
        {"Scale 110%", before},
    };
    // A terrain edit while the run is recorded ends the recording: that is told too.
    for (const auto& [caption, shape] : steps) {
        TakeNotices();
        Type({SDLK_LCTRL, SDLK_z});
        const std::string told = TakeNotices();
        EXPECT_NE(told.find("UNDO APPLIED > terrain: " + std::string(caption) + piece + "\n"), std::string::npos)
            << told;
        EXPECT_EQ(Shape(Ground()->mFrame), shape) << caption;
        Type({SDLK_F9});
        EXPECT_EQ(Shape(Ground()->mFrame), shape) << "F9 after Ctrl+Z: " << caption;
    }
    TakeNotices();
    Type({SDLK_LCTRL, SDLK_z});
    EXPECT_EQ(TakeNotices(), "UNDO: nothing left to take back in the terrain\n");
    EXPECT_EQ(Shape(Ground()->mFrame), before);

    for (const auto& [caption, shape] : {std::pair{"Scale 110%", scaled},
                                         std::pair{"the frame play left drawn, kept by a save", moved}}) {
        Type({SDLK_LCTRL, SDLK_LSHIFT, SDLK_z});
        const std::string told = TakeNotices();
        EXPECT_NE(told.find("REDO APPLIED > terrain: " + std::string(caption) + piece + "\n"), std::string::npos)
            << told;
        EXPECT_EQ(Shape(Ground()->mFrame), shape) << caption;
    }
}

// Ctrl+Z or Ctrl+Shift+Z held as a slow hand holds it, half a second, past
// the window system's repeat delay: the press takes one step back, or brings
// one again, however many repeats come and however slow the frames, as in
// the robot editor. (Each repeat took another step, going on past a step the
// press had stopped at, and said "nothing left" for every repeat beyond.)
TEST_F(TerrainShapePageTest, AHeldUndoOrRedoTakesOneStep)
{
    ASSERT_TRUE(mHands->Use(kEditModeTerrain, "sto_rl", "lua on click"));
    const std::vector<float> once = Shape(Ground()->mFrame);
    ASSERT_TRUE(mHands->Use(kEditModeTerrain, "sto_rl", "lua on click"));
    const std::vector<float> twice = Shape(Ground()->mFrame);
    ASSERT_NE(twice, once);
    PutPagesAway(*mPlayer);
    ToTheScene();
    // The keys held `heldMs` from the frame that hears them down: SDL repeats
    // the last one pressed 200 ms on and every 30 ms after, each repeat a
    // press of a key already held, until it is let go.
    auto hold = [&](const std::vector<SDLKey>& keys, uint32_t heldMs, uint32_t frameMs) {
        for (SDLKey key : keys) mPlayer->KeyDown(key);
        mPlayer->Frame(frameMs);
        uint32_t repeatAt = 200;
        for (uint32_t held = frameMs; held <= heldMs; held += frameMs) {
            for (; repeatAt <= held; repeatAt += 30) mPlayer->KeyDown(keys.back());
            mPlayer->Frame(frameMs);
        }
        for (auto key = keys.rbegin(); key != keys.rend(); ++key) mPlayer->KeyUp(*key);
        mPlayer->Frames(2, frameMs);
    };
    struct Case {
        const char* what;
        std::vector<SDLKey> keys;
        uint32_t frameMs;
        const std::vector<float>& shape;
        const char* told;
    };
    const Case cases[] = {
        {"Ctrl+Z, frames of 20 ms", {SDLK_LCTRL, SDLK_z}, 20, once, "UNDO APPLIED > "},
        {"Ctrl+Shift+Z, frames of 20 ms", {SDLK_LCTRL, SDLK_LSHIFT, SDLK_z}, 20, twice, "REDO APPLIED > "},
        {"Ctrl+Z, frames of 250 ms", {SDLK_LCTRL, SDLK_z}, 250, once, "UNDO APPLIED > "},
        {"Ctrl+Shift+Z, frames of 250 ms", {SDLK_LCTRL, SDLK_LSHIFT, SDLK_z}, 250, twice, "REDO APPLIED > "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TakeNotices();
        hold(c.keys, 500, c.frameMs);
        std::vector<std::string> steps;
        for (const std::string& notice : Notices().GetShown())
            if (notice.rfind("UNDO", 0) == 0 || notice.rfind("REDO", 0) == 0) steps.push_back(notice);
        ASSERT_EQ(steps.size(), 1u) << TakeNotices();
        EXPECT_EQ(steps[0].rfind(c.told, 0), 0u) << steps[0];
        EXPECT_EQ(Shape(Ground()->mFrame), c.shape);
    }
}
