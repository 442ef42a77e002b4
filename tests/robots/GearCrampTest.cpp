// A robot's gear cramps in the stepped world: a cramped joint turns its two
// toys as one body; one cramped at its spring's target is free until the
// spring gets there, and then holds.
#include <gtest/gtest.h>
#include "base/MathUtil.h"
#include "base/MemoryStream.h"
#include "physics/joints/Joint.h"
#include "physics/toys/Toy.h"
#include "physics/world/GameSettings.h"
#include "physics/world/Scene.h"
#include "robots/Robot.h"
#include "scenes/JointWorlds.h"
#include "scenes/Scenes.h"
#include "scenes/StepWorlds.h"

using namespace KIV;

namespace {

// Two bars joined end to end in empty space, weightless, the robot's "knee".
class GearCrampTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.SetupGrid(RectF(-1000, -1000, 1000, 1000)));
        mThigh = Scenes::AddBoxToy(mScene, {100.0f, 20.0f}, {-50.0f, 0.0f});
        mShin = Scenes::AddBoxToy(mScene, {100.0f, 20.0f}, {50.0f, 0.0f});
        ASSERT_TRUE(mThigh && mShin);
        Scenes::ApplyStepDefaults(mScene);
        mScene.mGravity = VectorF();
        mKnee = Scenes::JoinToys(mScene, mThigh, mShin, {0.0f, 0.0f});
        ASSERT_NE(mKnee, nullptr);
        mKnee->SetName("knee");
        mRobot.AddToy(mThigh);
        mRobot.AddToy(mShin);
        mRobot.AddJoint(mKnee);
    }
    void TearDown() override { mRobot.ReleaseParts(); }
    float Bend() const { return WrapAngle(mShin->GetOrientation() - mThigh->GetOrientation(), -kPi, kTwoPi); }
    // The two bars spun against each other, and the pair as a whole too, so
    // that it never falls asleep.
    void Kick()
    {
        mThigh->SetAngularVelocity(3.0f);
        mShin->SetAngularVelocity(-1.0f);
    }
    void Step(int32_t steps) { Scenes::StepWorld(mScene, mSettings, steps); }

    Scene mScene;
    GameSettings mSettings;
    Toy* mThigh = nullptr;
    Toy* mShin = nullptr;
    Joint* mKnee = nullptr;
    Robot mRobot;
};

TEST_F(GearCrampTest, ACrampedJointTurnsItsToysAsOneBody)
{
    const struct {
        const char* what;
        bool cramped;
    } cases[] = {{"cramped: the knee holds its bend", true}, {"let go: the bars turn against each other", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mRobot.SetGearCramp("kn", true);
        if (!c.cramped) mRobot.SetGearCramp("kn", false);
        const float before = Bend();
        Kick();
        Step(60);
        if (c.cramped) EXPECT_NEAR(Bend(), before, 0.05f);
        else EXPECT_GT(std::fabs(Bend() - before), 0.5f);
    }
    mRobot.SetGearCramp("hip", true);
    EXPECT_EQ(mKnee->mRobotFlag1, 0) << "only the joints of the prefix";
}

TEST_F(GearCrampTest, CrampedAtTargetTheJointIsFreeUntilItsSpringGetsThere)
{
    mKnee->SetAngularSpring(40.0f, 0.8f);
    mKnee->SetAngularFriction(4.0f);
    mRobot.SetGearCrampWhenSpringsAtTarget("knee", true, 0.05f);
    int32_t steps = 0;
    while (!mKnee->mPoseReached && steps < 2000) {
        Step(1);
        ++steps;
    }
    ASSERT_TRUE(mKnee->mPoseReached) << "the spring never brought the knee to 0.8; it is at " << Bend();
    EXPECT_GT(steps, 5) << "free on the way";
    EXPECT_NEAR(Bend(), 0.8f, 0.06f);
    // Held there: the spring let go and the bars kicked, the bend stays.
    mKnee->SetAngularSpring(0.0f, 0.8f);
    const float held = Bend();
    Kick();
    Step(60);
    EXPECT_NEAR(Bend(), held, 0.05f);

    // Asked again with a new target, the knee lets go and bends on towards it.
    mKnee->SetAngularSpring(40.0f, -0.5f);
    mRobot.SetGearCrampWhenSpringsAtTarget("knee", true, 0.05f);
    EXPECT_FALSE(mKnee->mPoseReached);
    Step(30);
    EXPECT_LT(Bend(), held - 0.3f);
    // Switched off, it never holds.
    mRobot.SetGearCrampWhenSpringsAtTarget("knee", false, 0.05f);
    Step(600);
    EXPECT_FALSE(mKnee->mPoseReached);
}

// The cramp settings travel in the joint's record: a robot read back from a
// file or an undo step is cramped as it was.
TEST_F(GearCrampTest, TheCrampComesBackWithTheJointsRecord)
{
    const struct {
        bool cramp;
        bool atTarget;
        uint8_t locked;
        uint8_t waiting;
    } cases[] = {{false, false, 0, 0}, {true, false, 1, 0}, {false, true, 0, 1}, {true, true, 1, 0}};
    for (const auto& c : cases) {
        mRobot.SetGearCramp("knee", c.cramp);
        mRobot.SetGearCrampWhenSpringsAtTarget("knee", c.atTarget, 0.07f);
        MemoryStream stream;
        ASSERT_TRUE(mKnee->WriteState(stream));
        stream.SetPosition(0);
        Joint read;
        ASSERT_TRUE(read.ReadState(stream));
        Robot::ApplyGearCramp(read);
        EXPECT_EQ(read.mPoseReached, c.locked) << c.cramp << c.atTarget;
        EXPECT_EQ(read.mPoseCheckArmed, c.waiting) << c.cramp << c.atTarget;
        EXPECT_FLOAT_EQ(read.mPoseTolerance, 0.07f);
    }
}

} // namespace
