#include <gtest/gtest.h>

#include "editor/FakeWebPage.h"
#include "game/scene/KIVGame.h"
#include "support/GameFixture.h"

using namespace KIV;

// Function keys as the game reads them (0 = F1): each opens or closes its
// window, and F2 carries the whole editor in and out of game mode.
TEST_F(GameFixture, FunctionKeysOpenAndCloseTheirEditWindows)
{
    KIVGame& g = *mGame;
    g.CreateEditWindows();
    ASSERT_EQ(g.mEditWindows.GetWindowCount(), EditWindowManager::kWindowCount);
    struct Case { int32_t mKey; int32_t mWindow; bool mEditMode; };
    const Case cases[] = {{0, 15, false}, {3, 11, true}, {4, 18, false}, {5, 14, true}, {6, 16, false}, {7, 17, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mKey);
        g.mGameMode = true;
        g.HandleEditWindowKey(c.mKey);
        EXPECT_TRUE(g.mEditWindows.GetWindow(c.mWindow)->IsVisible());
        EXPECT_EQ(g.mGameMode, !c.mEditMode);
        g.HandleEditWindowKey(c.mKey);
        EXPECT_FALSE(g.mEditWindows.GetWindow(c.mWindow)->IsVisible());
    }

    g.mGameMode = true;
    g.mEditMode = 4;
    g.HandleEditWindowKey(1);
    EXPECT_FALSE(g.mGameMode);
    EXPECT_TRUE(g.mEditWindows.GetWindow(4)->IsVisible());
    g.HandleEditWindowKey(3);
    g.HandleEditWindowKey(1);
    EXPECT_TRUE(g.mGameMode);
    EXPECT_TRUE(g.mEditWindows.IsAllHidden());
    // Back into edit mode, the page and the library return together.
    g.HandleEditWindowKey(1);
    EXPECT_TRUE(g.mEditWindows.GetWindow(4)->IsVisible());
    EXPECT_TRUE(g.mEditWindows.GetWindow(11)->IsVisible());
}

// F3 enters edit mode from play (never on the scenario page), and in edit mode
// hides every window or brings the hidden ones back; F12 brings every page in
// a desktop window of its own back into the game.
TEST_F(GameFixture, F3HidesAndShowsTheEditorAndF12CallsTheDesktopWindowsBack)
{
    KIVGame& g = *mGame;
    g.CreateEditWindows();
    FakeOwnWindows own;
    g.mEditWindows.SetOwnWindowFactory(own.Factory());
    g.mGameMode = true;
    g.mEditMode = 9;
    g.HandleEditWindowKey(2);
    EXPECT_FALSE(g.mGameMode);
    EXPECT_EQ(g.mEditMode, 0);
    EXPECT_TRUE(g.mEditWindows.GetWindow(0)->IsVisible());
    g.HandleEditWindowKey(3);
    g.HandleEditWindowKey(2);
    EXPECT_TRUE(g.mEditWindows.IsAllHidden());
    EXPECT_FALSE(g.mGameMode) << "F3 keeps edit mode";
    EXPECT_FALSE(g.mEditWindows.GetWindow(11)->IsVisible());
    g.HandleEditWindowKey(2);
    EXPECT_TRUE(g.mEditWindows.GetWindow(0)->IsVisible());
    EXPECT_TRUE(g.mEditWindows.GetWindow(11)->IsVisible());

    g.mEditWindows.ToggleOwnWindow(0);
    g.mEditWindows.ToggleOwnWindow(11);
    ASSERT_TRUE(g.mEditWindows.GetWindow(11)->IsInOwnWindow());
    g.HandleEditWindowKey(11);
    for (int32_t i = 0; i < g.mEditWindows.GetWindowCount(); ++i)
        EXPECT_FALSE(g.mEditWindows.GetWindow(i)->IsInOwnWindow()) << i;
    EXPECT_TRUE(g.mEditWindows.GetWindow(11)->IsVisible());
}

// The mouse leaves a window and is pressed in the same frame, as a quick
// player does: the window under the mouse before keeps the focus for that
// frame, and a press far from its frame neither resizes nor moves it.
TEST_F(GameFixture, APressFarFromTheFocusedWindowLeavesItsFrameAlone)
{
    KIVGame& g = *mGame;
    g.mInput.EnsureMouse(0);
    g.CreateEditWindows();
    g.mGameMode = false;
    g.HandleEditWindowKey(3); // the texture library
    const EditWindow& library = *g.mEditWindows.GetWindow(11);
    auto frame = [&](VectorI at, bool press) {
        InputEvent e;
        e.mType = InputEvent::kMouseMotion;
        e.mX = at.mX;
        e.mY = at.mY;
        g.mInput.HandleEvent(e);
        if (press) {
            e.mType = InputEvent::kMouseButtonDown;
            e.mCode = 1;
            g.mInput.HandleEvent(e);
        }
        g.mMousePosition = g.mInput.GetMousePosition(0);
        g.HandleEditWindowFrame();
        g.mInput.EndFrame();
    };
    for (int32_t i = 0; i < 20; ++i) frame(library.GetPosition() + VectorI(300, 200), false);
    ASSERT_EQ(g.mEditWindows.GetFocusedWindow(), &library);
    const VectorI position = library.GetPosition(), size = library.GetSize();
    frame({5, library.GetPosition().mY + 200}, true);
    frame({5, library.GetPosition().mY + 200}, false);
    EXPECT_EQ(library.GetPosition(), position);
    EXPECT_EQ(library.GetSize(), size);
}
