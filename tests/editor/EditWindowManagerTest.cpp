#include <gtest/gtest.h>

#include "FakeWebPage.h"
#include "base/Notices.h"
#include "editor/EditWindowManager.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

using namespace KIV;

namespace {

const VectorI kScreen{1024, 576};

// The nineteen windows without views: page windows are then never ready but
// keep their places, flags and events, which is all the frame logic needs.
struct ManagerFixture : ::testing::Test {
    EditWindowManager mManager;
    FakeOwnWindows mOwn;
    void SetUp() override {
        mManager.SetOwnWindowFactory(mOwn.Factory());
        mManager.CreateAllWindows(kScreen, "Editor/");
    }
    EditWindow& W(int32_t i) { return *mManager.GetWindow(i); }
    FrameOutcome Frame(VectorI previous, VectorI position, bool down, bool held, bool up) {
        FrameMouse m;
        m.mPrevious = previous;
        m.mPosition = position;
        m.mLeftDown = down;
        m.mLeftUp = up;
        m.mAnyButtonActive = down || held || up;
        return mManager.HandleFrame(m, kScreen, 16);
    }
    // A click, then frames enough for any window animation to end.
    void ClickAndSettle(VectorI at) {
        Frame(at, at, true, true, false);
        Frame(at, at, false, false, true);
        for (int i = 0; i < 12; ++i)
            Frame(at, at, false, false, false);
    }
    // The help shown in the middle of the screen: a point on it, one beside it.
    std::pair<VectorI, VectorI> ShowTheHelp() {
        mManager.ShowHideHelp(kScreen);
        return {W(15).GetPosition() + VectorI(100, 100), {W(15).GetPosition().mX - 100, 300}};
    }
    // A frame as the game runs it: the mouse and the keys followed at its
    // start, the window keys (`keys`) acting next, then the windows' frame.
    FrameOutcome KeysFrame(const FrameMouse& m, const std::function<void()>& keys = {}) {
        mManager.FollowInput(m);
        if (keys)
            keys();
        return mManager.HandleFrame(m, kScreen, 16);
    }
    // Presses at from, moves to to, releases there.
    void Drag(VectorI from, VectorI to) {
        Frame(from, from, true, true, false);
        Frame(from, to, false, true, false);
        Frame(to, to, false, false, true);
    }
};

} // namespace

TEST_F(ManagerFixture, CreatesTheNineteenWindowsHiddenInTableOrder)
{
    struct Row { int32_t mIndex; const char* mTitle; int32_t mKind; VectorI mPos; VectorI mSize; bool mButtons; };
    const Row rows[] = {
        {0, "EDITOR (F2)", 0, {763, 5}, {256, 556}, true},
        {10, "EDITOR (F2)", 0, {763, 5}, {256, 556}, true},
        {11, "TEXTURE LIBRARY (F4)", 3, {100, 100}, {700, 512}, true},
        {12, "COLOR PICKER", 2, {200, 200}, {422, 165}, false},
        {13, "LUA CONSOLE", 1, {150, 150}, {700, 512}, true},
        {14, "EDITOR BUILDER (F6)", 4, {50, 50}, {700, 512}, true},
        {15, "HELP (F1)", 5, {0, 0}, {512, 512}, true},
        {16, "ROBOT EDITOR (F7)", 7, {250, 0}, {450, 256}, true},
        {17, "ROBOT LIBRARY (F8)", 6, {50, 50}, {600, 256}, true},
        {18, "LUA ERRORS (F5)", 8, {0, 1000}, {1300, 256}, true},
    };
    ASSERT_EQ(mManager.GetWindowCount(), 19);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mTitle);
        EditWindow& w = W(r.mIndex);
        EXPECT_EQ(w.GetTitle(), r.mTitle);
        EXPECT_EQ(w.GetKind(), r.mKind);
        EXPECT_EQ(w.GetPosition(), r.mPos);
        EXPECT_EQ(w.GetSize(), r.mSize);
        EXPECT_EQ(w.HasButtons(), r.mButtons);
        EXPECT_FALSE(w.IsVisible());
    }
    EXPECT_TRUE(W(16).IsNative());
    EXPECT_TRUE(W(16).IsReady());
    EXPECT_EQ(mManager.GetRobotEditorWindow(), &W(16));
    std::vector<int32_t> order(19);
    std::iota(order.begin(), order.end(), 0);
    EXPECT_EQ(mManager.GetZOrder(), order);
    EXPECT_EQ(mManager.GetFocusedWindow(), nullptr);
}

TEST(EditWindowManager, ARowTheListCannotTakeLeavesNoZOrderEntry)
{
    EditWindowManager manager(2);
    manager.CreateAllWindows(kScreen, "Editor/");
    EXPECT_EQ(manager.GetWindowCount(), 2);
    EXPECT_EQ(manager.GetZOrder(), (std::vector<int32_t>{0, 1}));
    // With the z-order whole, reordering still works.
    manager.BringToFront(0);
    EXPECT_EQ(manager.GetZOrder(), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(manager.AddWindow(true, 3, "X", "", {300, 200}, {0, 0}), -1);
}

TEST_F(ManagerFixture, FocusFollowsTheTopmostWindowUnderTheMouse)
{
    // Texture library (100,100 700x512) and Lua console (150,150) overlap.
    mManager.ShowHideTextureLibrary();
    mManager.ShowHideLuaConsole();
    EXPECT_EQ(mManager.GetFocusedIndex(), 13);
    W(11).TakePendingJavascript();
    W(13).TakePendingJavascript();

    // The focused window keeps the focus while it accepts the point.
    EXPECT_EQ(mManager.FocusWindowUnderMouse({400, 400}), 13);
    EXPECT_EQ(mManager.FocusWindowUnderMouse({120, 120}), 11);
    EXPECT_EQ(mManager.GetZOrder().back(), 11);
    EXPECT_EQ(W(13).TakePendingJavascript(), "blur_window_event();");
    EXPECT_EQ(W(11).TakePendingJavascript(), "focus_window_event();");
    // Now the library is on top, so it keeps the overlap.
    EXPECT_EQ(mManager.FocusWindowUnderMouse({400, 400}), 11);
    EXPECT_EQ(mManager.FocusWindowUnderMouse({1000, 10}), -1);
    EXPECT_EQ(W(11).TakePendingJavascript(), "blur_window_event();");
    // A held button keeps the focus even when the mouse leaves the window.
    mManager.FocusWindow(13);
    Frame({400, 400}, {1000, 10}, false, true, false);
    EXPECT_EQ(mManager.GetFocusedIndex(), 13);
    EXPECT_FALSE(mManager.FocusWindow(19));
}

TEST_F(ManagerFixture, AToggleDuringAllHiddenBringsBackEveryMarkedWindow)
{
    mManager.ShowEditModePage(3, false, false, false);
    mManager.ShowHideLuaConsole();
    mManager.HideAllWindows();
    EXPECT_TRUE(mManager.IsAllHidden());
    EXPECT_FALSE(W(3).IsVisible());
    EXPECT_FALSE(W(13).IsVisible());

    mManager.ShowHideTextureLibrary();
    EXPECT_FALSE(mManager.IsAllHidden());
    EXPECT_TRUE(W(3).IsVisible());
    EXPECT_TRUE(W(13).IsVisible());
    EXPECT_TRUE(W(11).IsVisible());

    // Toggling every visible one off again enters the all-hidden state.
    mManager.ShowHideTextureLibrary();
    mManager.ShowHideLuaConsole();
    EXPECT_FALSE(mManager.IsAllHidden());
    mManager.ShowEditModePage(20, false, false, false);
    mManager.ShowHideLuaConsole();
    mManager.ShowHideLuaConsole();
    EXPECT_TRUE(mManager.IsAllHidden());
}

TEST_F(ManagerFixture, ModePageSwitchingCarriesTheRobotEditor)
{
    mManager.ShowEditModePage(2, false, false, false);
    EXPECT_TRUE(W(2).IsVisible());
    EXPECT_TRUE(W(16).IsVisible());
    mManager.ShowEditModePage(3, true, false, false);
    EXPECT_FALSE(W(2).IsVisible());
    EXPECT_TRUE(W(3).IsVisible());
    EXPECT_TRUE(W(3).IsMarkedShowAgain());
    EXPECT_FALSE(W(2).IsMarkedShowAgain());
    EXPECT_TRUE(W(16).IsVisible());
    mManager.ShowEditModePage(3, false, false, false);
    EXPECT_FALSE(W(16).IsVisible());
    mManager.ShowEditModePage(4, false, true, false);
    EXPECT_TRUE(W(16).IsVisible());
    mManager.ShowEditModePage(0, false, false, false);
    EXPECT_FALSE(W(16).IsVisible());
}

TEST_F(ManagerFixture, DraggingAModePageMovesAllEleven)
{
    mManager.ShowEditModePage(1, false, false, false);
    // Title bar drag part of the page at (763, 5) 256 wide.
    Drag({800, -5}, {700, 95});
    for (int32_t i = 0; i < 11; ++i)
        EXPECT_EQ(W(i).GetPosition(), VectorI(663, 105)) << i;
    EXPECT_FALSE(mManager.IsDragging());
    EXPECT_EQ(W(11).GetPosition(), VectorI(100, 100));
}

TEST_F(ManagerFixture, ResizingFromTheLeftStopsAtTheMinimumWithoutShiftingTheRightEdge)
{
    mManager.ShowHideTextureLibrary();
    // Left edge of the library (x 100, 700 wide): drag 1000 to the right.
    Drag({97, 300}, {1097, 300});
    EXPECT_EQ(W(11).GetSize(), VectorI(256, 512));
    EXPECT_EQ(W(11).GetPosition().mX + W(11).GetSize().mX, 800);
    EXPECT_EQ(mManager.GetResizeZone(), ResizeZone::None);
    // Bottom-right corner grows without moving the top-left corner.
    Drag({800 + 2, 612 - 5}, {800 + 42, 612 + 15});
    EXPECT_EQ(W(11).GetPosition(), VectorI(544, 100));
    EXPECT_EQ(W(11).GetSize(), VectorI(296, 532));
}

TEST_F(ManagerFixture, MaximiseFillsTheScreenAndRestoreGoesBack)
{
    mManager.ShowHideTextureLibrary();
    // Maximise button: title bar, x between x2 - 32 and x2 - 16.
    ClickAndSettle({775, 90});
    EXPECT_TRUE(W(11).IsMaximised());
    EXPECT_EQ(W(11).GetPosition(), VectorI(2, 16));
    EXPECT_EQ(W(11).GetSize(), VectorI(1020, 558));
    // Same button, now at the right end of the full-width title bar.
    ClickAndSettle({1000, 10});
    EXPECT_FALSE(W(11).IsMaximised());
    EXPECT_EQ(W(11).GetPosition(), VectorI(100, 100));
    EXPECT_EQ(W(11).GetSize(), VectorI(700, 512));
}

TEST_F(ManagerFixture, CloseButtonHidesOrReturnsToGameMode)
{
    mManager.ShowHideTextureLibrary();
    FrameOutcome out = Frame({790, 90}, {790, 90}, true, true, false);
    EXPECT_FALSE(out.mReturnToGameMode);
    EXPECT_FALSE(W(11).IsVisible());
    EXPECT_EQ(mManager.GetFocusedIndex(), -1);

    mManager.ShowEditModePage(0, false, false, false);
    out = Frame({1015, -5}, {1015, -5}, true, true, false);
    EXPECT_TRUE(out.mReturnToGameMode);
    EXPECT_TRUE(mManager.IsAllHidden());
    EXPECT_FALSE(W(0).IsVisible());
}

TEST_F(ManagerFixture, MouseInsideThePageIsForwarded)
{
    mManager.ShowHideTextureLibrary();
    EXPECT_TRUE(Frame({300, 300}, {300, 300}, false, false, false).mForwardInput);
    EXPECT_FALSE(Frame({300, 90}, {300, 90}, false, false, false).mForwardInput);
}

TEST_F(ManagerFixture, KeepWindowsOnScreenShrinksAndPushesBack)
{
    // The Lua errors window (0, 1000) 1300 x 256 lies off a 1024 x 576 screen.
    mManager.KeepWindowsOnScreen(kScreen);
    EXPECT_EQ(W(18).GetSize(), VectorI(1020, 256));
    EXPECT_EQ(W(18).GetPosition(), VectorI(2, 318));
    // The help window's title bar comes onto the screen.
    EXPECT_EQ(W(15).GetPosition(), VectorI(2, 16));
    // Mode pages follow the first one.
    for (int32_t i = 0; i < 11; ++i)
        EXPECT_EQ(W(i).GetPosition(), VectorI(763, 16)) << i;
    // The colour picker is pushed but never shrunk.
    W(12).Move({1000, 0});
    mManager.KeepWindowsOnScreen({300, 576});
    EXPECT_EQ(W(12).GetSize(), VectorI(422, 165));
    EXPECT_EQ(W(12).GetPosition().mX, 300 - 422 - 2);
}

// A screen too small for the windows squeezes them into its corner; once it
// has room again every window is back at its own place and size, the ones
// never shown among them. A window dragged while squeezed keeps the place it
// was dragged to, and its own size comes back.
TEST_F(ManagerFixture, WindowsSqueezedByASmallScreenComeBackWhenItGrows)
{
    mManager.KeepWindowsOnScreen(kScreen);
    std::vector<std::pair<VectorI, VectorI>> normal;
    for (int32_t i = 0; i < mManager.GetWindowCount(); ++i) normal.push_back({W(i).GetPosition(), W(i).GetSize()});
    EXPECT_EQ(normal[13], std::make_pair(VectorI(150, 62), VectorI(700, 512))) << "the console, kept on screen";
    for (VectorI small : {VectorI(320, 200), VectorI(1, 1), VectorI(320, 200)}) {
        SCOPED_TRACE(small.mX);
        for (int k = 0; k < 3; ++k) mManager.KeepWindowsOnScreen(small);
        EXPECT_EQ(W(13).GetSize(), VectorI(std::max(256, small.mX - 4), std::max(128, small.mY - 18)));
        EXPECT_EQ(W(13).GetPosition().mY, 16);
        mManager.KeepWindowsOnScreen(kScreen);
        for (int32_t i = 0; i < mManager.GetWindowCount(); ++i) {
            EXPECT_EQ(W(i).GetPosition(), normal[size_t(i)].first) << i;
            EXPECT_EQ(W(i).GetSize(), normal[size_t(i)].second) << i;
        }
    }
    mManager.KeepWindowsOnScreen({600, 400});
    ASSERT_EQ(W(13).GetPosition(), VectorI(2, 16));
    W(13).Move({20, 30});
    mManager.KeepWindowsOnScreen({600, 400});
    mManager.KeepWindowsOnScreen(kScreen);
    EXPECT_EQ(W(13).GetPosition(), VectorI(22, 46));
    EXPECT_EQ(W(13).GetSize(), VectorI(700, 512));
}

// A desktop window is made for a page on show: the other mode pages, moved
// with it, get theirs when they are first shown there.
TEST_F(ManagerFixture, OwnWindowsMoveAsAGroupOrAlone)
{
    mManager.ShowEditModePage(5, false, false, false);
    W(12).Show();
    mManager.ToggleOwnWindow(5);
    for (int32_t i = 0; i < 11; ++i)
        EXPECT_TRUE(W(i).IsInOwnWindow()) << i;
    EXPECT_EQ(mOwn.mMade, 1);
    EXPECT_EQ(W(4).GetOwnWindow(), nullptr);
    EXPECT_FALSE(W(12).IsInOwnWindow());
    mManager.ToggleOwnWindow(12);
    EXPECT_TRUE(W(12).IsInOwnWindow());
    EXPECT_FALSE(W(11).IsInOwnWindow());
    mManager.ShowEditModePage(4, false, false, false);
    ASSERT_NE(W(4).GetOwnWindow(), nullptr);
    EXPECT_TRUE(static_cast<FakeWebPage*>(W(4).GetOwnWindow())->mShown);
    EXPECT_EQ(mOwn.mMade, 3);
    mManager.ToggleOwnWindow(0);
    for (int32_t i = 0; i < 11; ++i)
        EXPECT_FALSE(W(i).IsInOwnWindow()) << i;
    EXPECT_EQ(mOwn.mMade, 3);

    // The desktop window reports its close and function keys to the game.
    auto* picker = static_cast<FakeWebPage*>(W(12).GetOwnWindow());
    picker->mFunctionKey = 3;
    int32_t index = -2;
    EXPECT_EQ(mManager.TakeFunctionKey(index), 3);
    EXPECT_EQ(index, 12);
    EXPECT_EQ(mManager.TakeFunctionKey(index), -1);
    EXPECT_EQ(index, -1);
    W(12).Show();
    picker->mCloseRequest = true;
    EXPECT_EQ(mManager.HandleCloseRequests(), 12);
    EXPECT_FALSE(W(12).IsVisible());
    picker->mMinimised = true;
    EXPECT_EQ(mManager.HandleMinimiseRequests(), 12);
    EXPECT_FALSE(W(12).IsInOwnWindow());
}

TEST_F(ManagerFixture, AFailedOwnWindowKeepsTheWholeGroupInTheGame)
{
    mOwn.mFail = true;
    Notices().SetEchoToStderr(false);
    Notices().Clear();
    mManager.ShowEditModePage(0, false, false, false);
    mManager.ToggleOwnWindow(0);
    for (int32_t i = 0; i < 11; ++i)
        EXPECT_FALSE(W(i).IsInOwnWindow()) << i;
    EXPECT_GE(Notices().GetReportedCount(), 1);
    Notices().SetEchoToStderr(true);
    EXPECT_EQ(mManager.FocusWindowUnderMouse({800, 200}), 0);
}

TEST_F(ManagerFixture, HelpIsCentredAndTogglesAllHidden)
{
    mManager.HideAllWindows();
    mManager.ShowHideHelp(kScreen);
    EXPECT_TRUE(mManager.IsHelpShown());
    EXPECT_FALSE(mManager.IsAllHidden());
    EXPECT_EQ(W(15).GetPosition(), VectorI(256, 32));
    EXPECT_EQ(mManager.GetFocusedIndex(), 15);
    mManager.ShowHideHelp(kScreen);
    EXPECT_FALSE(W(15).IsVisible());
    mManager.ShowHideLuaErrors();
    EXPECT_TRUE(W(18).IsVisible());
    mManager.ShowHideLuaErrors();
    EXPECT_TRUE(mManager.IsAllHidden());
}

// With deferred views a page window asks for its view when it is first shown, at its own size,
// and only once: windows never opened cost no view at all.
TEST(EditWindowManager, DeferredViewsAreMadeWhenAWindowIsFirstShown)
{
    EditWindowManager manager;
    std::vector<VectorI> made;
    manager.SetDeferredViews(true);
    manager.SetViewFactory([&](int32_t width, int32_t height) -> WebView* {
        made.push_back({width, height});
        return nullptr;
    });
    manager.CreateAllWindows(kScreen, "Editor/");
    EXPECT_TRUE(made.empty()) << "no window shown, no view made";
    EditWindow& help = *manager.GetWindow(EditWindowManager::kHelpIndex);
    EXPECT_EQ(help.GetPagePath(), "Editor/kiv_help.html");
    manager.ShowHideHelp(kScreen);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0], help.GetSize());
    manager.ShowHideHelp(kScreen);
    manager.ShowHideHelp(kScreen);
    EXPECT_EQ(made.size(), 1u) << "shown again, the window asks no more";
    // The robot editor draws itself: it never asks for a view.
    manager.ShowHideRobotEditor(true);
    EXPECT_EQ(made.size(), 1u);
}

// The keys stay with the window they went down in while one is held on and
// through the frame the last is let go: they go on to the help when the
// pointer has left it, and the scene's keys never go to the help the pointer
// reached. Once every key is up the keys follow the pointer.
TEST_F(ManagerFixture, KeysHeldOnGoOnToTheWindowTheyWentDownIn)
{
    const auto [onHelp, beside] = ShowTheHelp();
    struct Step {
        const char* what;
        VectorI at;
        bool keyHeldOn;
        int32_t keys;
        bool forwarded;
    };
    const Step steps[] = {
        {"pressed on the help", onHelp, false, 15, true},
        {"held on beside it", beside, true, 15, true},
        {"let go beside it", beside, true, 15, true},
        {"all up beside it", beside, false, -1, false},
        {"held on from beside, onto the help", onHelp, true, -1, false},
        {"all up on the help", onHelp, false, 15, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        FrameMouse m;
        m.mPosition = m.mPrevious = s.at;
        m.mAnyKeyHeldOn = s.keyHeldOn;
        const FrameOutcome outcome = KeysFrame(m);
        EXPECT_EQ(mManager.GetKeysWindowIndex(), s.keys);
        EXPECT_EQ(outcome.mForwardKeys, s.forwarded);
    }
}

// A button pressed or the wheel turned on a page is the page's whatever else
// is held; a button held from a press on the scene keeps the pointer the
// scene's over a page. The scene has the mouse by that one rule: not while a
// window is under it with no button held, nor while a button pressed on a
// window is held, even once that window is gone.
TEST_F(ManagerFixture, AButtonPressedOnAPageIsThePagesWhateverIsHeld)
{
    const auto [onHelp, beside] = ShowTheHelp();
    struct Step {
        const char* what;
        VectorI at;
        bool pressed;
        bool busy;
        int32_t wheel;
        int32_t focused;
        bool scene;
        bool hideTheHelp = false;
    };
    const Step steps[] = {
        {"the right button pressed beside the help", beside, true, true, 0, -1, true},
        {"held onto the help", onHelp, false, true, 0, -1, true},
        {"the left pressed on the help", onHelp, true, true, 0, 15, false},
        {"both held", onHelp, false, true, 0, 15, false},
        {"both let go", onHelp, false, false, 0, 15, false},
        {"the right pressed beside the help again", beside, true, true, 0, -1, true},
        {"the wheel on the help", onHelp, false, true, 1, 15, false},
        {"the right held on", onHelp, false, true, 0, -1, true},
        {"nothing busy", onHelp, false, false, 0, 15, false},
        {"the right pressed on the help", onHelp, true, true, 0, 15, false},
        {"dragged beside it", beside, false, true, 0, 15, false},
        {"the help hidden while it is held", beside, false, true, 0, -1, false, true},
        {"let go", beside, false, false, 0, -1, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.hideTheHelp)
            mManager.ShowHideHelp(kScreen);
        FrameMouse m;
        m.mPosition = m.mPrevious = s.at;
        m.mAnyButtonPressed = s.pressed;
        m.mAnyButtonActive = s.busy;
        m.mWheel = s.wheel;
        mManager.HandleFrame(m, kScreen, 16);
        EXPECT_EQ(mManager.GetFocusedIndex(), s.focused);
        EXPECT_EQ(mManager.DoesSceneHaveTheMouse(), s.scene);
    }
}

// A key that shows a window keeps its repeats, and its release, where it went
// down: the window it showed takes the keys only once every key is up, and
// only while the mouse is on it. The help, a library and the robot editor
// come at their keys among the window keys of the frame, a mode page at its
// digit after the windows' frame.
TEST_F(ManagerFixture, AWindowAKeyShowsTakesTheKeysOnlyAtTheNextPress)
{
    struct Case {
        const char* what;
        std::function<void(EditWindowManager&)> show;
        bool afterTheFrame;
        int32_t window;
        VectorI on;
    };
    const Case cases[] = {
        {"F1, the help", [](EditWindowManager& m) { m.ShowHideHelp(kScreen); }, false, 15, {400, 300}},
        {"F4, the texture library", [](EditWindowManager& m) { m.ShowHideTextureLibrary(); }, false, 11,
         {400, 300}},
        {"F7, the robot editor", [](EditWindowManager& m) { m.ShowHideRobotEditor(true); }, false, 16, {450, 128}},
        {"F8, the robot library", [](EditWindowManager& m) { m.ShowHideRobotLibrary(); }, false, 17, {300, 150}},
        // The help shown a while ago and put away by the F3 before this one.
        {"F3, the windows put away",
         [](EditWindowManager& m) {
             m.ShowHideHelp(kScreen);
             m.HideAllWindows();
             m.ShowMarkedWindows();
         },
         false, 15, {400, 300}},
        {"6, the particle page", [](EditWindowManager& m) { m.ShowEditModePage(5, false, false, false); }, true, 5,
         {890, 300}},
    };
    for (const Case& c : cases) {
        for (bool pointerOnIt : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (pointerOnIt ? ", the pointer where it comes" : ", the pointer beside"));
            for (int32_t i = 0; i < mManager.GetWindowCount(); ++i)
                mManager.HideWindow(i);
            FrameMouse m;
            m.mPosition = m.mPrevious = pointerOnIt ? c.on : VectorI(20, 560);
            KeysFrame(m);
            ASSERT_EQ(mManager.GetKeysWindowIndex(), -1);
            // Pressed: the key shows the window.
            if (c.afterTheFrame) {
                KeysFrame(m);
                c.show(mManager);
            } else {
                KeysFrame(m, [&] { c.show(mManager); });
            }
            ASSERT_TRUE(W(c.window).IsVisible());
            // Held on past the repeat delay, and let go.
            m.mAnyKeyHeldOn = true;
            for (int32_t frame = 0; frame < 3; ++frame) {
                const FrameOutcome outcome = KeysFrame(m);
                EXPECT_EQ(mManager.GetKeysWindowIndex(), -1) << "frame " << frame;
                EXPECT_FALSE(outcome.mForwardKeys) << "frame " << frame;
            }
            m.mAnyKeyHeldOn = false;
            KeysFrame(m);
            EXPECT_EQ(mManager.GetKeysWindowIndex(), pointerOnIt ? c.window : -1) << "every key up";
        }
    }
}
