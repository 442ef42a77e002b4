// The robot library's page: its listing, the robot it marks, deletes, and a
// robot picked there for editing.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include "base/FileUtils.h"
#include "base/Notices.h"
#include "base/TextFormat.h"
#include "support/PageMethodsFixture.h"

using namespace KIV;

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
    EXPECT_EQ(Notices().GetLast(), "Robot \"b\" deleted: a dated copy of its file is in Robots/backups");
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
