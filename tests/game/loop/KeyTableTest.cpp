// The game's keyboard commands as the player types them: the window system's
// events through the input devices, and every frame the game's own, as the
// main loop runs it. Each table reads what the command changes.
#include <gtest/gtest.h>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>
#include "editor/FakeWebPage.h"
#include "physics/world/GameSettings.h"
#include "script/ScriptHost.h"
#include "support/GameFixture.h"
#include "support/PlayerHands.h"

using namespace KIV;

namespace {

class KeyTableTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        mGame->CreateEditWindows();
        mGame->mEditWindows.SetOwnWindowFactory(mOwnWindows.Factory());
        mHands = std::make_unique<PlayerHands>(*mGame);
        PointBeside();
    }
    void TearDown() override
    {
        mHands.reset();
        GameFixture::TearDown();
    }
    // Clear of every window, wherever the game keeps them on screen: the
    // keys are the game's.
    void PointBeside() { mHands->PointAt(20, 30); }
    // Over the mode pages at the right edge.
    void PointAtModePage() { mHands->PointAt(890, 300); }
    void Type(std::initializer_list<SDLKey> keys) { mHands->Type(keys); }
    // The steps the frame that saw the key go down ran, and the steps due in it.
    struct FrameSteps {
        int32_t mRun;
        int32_t mDue;
    };
    FrameSteps StepsOfAFrameWith(SDLKey key)
    {
        mHands->KeyDown(key);
        mHands->Frame();
        const FrameSteps steps{mGame->mStepsRunLastFrame, static_cast<int32_t>(mGame->mTiming.mStepsDue)};
        mHands->KeyUp(key);
        mHands->Frame();
        return steps;
    }
    int32_t VisibleModePage() const
    {
        int32_t shown = -1;
        for (int32_t i = 0; i < EditWindowManager::kModePageCount; ++i)
            if (mGame->mEditWindows.GetWindow(i)->IsVisible()) shown = shown < 0 ? i : 99;
        return shown;
    }

    ScriptHost mHost; // the results ring that F5 acknowledges
    FakeOwnWindows mOwnWindows;
    std::unique_ptr<PlayerHands> mHands;
};

// P switches the pause; O pauses and, paused, runs one step; W, A, S and D
// run one step while paused, whatever number is due; none of them is the
// game's while a page has the keys.
TEST_F(KeyTableTest, PauseAndSingleStepKeys)
{
    KIVGame& g = *mGame;
    struct Case {
        const char* what;
        bool pausedBefore;
        bool onPage;
        SDLKey key;
        bool pausedAfter;
        int32_t steps; // -1: the steps due
    };
    const Case cases[] = {
        {"P while running", false, false, SDLK_p, true, 0},
        {"P while paused", true, false, SDLK_p, false, -1},
        {"O while running", false, false, SDLK_o, true, 0},
        {"O while paused", true, false, SDLK_o, true, 1},
        {"W while paused", true, false, SDLK_w, true, 1},
        {"A while paused", true, false, SDLK_a, true, 1},
        {"S while paused", true, false, SDLK_s, true, 1},
        {"D while paused", true, false, SDLK_d, true, 1},
        {"D while running", false, false, SDLK_d, false, -1},
        {"P typed into a page", true, true, SDLK_p, true, 0},
        {"O typed into a page", true, true, SDLK_o, true, 0},
        {"W typed into a page", true, true, SDLK_w, true, 0},
    };
    g.mGameMode = false;
    g.EnterEditMode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.onPage ? PointAtModePage() : PointBeside();
        g.mPaused = c.pausedBefore;
        const int32_t frameIndex = g.mFrameIndex;
        const FrameSteps steps = StepsOfAFrameWith(c.key);
        EXPECT_EQ(g.mPaused, c.pausedAfter);
        ASSERT_GE(steps.mDue, 2) << "more than one step is due in a frame";
        EXPECT_EQ(steps.mRun, c.steps >= 0 ? c.steps : steps.mDue);
        if (c.pausedAfter) {
            EXPECT_EQ(g.mFrameIndex, frameIndex + c.steps);
        }
    }
}

// O held with the key's repeat: one step at each repeat.
TEST_F(KeyTableTest, OHeldStepsOnceAtEachRepeat)
{
    KIVGame& g = *mGame;
    g.mPaused = true;
    const int32_t frameIndex = g.mFrameIndex;
    mHands->KeyDown(SDLK_o);
    mHands->Frame();
    for (int32_t repeat = 0; repeat < 3; ++repeat) {
        mHands->KeyDown(SDLK_o); // the window system's repeat
        mHands->Frame();
        mHands->Frame();
    }
    mHands->KeyUp(SDLK_o);
    mHands->Frame();
    EXPECT_EQ(g.mFrameIndex, frameIndex + 4);
    EXPECT_TRUE(g.mPaused);
}

// Ctrl+F held runs two steps for each one due, Ctrl+Shift+F ten, with the
// left or the right pair; F alone, or with a third key, runs as many as due.
TEST_F(KeyTableTest, HeldFastKeysMultiplyTheStepsDue)
{
    KIVGame& g = *mGame;
    struct Case {
        std::initializer_list<SDLKey> keys;
        int32_t multiplier;
    };
    const Case cases[] = {
        {{SDLK_LCTRL, SDLK_f}, 2},
        {{SDLK_RCTRL, SDLK_f}, 2},
        {{SDLK_LCTRL, SDLK_LSHIFT, SDLK_f}, 10},
        {{SDLK_RCTRL, SDLK_RSHIFT, SDLK_f}, 10},
        {{SDLK_f}, 1},
        {{SDLK_LCTRL, SDLK_LALT, SDLK_f}, 1},
    };
    for (const Case& c : cases) {
        for (SDLKey key : c.keys) mHands->KeyDown(key);
        for (int32_t frame = 0; frame < 3; ++frame) {
            mHands->Frame();
            EXPECT_EQ(g.mStepsRunLastFrame, c.multiplier * static_cast<int32_t>(g.mTiming.mStepsDue))
                << "keys held: " << c.keys.size() << ", multiplier " << c.multiplier << ", frame " << frame;
        }
        for (SDLKey key : c.keys) mHands->KeyUp(key);
        mHands->Frame();
    }
}

// The switches: each combination switches its own setting only, as an exact
// combination, and Ctrl+F2 only in edit mode.
TEST_F(KeyTableTest, SwitchKeysSwitchTheirOwnSettingOnly)
{
    KIVGame& g = *mGame;
    auto log = [&] { return g.mLogDisplay ? 1 : 0; };
    auto parallel = [&] { return gSettings->mParallelismEnabled ? 1 : 0; };
    auto controls = [&] { return g.mControlsInEditMode ? 1 : 0; };
    struct Case {
        const char* what;
        bool gameMode;
        std::initializer_list<SDLKey> keys;
        std::function<int32_t()> switched; // the setting the keys switch
        std::function<int32_t()> kept;     // one they leave alone
    };
    const Case cases[] = {
        {"Ctrl+F1", true, {SDLK_LCTRL, SDLK_F1}, log, parallel},
        {"right Ctrl+F1", false, {SDLK_RCTRL, SDLK_F1}, log, parallel},
        {"Ctrl+Shift+F1", true, {SDLK_LCTRL, SDLK_LSHIFT, SDLK_F1}, parallel, log},
        {"Ctrl+F2 in edit mode", false, {SDLK_LCTRL, SDLK_F2}, controls, log},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.mGameMode = c.gameMode;
        g.mEditWindows.HideAllWindows();
        for (int32_t round = 0; round < 2; ++round) {
            const int32_t before = c.switched(), other = c.kept();
            Type(c.keys);
            EXPECT_EQ(c.switched(), 1 - before);
            EXPECT_EQ(c.kept(), other);
            EXPECT_EQ(g.mGameMode, c.gameMode);
        }
    }
    // In game mode Ctrl+F2 switches nothing.
    g.mGameMode = true;
    g.mControlsInEditMode = false;
    Type({SDLK_LCTRL, SDLK_F2});
    EXPECT_FALSE(g.mControlsInEditMode);
    EXPECT_TRUE(g.mGameMode);
}

// Ctrl+F3 reloads every page, but not while a page is under the mouse, where
// the reload would drop what the player is doing.
TEST_F(KeyTableTest, CtrlF3ReloadsThePagesBesideThem)
{
    KIVGame& g = *mGame;
    g.mGameMode = false;
    g.EnterEditMode();
    EditWindow* library = g.mEditWindows.GetWindow(11); // never shown: its page waits loaded
    for (bool onPage : {true, false}) {
        SCOPED_TRACE(onPage ? "over the page" : "beside the pages");
        library->OnPageReady();
        onPage ? PointAtModePage() : PointBeside();
        Type({SDLK_LCTRL, SDLK_F3});
        EXPECT_EQ(library->IsPageLoaded(), onPage);
    }
}

// F5 shows the Lua results and marks them seen: the HUD's notice goes until
// the next result; F5 again closes the window.
TEST_F(KeyTableTest, F5ShowsTheResultsAndAcknowledgesThem)
{
    KIVGame& g = *mGame;
    const EditWindow* results = g.mEditWindows.GetWindow(EditWindowManager::kLuaErrorsIndex);
    mHost.GetResults().Add("attempt to call a nil value", "boom()", "test");
    ASSERT_NE(g.GetScriptResultsCounter(), g.mAcknowledgedResultsCounter);
    Type({SDLK_F5});
    EXPECT_TRUE(results->IsVisible());
    EXPECT_EQ(g.mAcknowledgedResultsCounter, g.GetScriptResultsCounter());
    mHost.GetResults().Add("another", "boom()", "test");
    EXPECT_NE(g.GetScriptResultsCounter(), g.mAcknowledgedResultsCounter);
    PointBeside();
    Type({SDLK_F5});
    EXPECT_FALSE(results->IsVisible());
    EXPECT_EQ(g.mAcknowledgedResultsCounter, g.GetScriptResultsCounter());
}

// The recording keys, one after the other as a player checks a run: each
// starts what it says, and only Ctrl+Shift+F9 checks the replay (which then
// runs ten steps for each one due).
TEST_F(KeyTableTest, RecordingKeysAndTheCheckedReplay)
{
    KIVGame& g = *mGame;
    ASSERT_NE(AddRoundToy(g, 40.0f, {0, 0}), nullptr);
    struct Case {
        const char* what;
        std::initializer_list<SDLKey> keys;
        bool replaying;
        bool checkOn;
    };
    const Case cases[] = {
        {"F9", {SDLK_F9}, false, false},
        {"Ctrl+F10 saves the run and replays it", {SDLK_LCTRL, SDLK_F10}, true, false},
        {"Ctrl+Shift+F9 replays the saved run checked", {SDLK_LCTRL, SDLK_LSHIFT, SDLK_F9}, true, true},
        {"F10", {SDLK_F10}, true, false},
        {"right Ctrl+Shift+F9", {SDLK_RCTRL, SDLK_RSHIFT, SDLK_F9}, true, true},
        {"Ctrl+Shift+F10 replays the saved run unchecked", {SDLK_LCTRL, SDLK_LSHIFT, SDLK_F10}, true, false},
        {"Ctrl+R", {SDLK_LCTRL, SDLK_r}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mHands->Frames(10);
        Type(c.keys);
        EXPECT_EQ(g.mReplaying, c.replaying);
        EXPECT_EQ(g.mCheckOn, c.checkOn);
        mHands->Frame();
        EXPECT_EQ(g.mStepsRunLastFrame, (c.checkOn ? 10 : 1) * static_cast<int32_t>(g.mTiming.mStepsDue));
    }
    EXPECT_TRUE(g.mDeterminismOk);
}

// F3 hides every window and a digit then shows its mode's page alone: the
// editor is no longer all hidden, so the next F3 hides that page, and the one
// after brings back what the first hid.
TEST_F(KeyTableTest, F3ThenADigitShowsThePageThatTheNextF3Hides)
{
    KIVGame& g = *mGame;
    const EditWindow* library = g.mEditWindows.GetWindow(11);
    struct Case {
        const char* what;
        SDLKey key;
        int32_t page; // the mode page shown, -1 none
        bool library; // the texture library shown
    };
    const Case cases[] = {
        {"F2 into edit mode, on the robot page", SDLK_F2, 2, false},
        {"F4: the texture library", SDLK_F4, 2, true},
        {"F3 hides every window", SDLK_F3, -1, false},
        {"2: the terrain page alone", SDLK_2, 1, false},
        {"F3 hides the terrain page", SDLK_F3, -1, false},
        {"F3 brings back every window it hid", SDLK_F3, 1, true},
        {"F3 once more", SDLK_F3, -1, false},
        {"4: the objects page alone", SDLK_4, 3, false},
        {"F2 to play", SDLK_F2, -1, false},
        {"F2 back to the objects page", SDLK_F2, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Type({c.key});
        EXPECT_EQ(VisibleModePage(), c.page);
        EXPECT_EQ(library->IsVisible(), c.library);
        EXPECT_EQ(g.mEditWindows.IsAllHidden(), c.page < 0);
    }
}

// F3 with the help or the Lua errors shown alone leaves the scene page hidden
// behind them. However the last window then goes (its frame's close button,
// its desktop window closed, Escape for the help), no window is visible, so
// the next F3 brings back the hidden ones, and the one after hides them; the
// help and the Lua errors open again at their first key.
TEST_F(KeyTableTest, WhicheverWayTheLastWindowGoesTheNextF3BringsTheHiddenOnesBack)
{
    KIVGame& g = *mGame;
    EditWindowManager& windows = g.mEditWindows;
    auto clickClose = [&](const EditWindow& w) {
        mHands->PointAt(w.GetPosition().mX + w.GetSize().mX - 8, w.GetPosition().mY - 8);
        mHands->Button(true);
        mHands->Frame();
        mHands->Button(false);
        mHands->Frame();
    };
    auto closeDesktopWindow = [&](const EditWindow& w) {
        mHands->PointAt(w.GetPosition().mX + 100, w.GetPosition().mY + 100);
        Type({SDLK_F11});
        ASSERT_TRUE(w.IsInOwnWindow());
        PointBeside();
        static_cast<FakeWebPage*>(w.GetOwnWindow())->mCloseRequest = true; // the window manager's close
        mHands->Frame();
    };
    const EditWindow& help = *windows.GetWindow(EditWindowManager::kHelpIndex);
    const EditWindow& errors = *windows.GetWindow(EditWindowManager::kLuaErrorsIndex);
    const EditWindow& library = *windows.GetWindow(11);
    struct Case {
        const char* what;
        std::vector<SDLKey> shows; // after F3, one window each
        std::function<void()> close; // every window shown, the last one last
        const EditWindow* last;
        SDLKey lastKey; // the key of the last window
    };
    const Case cases[] = {
        {"the texture library's close button after the help's", {SDLK_F1, SDLK_F4},
         [&] {
             clickClose(help);
             clickClose(library);
         },
         &library, SDLK_F4},
        {"the help's close button", {SDLK_F1}, [&] { clickClose(help); }, &help, SDLK_F1},
        {"the help closed by Escape", {SDLK_F1}, [&] { Type({SDLK_ESCAPE}); }, &help, SDLK_F1},
        {"the help's desktop window closed", {SDLK_F1}, [&] { closeDesktopWindow(help); }, &help, SDLK_F1},
        {"the Lua errors' desktop window closed", {SDLK_F5}, [&] { closeDesktopWindow(errors); }, &errors, SDLK_F5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PointBeside();
        Type({SDLK_F2});
        if (g.mGameMode) Type({SDLK_F2});
        ASSERT_FALSE(g.mGameMode);
        Type({SDLK_1}); // the scene page, wherever edit mode opened
        ASSERT_EQ(VisibleModePage(), 0);
        Type({SDLK_F3});
        for (SDLKey key : c.shows) Type({key});
        ASSERT_TRUE(c.last->IsVisible());
        c.close();
        ASSERT_FALSE(windows.IsAnyShown());
        EXPECT_TRUE(windows.IsAllHidden());
        PointBeside();
        Type({SDLK_F3});
        EXPECT_EQ(VisibleModePage(), 0) << "F3 brings back the scene page";
        Type({SDLK_F3});
        EXPECT_FALSE(windows.IsAnyShown()) << "and the next F3 hides it";
        Type({c.lastKey});
        EXPECT_TRUE(c.last->IsVisible()) << "the last window's key opens it at once";
        Type({c.lastKey});
        if (c.last->IsInOwnWindow()) Type({SDLK_F12});
    }
}

// F3, and a replay's F10, hide the help and the Lua errors with every other
// window: each then opens at its key's first press, and goes at the next.
TEST_F(KeyTableTest, AWindowHiddenWithEveryOtherOpensAtItsKeysFirstPress)
{
    KIVGame& g = *mGame;
    struct Case {
        const char* what;
        SDLKey key;
        int32_t window;
        SDLKey hideAll;
    };
    const Case cases[] = {
        {"the help, F3", SDLK_F1, EditWindowManager::kHelpIndex, SDLK_F3},
        {"the Lua errors, F3", SDLK_F5, EditWindowManager::kLuaErrorsIndex, SDLK_F3},
        {"the help, F10", SDLK_F1, EditWindowManager::kHelpIndex, SDLK_F10},
    };
    g.mGameMode = false;
    g.EnterEditMode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const EditWindow& w = *g.mEditWindows.GetWindow(c.window);
        Type({c.key});
        ASSERT_TRUE(w.IsVisible());
        Type({c.hideAll});
        ASSERT_FALSE(w.IsVisible());
        Type({c.key});
        EXPECT_TRUE(w.IsVisible()) << "the first press";
        Type({c.key});
        EXPECT_FALSE(w.IsVisible()) << "the next";
    }
}

// With the help hidden by F3, Escape held quits, as without the help: only a
// help the player sees takes Escape for itself.
TEST_F(KeyTableTest, EscapeHeldQuitsWhileF3HasTheHelpHidden)
{
    KIVGame& g = *mGame;
    g.mGameMode = false;
    g.EnterEditMode();
    Type({SDLK_F1});
    Type({SDLK_F3});
    ASSERT_FALSE(g.mEditWindows.GetWindow(EditWindowManager::kHelpIndex)->IsVisible());
    mHands->KeyDown(SDLK_ESCAPE);
    for (int32_t i = 0; i < 500 && !g.mQuit; ++i) mHands->Frame();
    EXPECT_TRUE(g.mQuit);
}

// F11 moves the page under the mouse onto the desktop, where its window may
// open under the pointer and take F11's release. The game's own keys work
// after it whichever window got the release, and F12 calls the page back.
TEST_F(KeyTableTest, AfterF11TheGamesKeysWorkWhereverF11WasLetGo)
{
    KIVGame& g = *mGame;
    const EditWindow* help = g.mEditWindows.GetWindow(EditWindowManager::kHelpIndex);
    for (bool elsewhere : {false, true}) {
        SCOPED_TRACE(elsewhere ? "let go over the desktop window" : "let go in the game window");
        Type({SDLK_F2});
        ASSERT_FALSE(g.mGameMode);
        PointAtModePage();
        mHands->KeyDown(SDLK_F11);
        mHands->Frame();
        ASSERT_TRUE(g.mEditWindows.GetWindow(0)->IsInOwnWindow());
        elsewhere ? mHands->KeyUpElsewhere(SDLK_F11) : mHands->KeyUp(SDLK_F11);
        mHands->Frame();
        PointBeside();
        Type({SDLK_F1});
        EXPECT_TRUE(help->IsVisible()) << "F1";
        Type({SDLK_F1});
        EXPECT_FALSE(help->IsVisible()) << "F1 again";
        Type({SDLK_F12});
        EXPECT_FALSE(g.mEditWindows.GetWindow(0)->IsInOwnWindow()) << "F12";
        Type({SDLK_F2});
        EXPECT_TRUE(g.mGameMode) << "F2";
    }
}

// A page moved onto the desktop takes the keyboard there: its window hands
// the window keys over, and they act as in the game. F11 there brings that
// page back, F12 every page.
TEST_F(KeyTableTest, TheWindowKeysActFromADesktopWindow)
{
    KIVGame& g = *mGame;
    const EditWindow* page = g.mEditWindows.GetWindow(0);
    const EditWindow* help = g.mEditWindows.GetWindow(EditWindowManager::kHelpIndex);
    const EditWindow* errors = g.mEditWindows.GetWindow(EditWindowManager::kLuaErrorsIndex);
    struct Case {
        const char* what;
        int32_t functionKey; // 0 = F1
        std::function<bool()> acted;
    };
    const Case cases[] = {
        {"F1 shows the help", 0, [&] { return help->IsVisible(); }},
        {"F2 goes back to play", 1, [&] { return g.mGameMode; }},
        {"F5 shows the Lua errors", 4, [&] { return errors->IsVisible(); }},
        {"F11 brings the page back", 10, [&] { return !page->IsInOwnWindow() && page->IsVisible(); }},
        {"F12 brings every page back", 11, [&] { return !page->IsInOwnWindow(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PointBeside();
        Type({SDLK_F2});
        if (g.mGameMode) Type({SDLK_F2});
        Type({SDLK_1});
        PointAtModePage();
        Type({SDLK_F11});
        ASSERT_TRUE(page->IsInOwnWindow());
        PointBeside();
        static_cast<FakeWebPage*>(page->GetOwnWindow())->mFunctionKey = c.functionKey;
        mHands->Frame();
        EXPECT_TRUE(c.acted());
        if (help->IsVisible()) Type({SDLK_F1});
        if (errors->IsVisible()) Type({SDLK_F5});
        Type({SDLK_F12});
        ASSERT_FALSE(page->IsInOwnWindow());
    }
}

// Keys let go together over another window (a desktop window that opened
// under the pointer took the keyboard) are all let go at the next frame, not
// every other one: F1 then acts alone, as an exact combination must.
TEST_F(KeyTableTest, KeysLetGoElsewhereTogetherAreAllLetGo)
{
    KIVGame& g = *mGame;
    const EditWindow* help = g.mEditWindows.GetWindow(EditWindowManager::kHelpIndex);
    struct Case {
        const char* what;
        std::vector<SDLKey> keys;
    };
    const Case cases[] = {
        {"D and A", {SDLK_d, SDLK_a}},
        {"Ctrl+Shift+F", {SDLK_LCTRL, SDLK_LSHIFT, SDLK_f}},
        {"W, D, Return and space", {SDLK_w, SDLK_d, SDLK_RETURN, SDLK_SPACE}},
    };
    for (const auto& [what, keys] : cases) {
        SCOPED_TRACE(what);
        for (SDLKey key : keys) mHands->KeyDown(key);
        mHands->Frames(3);
        ASSERT_EQ(g.mInput.GetKeyboard(0)->GetHeldKeys().Count(), static_cast<int32_t>(keys.size()));
        for (SDLKey key : keys) mHands->KeyUpElsewhere(key);
        mHands->Frame();
        EXPECT_EQ(g.mInput.GetKeyboard(0)->GetHeldKeys().Count(), 0);
        Type({SDLK_F1});
        EXPECT_TRUE(help->IsVisible()) << "F1";
        Type({SDLK_F1});
    }
}

} // namespace
