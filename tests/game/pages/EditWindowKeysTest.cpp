#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>
#include "editor/FakePageChannel.h"
#include "editor/FakeWebPage.h"
#include "game/scene/KIVGame.h"
#include "game/script/ScriptAPI.h"
#include "script/ScriptHost.h"
#include "support/GameFixture.h"
#include "support/PlayerHands.h"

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

namespace {

// The editor with its pages behind a scripted channel and the whole script
// API, played through the window system's events and the game's frames.
class RobotEditorBesidePagesTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        mHost.InitScriptVM(&RegisterScriptAPI);
        KIVGame& g = *mGame;
        g.CreateEditWindows();
        for (int32_t i = 0; i < g.mEditWindows.GetWindowCount(); ++i) g.mEditWindows.GetWindow(i)->OnPageReady();
        g.mPageChannel = &mPages;
        mHands = std::make_unique<PlayerHands>(g);
        Type({SDLK_F2});
        // Clear of the mode pages and of the robot editor.
        mHands->PointAt(40, 400);
    }
    void TearDown() override
    {
        mHands.reset();
        GameFixture::TearDown();
    }
    void Type(std::initializer_list<SDLKey> keys) { mHands->Type(keys); }
    // A button of the mode page shown hands its snippet to the bridge; the
    // page of the new mode shows in the frame after.
    void PressPageButton(const std::string& snippet)
    {
        EditWindow* page = mGame->mEditWindows.GetWindow(mGame->mEditMode);
        ASSERT_TRUE(page->IsVisible());
        mPages.mSnippets[page] = snippet;
        mHands->Frames(2);
    }
    bool RobotEditorOpen() const
    {
        return mGame->mEditWindows.GetWindow(EditWindowManager::kRobotEditorIndex)->IsVisible();
    }

    ScriptHost mHost;
    FakePageChannel mPages;
    std::unique_ptr<PlayerHands> mHands;
};

} // namespace

// While a robot is built (the robot page with the robot editor), the robot
// editor stays beside the pages of the robot's parts, whether a digit, a
// page's mode button or the robot page's own buttons lead there; it closes
// with a page of anything else. With the scene's own toys edited (no robot
// editor open) the same keys open none.
TEST_F(RobotEditorBesidePagesTest, TheRobotEditorStaysBesideThePagesOfARobotsParts)
{
    KIVGame& g = *mGame;
    struct Case {
        const char* what;
        bool building;
        SDLKey key;          // or, with none, the page's button
        const char* snippet; // the snippet of that button
        int32_t mode;
        bool robotEditorOpen;
    };
    const Case cases[] = {
        {"key 4: the objects page", true, SDLK_4, "", 3, true},
        {"key 5: the joints page", true, SDLK_5, "", 4, true},
        {"key 6: the particle systems page", true, SDLK_6, "", 5, true},
        {"the Object button", true, SDLKey(0), "kiv:EdyRequestEditWhat(3)", 3, true},
        {"the Joint button", true, SDLKey(0), "kiv:EdyRequestEditWhat(4)", 4, true},
        {"the robot page's Joints button", true, SDLKey(0), "kiv:GoEditRobotJoint()", 4, true},
        {"the robot page's Particles button", true, SDLKey(0), "kiv:GoEditRobotParticles()", 5, true},
        {"the Tests button", true, SDLKey(0), "kiv:EdyRequestEditWhat(10)", 10, false},
        {"key 7: the lights page", true, SDLK_7, "", 6, false},
        {"key 4 with no robot built", false, SDLK_4, "", 3, false},
        {"the Joint button with no robot built", false, SDLKey(0), "kiv:EdyRequestEditWhat(4)", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Type({SDLK_1});
        if (c.building) Type({SDLK_3});
        ASSERT_EQ(RobotEditorOpen(), c.building);
        if (c.key) Type({c.key});
        else PressPageButton(c.snippet);
        EXPECT_EQ(g.mEditMode, c.mode);
        EXPECT_TRUE(g.mEditWindows.GetWindow(c.mode)->IsVisible());
        EXPECT_EQ(RobotEditorOpen(), c.robotEditorOpen);
    }
}

// F3 hides every window; a digit then shows its mode's page alone (the robot
// page with the robot editor beside it), the digit of the mode being edited
// as much as any other, and the next F3 hides it.
TEST_F(RobotEditorBesidePagesTest, AfterF3TheDigitOfAnyModeShowsItsPageAlone)
{
    KIVGame& g = *mGame;
    struct Case {
        const char* what;
        SDLKey editing; // the digit of the mode edited
        SDLKey digit;
    };
    const Case cases[] = {
        {"1 in the scene mode", SDLK_1, SDLK_1},
        {"2 in the terrain mode", SDLK_2, SDLK_2},
        {"3 in the robot mode", SDLK_3, SDLK_3},
        {"2 in the scene mode", SDLK_1, SDLK_2},
    };
    auto shownPages = [&g] {
        int32_t shown = 0;
        for (int32_t i = 0; i < g.mEditWindows.GetWindowCount(); ++i)
            shown += i != EditWindowManager::kRobotEditorIndex && g.mEditWindows.GetWindow(i)->IsVisible();
        return shown;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Type({c.editing});
        ASSERT_EQ(g.mEditMode, c.editing - SDLK_1);
        Type({SDLK_F3});
        ASSERT_FALSE(g.mEditWindows.IsAnyShown());
        Type({c.digit});
        const int32_t mode = c.digit - SDLK_1;
        EXPECT_EQ(g.mEditMode, mode);
        EXPECT_TRUE(g.mEditWindows.GetWindow(mode)->IsVisible());
        EXPECT_EQ(shownPages(), 1);
        EXPECT_EQ(RobotEditorOpen(), mode == kEditModeRobot);
        Type({SDLK_F3});
        EXPECT_FALSE(g.mEditWindows.IsAnyShown()) << "the next F3 hides it";
    }
}
