// The robot page's buttons and fields do to the robot being built what they
// say: "Mirror pose" mirrors the pose, "Scale" keeps to what "Scale by" can
// hold, and a name longer than a robot's name is not cut unseen.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "base/Notices.h"
#include "robots/Robot.h"
#include "support/BuilderSession.h"

using namespace KIV;

#ifdef KIV_RUNTREE_DIR
namespace {

class RobotPageTest : public BuilderSession {
protected:
    void SetUp() override
    {
        BuilderSession::SetUp();
        OpenPage(kEditModeRobot);
    }
    // The angle of every joint in the selected pose.
    std::vector<float> SelectedPoseAngles() const
    {
        std::vector<float> angles;
        const RobotDef& def = *EditRobot();
        for (const JointDef* j : def.Joints()) angles.push_back(j->mPoses[j->mSelectedPose].mAngle);
        return angles;
    }
    // What the page hands the game once Scale is clicked (the page's own side
    // of this is tested on the real page, in the editor views' tests).
    void ScaleAsThePageSends(const std::string& factor)
    {
        mPages.mSnippets[mGame->mEditWindows.GetWindow(kEditModeRobot)] =
            "local d=scene:GetEditRobotDef() if d then d:ScaleRobot(" + factor + ") end";
        mHands->Frame();
    }
};

} // namespace

// "Mirror pose" mirrors the selected pose about the rest line: every joint's
// angle in it turns the other way.
TEST_F(RobotPageTest, MirrorPoseTurnsEveryAngleOfTheSelectedPoseTheOtherWay)
{
    Use(kEditModeRobot, "rb_pose_list", "lua onselect", "1");
    ASSERT_EQ(EditRobot()->GetSelectedPoseIndex(), 1);
    const std::vector<float> before = SelectedPoseAngles();
    bool anyTurned = false;
    for (float a : before) anyTurned |= a != 0.0f;
    ASSERT_TRUE(anyTurned) << "a pose with angles to mirror";

    Use(kEditModeRobot, "rb_pose_mirror", "lua on click");
    const std::vector<float> after = SelectedPoseAngles();
    ASSERT_EQ(after.size(), before.size());
    for (size_t j = 0; j < before.size(); ++j) EXPECT_FLOAT_EQ(after[j], -before[j]) << "joint " << j;
    EXPECT_EQ(EditRobot()->GetUndoCaption(), "mirror selected pose");
}

// "Scale by" holds 0.1 to 10, and Scale takes what it holds as the field
// sends it: the most it can scale by is ten, and a field that holds no number
// scales nothing, records nothing, and says so.
TEST_F(RobotPageTest, ScaleTakesOnlyWhatScaleByCanHold)
{
    Robot& robot = *EditRobot();
    const VectorF scale = robot.Objects()[1]->mScale;
    const struct {
        const char* sent;
        float factor; // 0: nothing scaled
    } cases[] = {
        {"10", 10.0f},   // 1e9 typed
        {"0.1", 0.1f},   // 0.001 typed
        {"0/0", 0.0f},   // "1,5" typed, or nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        const int32_t step = StepIndex();
        const VectorF was = robot.Objects()[1]->mScale;
        Notices().Clear();
        ScaleAsThePageSends(c.sent);
        if (c.factor > 0.0f) {
            EXPECT_FLOAT_EQ(robot.Objects()[1]->mScale.mX, was.mX * c.factor);
            EXPECT_EQ(StepIndex(), step + 1);
        } else {
            EXPECT_EQ(robot.Objects()[1]->mScale, was);
            EXPECT_EQ(StepIndex(), step) << "nothing scaled, nothing to take back";
            EXPECT_NE(Notices().GetLast().find("not scaled"), std::string::npos) << Notices().GetLast();
        }
    }
    EXPECT_FLOAT_EQ(robot.Objects()[1]->mScale.mX, scale.mX);
}

// A robot's name holds 16 characters: a longer one typed into Name is cut
// there, and the builder is told, since the robot is filed under its name; a
// name that fits, to its last character, is taken as it is, untold.
TEST_F(RobotPageTest, ANameLongerThanARobotsNameIsCutAndTheBuilderTold)
{
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"walker for the hills", "walker for the h"},
        {"fifteen letters", "fifteen letters"},
        {"sixteen letters!", "sixteen letters!"},
        {"seventeen letters", "seventeen letter"},
        {"walker", "walker"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Notices().Clear();
        Use(kEditModeRobot, "rb_name", "lua onchange", std::string("'") + c.typed + "'");
        EXPECT_EQ(EditRobot()->GetName(), c.kept);
        const bool cut = std::string(c.typed) != c.kept;
        EXPECT_EQ(Notices().GetReportedCount(), cut ? 1 : 0) << Notices().GetLast();
        if (cut) {
            EXPECT_NE(Notices().GetLast().find(std::string("\"") + c.kept + "\""), std::string::npos) << Notices().GetLast();
        }
    }
    EXPECT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
}
#endif
