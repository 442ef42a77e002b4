#include <gtest/gtest.h>
#include <cmath>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "base/FileUtils.h"
#include "base/MemoryStream.h"
#include "base/Notices.h"
#include "base/TextFormat.h"
#include "editor/FakePageChannel.h"
#include "editor/FakeWebPage.h"
#include "editor/PageBridge.h"
#include "editor/WindowsLayout.h"
#include "game/drawing/ScenePass.h"
#include "game/loop/GameKeys.h"
#include "game/scene/KIVGame.h"
#include "game/pages/PageMethods.h"
#include "game/robot_editor/RobotPhotoRequest.h"
#include "game/script/ScriptAPI.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/world/GameSettings.h"
#include "render/Renderer.h"
#include "robots/Robot.h"
#include "script/ScriptHost.h"
#include "script/ScriptLimits.h"
#include "script/ScriptTemplates.h"
#include "support/CommandStream.h"
#include "support/GameFixture.h"
#include "support/PlayerHands.h"
#include "support/ScriptedPages.h"
#include "support/ShippedBuilder.h"
#include "support/PlayerHands.h"

using namespace KIV;

namespace {
// The game with its nineteen windows loaded, the whole script API on a host
// of the test's own, and pages behind a scripted channel.
class PageMethodsTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        mSavedHost = gScriptHost;
        mHost = std::make_unique<ScriptHost>();
        gScriptHost = mHost.get();
        mHost->InitScriptVM(&RegisterScriptAPI);
        KIVGame& g = *mGame;
        OpenScriptedPages(g, mPages, [this](int32_t kind) { return LoadedAtStart(kind); });
        // The scene page stands open, in its own mode.
        g.mEditMode = 0;
        mMode = g.mEditWindows.GetWindow(0);
        mMode->Show();
        mMode->TakePendingJavascript();
    }
    void TearDown() override
    {
        mHost.reset();
        gScriptHost = mSavedHost;
        GameFixture::TearDown();
    }
    // Whether the windows of the kind have their page loaded when the test starts.
    virtual bool LoadedAtStart(int32_t) const { return true; }
    // What the mode page receives when it hands over the snippet.
    std::string RunOnModePage(const std::string& snippet)
    {
        mPages.mRun.clear();
        mPages.mSnippets[mMode] = snippet;
        mGame->RunPageScripts();
        const auto& run = mPages.mRun[mMode];
        return run.empty() ? "" : run.back();
    }
    // What the window of the kind was sent in the last pass.
    std::string Sent(int32_t kind)
    {
        std::string all;
        for (const std::string& js : mPages.mRun[PageBridge::FirstOfKind(mGame->mEditWindows, kind)]) all += js;
        return all;
    }

    ScriptHost* mSavedHost = nullptr;
    std::unique_ptr<ScriptHost> mHost;
    FakePageChannel mPages;
    EditWindow* mMode = nullptr;
};
} // namespace

// Through the whole road: a page's snippet calls the method, and the page
// gets exactly this JavaScript back in the same pass.
TEST_F(PageMethodsTest, EdyCallsQueueTheirExactJavascriptForThePageThatAsked)
{
    struct Case {
        const char* snippet;
        const char* javascript;
    };
    const Case cases[] = {
        {"kiv:EdyUpdateCheckbox('c1', true)", "update_checkbox('c1','true');"},
        {"kiv:EdyUpdateRadio('r', 3)", "update_radio('r','3');"},
        {"kiv:EdyUpdateSlider('s', 0.5)", "update_slider('s','0.5000');"},
        {"kiv:EdyUpdateSlider('s', 2)", "update_slider('s','2');"},
        {"kiv:EdyUpdateNumber('n', -1.25)", "update_number('n','-1.2500');"},
        {"kiv:EdyUpdateTextbox('t', 'a,b')", "update_textbox('t','a%2Cb');"},
        {"kiv:EdyUpdateStringBox('t', 'x y')", "update_textbox('t','x%20y');"},
        {"kiv:EdyUpdateButton('b', \"it's\")", "update_button('b','it\\'s');"},
        {"kiv:EdyUpdateButtonVisibility('b', false)", "disable_button('b');"},
        {"kiv:EdyUpdateTexture('x', 'a.png')", "update_texture('x','a%2Epng',1,1);"},
        {"kiv:EdyUpdateTexture('x', 'a', VectorI(2, 3))", "update_texture('x','a',2,3);"},
        {"kiv:EdyUpdateLuaBox('l', 'x')", "update_luabox('l','x');"},
        {"kiv:EdyUpdateListBox('l', kiv:GetBlendersList(), 0)", nullptr},
        {"kiv:EdyUpdateColor('c', ColorRGBA(1, 2, 3, 4))", "update_color('c','1','2','3');"},
        {"kiv:EdyUpdateColor('c', ColorRGB(1, 2, 3))", "update_color('c','1','2','3');"},
        {"kiv:EdyRefreshColorPickerColor(ColorRGB(1, 2, 3))", "refresh_color('1','2','3','255');"},
        {"kiv:EdyUpdateLabel('l', true)", "update_label('l','Yes');"},
        {"kiv:EdyUpdateLabel('l', 1.5)", "update_label('l','1.5000');"},
        {"kiv:EdyUpdateLabel('l', \"a'\\n\")", "update_label('l','a\\'\\n');"},
        {"kiv:EdyUpdateLabel('l', VectorF(1, 2))", "update_label('l','1,2');"},
        {"kiv:EdyUpdateLabel('l', IntervalI(1, 2))", "update_label('l','1..2');"},
        {"kiv:EdyUpdateLabel('l', RectI(1, 2, 3, 4))", "update_label('l','1,2..3,4');"},
        {"kiv:EdyUpdateLabel('l', ColorRGBA(1, 2, 3, 4))", "update_label('l','1,2,3,4');"},
    };
    for (const Case& c : cases) {
        if (!c.javascript) continue;
        EXPECT_EQ(RunOnModePage(c.snippet), c.javascript) << c.snippet;
    }
    EXPECT_EQ(RunOnModePage("kiv:EdyUpdateListBox('l', \"['a']\", 0)"), "update_listbox('l',['a'],0);");
    EXPECT_EQ(mHost->GetResults().GetCount(), 0);
    // Outside the page pass there is no window to update: nothing is queued anywhere.
    ASSERT_TRUE(mHost->RunScriptText("kiv:EdyUpdateCheckbox('c1', true)", true));
    for (int32_t i = 0; i < mGame->mEditWindows.GetWindowCount(); ++i)
        EXPECT_EQ(mGame->mEditWindows.GetWindow(i)->TakePendingJavascript(), "");
}

TEST_F(PageMethodsTest, FixedWindowsGetTheirListingsAndTheColourTable)
{
    Write("Ground\\h.png", TestPicture::Filled(8, 8, 1, 2, 3));
    mTextures->Rescan();
    RunOnModePage("kiv:EdyUpdateTextureLib()");
    const std::string listing = Sent(EditWindow::kTextureLibrary);
    EXPECT_EQ(listing.rfind("texlib_cleanup();", 0), 0u);
    EXPECT_NE(listing.find("texlib_add_file('Ground\\\\g.png','Ground%5Cg%2Epng','0');"), std::string::npos)
        << listing;
    EXPECT_EQ(listing.substr(listing.size() - 23), "texlib_update_finish();");
    EXPECT_EQ(RunOnModePage("kiv:EdySelectTexture('Ground%5Cg%2Epng')"), "");
    EXPECT_EQ(Sent(EditWindow::kTextureLibrary), "texlib_select_texture('Ground%5Cg%2Epng');");

    RunOnModePage("kiv:SaveColorPickerTableColor(0, 0, 255, 0, 0, 255) kiv:GetColorPickerTableColors()");
    const std::string table = Sent(EditWindow::kColourPicker);
    EXPECT_EQ(table.rfind("inject_color_table(['255','0','0','255','0',", 0), 0u);
    EXPECT_EQ(Bytes(mGame->GetDataPath(ColorPickerTable::kFileName)).size(), 577u);

    mHost->AddLuaResult("oops", "x()", "test");
    RunOnModePage("kiv:EdyUpdateLuaResWindow(-1)");
    const std::string errors = Sent(EditWindow::kLuaErrors);
    EXPECT_EQ(errors.rfind("lua_res_window_revision = 1;update_textbox('lres_box0_1','ERROR%3A%20oops", 0), 0u);
    EXPECT_NE(errors.find("update_textbox('lres_box99_2','');"), std::string::npos);
    RunOnModePage("kiv:EdyUpdateLuaResWindow(1)");
    EXPECT_EQ(Sent(EditWindow::kLuaErrors), "");

    // As a colour control's click sends it: the snippets percent-encoded.
    RunOnModePage("kiv:ColorPickStart('c', ColorRGB(1, 2, 3), 'scene%3ASetSky%28%24r%29', 'u0', '', 'Sky%20colour')");
    EditWindow* picker = PageBridge::FirstOfKind(mGame->mEditWindows, EditWindow::kColourPicker);
    EXPECT_TRUE(picker->IsVisible());
    EXPECT_EQ(picker->GetTitle(), "COLOR PICKER - Sky colour");
    EXPECT_NE(Sent(EditWindow::kColourPicker).find("pick_color_start_rgb('c','1','2','3','scene%3ASetSky%28%24r%29','u0','');"),
              std::string::npos);
    RunOnModePage("kiv:ColorPickStart('c', ColorRGBA(1, 2, 3, 4), 'a', 'b', 'c', '')");
    EXPECT_NE(Sent(EditWindow::kColourPicker).find("pick_color_start_rgba('c','1','2','3','4','a','b','c');"),
              std::string::npos);
}

TEST_F(PageMethodsTest, TheRobotLibraryIsListedSelectedAndDeletedFrom)
{
    std::filesystem::create_directories(ToOsPath(mGame->GetDataPath("Robots")));
    for (const char* name : {"a.robot", "b.robot"}) mFolder.WriteFile(std::string("Robots\\") + name, "r");
    RunOnModePage("kiv:EdyReloadRobotLib()");
    EXPECT_EQ(Sent(EditWindow::kRobotLibrary),
              "robotlib_cleanup();robotlib_add_dir('','',0,2);robotlib_add_file('a.robot','a%2Erobot','0');"
              "robotlib_add_file('b.robot','b%2Erobot','1');robotlib_update_finish();"
              "robotlib_select_robot('a%2Erobot');");
    // The entry is marked on the library's page, whichever page asked (only
    // that page knows the call).
    EXPECT_EQ(RunOnModePage("kiv:EdySelectRobotInLib('b%2Erobot')"), "");
    EXPECT_EQ(Sent(EditWindow::kRobotLibrary), "robotlib_select_robot('b%2Erobot');");
    RunOnModePage("kiv:EdySelectRobotInLib('b%2erobot')");
    EXPECT_EQ(Sent(EditWindow::kRobotLibrary), "");
    RunOnModePage("kiv:EdyDeleteSelectedRobotDef()");
    EXPECT_EQ(mGame->mRobotLibrary.GetSelected(), "a.robot");
    EXPECT_EQ(Notices().GetLast(), "Robot \"b.robot\" deleted: a dated copy of its file is in Robots/backups");
    EXPECT_EQ(RunOnModePage("return kiv:UnEscapeString('a%41b')"), "");
    EXPECT_EQ(mHost->GetResults().GetNewest(0)->mResult, "aAb");
}

// The library's page marks the robot the game has selected, so that its Edit
// and Delete act on what it shows: when the page opens (it asks for the
// listing as it is shown), and after a delete, which leaves the neighbour
// selected, or nothing once the last robot is gone. Each snippet is the one
// the page hands over.
TEST_F(PageMethodsTest, TheRobotLibraryPageMarksTheGamesSelection)
{
    KIVGame& g = *mGame;
    std::filesystem::create_directories(ToOsPath(g.GetDataPath("Robots")));
    for (const char* name : {"a.robot", "b.robot", "c.robot"}) mFolder.WriteFile(std::string("Robots\\") + name, "r");
    // As the game's first frame does.
    g.mRobotLibrary.SetFolder(g.GetDataPath("Robots"));
    g.mRobotLibrary.Reload();
    EditWindow* library = PageBridge::FirstOfKind(g.mEditWindows, EditWindow::kRobotLibrary);
    g.HandleEditWindowKey(7); // F8
    ASSERT_TRUE(library->IsVisible());
    auto onLibraryPage = [&](const std::string& snippet) {
        mPages.mRun.clear();
        mPages.mSnippets[library] = snippet;
        g.RunPageScripts();
        return Sent(EditWindow::kRobotLibrary);
    };
    // The list, then the robot to mark on it (none: an empty name).
    auto endsMarking = [](const std::string& sent, const std::string& file) {
        const std::string tail = "robotlib_update_finish();robotlib_select_robot('" + PercentEncodeText(file) + "');";
        return sent.size() >= tail.size() && sent.compare(sent.size() - tail.size(), tail.size(), tail) == 0;
    };
    const std::string opened = onLibraryPage("kiv:EdyUpdateRobotLib()");
    EXPECT_TRUE(endsMarking(opened, "a.robot")) << opened;

    EXPECT_EQ(onLibraryPage("kiv:EdySelectRobotInLib('b%2Erobot')"), "robotlib_select_robot('b%2Erobot');");
    const std::string deleteSnippet = "kiv:EdyDeleteSelectedRobotDef() ; kiv:EdyReloadRobotLib()";
    struct Case {
        const char* deleted;
        const char* markedAfter;
    };
    for (const Case& c : {Case{"b.robot", "c.robot"}, Case{"c.robot", "a.robot"}, Case{"a.robot", ""}}) {
        SCOPED_TRACE(c.deleted);
        const std::string sent = onLibraryPage(deleteSnippet);
        EXPECT_FALSE(IsExistingFile(g.GetDataPath("Robots\\") + c.deleted));
        EXPECT_EQ(sent.find(PercentEncodeText(c.deleted)), std::string::npos) << sent;
        EXPECT_TRUE(endsMarking(sent, c.markedAfter)) << sent;
        EXPECT_EQ(g.mRobotLibrary.GetSelected(), c.markedAfter);
    }
    EXPECT_EQ(mHost->GetResults().GetCount(), 0);
}

namespace {
// The robot library's window never opened: its page has not loaded.
class UnopenedLibraryTest : public PageMethodsTest {
protected:
    bool LoadedAtStart(int32_t kind) const override { return kind != EditWindow::kRobotLibrary; }
};
} // namespace

// Every robot photo sends the library its listing; while the library's window
// has never been opened, each listing replaces the one waiting for it, so the
// first opening gets one listing, of the folder as it is then.
TEST_F(UnopenedLibraryTest, TheLibraryWaitsWithOneListing)
{
    std::filesystem::create_directories(ToOsPath(mGame->GetDataPath("Robots")));
    EditWindow* library = PageBridge::FirstOfKind(mGame->mEditWindows, EditWindow::kRobotLibrary);
    ASSERT_FALSE(library->IsPageLoaded());
    for (const char* name : {"a.robot", "b.robot", "c.robot"}) {
        mFolder.WriteFile(std::string("Robots\\") + name, "r");
        // What the game runs after each photo.
        RunOnModePage("kiv:EdyReloadRobotLib()");
    }
    EXPECT_EQ(Sent(EditWindow::kRobotLibrary), "");
    library->Show();
    library->OnPageReady();
    RunOnModePage("");
    const std::string sent = Sent(EditWindow::kRobotLibrary);
    const std::string listing = "robotlib_cleanup();robotlib_add_dir('','',0,3);robotlib_add_file('a.robot','a%2Erobot','0');"
                                "robotlib_add_file('b.robot','b%2Erobot','1');robotlib_add_file('c.robot','c%2Erobot','2');"
                                "robotlib_update_finish();robotlib_select_robot('a%2Erobot');";
    EXPECT_NE(sent.find(listing), std::string::npos) << sent;
    size_t listings = 0;
    for (size_t at = sent.find("robotlib_cleanup();"); at != std::string::npos;
         at = sent.find("robotlib_cleanup();", at + 1))
        ++listings;
    EXPECT_EQ(listings, 1u) << sent;
    // Once the page has it, a new listing goes to the page as before.
    RunOnModePage("kiv:EdyReloadRobotLib()");
    EXPECT_EQ(Sent(EditWindow::kRobotLibrary), listing);
}

TEST_F(PageMethodsTest, ARobotPickedInTheLibraryIsLoadedForEditingAndTheEditorEasesOntoIt)
{
    std::filesystem::create_directories(ToOsPath(mGame->GetDataPath("Robots")));
    mGame->mEditRobots.AddRobot("", VectorF()); // as the game's start-up does
    ASSERT_NE(mGame->GetEditRobot(), nullptr);
    RunOnModePage("local d = scene:GetEditRobotDef() d:SetName('walker') d:AddObject() scene:SaveRobot()");
    RunOnModePage("scene:ClearRobotForEditing()");
    ASSERT_NE(mGame->GetEditRobot()->GetName(), "walker");
    mGame->mRobotPanel.mCamera.mZoom = 1.0f;
    RunOnModePage("kiv:EdyLoadRobotDef('walker%2Erobot')");
    ASSERT_NE(mGame->GetEditRobot(), nullptr);
    EXPECT_EQ(mGame->GetEditRobot()->GetName(), "walker");
    EXPECT_EQ(mGame->GetEditRobot()->GetObjectsCount(), 1);
    EXPECT_FLOAT_EQ(mGame->mRobotPanel.mCamera.mZoom, 0.05f);
    EXPECT_FLOAT_EQ(mGame->mRobotPanel.mCamera.mTargetZoom, 0.25f);
}

// The robot page's Save with the Name field emptied: no file can be named, and
// the designer is told the robot was not saved, not only that its photo was not.
TEST_F(PageMethodsTest, SavingARobotWithNoNameSaysItWasNotSaved)
{
    const std::string folder = ToOsPath(mGame->GetDataPath("Robots"));
    std::filesystem::create_directories(folder);
    mGame->mEditRobots.AddRobot("", VectorF());
    Notices().Clear();
    RunOnModePage("local d = scene:GetEditRobotDef() d:SetName('') d:AddObject() scene:SaveRobot()");
    EXPECT_EQ(Notices().GetLast().rfind("Robot not saved: it has no name", 0), 0u) << Notices().GetLast();
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_TRUE(mGame->GetEditRobot()->GetChanged()) << "the edits are still unsaved";
}

// Every command that replaces the edit robot keeps unsaved changes: it is
// refused with a notice and the page is asked, and only the forced form that
// the page sends back discards them. A saved robot is replaced at once.
TEST_F(PageMethodsTest, ReplacingAChangedEditRobotAsksThePageAndOnlyTheForcedFormDiscards)
{
    std::filesystem::create_directories(ToOsPath(mGame->GetDataPath("Robots")));
    mGame->mEditRobots.AddRobot("", VectorF());
    // Saved twice, so that one earlier version stands in the backups.
    RunOnModePage("local d = scene:GetEditRobotDef() d:SetName('walker') d:AddObject() scene:SaveRobot() scene:SaveRobot()");
    const std::string question = "The robot being edited has unsaved changes. Discard them?";
    // What the command puts in the edit robot's place: a new empty robot, or
    // the saved walker of one part (both of its saved versions hold one).
    struct Case {
        const char* command;
        const char* forced;
        const char* name;
        int32_t objects;
    };
    const Case cases[] = {
        {"scene:ClearRobotForEditing()", "scene:ClearRobotForEditing(true)", "", 0},
        {"scene:LoadRobotForEditing('walker.robot')",
         "scene:LoadRobotForEditing(kiv:UnEscapeString('walker%2Erobot'), true)", "walker", 1},
        {"scene:LoadRobotDefCurrentVersion()", "scene:LoadRobotDefCurrentVersion(true)", "walker", 1},
        {"scene:LoadRobotDefPrevVersionSelected()", "scene:LoadRobotDefPrevVersionSelected(true)", "walker", 1},
        {"kiv:EdyLoadRobotDef('walker%2Erobot')", "kiv:EdyLoadRobotDef('walker%2Erobot', true)", "walker", 1},
        {"kiv:EdyLoadRobotDefCurrentVersion()", "kiv:EdyLoadRobotDefCurrentVersion(true)", "walker", 1},
        {"kiv:EdyLoadRobotDefPrevVersionSelected()", "kiv:EdyLoadRobotDefPrevVersionSelected(true)", "walker", 1},
    };
    // The edit robot's slot is used again by the next one: its parts tell them apart.
    auto objects = [&] { return mGame->GetEditRobot()->GetObjectsCount(); };
    auto expectReplaced = [&](const Case& c) {
        ASSERT_NE(mGame->GetEditRobot(), nullptr);
        EXPECT_EQ(mGame->GetEditRobot()->GetName(), c.name);
        EXPECT_EQ(objects(), c.objects);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        RunOnModePage("kiv:EdyLoadRobotDef('walker%2Erobot', true)");
        RunOnModePage("scene:GetEditRobotDef():AddObject()");
        ASSERT_EQ(objects(), 2);
        // Once saved, the robot goes without a question.
        mGame->GetEditRobot()->SetChanged(false);
        EXPECT_EQ(RunOnModePage(c.command), "");
        expectReplaced(c);

        RunOnModePage("kiv:EdyLoadRobotDef('walker%2Erobot', true)");
        RunOnModePage("scene:GetEditRobotDef():AddObject()");
        ASSERT_TRUE(mGame->GetEditRobot()->GetChanged());
        const int32_t notices = Notices().GetReportedCount();
        EXPECT_EQ(RunOnModePage(c.command), PageCalls::ConfirmForced(question, c.forced));
        EXPECT_EQ(Notices().GetReportedCount(), notices + 1);
        EXPECT_EQ(objects(), 2) << "the changes are all kept";

        EXPECT_EQ(RunOnModePage(c.forced), "");
        SCOPED_TRACE("forced: the unsaved part is gone");
        expectReplaced(c);
    }
    // Commands run outside a page are refused all the same, with nothing queued anywhere.
    mGame->GetEditRobot()->AddObject();
    EXPECT_FALSE(mGame->ClearRobotForEditing());
    EXPECT_TRUE(mGame->ClearRobotForEditing(true));
}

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

// A frequency typed into the Lua console is kept where the game can run it,
// and the player is told when it was not taken as typed: below 30 no step was
// ever due again, so no key and no page was looked at; far above, one frame
// ran thousands of steps.
TEST_F(PageMethodsTest, TheLuaConsoleKeepsThePhysicsFrequencyWhereTheGameRuns)
{
    KIVGame& g = *mGame;
    EditWindow* console = PageBridge::FirstOfKind(g.mEditWindows, EditWindow::kLuaConsole);
    console->Show();
    struct Case {
        const char* mTyped;
        int32_t mKept;
        const char* mNotice; // null: nothing to tell
    } const cases[] = {
        {"10", 30, "the physics frequency 10 is outside 30 to 1000; the physics runs 30 steps a second"},
        {"29", 30, "the physics frequency 29 is outside 30 to 1000"},
        {"1000000", 1000, "the physics frequency 1000000 is outside 30 to 1000; the physics runs 1000 steps a second"},
        {"30", 30, nullptr},
        {"1000", 1000, nullptr},
        {"0", 1000, "the physics frequency 0 was refused; the physics keeps 1000 steps a second"},
        {"210", 210, nullptr},
        {"1", 30, "the physics frequency 1 is outside"},
        // Numbers beyond the integers are taken whole, not wrapped or cut to nothing.
        {"1e308", 1000, "the physics frequency 1e+308 is outside 30 to 1000; the physics runs 1000 steps a second"},
        {"210", 210, nullptr},
        {"math.huge", 1000, "the physics frequency inf is outside 30 to 1000; the physics runs 1000"},
        {"3e9", 1000, "the physics frequency 3000000000 is outside 30 to 1000; the physics runs 1000"},
        {"4294967346", 1000, "the physics frequency 4294967346 is outside 30 to 1000; the physics runs 1000"},
        {"0/0", 1000, "a physics frequency that is not a number was refused; the physics keeps 1000 steps a second"},
        {"-math.huge", 1000, "the physics frequency -inf was refused"},
        {"0.5", 30, "the physics frequency 0.5 is outside 30 to 1000; the physics runs 30"},
        {"100.5", 100, "the physics frequency 100.5 is not a whole number of steps; the physics runs 100 steps a second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mTyped);
        Notices().Clear();
        const int32_t told = Notices().GetReportedCount();
        mPages.mSnippets[console] = std::string("kiv:SetPhysicsFrequency(") + c.mTyped + ")";
        g.RunPageScripts();
        EXPECT_EQ(g.GetPhysicsFrequency(), c.mKept);
        EXPECT_EQ(gSettings->mPhysicsFrequency, c.mKept);
        EXPECT_EQ(Notices().GetReportedCount(), told + (c.mNotice ? 1 : 0));
        if (c.mNotice) {
            EXPECT_EQ(Notices().GetLast().rfind(c.mNotice, 0), 0u) << Notices().GetLast();
        }
    }
    // The game goes on looking at the player's keys: every frame long enough for a step runs one.
    PlayerHands hands(g);
    for (int32_t i = 0; i < 5; ++i) EXPECT_TRUE(hands.Frame(40)) << i;
}

TEST_F(PageMethodsTest, AWindowsLayoutComesBackAsSaved)
{
    KIVGame& g = *mGame;
    EditWindow* console = PageBridge::FirstOfKind(g.mEditWindows, EditWindow::kLuaConsole);
    const VectorI at = console->GetPosition();
    EXPECT_TRUE(PageMethods::SaveWindowsLayout(g, 3));
    console->Move({25, 35});
    EXPECT_TRUE(PageMethods::LoadWindowsLayout(g, 3));
    EXPECT_EQ(console->GetPosition(), at);
    EXPECT_FALSE(PageMethods::LoadWindowsLayout(g, 4));
}

// A layout file that is damaged, or asks for a game window no screen has, must
// not wreck the window: the file is refused whole, with a notice, the game
// window's place as well as the edit windows'.
TEST_F(PageMethodsTest, ADamagedWindowsLayoutLeavesTheWindowsAndSaysSo)
{
    KIVGame& g = *mGame;
    EditWindow* console = PageBridge::FirstOfKind(g.mEditWindows, EditWindow::kLuaConsole);
    ASSERT_TRUE(PageMethods::SaveWindowsLayout(g, 1));
    const std::string saved = Bytes(g.GetDataPath(WindowsLayout::GetFileName(1)));
    struct Case {
        const char* mWhat;
        size_t mAt;
        std::string mBytes;
        const char* mNotice;
    };
    const Case cases[] = {
        {"an unknown version", 0, std::string(1, char(82)), "damaged or of an unknown version"},
        {"a huge game window", 9, std::string("\x32\x30\xd8\x6c\x2a\x2a\xca\x1f", 8), "asks for a game window"},
        {"a game window of no width", 9, std::string(4, '\0'), "asks for a game window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        std::string bytes = saved;
        bytes.replace(c.mAt, c.mBytes.size(), c.mBytes);
        mFolder.WriteFile("Editor\\windows_layout_2.kiv", bytes);
        g.mResize = {};
        g.mPlaceRequest = {};
        console->Move({25, 35});
        const VectorI moved = console->GetPosition();
        Notices().Clear();
        EXPECT_FALSE(PageMethods::LoadWindowsLayout(g, 2));
        EXPECT_FALSE(g.mResize.mPending);
        EXPECT_FALSE(g.mPlaceRequest.mRaised) << "the game window sent to the place the layout holds";
        EXPECT_NE(Notices().GetLast().find(c.mNotice), std::string::npos) << Notices().GetLast();
        EXPECT_EQ(console->GetPosition(), moved);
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
// The shipped terrain page's shape buttons, clicked with a piece of ground
// picked: each does to the piece what its caption says (the size and the
// turn of the frame's top edge, and the size of its left edge).
TEST_F(PageMethodsTest, TheTerrainPagesShapeButtonsDoWhatTheirCaptionsSay)
{
    KIVGame& g = *mGame;
    EdyBuilder builder;
    ASSERT_TRUE(ReadShippedBuilder(builder));
    constexpr int32_t kTerrainPage = 1;
    const EdyPage* page = builder.GetPage(kTerrainPage);
    ASSERT_NE(page, nullptr);
    mMode = g.mEditWindows.GetWindow(kTerrainPage);
    mMode->Show();
    struct Case {
        const char* mCaption;
        float mWidth, mHeight, mDegrees;
    };
    const Case cases[] = {
        {"Rotate -5\u00b0", 1.0f, 1.0f, -5.0f}, {"Rotate +5\u00b0", 1.0f, 1.0f, 5.0f},
        {"Scale 90%", 0.9f, 0.9f, 0.0f},       {"Scale 110%", 1.1f, 1.1f, 0.0f},
        {"Default fragments", 1.0f, 1.0f, 0.0f},
    };
    int32_t clicked = 0;
    float turns = 0.0f;
    for (const auto& control : page->mControls) {
        if (control->mType != "button" || ControlParameter(*control, "append to obj") != "sto_shape") continue;
        const std::string caption = ControlParameter(*control, "label string");
        SCOPED_TRACE(caption);
        const Case* c = nullptr;
        for (const Case& k : cases)
            if (caption == k.mCaption) c = &k;
        if (!c) {
            ADD_FAILURE() << "a shape button that no row here checks";
            continue;
        }
        ++clicked;
        g.mTerrainObjects.DeleteAll();
        BendObject* piece = AddGround(0, {100, 100});
        g.RebuildDerivedState();
        piece->mEditSelected = 1;
        g.mTerrainObjects.SetSelectedIndex(0);
        const VectorF top = piece->mFrame.GetCorner(1) - piece->mFrame.GetCorner(0);
        const VectorF side = piece->mFrame.GetCorner(3) - piece->mFrame.GetCorner(0);
        RunOnModePage(ControlParameter(*control, "lua on click"));
        const VectorF topAfter = piece->mFrame.GetCorner(1) - piece->mFrame.GetCorner(0);
        const VectorF sideAfter = piece->mFrame.GetCorner(3) - piece->mFrame.GetCorner(0);
        EXPECT_NEAR(topAfter.GetLength() / top.GetLength(), c->mWidth, 1e-4f);
        EXPECT_NEAR(sideAfter.GetLength() / side.GetLength(), c->mHeight, 1e-4f);
        // Which way a positive angle turns is the engine's own rule: the two
        // buttons turn by their five degrees, one each way.
        const float turned = (std::atan2(topAfter.mY, topAfter.mX) - std::atan2(top.mY, top.mX)) * 57.29578f;
        EXPECT_NEAR(std::fabs(turned), std::fabs(c->mDegrees), 1e-3f);
        turns += c->mDegrees > 0.0f ? turned : -turned;
    }
    EXPECT_EQ(clicked, int32_t(std::size(cases))) << "every row's button is on the page";
    EXPECT_NEAR(std::fabs(turns), 10.0f, 1e-3f) << "the two rotate buttons turn opposite ways";
    EXPECT_EQ(mHost->GetResults().GetCount(), 0) << mHost->GetResults().GetNewest(0)->mResult;
}
#endif

// The particle page's snippets name the toy and the robot the selected system is linked to, and
// nothing when no system is selected or the system has no link.
TEST_F(PageMethodsTest, TheSelectedSystemsLinksAreNamedToThePage)
{
    KIVGame& g = *mGame;
    Robot* robot = g.mRobots.AddRobot("", VectorF());
    ASSERT_NE(robot, nullptr);
    robot->SetName("walker");
    Toy* gun = AddRoundToy(g, 20.0f, VectorF());
    ASSERT_NE(gun, nullptr);
    gun->mName.SetByString("gun");
    ASSERT_TRUE(robot->AddToy(gun));
    ParticleSystem* loose = g.CreateParticleSystem("loose", nullptr, "", 0, false);
    ParticleSystem* jet = g.CreateParticleSystem("jet", robot, "", 0, false);
    ParticleSystem* spare = g.CreateParticleSystem("spare", robot, "", 0, false);
    ASSERT_TRUE(loose && jet && spare);
    jet->mLinkedToy = gun;
    struct Case {
        const char* what;
        ParticleSystem* selected;
        const char* toy;
        const char* robot;
    };
    const Case cases[] = {
        {"none selected", nullptr, "", ""},
        {"a system without links", loose, "", ""},
        {"a system on the robot's gun", jet, "gun", "walker"},
        {"a system of the robot on no toy", spare, "", "walker"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.mParticleSystems.mSystems.SetSelectedIndex(g.mParticleSystems.mSystems.IndexOf(c.selected));
        EXPECT_EQ(RunOnModePage("kiv:EdyUpdateLabel('toy', scene:SPS_GetLinkedToyName())"),
                  std::string("update_label('toy','") + c.toy + "');");
        EXPECT_EQ(RunOnModePage("kiv:EdyUpdateLabel('robot', scene:SPS_GetLinkedRobotName())"),
                  std::string("update_label('robot','") + c.robot + "');");
    }
    EXPECT_EQ(mHost->GetResults().GetCount(), 0);
    robot->ReleaseParts();
}

// A page's snippet sets the fragment grid of every marked terrain piece; a size that is not a
// grid changes nothing.
TEST_F(PageMethodsTest, AFragmentsSnippetSetsTheGridOfEveryMarkedPiece)
{
    KIVGame& g = *mGame;
    BendObject* first = AddGround(0, {0, 0});
    BendObject* second = AddGround(0, {200, 0});
    BendObject* unmarked = AddGround(0, {400, 0});
    g.RebuildDerivedState();
    first->mEditSelected = second->mEditSelected = 1;
    g.mTerrainObjects.SetSelectedIndex(0);
    const VectorI before = unmarked->GetFragmentSize();
    ASSERT_NE(before, VectorI(4, 3));
    RunOnModePage("scene:STO_SetFragments(4, 3)");
    for (const BendObject* piece : {first, second}) {
        EXPECT_EQ(piece->GetFragmentSize(), VectorI(4, 3));
        EXPECT_EQ(piece->mTexturedShape.mTriangles.Count(), 2 * 4 * 3) << "two triangles a cell of the whole picture";
        EXPECT_GE(piece->mStaticSlot, 0) << "its edges are back in the grid";
    }
    EXPECT_EQ(unmarked->GetFragmentSize(), before);
    for (const char* bad : {"scene:STO_SetFragments(0, 3)", "scene:STO_SetFragments(3, -1)"}) {
        RunOnModePage(bad);
        EXPECT_EQ(first->GetFragmentSize(), VectorI(4, 3)) << bad;
    }
    EXPECT_EQ(mHost->GetResults().GetCount(), 0);
}

// A page's snippet that loops over loads of a robot, each running the robot's
// script declarations nested in the call, is stopped by the snippet's own
// budget; the loop is bounded, so a budget that does not hold shows as a
// snippet that finished.
TEST_F(PageMethodsTest, ASnippetLoopingOverNestedScriptRunsIsStoppedByItsBudget)
{
    KIVGame& g = *mGame;
    ScriptTemplates templates(*mHost);
    g.StartRobotScripting();
    g.mEditRobots.SetDataRoot(mFolder.Path());
    ASSERT_NE(g.mEditRobots.AddRobot("", VectorF()), nullptr);
    RunOnModePage("scene:GetEditRobotDef():SetName('walker') scene:SaveRobot()");
    RunOnModePage("scene:LoadRobotForEditing('walker.robot', true)");
    ASSERT_TRUE(g.GetEditRobot()->mScript.mDeclared) << "each load runs the robot's declarations nested";
    mHost->GetResults().Clear();
    mHost->GetLimits().SetLimits(4000, ScriptLimits::kMemoryCap);
    RunOnModePage("for i = 1, 400 do scene:LoadRobotForEditing('walker.robot', true) end return 'finished'");
    const LuaResults& results = mHost->GetResults();
    bool stopped = false;
    for (int32_t k = 0; k < results.GetCount(); ++k) {
        EXPECT_NE(results.GetNewest(k)->mResult, "finished");
        stopped |= results.GetNewest(k)->mResult.find("instructions") != std::string::npos;
    }
    EXPECT_TRUE(stopped);
    mGame.reset();
    gScriptTemplates = nullptr;
}

// "Load selected" on the robot page brings back the robot as it was saved
// before the last save, as the robot being edited; saving it then makes it the
// current file again, so it counts as changed and starts a fresh history.
TEST_F(PageMethodsTest, LoadSelectedBringsBackTheEarlierVersionOfTheRobot)
{
    KIVGame& g = *mGame;
    ASSERT_NE(g.mEditRobots.AddRobot("", VectorF()), nullptr);
    RunOnModePage("local d = scene:GetEditRobotDef() d:SetName('walker') d:AddObject() scene:SaveRobot()");
    RunOnModePage("local d = scene:GetEditRobotDef() d:AddObject() d:AddObject() scene:SaveRobot()");
    ASSERT_EQ(RunOnModePage("local o = scene:GetEditRobot() kiv:EdyUpdateListBox('rb_prev', "
                            "o:GetPrevVersionsListArray(), o:GetPrevVersionSelectedIndex())")
                  .rfind("update_listbox('rb_prev',['", 0),
              0u)
        << "one earlier version is listed";
    RunOnModePage("kiv:EdyLoadRobotDefPrevVersionSelected()");
    Robot* robot = g.GetEditRobot();
    ASSERT_NE(robot, nullptr);
    EXPECT_EQ(robot->GetName(), "walker");
    EXPECT_EQ(robot->GetObjectsCount(), 1);
    EXPECT_TRUE(robot->GetChanged());
    EXPECT_EQ(robot->GetUndoHistory().GetCount(), 0);
    EXPECT_EQ(mHost->GetResults().GetCount(), 0) << mHost->GetResults().GetNewest(0)->mResult;
}

// A robot whose name holds what a file name may not hold is saved under its
// name percent-encoded, and that file loads back wherever a robot is loaded:
// "Back to current", the robot library, the scenario.
TEST_F(PageMethodsTest, ARobotSavedUnderAnyNameLoadsBack)
{
    KIVGame& g = *mGame;
    ASSERT_NE(g.mEditRobots.AddRobot("", VectorF()), nullptr);
    for (const char* name : {"mk:2", "..\\x", "a/b..c"}) {
        SCOPED_TRACE(name);
        const std::string lua = "kiv:UnEscapeString('" + PercentEncodeText(name) + "')";
        RunOnModePage("scene:ClearRobotForEditing(true) local d = scene:GetEditRobotDef() d:SetName(" + lua +
                      ") d:AddObject() scene:SaveRobot()");
        const std::string file = g.GetEditRobot()->GetFileName() + ".robot";
        ASSERT_TRUE(IsExistingFile(g.GetDataPath("Robots\\" + file))) << file;
        Notices().Clear();

        // A part added and then discarded, as the page's question bar does.
        RunOnModePage("scene:GetEditRobotDef():AddObject()");
        RunOnModePage("kiv:EdyLoadRobotDefCurrentVersion(true)");
        EXPECT_EQ(g.GetEditRobot()->GetName(), name) << "back to current";
        EXPECT_EQ(g.GetEditRobot()->GetObjectsCount(), 1) << "back to current";

        RunOnModePage("scene:ClearRobotForEditing(true) kiv:EdyReloadRobotLib()");
        RunOnModePage("kiv:EdySelectRobotInLib('" + PercentEncodeText(file) + "')");
        EXPECT_EQ(Sent(EditWindow::kRobotLibrary), "robotlib_select_robot('" + PercentEncodeText(file) + "');");
        RunOnModePage("kiv:EdyLoadRobotDef('" + PercentEncodeText(file) + "')");
        EXPECT_EQ(g.GetEditRobot()->GetName(), name) << "the robot library";

        // The scenario's start list names the file the library chose; a level
        // start makes its robots.
        g.mScenario.Clear();
        g.mScenario.AddRobot(g.mRobotLibrary.GetSelected());
        g.mRobots.RemoveAll();
        g.CreateScenarioRobots();
        ASSERT_EQ(g.mRobots.GetCount(), 1);
        EXPECT_EQ(g.mRobots.Get(0)->GetName(), name) << "the scenario";
        EXPECT_EQ(Notices().GetReportedCount(), 0) << Notices().GetLast();
    }
}

// A load that cannot be had (a missing file, a damaged one) leaves the robot
// being edited as it was, with its undo history, and says why.
TEST_F(PageMethodsTest, AFailedLoadKeepsTheRobotBeingEdited)
{
    KIVGame& g = *mGame;
    ASSERT_NE(g.mEditRobots.AddRobot("", VectorF()), nullptr);
    RunOnModePage("local d = scene:GetEditRobotDef() d:SetName('walker') d:AddObject() d:AddObject() scene:SaveRobot()");
    mFolder.WriteFile("Robots\\damaged.robot", "\x09 not a robot");
    Robot* robot = g.GetEditRobot();
    const int32_t steps = robot->GetUndoHistory().GetCount();
    ASSERT_GT(steps, 0);
    for (const char* file : {"missing%2Erobot", "damaged%2Erobot"}) {
        SCOPED_TRACE(file);
        Notices().Clear();
        RunOnModePage(std::string("kiv:EdyLoadRobotDef('") + file + "', true)");
        EXPECT_EQ(g.GetEditRobot(), robot);
        EXPECT_EQ(robot->GetObjectsCount(), 2);
        EXPECT_EQ(robot->GetUndoHistory().GetCount(), steps);
        EXPECT_EQ(Notices().GetReportedCount(), 1);
        EXPECT_NE(Notices().GetLast().find("could not load robot file"), std::string::npos) << Notices().GetLast();
    }
}
// A pick of the rock smoke's start colour (alpha 25): the picker opens, the
// getter it runs as the pick begins tells it the whole colour, a moved channel
// keeps the alpha, and Done closes it.
TEST_F(PageMethodsTest, AColourPickKeepsTheAlphaAndDoneClosesThePicker)
{
    ParticleSystem* rock = mGame->AddDefaultRockParticles();
    ASSERT_NE(rock, nullptr);
    mGame->mParticleSystems.mSystems.SetSelectedIndex(mGame->mParticleSystems.mSystems.IndexOf(rock));
    ASSERT_EQ(rock->GetColor1().mAlpha, 25);
    EditWindow* picker = PageBridge::FirstOfKind(mGame->mEditWindows, EditWindow::kColourPicker);
    // What the particle page's swatch sends, its snippets percent-encoded.
    RunOnModePage("kiv:ColorPickStart('ps_c1', ColorRGBA(100,100,100,255), '', '" +
                  PercentEncodeText("\nlocal o=scene:SPS() if o then kiv:EdyRefreshColorPickerColor( o:GetColor1()) end") +
                  "', '', 'Colour%20at%20start')");
    ASSERT_TRUE(picker->IsVisible());
    const ColorRGBA c = rock->GetColor1();
    const std::string told = "refresh_color('" + std::to_string(c.mRed) + "','" + std::to_string(c.mGreen) + "','" +
                             std::to_string(c.mBlue) + "','25');";
    auto runOnPicker = [&](const std::string& snippet) {
        mPages.mRun.clear();
        mPages.mSnippets[picker] = snippet;
        mGame->RunPageScripts();
    };
    runOnPicker("\nlocal o=scene:SPS() if o then kiv:EdyRefreshColorPickerColor( o:GetColor1()) end");
    EXPECT_EQ(Sent(EditWindow::kColourPicker), told);
    runOnPicker("local o=scene:SPS() if o then o:SetColor1(ColorRGBA(200,100,100,25)) end");
    EXPECT_EQ(rock->GetColor1(), ColorRGBA(200, 100, 100, 25));
    runOnPicker("kiv:HideColorPicker()");
    EXPECT_FALSE(picker->IsVisible());
    EXPECT_EQ(mHost->GetResults().GetCount(), 0) << mHost->GetResults().GetNewest(0)->mResult;
}

namespace {
// Edit mode with every window hidden by F3, the mouse on no window.
class AllHiddenTest : public PageMethodsTest {
protected:
    void SetUp() override
    {
        PageMethodsTest::SetUp();
        mGame->mGameMode = false;
        mHands = std::make_unique<PlayerHands>(*mGame);
        mHands->PointAt(20, 30);
        mHands->Type({SDLK_F3});
        ASSERT_FALSE(mGame->mEditWindows.IsAnyShown());
        ASSERT_TRUE(mGame->mEditWindows.IsAllHidden());
        mPicker = PageBridge::FirstOfKind(mGame->mEditWindows, EditWindow::kColourPicker);
    }
    std::unique_ptr<PlayerHands> mHands;
    EditWindow* mPicker = nullptr;
};
} // namespace

// The picker opened from the help, shown alone after F3 hid the scene page;
// the help closed by F1, the picker's Done leaves no window visible, so the
// next F3 brings back the scene page it hid (and does not hide nothing).
TEST_F(AllHiddenTest, WhenThePickersDoneLeavesNoWindowTheNextF3BringsBackTheHiddenOnes)
{
    KIVGame& g = *mGame;
    mHands->Type({SDLK_F1});
    EditWindow* help = g.mEditWindows.GetWindow(EditWindowManager::kHelpIndex);
    ASSERT_TRUE(help->IsVisible());
    auto runOn = [&](EditWindow* page, const std::string& snippet) {
        mPages.mSnippets[page] = snippet;
        mHands->Frame();
    };
    runOn(help, "kiv:ColorPickStart('c', ColorRGB(1, 2, 3), '', '', '', '')");
    ASSERT_TRUE(mPicker->IsVisible());
    mHands->Type({SDLK_F1});
    ASSERT_FALSE(help->IsVisible());
    runOn(mPicker, "kiv:HideColorPicker()");
    ASSERT_FALSE(g.mEditWindows.IsAnyShown());
    EXPECT_TRUE(g.mEditWindows.IsAllHidden());
    mHands->Type({SDLK_F3});
    EXPECT_TRUE(mMode->IsVisible()) << "F3 brings back the scene page";
    EXPECT_EQ(mHost->GetResults().GetCount(), 0) << mHost->GetResults().GetNewest(0)->mResult;
}

// After F3, the digit 2 shows the terrain page alone, and F11 moves it onto
// the desktop. Its desktop window closed (the window manager's close), and
// with it the colour picker it opened closed by Done, the last window went
// without a mark: the next F3 shows the terrain page all the same, as the
// HUD's hint says, and the one after hides it.
TEST_F(AllHiddenTest, TheLastWindowClosedOnTheDesktopLeavesF3TheEditModesPage)
{
    KIVGame& g = *mGame;
    FakeOwnWindows desktop;
    g.mEditWindows.SetOwnWindowFactory(desktop.Factory());
    EditWindow* terrain = g.mEditWindows.GetWindow(kEditModeTerrain);
    auto runOn = [&](EditWindow* page, const std::string& snippet) {
        mPages.mSnippets[page] = snippet;
        mHands->Frame();
    };
    auto closeOnDesktop = [&] {
        static_cast<FakeWebPage*>(terrain->GetOwnWindow())->mCloseRequest = true;
        mHands->Frame();
    };
    struct Case {
        const char* mWhat;
        std::function<void()> mClose;
    };
    const Case cases[] = {
        {"its desktop window closed", closeOnDesktop},
        {"the picker it opened closed by Done after it",
         [&] {
             runOn(terrain, "kiv:ColorPickStart('c', ColorRGB(1, 2, 3), '', '', '', '')");
             ASSERT_TRUE(mPicker->IsVisible());
             closeOnDesktop();
             ASSERT_TRUE(mPicker->IsVisible());
             runOn(mPicker, "kiv:HideColorPicker()");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        mHands->Type({SDLK_2});
        ASSERT_TRUE(terrain->IsVisible());
        mHands->PointAt(terrain->GetPosition().mX + 100, terrain->GetPosition().mY + 100);
        mHands->Type({SDLK_F11});
        ASSERT_TRUE(terrain->IsInOwnWindow());
        mHands->PointAt(20, 30);
        c.mClose();
        ASSERT_FALSE(g.mEditWindows.IsAnyShown());
        mHands->Type({SDLK_F3});
        EXPECT_TRUE(terrain->IsVisible()) << "F3 brings back the terrain page";
        mHands->Type({SDLK_F3});
        EXPECT_FALSE(g.mEditWindows.IsAnyShown()) << "and the next F3 hides it";
        // The next case starts from the scene's page.
        mHands->Type({SDLK_F12});
        mHands->Type({SDLK_1});
        mHands->Type({SDLK_F3});
    }
    EXPECT_EQ(mHost->GetResults().GetCount(), 0) << mHost->GetResults().GetNewest(0)->mResult;
}

// A script opens the picker while F3 has every window hidden: the picker is
// then the window shown, so the next F3 hides it rather than bringing back
// the pages beside it.
TEST_F(AllHiddenTest, APickerAScriptOpensIsWhatTheNextF3Hides)
{
    ASSERT_TRUE(mHost->RunScriptText("kiv:ColorPickStart('c', ColorRGB(1, 2, 3), '', '', '', '')", true));
    ASSERT_TRUE(mPicker->IsVisible());
    EXPECT_FALSE(mGame->mEditWindows.IsAllHidden());
    mHands->Type({SDLK_F3});
    EXPECT_FALSE(mPicker->IsVisible()) << "F3 hides the picker";
    EXPECT_FALSE(mMode->IsVisible()) << "and brings back no page";
    mHands->Type({SDLK_F3});
    EXPECT_TRUE(mMode->IsVisible()) << "the next F3 brings back what the first hid";
}

#ifdef KIV_RUNTREE_DIR
// The run tree ships the picker's palette: opened on a fresh game, the picker
// shows 144 colours, not an empty table.
TEST_F(PageMethodsTest, ThePickerShowsTheShippedPalette)
{
    const std::string shipped = std::string(KIV_RUNTREE_DIR) + "/Editor/ColorPickerTable.kiv";
    ASSERT_TRUE(std::filesystem::exists(ToOsPath(shipped))) << "the run tree has no palette";
    std::filesystem::create_directories(std::filesystem::path(OsPath(ColorPickerTable::kFileName)).parent_path());
    std::filesystem::copy_file(ToOsPath(shipped), OsPath(ColorPickerTable::kFileName),
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(Bytes(mGame->GetDataPath(ColorPickerTable::kFileName)).size(), 577u);
    RunOnModePage("kiv:GetColorPickerTableColors()");
    const std::string sent = Sent(EditWindow::kColourPicker);
    ASSERT_EQ(sent.rfind("inject_color_table(['0','0','0','255',", 0), 0u) << sent.substr(0, 80);
    ColorPickerTable table;
    ASSERT_TRUE(table.Load(shipped));
    std::set<uint32_t> colours;
    for (int32_t i = 0; i < ColorPickerTable::kEntries; ++i) colours.insert(table.GetEntry(i).Pack());
    EXPECT_GT(colours.size(), 120u) << "a palette of different colours";
    EXPECT_EQ(table.GetEntry(ColorPickerTable::kEntries - 1), ColorRGBA(255, 255, 255, 255));
    EXPECT_EQ(table.GetEntry(ColorPickerTable::kEntries - ColorPickerTable::kSide), ColorRGBA(255, 255, 255, 0));
}

// The robot page's Save asks for a photo only of a robot that reached its
// file: a refused save leaves the library's picture alone and says why, and a
// good one says it saved and takes the refusal off the HUD.
TEST_F(PageMethodsTest, TheRobotPagesSaveTakesAPhotoOnlyOfASavedRobot)
{
    EdyBuilder shipped;
    ASSERT_TRUE(LoadShippedPages(KIV_RUNTREE_DIR, shipped));
    const std::string save = GetShippedSnippet(shipped, kEditModeRobot, "rb_save", "lua on click");
    ASSERT_FALSE(save.empty()) << "the robot page has no Save button";
    KIVGame& g = *mGame;
    ASSERT_NE(g.mEditRobots.AddRobot("", VectorF()), nullptr);
    RobotPhotoRequest& photo = g.mSceneEditor.mPhotoRequest;
    const std::string robots = ToOsPath(g.GetDataPath("Robots"));
    struct Case {
        const char* what;
        const char* name;
        std::function<void()> spoil; // makes the save fail
        const char* told;            // what the refusal says
    };
    const Case cases[] = {
        {"no name", "", [] {}, "Robot not saved: it has no name"},
        {"a file where the robots folder goes", "walker",
         [&] { mFolder.WriteFile("Robots", "not a folder"); }, "could not save robot file Robots/walker.robot"},
        {"a file where the backups folder goes", "walker",
         [&] {
             std::filesystem::create_directories(robots);
             mFolder.WriteFile("Robots\\walker.robot", "the saved robot");
             mFolder.WriteFile("Robots\\backups", "not a folder");
         },
         "could not be kept as a dated backup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(robots);
        photo = RobotPhotoRequest();
        Notices().Clear();
        RunOnModePage(std::string("scene:GetEditRobotDef():SetName('") + c.name + "') scene:GetEditRobotDef():AddObject()");
        c.spoil();
        RunOnModePage(save);
        EXPECT_FALSE(photo.IsPending()) << "a photo of a robot the file does not hold";
        EXPECT_EQ(photo.GetRecorded(), nullptr);
        const std::vector<std::string> shown = Notices().GetShown();
        ASSERT_FALSE(shown.empty());
        EXPECT_NE(shown.back().find(c.told), std::string::npos) << shown.back();

        // Mended, the same button saves: it says so, and the refusal leaves the HUD.
        std::filesystem::remove_all(robots);
        std::filesystem::create_directories(robots);
        RunOnModePage("scene:GetEditRobotDef():SetName('walker')");
        RunOnModePage(save);
        EXPECT_TRUE(IsExistingFile(g.GetDataPath("Robots\\walker.robot")));
        EXPECT_TRUE(photo.IsPending());
        EXPECT_EQ(photo.GetRecorded(), g.GetEditRobot());
        EXPECT_EQ(Notices().GetShown(), std::vector<std::string>{"Robot \"walker\" saved as Robots/walker.robot"});
    }
    EXPECT_EQ(mHost->GetResults().GetCount(), 0) << mHost->GetResults().GetNewest(0)->mResult;
}

// The robot page's four draw switches choose what the robot editor draws
// over the robot being built, each on its own; every particle system of the
// robot shows its emitter marker (direction, speed arrow, and for the one the
// particle page shows, its spread) whatever the switches say.
TEST_F(PageMethodsTest, TheRobotBuilderDrawSwitchesChooseWhatTheRobotEditorDraws)
{
    EdyBuilder shipped;
    ASSERT_TRUE(LoadShippedPages(KIV_RUNTREE_DIR, shipped));
    KIVGame& g = *mGame;
    Write("Robots\\block.png", TestPicture::Filled(40, 20, 200, 120, 40));
    Robot* robot = g.mEditRobots.AddRobot("", VectorF());
    for (const char* name : {"body", "knee"}) {
        robot->AddObject();
        robot->ObjectSetName(name);
        robot->Objects().GetSelected()->mTexture = "Robots\\block.png";
        robot->ObjectSetPosX(name[0] == 'b' ? 0.0f : 40.0f);
    }
    robot->RobotDef::AddJoint();
    robot->JointSetObjAName("body");
    robot->JointSetObjBName("knee");
    robot->AddParticles();
    robot->ParticlesSetLinkObjName("knee");

    PlayerHands hands(g);
    // Edit mode, the robot's mode; the robot editor builds its robot in the next frame.
    for (SDLKey key : {SDLK_F2, SDLK_3}) {
        hands.Tap(key);
        hands.Frame();
    }
    hands.Frame();
    ASSERT_TRUE(g.mEditWindows.GetRobotEditorWindow()->IsVisible());
    ASSERT_EQ(robot->GetParticleSystemCount(), 1);
    EditWindow* robotPage = g.mEditWindows.GetWindow(kEditModeRobot);
    ASSERT_TRUE(robotPage->IsVisible());

    // The colours of every line the game's frame draws.
    Renderer renderer;
    renderer.SetWindowSize(g.mWindowWidth, g.mWindowHeight);
    ScenePass pass(g);
    auto drawnLines = [&] {
        renderer.GetDrawBuffer().Clear();
        renderer.ResetDrawBuffer();
        pass.DrawScene(renderer, false);
        std::set<uint32_t> colours;
        for (const RenderMesh* m : WireMeshes(renderer.GetDrawBuffer(), renderer.GetPools())) {
            // A line list of one colour keeps it in its draw state instead of per point.
            for (uint32_t colour : m->mColors) colours.insert(colour);
            if (m->mColors.Count() == 0) colours.insert(m->mDrawState.mFillColor.Pack());
        }
        return colours;
    };
    const char* const switches[] = {"rb_draw_grid", "rb_draw_objects", "rb_draw_triangles", "rb_draw_joints"};
    // What each switch draws, by colour: the grid's strongest lines, the
    // objects' outlines, the mesh edges inside them, the joints' crosses.
    const std::vector<uint32_t> drawnBy[] = {
        {ColorRGBA(255, 255, 255, 40).Pack()},
        {ColorRGBA(255, 255, 255, 160).Pack(), ColorRGBA(120, 160, 255, 120).Pack()},
        {ColorRGBA(255, 0, 0, 155).Pack(), ColorRGBA(0, 255, 0, 155).Pack()},
        {ColorRGBA(255, 120, 40, 255).Pack()},
    };
    const uint32_t arrow = ColorRGBA(255, 235, 215, 255).Pack();
    const uint32_t selectedArrow = ColorRGBA(255, 155, 55, 255).Pack();
    struct Case {
        const char* name;
        bool on[4];
    };
    const Case cases[] = {
        {"all off", {false, false, false, false}}, {"grid", {true, false, false, false}},
        {"objects", {false, true, false, false}},  {"triangles", {false, false, true, false}},
        {"joints", {false, false, false, true}},   {"all on", {true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The page's checkboxes, as clicked.
        std::string clicks;
        for (int32_t k = 0; k < 4; ++k) {
            const std::string snippet =
                GetShippedSnippet(shipped, kEditModeRobot, switches[k], c.on[k] ? "lua on check" : "lua on uncheck");
            ASSERT_FALSE(snippet.empty()) << "the robot page has no checkbox " << switches[k];
            clicks += snippet + " ";
        }
        mPages.mSnippets[robotPage] = clicks;
        hands.Frame();
        const std::set<uint32_t> lines = drawnLines();
        for (int32_t k = 0; k < 4; ++k) {
            bool drawn = false;
            for (uint32_t colour : drawnBy[k]) drawn |= lines.count(colour) > 0;
            EXPECT_EQ(drawn, c.on[k]) << switches[k];
        }
        EXPECT_EQ(lines.count(arrow), 1u) << "the particle system's marker";
    }
    // The system the particle page shows draws its marker as selected.
    mPages.mSnippets[robotPage] = "kiv:GoEditRobotParticles()";
    hands.Frames(2);
    ASSERT_TRUE(g.mEditWindows.GetRobotEditorWindow()->IsVisible());
    const std::set<uint32_t> lines = drawnLines();
    EXPECT_EQ(lines.count(selectedArrow), 1u);
    EXPECT_EQ(lines.count(arrow), 0u);
    EXPECT_EQ(mHost->GetResults().GetCount(), 0) << mHost->GetResults().GetNewest(0)->mResult;
}

// The scene page keeps where the windows stand in a numbered layout and puts
// them back, through its own buttons' snippets.
TEST_F(PageMethodsTest, TheScenePageKeepsAndLoadsWindowsLayouts)
{
    EdyBuilder shipped;
    ASSERT_TRUE(LoadShippedPages(KIV_RUNTREE_DIR, shipped));
    const std::string keep = GetShippedSnippet(shipped, kEditModeScene, "layout_keep2", "lua on click");
    const std::string load = GetShippedSnippet(shipped, kEditModeScene, "layout_load2", "lua on click");
    ASSERT_FALSE(keep.empty()) << "the scene page has no button that keeps layout 2";
    ASSERT_FALSE(load.empty()) << "the scene page has no button that loads layout 2";

    EditWindow& library = *mGame->mEditWindows.GetWindow(11);
    const VectorI kept = library.GetPosition();
    RunOnModePage(keep);
    EXPECT_TRUE(std::filesystem::exists(OsPath("Editor\\windows_layout_2.kiv")));
    library.Move({40, 30});
    ASSERT_NE(library.GetPosition(), kept);
    RunOnModePage(load);
    EXPECT_EQ(library.GetPosition(), kept);
    EXPECT_EQ(mHost->GetResults().GetCount(), 0) << mHost->GetResults().GetNewest(0)->mResult;
}
#endif

#ifdef KIV_RUNTREE_DIR
// The toy page's Density keeps to the weights the step carries; a value from
// outside them (a script, or the page's snippet sent a raw value) is refused
// with a notice, and the toy keeps its density.
TEST_F(PageMethodsTest, TheToyPagesDensityKeepsToTheWeightsTheStepCarries)
{
    EdyBuilder shipped;
    ASSERT_TRUE(LoadShippedPages(KIV_RUNTREE_DIR, shipped));
    const EdyPage* page = shipped.GetPage(kEditModeObject);
    ASSERT_NE(page, nullptr);
    const EdyControl* density = nullptr;
    for (const auto& control : page->mControls)
        if (!control->mValues.empty() && DecodeJsText(control->mValues[0]) == "toy_density") density = control.get();
    ASSERT_NE(density, nullptr) << "the toy page has no Density field";
    EXPECT_EQ(std::stof(ControlParameter(*density, "min value")), Toy::kMinAreaWeight);
    EXPECT_EQ(std::stof(ControlParameter(*density, "max value")), Toy::kMaxAreaWeight);
    const std::string snippet = ControlParameter(*density, "lua onchange");

    Toy* toy = AddRoundToy(*mGame, 80.0f, VectorF(0, 0));
    ASSERT_NE(toy, nullptr);
    toy->SetName("crate");
    mGame->mToys.SetSelectedIndex(mGame->mToys.IndexOf(toy));
    struct Case {
        const char* sent;
        float density;    // what the toy has afterwards
        const char* says; // in the notice, "" for none
    };
    const Case cases[] = {
        {"50", 50.0f, ""},  {"1e30", 50.0f, "between 0.1 and 100"}, {"-3", 50.0f, "above 0"},
        {"0.1", 0.1f, ""}, {"0.05", 0.1f, "between 0.1 and 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        std::string run = snippet;
        run.replace(run.find("$v"), 2, c.sent);
        const int32_t notices = Notices().GetReportedCount();
        RunOnModePage(run);
        EXPECT_EQ(toy->GetDensity(), c.density);
        EXPECT_EQ(mGame->mToys.GetSelected(), toy);
        if (*c.says == '\0') {
            EXPECT_EQ(Notices().GetReportedCount(), notices);
            continue;
        }
        ASSERT_EQ(Notices().GetReportedCount(), notices + 1);
        EXPECT_EQ(Notices().GetLast().rfind("toy \"crate\": density", 0), 0u) << Notices().GetLast();
        EXPECT_NE(Notices().GetLast().find(c.says), std::string::npos) << Notices().GetLast();
    }
}
#endif
