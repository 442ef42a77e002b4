// The game's keyboard commands as a player types them: keys go down in one
// frame and up in the next, and the commands look at each frame.
#include <gtest/gtest.h>
#include <initializer_list>
#include <iterator>
#include <set>
#include <vector>
#include "editor/PageBridge.h"
#include "game/loop/GameKeys.h"
#include "base/Notices.h"
#include "game/pages/PageMethods.h"
#include "support/FileSizeLimit.h"
#include "support/GameFixture.h"
#include "support/MouseEvents.h"
#include "render/Texture.h"

using namespace KIV;

namespace {

class GameKeysFixture : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        mGame->mInput.AddKeyboard();
        mGame->mInput.AddMouse();
        mGame->CreateEditWindows();
    }
    void Frame(InputEvent::Type type, const std::vector<int32_t>& keys)
    {
        for (int32_t key : keys) mGame->mInput.HandleEvent(KeyEvent(type, key));
        // As the game's frame: where the keys belong first, with the pointer where the test put it.
        mGame->FollowInputWithEditWindows();
        mGame->HandleKeyCommands();
        mGame->mInput.EndFrame();
    }
    // Down in one frame, in this order, and up in the next, the last first.
    void Type(std::initializer_list<int32_t> keys)
    {
        Frame(InputEvent::kKeyDown, keys);
        Frame(InputEvent::kKeyUp, std::vector<int32_t>(std::rbegin(keys), std::rend(keys)));
    }
};

} // namespace

// The replay keys and the capture key hide every edit window: what they
// start is watched, not edited.
TEST_F(GameKeysFixture, ReplayAndCaptureKeysHideTheWindows)
{
    struct Case {
        const char* what;
        std::initializer_list<int32_t> keys;
        bool replaying;
        bool capturing;
    };
    const Case cases[] = {
        {"F10", {Key::F(10)}, true, false},
        {"Ctrl+F10", {Key::kLCtrl, Key::F(10)}, true, false},
        {"Ctrl+Shift+F10", {Key::kRCtrl, Key::kRShift, Key::F(10)}, true, false},
        {"Ctrl+Shift+F9", {Key::kLCtrl, Key::kLShift, Key::F(9)}, true, false},
        {"Ctrl+Shift+R", {Key::kLCtrl, Key::kLShift, Key::Letter('r')}, false, true},
        {"F9, which starts a recording", {Key::F(9)}, false, false},
    };
    for (const Case& c : cases) {
        mGame->ResetLevel(false);
        mGame->mFrameCapture = 0;
        mGame->EnterEditMode();
        // A step to replay: with none, a replay key only says so and hides nothing.
        ASSERT_TRUE(mGame->mRecordedFrames.Append(mGame->mInputFrame)) << c.what;
        ASSERT_FALSE(mGame->mEditWindows.IsAllHidden()) << c.what;
        Type(c.keys);
        EXPECT_EQ(mGame->mReplaying, c.replaying) << c.what;
        EXPECT_EQ(mGame->mFrameCapture != 0, c.capturing) << c.what;
        EXPECT_EQ(mGame->mEditWindows.IsAllHidden(), c.replaying || c.capturing) << c.what;
    }
}

// "`" held with 1 to 5 loads that windows layout.
TEST_F(GameKeysFixture, BackquoteWithADigitLoadsThatWindowsLayout)
{
    EditWindow* help = mGame->mEditWindows.GetWindow(15);
    ASSERT_NE(help, nullptr);
    const VectorI start = help->GetPosition();
    for (int32_t n = 1; n <= 5; ++n) {
        help->Move({10 * n, 5 * n});
        ASSERT_TRUE(PageMethods::SaveWindowsLayout(*mGame, n));
        help->Move({-10 * n, -5 * n});
    }
    for (int32_t n : {3, 1, 5}) {
        Type({Key::kBackquote, Key::Letter(char('0' + n))});
        EXPECT_EQ(help->GetPosition(), start + VectorI(10 * n, 5 * n)) << n;
    }
    const VectorI placed = help->GetPosition();
    for (std::initializer_list<int32_t> keys : {std::initializer_list<int32_t>{Key::Letter('2')},
                                                std::initializer_list<int32_t>{Key::kBackquote, Key::Letter('6')},
                                                std::initializer_list<int32_t>{Key::kLCtrl, Key::kBackquote, Key::Letter('2')}})
        Type(keys);
    EXPECT_EQ(help->GetPosition(), placed) << "a digit alone, 6, or a third key loads nothing";
}

// A layout saved at one size of the game window asks, loaded at another, for
// exactly the size it was saved at: its width as the width, its height as the height.
TEST_F(GameKeysFixture, ALoadedLayoutAsksForTheGameWindowSizeItWasSavedAt)
{
    KIVGame& g = *mGame;
    g.mWindowWidth = 800;
    g.mWindowHeight = 500;
    ASSERT_TRUE(PageMethods::SaveWindowsLayout(g, 2));
    g.mWindowWidth = 1024;
    g.mWindowHeight = 576;
    ASSERT_FALSE(g.mResize.mPending);
    Type({Key::kBackquote, Key::Letter('2')});
    ASSERT_TRUE(g.mResize.mPending);
    EXPECT_EQ(g.mResize.mWidth, 800);
    EXPECT_EQ(g.mResize.mHeight, 500);
}

// Left Ctrl+Backspace switches the toys' texture points, which no script can
// reach, in edit mode only and with the left Ctrl only.
TEST_F(GameKeysFixture, LeftCtrlBackspaceSwitchesTheTexturePointsInEditMode)
{
    struct Case {
        const char* what;
        bool gameMode;
        std::initializer_list<int32_t> keys;
        uint8_t after;
    };
    const Case cases[] = {
        {"edit mode", false, {Key::kLCtrl, Key::kBackspace}, 1},
        {"again", false, {Key::kLCtrl, Key::kBackspace}, 0},
        {"the right Ctrl", false, {Key::kRCtrl, Key::kBackspace}, 0},
        {"Backspace alone", false, {Key::kBackspace}, 0},
        {"game mode", true, {Key::kLCtrl, Key::kBackspace}, 0},
    };
    for (const Case& c : cases) {
        mGame->mGameMode = c.gameMode;
        Type(c.keys);
        EXPECT_EQ(mGame->mDrawOptions.mToyTexturePoints, c.after) << c.what;
    }
}

// The debug drawings' letters are the scene's only beside the windows: typed
// into a page (a Lua line holds t, x, c and commas), they switch nothing.
TEST_F(GameKeysFixture, DrawingLettersTypedIntoAPageSwitchNothing)
{
    EditWindow* console = PageBridge::FirstOfKind(mGame->mEditWindows, EditWindow::kLuaConsole);
    ASSERT_NE(console, nullptr);
    mGame->mGameMode = false;
    struct Case {
        const char* what;
        bool pageHasKeys;
        int32_t key;
        uint8_t DrawOptions::*option;
        uint8_t after;
    };
    const Case cases[] = {
        {"t into the console", true, 't', &DrawOptions::mGrid, 0},
        {"l into the console", true, 'l', &DrawOptions::mAllTerrainObjsTriangles, 0},
        {"x into the console", true, 'x', &DrawOptions::mToyPoints, 0},
        {"t beside the windows", false, 't', &DrawOptions::mGrid, 1},
        {"l beside the windows", false, 'l', &DrawOptions::mAllTerrainObjsTriangles, 1},
    };
    for (const Case& c : cases) {
        mGame->mDrawOptions.*c.option = 0;
        console->Show();
        mGame->mMousePosition = c.pageHasKeys ? console->GetPosition() + VectorI(20, 20) : VectorI(-100, -100);
        Type({c.key});
        EXPECT_EQ(mGame->mDrawOptions.*c.option, c.after) << c.what;
    }
}

// Ctrl+S that cannot write the file (here: the file-size limit, which holds
// for root too) keeps the scene being edited: the terrain and the robot start
// list stay as the designer left them, nothing is read back from the old file.
TEST_F(GameKeysFixture, AFailedCtrlSKeepsTheEditedSceneInMemory)
{
    KIVGame& g = *mGame;
    const std::string path = g.GetSceneFilePath();
    AddGround(0, {0, 0});
    g.mScenario.AddRobot("first");
    g.RebuildDerivedState();
    Type({Key::kLCtrl, Key::Letter('s')});
    const std::string saved = Bytes(path);
    ASSERT_FALSE(saved.empty());

    BendObject* added = AddGround(1, {300, 0});
    g.mScenario.AddRobot("second");
    g.RebuildDerivedState();
    Notices().Clear();
    WithFileSizeLimit(16, [&] {
        Type({Key::kLCtrl, Key::Letter('s')});
        return true;
    });

    EXPECT_EQ(Notices().GetLast().rfind("Scene Scenes/Scene01.kis could not be saved: ", 0), 0u) << Notices().GetLast();
    EXPECT_EQ(Bytes(path), saved) << "the file on disk is the earlier save";
    ASSERT_EQ(g.mTerrainObjects.Count(), 2);
    EXPECT_EQ(g.mTerrainObjects[1], added);
    EXPECT_TRUE(g.mLayers.GetLayer(1)->mTerrainObjects.Contains(added));
    ASSERT_EQ(g.mScenario.GetRobotsCount(), 2);
    EXPECT_EQ(g.mScenario.GetEntry(1)->mRobotName, "second");

    // Once the folder takes the file again, the same keys save the edits,
    // and the HUD no longer says they could not be.
    Type({Key::kLCtrl, Key::Letter('s')});
    EXPECT_NE(Bytes(path), saved);
    EXPECT_EQ(g.mTerrainObjects.Count(), 2);
    EXPECT_EQ(g.mScenario.GetRobotsCount(), 2);
    for (const std::string& shown : Notices().GetShown()) EXPECT_EQ(shown.find("could not be saved"), std::string::npos) << shown;
}

// Ctrl+S reads the scene back from the file, which lists the terrain in
// drawing order: the piece the designer had selected stays selected (outlined,
// and the one the terrain page shows), and so does the start-list entry.
TEST_F(GameKeysFixture, CtrlSKeepsTheSelectionThroughTheReadBack)
{
    KIVGame& g = *mGame;
    // Added out of drawing order: the middle one lies between two of the other layer.
    AddGround(1, {0, 0});
    BendObject* picked = AddGround(0, {300, 0});
    AddGround(1, {600, 0});
    g.RebuildDerivedState();
    g.mSceneEditor.MakeCurrentTerrainObject(picked);
    const VectorF place = picked->mFrame.GetCentre();
    g.mScenario.AddRobot("first");
    g.mScenario.AddRobot("second");
    g.mScenario.SelectRobot(1);

    Type({Key::kLCtrl, Key::Letter('s')});

    ASSERT_EQ(g.mTerrainObjects.Count(), 3);
    const BendObject* current = g.mTerrainObjects.GetSelected();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GetLayer(), 0);
    EXPECT_EQ(current->mFrame.GetCentre(), place);
    for (const BendObject* o : g.mTerrainObjects) EXPECT_EQ(o->mEditSelected != 0, o == current);
    EXPECT_EQ(g.mSceneEditor.GetFirstSelectedTerrainObject(), current);
    EXPECT_EQ(g.mScenario.GetRobotSelectedIndex(), 1);
}

// F9 starts a live run, which is compared with the samples of the replay
// before it and, the player doing something else, differs from them: that is
// no loss of determinism, and the player is not told so. A replay still is.
TEST_F(GameKeysFixture, ALiveRunAfterF9SaysNothingOfTheReplayBeforeIt)
{
    KIVGame& g = *mGame;
    g.mGameMode = true;
    // As the step driver runs them: each step, then the comparison.
    auto steps = [&](int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            g.SimulateStep();
            g.CompareSyncChecks(g.mRecordedChecks);
        }
    };
    auto determinismNotices = [] {
        int32_t count = 0;
        for (const std::string& notice : Notices().GetShown())
            count += notice.find("determinism lost") != std::string::npos;
        return count;
    };
    Type({Key::F(9)});
    ASSERT_NE(AddRoundToy(g, 40.0f, {0, 0}), nullptr);
    steps(150);
    Type({Key::F(10)});
    ASSERT_TRUE(g.mReplaying);
    ASSERT_NE(AddRoundToy(g, 40.0f, {0, 0}), nullptr);
    steps(150);
    ASSERT_TRUE(g.mDeterminismOk);

    Type({Key::F(9)});
    ASSERT_FALSE(g.mReplaying);
    // The new run goes otherwise: two toys where the recording had one.
    ASSERT_NE(AddRoundToy(g, 40.0f, {0, 0}), nullptr);
    ASSERT_NE(AddRoundToy(g, 40.0f, {100, 0}), nullptr);
    Notices().Clear();
    steps(150);
    EXPECT_EQ(determinismNotices(), 0) << Notices().GetLast();

    // Replayed, the same difference is the replay's, and it is told.
    Type({Key::F(10)});
    ASSERT_NE(AddRoundToy(g, 40.0f, {200, 0}), nullptr);
    Notices().Clear();
    steps(150);
    EXPECT_FALSE(g.mDeterminismOk);
    EXPECT_EQ(determinismNotices(), 1);
}

// What a load (Ctrl+S reads the scene back) and a level reset (F9) rebuild for a piece the
// designer just put in: its picture throws shards in this scene, and the grid's debug drawing
// marks exactly the cells that the terrain's edges are filed in, the new piece's too.
TEST_F(GameKeysFixture, ALoadOrAResetGivesEveryPieceItsShardsAndItsMarkedGridCells)
{
    KIVGame& g = *mGame;
    const auto terrainCells = [&g] {
        std::set<int32_t> cells;
        const SlotList& store = g.mGrid.GetStaticStore();
        for (int32_t o = store.GetUsedTail(); o >= 0; o = store.GetObject(o).mPrev)
            for (int32_t n = store.GetObject(o).mFirstNode; n >= 0; n = store.GetNode(n).mNext)
                for (int32_t e = store.GetNode(n).mFirstEntry; e >= 0; e = store.GetEntry(e).mNextOfNode)
                    cells.insert(store.GetEntry(e).mCell);
        return cells;
    };
    const auto markedCells = [&g] {
        std::set<int32_t> cells;
        for (const Shape* s : g.mGridCellShapes)
            for (int32_t i = 0; i < s->mPoints.Count(); i += 4)
                cells.insert(g.mGrid.GetCellIndex(s->mPoints[i] + VectorF(4, 4)));
        return cells;
    };
    struct Case {
        const char* what;
        std::initializer_list<int32_t> keys;
        const char* picture;
    };
    const Case cases[] = {
        {"Ctrl+S", {Key::kLCtrl, Key::Letter('s')}, "Ground\\loaded.png"},
        {"F9", {Key::F(9)}, "Ground\\reset.png"},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.picture, TestPicture::Filled(48, 24, 120, 90, 60));
        BendObject* piece = g.mTerrainObjects.AppendNew();
        ASSERT_TRUE(piece->SetTexture(*mTextures, c.picture));
        piece->Move({x, 0});
        x += 200.0f;
        Type(c.keys);
        Texture* picture = mTextures->GetTexture(c.picture);
        ASSERT_NE(picture, nullptr);
        EXPECT_NE(picture->mShardSystems.Get(&g), nullptr) << "the piece's picture has its shard system";
        const std::set<int32_t> cells = terrainCells();
        EXPECT_GT(cells.size(), 20u);
        EXPECT_EQ(markedCells(), cells);
    }
}

// Keys act as exact combinations: P, Z, F9 and F10 do nothing while the robot walks (D) or
// fires (Return), and act alone.
TEST_F(GameKeysFixture, CommandKeysActOnlyAsTheirOwnCombination)
{
    KIVGame& g = *mGame;
    g.mGameMode = true;
    // A frame as the game runs it: the key commands, then the camera, which takes Z.
    const auto frame = [&g](InputEvent::Type type, int32_t key) {
        g.mInput.HandleEvent(KeyEvent(type, key));
        g.HandleKeyCommands();
        g.UpdateCamera();
        g.mInput.EndFrame();
    };
    struct Case {
        const char* what;
        int32_t key;
        bool (*acted)(const KIVGame& game);
    };
    const Case cases[] = {
        {"P", Key::Letter('p'), [](const KIVGame& game) { return game.mPaused; }},
        {"Z", Key::Letter('z'), [](const KIVGame& game) { return game.mCamera.mTargetZoom == 1.5f; }},
        {"F9", Key::F(9), [](const KIVGame& game) { return game.mRecordedFrames.Count() == 0; }},
        {"F10", Key::F(10), [](const KIVGame& game) { return game.mReplaying; }},
    };
    for (const Case& c : cases) {
        for (const int32_t held : {0, Key::Letter('d'), Key::kReturn}) {
            SCOPED_TRACE(testing::Message() << c.what << " with key " << held << " held");
            g.ResetLevel(false);
            g.mPaused = false;
            g.mCamera.mTargetZoom = 0.5f;
            ASSERT_TRUE(g.mRecordedFrames.Append(g.mInputFrame));
            if (held) frame(InputEvent::kKeyDown, held);
            frame(InputEvent::kKeyDown, c.key);
            frame(InputEvent::kKeyUp, c.key);
            if (held) frame(InputEvent::kKeyUp, held);
            EXPECT_EQ(c.acted(g), held == 0);
        }
    }
}
