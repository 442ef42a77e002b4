// A click or a key over a page is the page's: the robot behind it does not
// fire or walk, and the scene editor does not pick, delete or pull what lies
// behind it, whichever way the page came up. Played through the window
// system's events and the game's own frames.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include "physics/particles/ParticleSystem.h"
#include "physics/toys/Toy.h"
#include "robots/Robot.h"
#include "support/GameFixture.h"
#include "support/PlayerHands.h"
#include "support/ShippedGameFixture.h"

using namespace KIV;

namespace {

int32_t RecordedFramesWith(const KIVGame& g, int32_t from, KeyTriple InputFrame::*control)
{
    int32_t count = 0;
    for (int32_t i = from; i < g.mRecordedFrames.Count(); ++i) count += (g.mRecordedFrames[i].*control).mIsDown;
    return count;
}

class ControlsOverPagesTest : public ShippedGameFixture {
protected:
    void SetUp() override
    {
        ShippedGameFixture::SetUp();
        mGame->CreateEditWindows();
    }
    const EditWindow* Help() const { return mGame->mEditWindows.GetWindow(EditWindowManager::kHelpIndex); }
    // The level afresh, the help shown and the pointer beside it.
    void ShowTheHelp(PlayerHands& hands)
    {
        mGame->ResetLevel(false);
        hands.Type({SDLK_F1});
        ASSERT_TRUE(Help()->IsVisible());
        hands.PointAt(100, 100);
    }
    // A click of the left button held a few frames, then two notches of the wheel.
    static void ClickAndTurnTheWheel(PlayerHands& hands, bool click)
    {
        if (click) {
            hands.Button(true);
            hands.Frames(7);
            hands.Button(false);
            hands.Frame();
        }
        for (int32_t notch = 0; notch < 2; ++notch) {
            hands.WheelNotch();
            hands.Frame();
        }
    }
    // From beside the help onto it, a step a frame.
    static void MoveOntoTheHelp(PlayerHands& hands)
    {
        for (int32_t x = 120; x <= 520; x += 40) {
            hands.MoveMouse(x, 100 + x / 2);
            hands.Frame();
        }
    }
};

// In game mode the help and the Lua errors take a click: the button held on
// them fires no shot and none is recorded. Beside them the gun fires.
TEST_F(ControlsOverPagesTest, AClickOnAPageInGameModeFiresNoShot)
{
    KIVGame& g = *mGame;
    struct Case {
        const char* what;
        SDLKey page; // the key that shows the page; 0: none
        VectorI at;
        bool fires;
    };
    const Case cases[] = {
        {"no page shown", SDLKey(0), {512, 300}, true},
        {"on the help page", SDLK_F1, {512, 300}, false},
        {"beside the help page", SDLK_F1, {100, 100}, true},
        {"on the Lua errors page", SDLK_F5, {512, 450}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.ResetLevel(false);
        PlayerHands hands(g);
        if (c.page) hands.Type({c.page});
        hands.PointAt(c.at.mX, c.at.mY);
        hands.Frames(5);
        ParticleSystem* gun = Spider()->GetParticlesByName("gunfire");
        ASSERT_NE(gun, nullptr);
        ASSERT_EQ(gun->GetParticleCount(), 0);
        ASSERT_TRUE(g.mRecording);
        const int32_t from = g.mRecordedFrames.Count();
        hands.Button(true);
        hands.Frames(15);
        hands.Button(false);
        hands.Frames(2);
        EXPECT_EQ(gun->GetParticleCount() > 0, c.fires);
        EXPECT_EQ(RecordedFramesWith(g, from, &InputFrame::mFire) > 0, c.fires);
        if (c.page) {
            hands.PointAt(100, 100);
            hands.Type({c.page});
        }
        ASSERT_FALSE(g.mEditWindows.IsAnyShown());
    }
}

// With the controls on in edit mode (Ctrl+F2), "d" walks the robot beside the
// pages; typed into a mode page, the scene's page (the first window) as much
// as any other, it is the page's and the robot stands.
TEST_F(ControlsOverPagesTest, AKeyTypedIntoAPageDoesNotWalkTheRobot)
{
    KIVGame& g = *mGame;
    struct Case {
        const char* what;
        SDLKey mode; // the digit of the page shown
        VectorI at;
        bool walks;
    };
    const Case cases[] = {
        {"beside the pages", SDLK_3, {300, 300}, true},
        {"into the robot page", SDLK_3, {890, 300}, false},
        {"into the scene page", SDLK_1, {890, 300}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.ResetLevel(false);
        PlayerHands hands(g);
        hands.Type({SDLK_F2});
        hands.Type({SDLK_LCTRL, SDLK_F2});
        ASSERT_FALSE(g.mGameMode);
        ASSERT_TRUE(g.mControlsInEditMode);
        hands.PointAt(300, 300);
        hands.Type({c.mode});
        ASSERT_TRUE(g.mEditWindows.GetWindow(c.mode - SDLK_1)->IsVisible());
        hands.PointAt(c.at.mX, c.at.mY);
        hands.Frames(20);
        const float start = Spider()->GetPosition().mX;
        const int32_t from = g.mRecordedFrames.Count();
        hands.KeyDown(SDLK_d);
        hands.Frames(60);
        hands.KeyUp(SDLK_d);
        hands.Frames(2);
        EXPECT_EQ(RecordedFramesWith(g, from, &InputFrame::mD) > 0, c.walks);
        const float moved = Spider()->GetPosition().mX - start;
        // Standing, it sways a little either way as it settles (up to about
        // twenty units); walking, it goes a body length and more.
        if (c.walks) {
            EXPECT_GT(moved, 60.0f);
        } else {
            EXPECT_LT(std::fabs(moved), 30.0f);
        }
        hands.Type({SDLK_LCTRL, SDLK_F2});
        hands.Type({SDLK_F2});
    }
}

// In play with the help shown, D or Return held over the scene and let go
// with the mouse on the help: the robot lets go at once. The help has the
// mouse but does not take the keys while one is held, so the release is the
// game's.
TEST_F(ControlsOverPagesTest, AKeyLetGoOverAPageIsLetGoForTheRobot)
{
    KIVGame& g = *mGame;
    const EditWindow* help = Help();
    struct Case {
        const char* what;
        SDLKey key;
        KeyTriple InputFrame::*control;
    };
    for (const Case& c : {Case{"D", SDLK_d, &InputFrame::mD}, Case{"Return", SDLK_RETURN, &InputFrame::mFire}}) {
        SCOPED_TRACE(c.what);
        PlayerHands hands(g);
        ShowTheHelp(hands);
        hands.KeyDown(c.key);
        hands.Frames(10);
        MoveOntoTheHelp(hands);
        hands.Frames(10);
        ASSERT_GT(RecordedFramesWith(g, g.mRecordedFrames.Count() - 1, c.control), 0) << "held over the help";
        EXPECT_EQ(g.mEditWindows.GetKeysWindowIndex(), -1) << "the help waits for the keys to be let go";
        // The view keeps the robot it walks in sight, the pointer on the help or not.
        const Robot* robot = Spider();
        EXPECT_EQ(g.mCamera.mTargetPosition,
                  robot->GetPosition() + (g.mMouseWorld - robot->GetPosition()) * KIVGame::kCameraLeanToMouse);
        hands.KeyUp(c.key);
        hands.Frame();
        const int32_t from = g.mRecordedFrames.Count();
        hands.Frames(30);
        EXPECT_EQ(RecordedFramesWith(g, from, c.control), 0) << "let go on the help";
        EXPECT_TRUE(g.mEditWindows.GetFocusedWindow() == help) << "the help takes the keys once they are up";
        hands.PointAt(100, 100);
        hands.Type({SDLK_F1});
    }
}

// In play with the help shown: a key or another button held over the scene,
// the pointer moved onto the help, a click and two notches of the wheel
// there, the key or button let go. Whatever the hand holds, the click and the
// wheel are the help's: no shot is fired or recorded and the zoom stays. The
// key keeps its meaning for the robot: D held walks it on over the help and
// is let go at once.
TEST_F(ControlsOverPagesTest, AClickAndTheWheelOnAPageAreThePagesWhateverKeyIsHeld)
{
    KIVGame& g = *mGame;
    const EditWindow* help = Help();
    struct Case {
        const char* what;
        SDLKey held; // 0: none
        KeyTriple InputFrame::*control; // the robot's control the key is, if any
        uint8_t button = 0; // a button held from the scene; 0: none
    };
    const Case cases[] = {
        {"no key held", SDLKey(0), nullptr},
        {"D held", SDLK_d, &InputFrame::mD},
        {"Shift held", SDLK_LSHIFT, nullptr},
        {"the right button held", SDLKey(0), nullptr, SDL_BUTTON_RIGHT},
        {"the middle button held", SDLKey(0), nullptr, SDL_BUTTON_MIDDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerHands hands(g);
        ShowTheHelp(hands);
        hands.Frames(5);
        const float zoom = g.mCamera.mTargetZoom;
        const int32_t from = g.mRecordedFrames.Count();
        if (c.held) hands.KeyDown(c.held);
        if (c.button) hands.Button(true, c.button);
        hands.Frames(10);
        MoveOntoTheHelp(hands);
        if (!c.button) {
            EXPECT_TRUE(g.mEditWindows.GetFocusedWindow() == help) << "the help has the mouse";
        }
        ClickAndTurnTheWheel(hands, true);
        if (c.control) {
            EXPECT_GT(RecordedFramesWith(g, g.mRecordedFrames.Count() - 1, c.control), 0) << "still held for the robot";
        }
        if (c.held) hands.KeyUp(c.held);
        if (c.button) hands.Button(false, c.button);
        hands.Frame();
        const int32_t letGo = g.mRecordedFrames.Count();
        hands.Frames(10);
        EXPECT_EQ(RecordedFramesWith(g, from, &InputFrame::mFire), 0);
        EXPECT_EQ(g.mCamera.mTargetZoom, zoom);
        if (c.control) {
            EXPECT_EQ(RecordedFramesWith(g, letGo, c.control), 0) << "let go on the help";
        }
        hands.PointAt(100, 100);
        hands.Type({SDLK_F1});
        ASSERT_FALSE(g.mEditWindows.IsAnyShown());
    }
}

// A button held from the scene keeps sending the game window every button
// while the pointer is over a desktop window (a page moved there by F11): a
// click and the wheel there fire no shot and zoom nothing, and their releases
// are as little the game's. The button held from the scene goes on firing.
TEST_F(ControlsOverPagesTest, AClickAndTheWheelAwayFromTheGameWindowAreNotTheGames)
{
    KIVGame& g = *mGame;
    struct Case {
        const char* what;
        uint8_t held; // the button held from the scene
        bool fires;   // the held button is the one that fires
    };
    const Case cases[] = {
        {"the right button held", SDL_BUTTON_RIGHT, false},
        {"the middle button held", SDL_BUTTON_MIDDLE, false},
        {"the left button held", SDL_BUTTON_LEFT, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.ResetLevel(false);
        PlayerHands hands(g);
        hands.PointAt(100, 100);
        hands.Frames(5);
        const float zoom = g.mCamera.mTargetZoom;
        hands.Button(true, c.held);
        hands.Frames(3);
        hands.MoveMouse(0, 100);
        hands.PointerAway(true);
        hands.Frame();
        const int32_t from = g.mRecordedFrames.Count();
        // The left button held from the scene is not clicked again.
        ClickAndTurnTheWheel(hands, !c.fires);
        EXPECT_EQ(RecordedFramesWith(g, from, &InputFrame::mFire) > 0, c.fires);
        EXPECT_EQ(g.mCamera.mTargetZoom, zoom);
        hands.Button(false, c.held);
        hands.PointerAway(false);
        hands.MoveMouse(100, 100);
        hands.Frames(3);
        EXPECT_FALSE(g.mInput.IsMouseButtonDown(0, SDL_BUTTON_LEFT));
    }
}

// A press heard in the last step before the pointer reached a page belongs
// to that step: while the page has the pointer the robots do not hear it
// again at every step (E would hand the controls on and on).
TEST_F(GameFixture, APressJustBeforeThePointerReachesAPageIsHeardOnce)
{
    KIVGame& g = *mGame;
    g.CreateEditWindows();
    for (int32_t i = 0; i < 3; ++i) ASSERT_NE(g.mRobots.AddRobot("", VectorF()), nullptr);
    g.mRobots.SelectRobot(g.mRobots.Get(0));
    PlayerHands hands(g);
    hands.Type({SDLK_F1});
    hands.PointAt(100, 100);
    hands.Frames(5, 5);
    hands.Tap(SDLK_e);
    // A short frame: the press is the only step's.
    hands.Frame(5);
    ASSERT_EQ(g.mStepsRunLastFrame, 1);
    ASSERT_EQ(g.mRobots.GetCurrentRobot(), g.mRobots.Get(1));
    hands.MoveMouse(512, 300);
    hands.Frames(30, 5);
    ASSERT_TRUE(g.mEditWindows.GetFocusedWindow() == g.mEditWindows.GetWindow(EditWindowManager::kHelpIndex));
    EXPECT_EQ(g.mRobots.GetCurrentRobot(), g.mRobots.Get(1));
}

// The scene behind the pages: a terrain piece and a toy beside the mode
// pages, a point of the window for every place the player points at.
class ScenePagesTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        mGame->CreateEditWindows();
        mHands = std::make_unique<PlayerHands>(*mGame);
        // The piece is the level's before its recording starts: put in later, it would end it.
        AddPiece();
        mHands->Type({SDLK_F9}); // a new recording, which a toy pulled by hand would end
        mHands->Type({SDLK_F2});
        ASSERT_FALSE(mGame->mGameMode);
        mHands->PointAt(kBeside.mX, kBeside.mY);
        mToy = AddRoundToy(*mGame, 40.0f, WorldAt(kToy));
        ASSERT_NE(mToy, nullptr);
    }
    void AddPiece()
    {
        mPiece = AddGround(0, {0, 0});
        mPiece->PlaceCentreAt(WorldAt(kPiece));
        mGame->RebuildDerivedState();
    }
    void TearDown() override
    {
        mHands.reset();
        GameFixture::TearDown();
    }
    // The world point of layer 0 shown at a point of the window.
    VectorF WorldAt(VectorI at) const
    {
        return mGame->mLayers.ConvertPoint(0, VectorF(float(at.mX) / float(mGame->mWindowWidth),
                                                      float(at.mY) / float(mGame->mWindowHeight)));
    }
    void Click(VectorI at)
    {
        mHands->PointAt(at.mX, at.mY);
        mHands->Button(true);
        mHands->Frame();
        mHands->Button(false);
        mHands->Frame();
    }
    // Ctrl goes down at one point and, the pointer moved on, Z is typed at
    // another; the frame Ctrl comes up in is played, the frames after not.
    void CtrlZAcross(VectorI ctrlAt, VectorI zAt)
    {
        mHands->PointAt(ctrlAt.mX, ctrlAt.mY);
        mHands->KeyDown(SDLK_LCTRL);
        mHands->Frames(2);
        mHands->PointAt(zAt.mX, zAt.mY);
        mHands->Tap(SDLK_z);
        mHands->Frame();
        mHands->KeyUp(SDLK_LCTRL);
        mHands->Frame();
    }

    static constexpr VectorI kBeside{40, 540};
    static constexpr VectorI kPiece{300, 300};
    static constexpr VectorI kToy{500, 300};
    static constexpr VectorI kPage{890, 300};
    std::unique_ptr<PlayerHands> mHands;
    BendObject* mPiece = nullptr;
    Toy* mToy = nullptr;
};

// F3 hides every window; a digit then shows its mode's page. Over that page,
// as over one shown any other way, Delete and a click are the page's: the
// terrain piece and the selection behind it stay, and a press held there
// pulls no toy (which would end the recording).
TEST_F(ScenePagesTest, APageShownAfterF3TakesTheKeysAndClicksOverIt)
{
    KIVGame& g = *mGame;
    struct Case {
        const char* what;
        bool afterF3;
        SDLKey mode;    // the digit of the mode
        VectorI select; // where the thing behind is picked, beside the pages
        std::function<bool()> picked;
        std::function<void()> overPage;
        std::function<bool()> behindKept;
    };
    auto piecePicked = [&] { return g.mSceneEditor.GetFirstSelectedTerrainObject() == mPiece; };
    auto pieceKept = [&] { return g.mTerrainObjects.IndexOf(mPiece) >= 0 && piecePicked(); };
    auto deleteOverPage = [&] {
        mHands->PointAt(kPage.mX, kPage.mY);
        mHands->Type({SDLK_DELETE});
    };
    auto clickOverPage = [&] { Click(kPage); };
    auto holdOverPage = [&] {
        mHands->PointAt(kPage.mX, kPage.mY);
        mHands->Button(true);
        mHands->Frames(20);
        mHands->Button(false);
        mHands->Frame();
    };
    auto toyPicked = [&] { return g.mToys.GetSelected() == mToy; };
    auto toyKept = [&] { return toyPicked() && g.mRecording; };
    const Case cases[] = {
        {"Delete over the terrain page", false, SDLK_2, kPiece, piecePicked, deleteOverPage, pieceKept},
        {"Delete over the terrain page after F3", true, SDLK_2, kPiece, piecePicked, deleteOverPage, pieceKept},
        {"a click on the terrain page after F3", true, SDLK_2, kPiece, piecePicked, clickOverPage, pieceKept},
        {"a press held on the objects page", false, SDLK_4, kToy, toyPicked, holdOverPage, toyKept},
        {"a press held on the objects page after F3", true, SDLK_4, kToy, toyPicked, holdOverPage, toyKept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The piece an earlier case may have lost comes back, and the editor
        // shows its windows again: off to play and back.
        if (g.mTerrainObjects.IndexOf(mPiece) < 0) AddPiece();
        mHands->PointAt(kBeside.mX, kBeside.mY);
        mHands->Type({SDLK_F2});
        mHands->Type({SDLK_F2});
        // Paused while picking, so the toy waits under the pointer.
        g.mPaused = true;
        mHands->Type({c.mode});
        Click(c.select);
        if (!c.picked()) {
            ADD_FAILURE() << "not picked beside the pages";
            continue;
        }
        mHands->PointAt(kBeside.mX, kBeside.mY);
        mHands->Type({SDLK_1});
        if (c.afterF3) mHands->Type({SDLK_F3});
        mHands->Type({c.mode});
        const int32_t page = c.mode - SDLK_1;
        ASSERT_TRUE(g.mEditWindows.GetWindow(page)->IsVisible());
        g.mPaused = false;
        c.overPage();
        EXPECT_TRUE(c.behindKept());
        // The next F3 hides the page.
        mHands->PointAt(kBeside.mX, kBeside.mY);
        mHands->Type({SDLK_F3});
        EXPECT_FALSE(g.mEditWindows.IsAnyShown());
    }
}

// F3 hides the page that has the keys while the button pressed on it is
// still held: the hidden page keeps none of them, so a key typed then is the
// game's (T switches the grid's drawing).
TEST_F(ScenePagesTest, F3HidingThePageThatHasTheKeysTakesThemFromIt)
{
    KIVGame& g = *mGame;
    mHands->Type({SDLK_2});
    const EditWindow* page = g.mEditWindows.GetWindow(kEditModeTerrain);
    ASSERT_TRUE(page->IsVisible());
    mHands->PointAt(kPage.mX, kPage.mY);
    ASSERT_EQ(g.mEditWindows.GetFocusedWindow(), page);
    mHands->Button(true);
    mHands->Frame();
    mHands->Type({SDLK_F3});
    ASSERT_FALSE(page->IsVisible());
    EXPECT_EQ(g.mEditWindows.GetFocusedIndex(), -1);
    const uint8_t grid = g.mDrawOptions.mGrid;
    mHands->Type({SDLK_t});
    EXPECT_NE(g.mDrawOptions.mGrid, grid) << "T went to the hidden page";
    mHands->Button(false);
    mHands->Frame();
}

// A key acts once, where it went down. Ctrl pressed over the terrain page is
// the page's with every key typed while it is held, wherever the pointer goes
// meanwhile: Z then is the page's, and the moved piece stays where the move
// left it. Ctrl pressed beside the pages makes Ctrl+Z the scene's, over the
// page as beside it. The keys of a chord stay with its window through the
// frame they are let go in, and go to the pointer's window after.
TEST_F(ScenePagesTest, AChordActsWhereItsFirstKeyWentDown)
{
    KIVGame& g = *mGame;
    const EditWindow* page = g.mEditWindows.GetWindow(kEditModeTerrain);
    struct Case {
        const char* what;
        VectorI ctrlAt; // where Ctrl goes down
        VectorI zAt;    // where Z is typed
        bool undone;
    };
    const Case cases[] = {
        {"Ctrl over the page, Z beside it", kPage, kBeside, false},
        {"Ctrl beside the page, Z over it", kBeside, kPage, true},
        {"Ctrl and Z beside the page", kBeside, kBeside, true},
    };
    BendFrame start;
    start.Assign(mPiece->mFrame);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.mPaused = true;
        mPiece->mFrame.Assign(start);
        mPiece->Rebuild();
        mHands->PointAt(kBeside.mX, kBeside.mY);
        mHands->Type({SDLK_2});
        ASSERT_TRUE(page->IsVisible());
        // A second click on the picked piece would pick the one below it.
        if (g.mSceneEditor.GetFirstSelectedTerrainObject() != mPiece) Click(kPiece);
        ASSERT_EQ(g.mSceneEditor.GetFirstSelectedTerrainObject(), mPiece);
        // A Shift drag of the piece: one step Ctrl+Z takes back.
        const VectorF before = mPiece->mFrame.GetCentre();
        mHands->KeyDown(SDLK_LSHIFT);
        mHands->Frame();
        mHands->Button(true);
        mHands->Frame();
        for (int32_t x = kPiece.mX; x <= kPiece.mX + 60; x += 20) {
            mHands->MoveMouse(x, kPiece.mY);
            mHands->Frame();
        }
        mHands->Button(false);
        mHands->Frame();
        mHands->KeyUp(SDLK_LSHIFT);
        mHands->Frame();
        const VectorF moved = mPiece->mFrame.GetCentre();
        ASSERT_NE(moved, before);

        CtrlZAcross(c.ctrlAt, c.zAt);
        const bool ctrlOnPage = c.ctrlAt == kPage;
        EXPECT_EQ(g.mEditWindows.GetKeysWindowIndex(), ctrlOnPage ? kEditModeTerrain : -1)
            << "the frame Ctrl is let go in is the window's it went down in";
        mHands->Frame();
        EXPECT_EQ(g.mEditWindows.GetKeysWindowIndex(), c.zAt == kPage ? kEditModeTerrain : -1)
            << "the keys follow the pointer once every key is up";
        EXPECT_EQ(mPiece->mFrame.GetCentre(), c.undone ? before : moved);
    }
}

// The robot editor asks the same rule as the pages: Ctrl pressed beside the
// windows and Z typed with the pointer over the robot editor is the scene's
// alone, and the edit robot keeps its last step; Ctrl pressed over the editor
// makes Z its undo wherever the pointer has gone meanwhile.
TEST_F(ScenePagesTest, TheRobotEditorTakesAChordWhereItsFirstKeyWentDown)
{
    KIVGame& g = *mGame;
    Write("Robots\\block.png", TestPicture::Filled(40, 20, 200, 120, 40));
    Robot* robot = g.mEditRobots.AddRobot("", VectorF());
    g.mEditRobots.SelectRobot(robot);
    robot->AddObject();
    robot->ObjectSetName("body");
    robot->Objects().GetSelected()->mTexture = "Robots\\block.png";
    robot->ObjectSetMaster(true);
    const EditWindow* editor = g.mEditWindows.GetRobotEditorWindow();
    mHands->PointAt(kBeside.mX, kBeside.mY);
    if (editor && !editor->IsVisible()) mHands->Type({SDLK_F7});
    ASSERT_TRUE(editor && editor->IsVisible());
    const VectorI onEditor = editor->GetPosition() + VectorI(editor->GetSize().mX / 2, editor->GetSize().mY / 2);
    struct Case {
        const char* what;
        VectorI ctrlAt;
        VectorI zAt;
        bool undone;
    };
    const Case cases[] = {
        {"Ctrl beside the editor, Z over it", kBeside, onEditor, false},
        {"Ctrl over the editor, Z beside it", onEditor, kBeside, true},
        {"Ctrl and Z over the editor", onEditor, onEditor, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Robot& edited = *g.GetEditRobot();
        edited.SelectObject(0);
        edited.ObjectSetPosX(edited.Objects()[0]->mPosition.mX + 10.0f);
        edited.EndUndoSerie();
        const float moved = g.GetEditRobot()->Objects()[0]->mPosition.mX;
        CtrlZAcross(c.ctrlAt, c.zAt);
        mHands->Frame();
        EXPECT_EQ(g.GetEditRobot()->Objects()[0]->mPosition.mX != moved, c.undone)
            << "the edit robot's part at " << g.GetEditRobot()->Objects()[0]->mPosition.mX << ", moved to " << moved;
    }
}

// Shift held on the help, Escape let go there hides it: the hidden help keeps
// no key, so the game hears the next one while Shift is still held (Shift+K
// steps the HUD's debug lists back).
TEST_F(ScenePagesTest, AHiddenPageKeepsNoKeyHeldOnIt)
{
    KIVGame& g = *mGame;
    mHands->Type({SDLK_F1});
    const EditWindow* help = g.mEditWindows.GetWindow(EditWindowManager::kHelpIndex);
    ASSERT_TRUE(help->IsVisible());
    mHands->PointAt(help->GetPosition().mX + 100, help->GetPosition().mY + 100);
    mHands->KeyDown(SDLK_LSHIFT);
    mHands->Frames(2);
    ASSERT_EQ(g.mEditWindows.GetKeysWindowIndex(), EditWindowManager::kHelpIndex);
    mHands->Tap(SDLK_ESCAPE);
    mHands->Frame();
    ASSERT_FALSE(help->IsVisible());
    const int32_t lists = g.mDebugListSelector;
    mHands->Tap(SDLK_k);
    mHands->Frame();
    EXPECT_NE(g.mDebugListSelector, lists) << "Shift+K went to the hidden help";
    mHands->KeyUp(SDLK_LSHIFT);
    mHands->Frame();
}

// A drag begun beside the pages is the scene's until its release, however
// far over a page it goes. The terrain piece moved (Shift), turned (Ctrl),
// scaled (Ctrl+Shift) or bent at its corner (Tab) ends as the same drag
// leaves it with no page there, and the toy pulled onto a page goes on
// being pulled towards the pointer.
TEST_F(ScenePagesTest, ADragBegunBesideAPageGoesOnOverIt)
{
    KIVGame& g = *mGame;
    const VectorF world0 = WorldAt({0, 0});
    const VectorF worldPerPixel = (WorldAt({1000, 1000}) - world0) / 1000.0f;
    auto windowAt = [&](const VectorF& world) {
        const VectorF p = world - world0;
        return VectorI(int32_t(std::lround(p.mX / worldPerPixel.mX)), int32_t(std::lround(p.mY / worldPerPixel.mY)));
    };
    // Pressed at `from` with the keys held, moved onto the page a step a
    // frame, held there (`held` looks at each of those frames), let go there.
    auto drag = [&](std::initializer_list<SDLKey> keys, VectorI from, int32_t heldFrames,
                    const std::function<void()>& held = [] {}) {
        mHands->PointAt(from.mX, from.mY);
        for (SDLKey k : keys) mHands->KeyDown(k);
        mHands->Frame();
        mHands->Button(true);
        mHands->Frame();
        constexpr int32_t kSteps = 10;
        for (int32_t i = 1; i <= kSteps; ++i) {
            mHands->MoveMouse(from.mX + (kPage.mX - from.mX) * i / kSteps, from.mY + (kPage.mY - from.mY) * i / kSteps);
            mHands->Frame();
        }
        for (int32_t i = 0; i < heldFrames; ++i) {
            mHands->Frame();
            held();
        }
        mHands->Button(false);
        mHands->Frame();
        for (SDLKey k : keys) mHands->KeyUp(k);
        mHands->Frame();
    };
    auto handles = [&] {
        std::vector<float> v;
        for (int32_t h = 0; h < BendFrame::kHandleCount; ++h) {
            v.push_back(mPiece->mFrame.GetHandlePoint(h).mX);
            v.push_back(mPiece->mFrame.GetHandlePoint(h).mY);
        }
        return v;
    };
    // Shows the mode's page (or leaves every window hidden) with the pointer beside it.
    auto showPage = [&](SDLKey mode, bool shown) {
        mHands->PointAt(kBeside.mX, kBeside.mY);
        mHands->Type({SDLK_1});
        mHands->Type({mode});
        if (!shown) mHands->Type({SDLK_F3});
        const EditWindow* page = g.mEditWindows.GetWindow(mode - SDLK_1);
        ASSERT_EQ(page->IsVisible(), shown);
        if (shown) {
            ASSERT_TRUE(page->HitTest(kPage));
        }
    };

    struct TerrainCase {
        const char* what;
        std::initializer_list<SDLKey> keys;
    };
    const TerrainCase terrain[] = {
        {"terrain, Shift", {SDLK_LSHIFT}},
        {"terrain, Ctrl", {SDLK_LCTRL}},
        {"terrain, Ctrl+Shift", {SDLK_LCTRL, SDLK_LSHIFT}},
        {"terrain, Tab", {SDLK_TAB}},
    };
    g.mPaused = true; // the piece alone moves
    for (const TerrainCase& c : terrain) {
        SCOPED_TRACE(c.what);
        BendFrame start;
        start.Assign(mPiece->mFrame);
        const std::vector<float> before = handles();
        std::vector<float> after[2];
        for (bool shown : {false, true}) {
            showPage(SDLK_2, shown);
            mPiece->mFrame.Assign(start);
            mPiece->Rebuild();
            Click(kPiece);
            ASSERT_EQ(g.mSceneEditor.GetFirstSelectedTerrainObject(), mPiece);
            // At the piece's first corner, whose handle Tab takes.
            drag(c.keys, windowAt(mPiece->mFrame.GetCorner(0)), 5);
            after[shown] = handles();
        }
        EXPECT_NE(after[0], before) << "the drag changed the piece";
        EXPECT_EQ(after[1], after[0]) << "over the page as with no page there";
        mPiece->mFrame.Assign(start);
        mPiece->Rebuild();
    }

    // The toy pull, in the objects mode: the toy picked beside the page is
    // pulled to where the pointer is held on it.
    g.mPaused = false;
    showPage(SDLK_4, true);
    g.mPaused = true;
    Click(kToy);
    ASSERT_EQ(g.mToys.GetSelected(), mToy);
    g.mPaused = false;
    const VectorF target = WorldAt(kPage);
    const float startDistance = (mToy->GetPosition() - target).GetLength();
    float nearest = startDistance;
    // A second on the page, in which the toy swings up to the pointer and past it.
    drag({}, kToy, 50, [&] { nearest = std::min(nearest, (mToy->GetPosition() - target).GetLength()); });
    EXPECT_LT(nearest, 0.5f * startDistance) << "the toy was pulled towards the pointer on the page";
}

// In edit mode, Shift held beside the pages (the terrain mode's move) while
// the pointer goes onto the terrain page: a press there dragged out over the
// scene, and two notches of the wheel back on the page, are the page's. The
// picked piece stays where it is and picked, and the view keeps its zoom.
TEST_F(ScenePagesTest, ShiftHeldBesideThePagesLeavesAClickAndTheWheelOnAPageToIt)
{
    KIVGame& g = *mGame;
    g.mPaused = true;
    mHands->Type({SDLK_2});
    Click(kPiece);
    ASSERT_EQ(g.mSceneEditor.GetFirstSelectedTerrainObject(), mPiece);
    g.mPaused = false;
    const VectorF centre = mPiece->mFrame.GetCentre();
    const float zoom = g.mCamera.mTargetZoom;
    mHands->PointAt(kBeside.mX, kBeside.mY);
    mHands->KeyDown(SDLK_LSHIFT);
    mHands->Frames(5);
    for (int32_t x = kBeside.mX; x <= kPage.mX; x += 85) {
        mHands->MoveMouse(x, kPage.mY);
        mHands->Frame();
    }
    mHands->MoveMouse(kPage.mX, kPage.mY);
    mHands->Frame();
    ASSERT_TRUE(g.mEditWindows.GetWindow(1)->IsVisible());
    mHands->Button(true);
    mHands->Frame();
    for (int32_t x = kPage.mX; x >= kPiece.mX; x -= 60) {
        mHands->MoveMouse(x, kPiece.mY);
        mHands->Frame();
    }
    mHands->Button(false);
    mHands->Frame();
    mHands->MoveMouse(kPage.mX, kPage.mY);
    mHands->Frame();
    for (int32_t notch = 0; notch < 2; ++notch) {
        mHands->WheelNotch(false);
        mHands->Frame();
    }
    mHands->KeyUp(SDLK_LSHIFT);
    mHands->Frames(3);
    EXPECT_EQ(g.mSceneEditor.GetFirstSelectedTerrainObject(), mPiece);
    EXPECT_EQ(mPiece->mFrame.GetCentre(), centre);
    EXPECT_EQ(g.mCamera.mTargetZoom, zoom);
}


// Whether the pull has put the selected toy at the pointer (I places it there
// at every step while it is held), beside where it was picked.
class ToyPullOverPagesTest : public ScenePagesTest {
protected:
    void SetUp() override
    {
        ScenePagesTest::SetUp();
        mGame->mPaused = true;
        mHands->Type({SDLK_4});
        Click(kToy);
        ASSERT_EQ(mGame->mToys.GetSelected(), mToy);
        mGame->mPaused = false;
        mHands->PointAt(kScene.mX, kScene.mY);
    }
    // Back where it was picked, wherever an earlier case left it.
    void PutTheToyBack()
    {
        mToy->SetPlacement(WorldAt(kToy), mToy->GetOrientation(), false);
        mGame->mGrid.UpdateToy(*mToy);
    }
    bool ToyAtThePointer() const
    {
        const float apart = (WorldAt(kToy) - WorldAt(kScene)).GetLength();
        return (mToy->GetPosition() - mGame->mMouseWorld).GetLength() < 0.1f * apart;
    }
    // From one point to another a step a frame, with `each` looked at after each step.
    void Move(VectorI from, VectorI to, const std::function<void()>& each = [] {})
    {
        constexpr int32_t kSteps = 6;
        for (int32_t i = 1; i <= kSteps; ++i) {
            mHands->MoveMouse(from.mX + (to.mX - from.mX) * i / kSteps, from.mY + (to.mY - from.mY) * i / kSteps);
            mHands->Frame();
            each();
        }
    }
    // Open scene, clear of the pages, the robot editor, the toy and the piece.
    static constexpr VectorI kScene{150, 200};
};

// A key typed into a page is the page's with every frame it is held, wherever
// the pointer goes meanwhile: I pressed over the objects page and held out
// onto the scene places no toy, pressed on the scene it does.
TEST_F(ToyPullOverPagesTest, IPressedInAPagePlacesNoToy)
{
    KIVGame& g = *mGame;
    struct Case {
        const char* what;
        VectorI pressedAt;
        bool placed;
    };
    const Case cases[] = {
        {"pressed on the scene", kScene, true},
        {"pressed over the page, held out onto the scene", kPage, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutTheToyBack();
        mHands->PointAt(c.pressedAt.mX, c.pressedAt.mY);
        mHands->KeyDown(SDLK_i);
        mHands->Frame();
        Move(c.pressedAt, kScene);
        mHands->Frames(3);
        ASSERT_TRUE(g.DoesSceneHaveTheMouse());
        EXPECT_EQ(ToyAtThePointer(), c.placed);
        mHands->KeyUp(SDLK_i);
        mHands->Frame();
    }
}

// The right button's drag, as the left's, is the scene's or a page's from its
// press to its release for every consumer of the mouse: begun on the scene
// and taken onto the objects page it goes on moving the view, and I there is
// the scene's (it places the toy at the pointer); begun on the page and taken
// onto the scene it moves nothing.
TEST_F(ToyPullOverPagesTest, TheRightButtonsDragBelongsWhereItBegan)
{
    KIVGame& g = *mGame;
    struct Case {
        const char* what;
        VectorI from, to;
        bool scenes;
    };
    const Case cases[] = {
        {"from the scene onto the page", kScene, kPage, true},
        {"from the page onto the scene", kPage, kScene, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutTheToyBack();
        mHands->PointAt(c.from.mX, c.from.mY);
        mHands->Button(true, SDL_BUTTON_RIGHT);
        mHands->Frame();
        Move(c.from, c.to);
        // Moved on where it was taken: the view follows the scene's drag alone.
        const VectorF view = g.mCamera.mTargetPosition;
        Move(c.to, c.to + VectorI(0, 60), [&] { EXPECT_EQ(g.DoesSceneHaveTheMouse(), c.scenes); });
        EXPECT_EQ(g.mCamera.mTargetPosition != view, c.scenes) << "the view followed the drag";
        mHands->KeyDown(SDLK_i);
        mHands->Frame();
        EXPECT_EQ(ToyAtThePointer(), c.scenes);
        mHands->KeyUp(SDLK_i);
        mHands->Button(false, SDL_BUTTON_RIGHT);
        mHands->Frame();
        mHands->PointAt(kScene.mX, kScene.mY);
    }
}

// A button pressed on a page holds the mouse there until it is let go,
// whichever button it is: taken out onto the scene, the wheel turned there
// zooms nothing; once it is let go, the wheel there zooms.
TEST_F(ScenePagesTest, AButtonPressedOnAPageKeepsTheMouseTillItIsLetGo)
{
    KIVGame& g = *mGame;
    mHands->Type({SDLK_2});
    ASSERT_TRUE(g.mEditWindows.GetWindow(kEditModeTerrain)->HitTest(kPage));
    for (uint8_t button : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE}) {
        SCOPED_TRACE(int(button));
        mHands->PointAt(kPage.mX, kPage.mY);
        mHands->Button(true, button);
        mHands->Frame();
        for (int32_t x = kPage.mX; x >= kBeside.mX; x -= 100) {
            mHands->MoveMouse(x, kPage.mY);
            mHands->Frame();
        }
        const float zoom = g.mCamera.mTargetZoom;
        mHands->WheelNotch();
        mHands->Frame();
        EXPECT_EQ(g.mCamera.mTargetZoom, zoom) << "the wheel with the button held from the page";
        mHands->Button(false, button);
        mHands->Frame();
        mHands->WheelNotch();
        mHands->Frame();
        EXPECT_NE(g.mCamera.mTargetZoom, zoom) << "the wheel once it is let go";
    }
}

// A key pressed in the frame the pointer reaches a page or leaves it is where
// the pointer is when it goes down: P pauses the game only on the scene.
TEST_F(ScenePagesTest, PPressedAsThePointerCrossesAPageEdgeIsWhereThePointerIs)
{
    KIVGame& g = *mGame;
    mHands->Type({SDLK_2});
    struct Case {
        const char* what;
        VectorI from, to;
        bool pauses;
    };
    const Case cases[] = {
        {"the pointer onto the page", kBeside, kPage, false},
        {"the pointer off the page", kPage, kBeside, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mHands->PointAt(c.from.mX, c.from.mY);
        const bool paused = g.mPaused;
        mHands->MoveMouse(c.to.mX, c.to.mY);
        mHands->Tap(SDLK_p);
        mHands->Frame();
        mHands->Frame();
        EXPECT_EQ(g.mPaused != paused, c.pauses);
    }
}

} // namespace
