// A robot being built outlives the game that ends with it unsaved: however
// the game is ended (Escape held, Alt+F4, the window closed), the robot is
// kept aside, and the next start brings it back into the robot editor, still
// unsaved; a robot with nothing unsaved leaves nothing behind.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include "base/Notices.h"
#include "game/robot_editor/EditRobotRecovery.h"
#include "robots/Robot.h"
#include "support/BuilderSession.h"
#include "support/QuitPaths.h"

using namespace KIV;

#ifdef KIV_RUNTREE_DIR
namespace {

class EditRobotRecoveryTest : public BuilderSession, public ::testing::WithParamInterface<QuitPath> {
protected:
    static constexpr const char* kKept = "Robots\\backups\\unsaved-edit-robot.robot";

    // The builder's unsaved work: the robot renamed and given notes on the robot page.
    void BuildUnsaved()
    {
        OpenPage(kEditModeRobot);
        Use(kEditModeRobot, "rb_name", "lua onchange", "'walker'");
        Use(kEditModeRobot, "rb_notes", "lua onchange", "'legs first'");
        ASSERT_TRUE(EditRobot()->GetChanged());
    }
    void Quit()
    {
        GetParam().quit(*mGame, *mHands);
        ASSERT_TRUE(mGame->mQuit) << "the game ended";
    }
    // The next start of the game over the same folders.
    void StartAgain()
    {
        mHands.reset();
        MakeGame();
        StartShippedGame();
    }
    // The copy's dated copies, beside it in the robots' backups folder (and
    // none in a backups folder of their own).
    size_t DatedCopies() const
    {
        EXPECT_FALSE(std::filesystem::exists(OsPath("Robots\\backups\\backups")));
        size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(OsPath("Robots\\backups"))) {
            const std::string name = entry.path().filename().string();
            n += name.rfind("unsaved-edit-robot.", 0) == 0 && name != "unsaved-edit-robot.robot";
        }
        return n;
    }
};

} // namespace

TEST_P(EditRobotRecoveryTest, AnUnsavedRobotIsKeptAndTheNextStartBringsItBack)
{
    BuildUnsaved();
    Notices().Clear();
    Quit();
    ASSERT_TRUE(mFolder.Exists(kKept)) << "the robot kept as the game ended";
    EXPECT_NE(Notices().GetLast().find("the next start brings them back"), std::string::npos) << Notices().GetLast();

    Notices().Clear();
    StartAgain();
    Robot* robot = mGame->GetEditRobot();
    ASSERT_NE(robot, nullptr);
    EXPECT_EQ(robot->GetName(), "walker");
    EXPECT_EQ(robot->GetNotes(), "legs first");
    EXPECT_GT(robot->GetToyCount(), 0) << "built in the robot editor";
    EXPECT_TRUE(robot->GetChanged()) << "still unsaved: replacing it asks, and the next end keeps it again";
    EXPECT_NE(Notices().GetLast().find("back in the robot editor"), std::string::npos) << Notices().GetLast();
    EXPECT_FALSE(mFolder.Exists(kKept)) << "offered once";
    EXPECT_EQ(DatedCopies(), 1u) << "the copy itself is kept among the dated backups";
    EXPECT_FALSE(mFolder.Exists("Robots\\walker.robot")) << "nothing saved unasked";
}

TEST_P(EditRobotRecoveryTest, ARobotWithNothingUnsavedLeavesNothingBehind)
{
    ASSERT_FALSE(EditRobot()->GetChanged());
    Quit();
    EXPECT_FALSE(mFolder.Exists(kKept));
    StartAgain();
    EXPECT_EQ(mGame->GetEditRobot()->GetName(), "spider1") << "the shipped robot, as every start";
    EXPECT_FALSE(mGame->GetEditRobot()->GetChanged());
}

// Where the copy cannot be written (the backups folder taken by a file), the
// game still ends, and says the robot could not be kept and why.
TEST_P(EditRobotRecoveryTest, ARobotThatCannotBeKeptIsToldOf)
{
    BuildUnsaved();
    std::filesystem::remove_all(OsPath("Robots\\backups"));
    mFolder.WriteFile("Robots\\backups", "not a folder");
    Notices().Clear();
    Quit();
    EXPECT_FALSE(mFolder.Exists(kKept));
    const std::string told = Notices().GetLast();
    const std::string where = "could not be kept in Robots/backups/unsaved-edit-robot.robot: ";
    ASSERT_NE(told.find(where), std::string::npos) << told;
    EXPECT_GT(told.size(), told.find(where) + where.size() + 5) << "and why: " << told;
}

INSTANTIATE_TEST_SUITE_P(QuitPaths, EditRobotRecoveryTest, AllQuitPaths(), QuitPathName);
#endif
