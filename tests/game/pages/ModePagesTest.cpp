// The edit modes' pages: a switch of mode, the builder's pages, and the mode
// page that stays shown through a load.
#include <gtest/gtest.h>
#include <filesystem>
#include <initializer_list>
#include "base/FileUtils.h"
#include "game/loop/GameKeys.h"
#include "game/pages/PageMethods.h"
#include "support/PageMethodsFixture.h"
#include "support/PlayerHands.h"
#include "support/ShippedBuilder.h"

using namespace KIV;

TEST_F(PageMethodsTest, ModeSwitchingAndTheBuilderPages)
{
    KIVGame& g = *mGame;
    RunOnModePage("kiv:EdyRequestEditWhat(4)");
    EXPECT_EQ(g.mEditMode, 4);
    EXPECT_EQ(g.mEdyBuilder.GetSelectedPageIndex(), 4);
    EXPECT_EQ(g.mEditWindows.GetFocusedIndex(), 4);
    RunOnModePage("kiv:EdyRequestEditWhat(11) kiv:EdyRequestEditWhat(-1)");
    EXPECT_EQ(g.mEditMode, 4);
    RunOnModePage("kiv:GoEditMaterialParticles(2)");
    EXPECT_EQ(g.mMaterialParticleEditNumber, 0);
    EXPECT_EQ(g.mEditMode, 4);
    g.mGameMode = true;
    RunOnModePage("kiv:ShowHideTextureLibrary()");
    EXPECT_FALSE(g.mGameMode);
    EXPECT_TRUE(PageBridge::FirstOfKind(g.mEditWindows, EditWindow::kTextureLibrary)->IsVisible());

    // The builder's page reaches its window; saved, changed and loaded back, it is as saved.
    RunOnModePage("local b = kiv:GetEdyBuilder() b:AddNewControl('br') b:SetControlParam(0, '\"x\"') kiv:SaveEdyBuilder()");
    EXPECT_EQ(RunOnModePage("kiv:EdyRequestEditWhat(0) kiv:RequireEdyWindowRefresh()"),
              "focus_window_event();reload_edy_page([]);");
    EXPECT_EQ(RunOnModePage("kiv:RequireEdyWindowRefresh()"), "reload_edy_page([]);");
    RunOnModePage("kiv:GetEdyBuilder():DeleteSelectedControl() kiv:LoadEdyBuilder()");
    EXPECT_EQ(g.mEdyBuilder.GetPage(4)->mControls.size(), 1u);
    PageMethods::ReloadEdyPages(g);
    EXPECT_EQ(g.mEditWindows.GetWindow(4)->TakePendingJavascript(),
              "reload_edy_page(['add%5Fnew%5Fline%28%22x%22%2C%22%22%29%3B']);");
}

// A switch made on a page changes the edit mode; the frame after it shows the
// new mode's page in place of the old one, and only while the editor is open.
TEST_F(PageMethodsTest, TheFrameAfterAModeSwitchShowsTheNewModesPage)
{
    struct Case {
        const char* mName;
        bool mGameMode;
        int32_t mFromPage;
        bool mRobotEditorOpen;
        const char* mSnippet;
        int32_t mShownPage;
        bool mRobotEditorAfter;
    };
    const Case cases[] = {
        {"a page's mode button", false, 0, false, "kiv:EdyRequestEditWhat(1)", 1, false},
        {"on to the robot's joints", false, 2, true, "kiv:GoEditRobotJoint()", 4, true},
        {"away from the robot", false, 2, true, "kiv:EdyRequestEditWhat(6)", 6, false},
        {"in game mode nothing follows", true, 0, false, "kiv:EdyRequestEditWhat(1)", 0, false},
    };
    KIVGame& g = *mGame;
    EditWindowManager& windows = g.mEditWindows;
    EditWindow* robotEditor = windows.GetWindow(EditWindowManager::kRobotEditorIndex);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        for (int32_t i = 0; i < windows.GetWindowCount(); ++i)
            if (windows.GetWindow(i)->IsVisible()) windows.GetWindow(i)->Hide(false);
        g.mGameMode = false;
        g.mEditMode = c.mFromPage;
        mMode = windows.GetWindow(c.mFromPage);
        mMode->Show();
        if (c.mRobotEditorOpen) robotEditor->Show();
        RunOnModePage(c.mSnippet);
        g.mGameMode = c.mGameMode;
        g.FollowEditModePage();
        for (int32_t i = 0; i < EditWindowManager::kModePageCount; ++i)
            EXPECT_EQ(windows.GetWindow(i)->IsVisible(), i == c.mShownPage) << "mode page " << i;
        EXPECT_EQ(robotEditor->IsVisible(), c.mRobotEditorAfter);
    }
}

// Loading keeps the editor where the player is: the shown mode page stays
// the page of the mode being edited, whatever is loaded from where.
TEST_F(PageMethodsTest, LoadsLeaveTheShownModePageInPlace)
{
    KIVGame& g = *mGame;
    std::filesystem::create_directories(ToOsPath(g.GetDataPath("Robots")));
    std::filesystem::create_directories(ToOsPath(g.GetDataPath("Scenes")));
    g.mEditRobots.AddRobot("", VectorF());
    RunOnModePage("local d = scene:GetEditRobotDef() d:SetName('walker') d:AddObject() scene:SaveRobot()");
    g.mInput.EnsureKeyboard(0);
    g.mInput.EnsureMouse(0);
    auto keys = [&](InputEvent::Type type, std::initializer_list<int32_t> codes) {
        for (int32_t code : codes) {
            InputEvent e;
            e.mType = type;
            e.mCode = code;
            g.mInput.HandleEvent(e);
        }
        g.HandleKeyCommands();
        g.mInput.EndFrame();
    };
    struct Case {
        const char* mName;
        int32_t mMode;
        const char* mSnippet; // empty: the scene saved and loaded again with Ctrl+S
    };
    const Case cases[] = {
        {"a robot from the library", 1, "kiv:EdyLoadRobotDef('walker%2Erobot')"},
        {"the robot's saved version", 3, "kiv:EdyLoadRobotDefCurrentVersion()"},
        {"a new robot", 6, "scene:ClearRobotForEditing()"},
        {"the scene", 8, ""},
        {"a level start", 9, "kiv:Reset()"},
    };
    EditWindowManager& windows = g.mEditWindows;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        g.mGameMode = false;
        g.mEditMode = c.mMode;
        windows.ShowEditModePage(c.mMode, false, false, false);
        mMode = windows.GetWindow(c.mMode);
        if (*c.mSnippet) {
            RunOnModePage(c.mSnippet);
        } else {
            keys(InputEvent::kKeyDown, {Key::kLCtrl, Key::Letter('s')});
            keys(InputEvent::kKeyUp, {Key::Letter('s'), Key::kLCtrl});
        }
        g.CarryOutRequestedRun();
        g.HandleEditWindowFrame();
        EXPECT_EQ(g.mEditMode, c.mMode);
        for (int32_t i = 0; i < EditWindowManager::kModePageCount; ++i)
            EXPECT_EQ(windows.GetWindow(i)->IsVisible(), i == c.mMode) << "mode page " << i;
    }
}

#ifdef KIV_RUNTREE_DIR
// Every mode button's tip that names a key names one that takes the editor to
// that button's mode, pressed in edit mode with the mouse on no window.
TEST_F(PageMethodsTest, EveryKeyAModeButtonsTipNamesTakesTheEditorToItsMode)
{
    EdyBuilder builder;
    ASSERT_TRUE(ReadShippedBuilder(builder));
    KIVGame& g = *mGame;
    g.mGameMode = false;
    PlayerHands hands(g);
    hands.PointAt(5, g.mWindowHeight - 5);
    int32_t named = 0;
    for (int32_t mode = 0; mode < EditWindowManager::kModePageCount; ++mode) {
        const std::string tip = GetShippedSnippet(builder, 0, "nav" + std::to_string(mode), "hint");
        SCOPED_TRACE(tip);
        ASSERT_EQ(tip.rfind("edit mode " + std::to_string(mode), 0), 0u) << "the button of mode " << mode;
        const size_t at = tip.find("(key ");
        if (at == std::string::npos) continue;
        ++named;
        for (int32_t i = 0; i < g.mEditWindows.GetWindowCount(); ++i)
            if (g.mEditWindows.GetWindow(i)->IsVisible()) g.mEditWindows.GetWindow(i)->Hide(false);
        g.mEditMode = mode == 0 ? 1 : 0;
        hands.Tap(SDLKey(tip[at + 5]));
        hands.Frame();
        EXPECT_EQ(g.mEditMode, mode);
    }
    EXPECT_EQ(named, 10) << "the digits";
}
#endif
