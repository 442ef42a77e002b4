/*
 * Checks how a Robot takes one step's input frame and how its joint helpers act on joints it was
 * given. ApplyControls reads a fixed-size byte frame, where single bytes mark key events and bytes
 * 24 to 31 hold the aim as two floats, and each call replaces everything the previous frame set.
 * The joint tests hand the robot joints and toys that live on the stack and call ReleaseParts
 * before those go away. GunAim1 is traced over a table of gun and aim angles to pin down the
 * spring angle it writes.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include "physics/joints/Joint.h"
#include "physics/toys/Toy.h"
#include "robots/Robot.h"

using namespace KIV;

TEST(RobotControls, EachStepCopiesTheFramesKeysAimAndShoot)
{
    // Zero-initialised, so only the bytes set below are events.
    uint8_t frame[RobotControls::kFrameBytes] = {};
    frame[0] = 1;      // W went down: Up
    frame[10] = 1;     // D held: Right
    frame[14] = 1;     // space went up: Brake
    frame[20] = 1;     // Down arrow went up: AimDown
    frame[33] = 1;     // left button held: Shoot
    frame[21] = 1;     // padding: never a key
    const float aim[2] = {12.5f, -3.0f};
    // The aim is copied raw as x then y, filling bytes 24 to 31.
    std::memcpy(frame + 24, aim, 8);
    Robot r;
    r.ApplyControls(frame);
    EXPECT_TRUE(r.KeyUp_Downed());
    // The went-down byte alone does not make the key read as held.
    EXPECT_FALSE(r.KeyUp_Down());
    EXPECT_TRUE(r.KeyRight_Down());
    EXPECT_TRUE(r.KeyBrake_Upped());
    EXPECT_TRUE(r.KeyAimDown_Upped());
    EXPECT_TRUE(r.KeyShoot_Down());
    // Likewise the held byte alone does not count as just pressed.
    EXPECT_FALSE(r.KeyShoot_Downed());
    EXPECT_EQ(r.KeyMousePos_Aim(), VectorF(12.5f, -3.0f));
    // The next step's frame replaces all of it.
    uint8_t quiet[RobotControls::kFrameBytes] = {};
    // An all-zero frame clears every flag the first frame set.
    r.ApplyControls(quiet);
    EXPECT_FALSE(r.KeyUp_Downed());
    EXPECT_FALSE(r.KeyRight_Down());
}

namespace {

// The robot is declared after the joints, so it is destroyed before them; the destructor body runs
// before either.
struct Legs {
    Joint hipL, hipR, neck;
    Robot robot;
    Legs()
    {
        hipL.SetName("hipL");
        hipR.SetName("hipR");
        neck.SetName("neck");
        PoseAngle walk;
        walk.mName = FastName("walk");
        walk.mAngle = 0.75f;
        hipL.mPoseAngles.PushBack(walk); // hipR lacks the pose
        // Every joint starts at spring angle 5, so any other value shows a call reached it.
        for (Joint* j : {&hipL, &hipR, &neck}) {
            j->SetAngularSpringAngle(5.0f);
            robot.AddJoint(j);
        }
    }
    // ReleaseParts is called while the joints the robot holds pointers to still exist.
    ~Legs() { robot.ReleaseParts(); }
};

} // namespace

TEST(RobotJointControls, PrefixPicksTheJointsAndMissingPosesMeanZero)
{
    Legs legs;
    // The prefix "hip" matches hipL and hipR but not neck.
    legs.robot.SetAngularSpringAnglesByPose("hip", "walk");
    EXPECT_EQ(legs.hipL.GetAngularSpringAngle(), 0.75f);
    EXPECT_EQ(legs.hipR.GetAngularSpringAngle(), 0.0f) << "a joint without the pose aims at 0";
    EXPECT_EQ(legs.neck.GetAngularSpringAngle(), 5.0f) << "outside the prefix";
    legs.robot.SetAngularSpringPowers("hip", 40.0f);
    legs.robot.SetAngularFrictions("", 2.0f);
    EXPECT_EQ(legs.hipR.GetAngularSpringPower(), 40.0f);
    EXPECT_EQ(legs.neck.GetAngularSpringPower(), 0.0f);
    EXPECT_EQ(legs.neck.GetAngularFriction(), 2.0f) << "the empty prefix picks every joint";
    // MirrorPose negates the stored pose angle, so 0.75 becomes -0.75.
    legs.robot.MirrorPose("hip", "walk");
    EXPECT_EQ(legs.hipL.GetPoseAngle(0), -0.75f);
    legs.robot.FadeAngularSpringAnglesByPose("hip", "walk", 0.5f);
    EXPECT_EQ(legs.hipR.GetAngularSpringAngle(), 0.0f) << "joints without the pose are left alone";
}

TEST(RobotJointControls, GunAimKeepsOutOfTheBandThroughItsBase)
{
    Toy gun, base;
    Joint joint;
    gun.SetName("gun");
    base.SetName("base");
    joint.SetName("mount");
    Robot r;
    r.AddToy(&gun);
    r.AddToy(&base);
    r.AddJoint(&joint);
    // The base sits at the origin with angle 0, away from the gun at (10, 10).
    base.SetPlacement({0, 0}, 0.0f, false);

    // A quarter turn, pi / 2 as a float.
    constexpr float kQuarter = 1.5707964f;
    const struct {
        const char* what;
        float aimAngle; // direction of the aim from the gun, as the gun measures it
        float gunAngle;
        float target;
    } cases[] = {
        {"straight through the base: held at the band's edge", kQuarter, 0.0f, 0.6f},
        {"inside the band from the other side", 2.0f, 1.6707964f, 2.5415926f},
        {"free to turn straight there", 0.3f, 0.0f, 0.3f},
        // Where the short way round crosses the band, a quarter turn the long way; each of the four crossings,
        // and beside each the aim that needs no detour.
        {"gun below a quarter, aim past it: back", 3.5f, 0.2f, 0.2f - kQuarter},
        {"gun below a quarter, aim past three quarters: straight", 5.0f, 0.2f, 5.0f},
        {"gun past three quarters, aim in the second quarter: back", 2.8f, 5.0f, 5.0f - kQuarter},
        {"gun past three quarters, aim past a half: straight", 3.5f, 5.0f, 3.5f},
        {"gun in the second quarter, aim past three quarters: on", 5.0f, 2.8f, 2.8f + kQuarter},
        {"gun in the second quarter, aim below a quarter: on", 0.3f, 2.8f, 2.8f + kQuarter},
        {"gun in the second quarter, aim past a half: straight", 3.5f, 2.8f, 3.5f},
        {"gun in the third quarter, aim below a quarter: on", 0.3f, 4.0f, 4.0f + kQuarter},
        {"gun in the third quarter, aim past three quarters: straight", 5.0f, 4.0f, 5.0f},
        {"gun in the third quarter, aim in the second quarter: straight", 2.8f, 4.0f, 2.8f},
    };
    for (const auto& c : cases) {
        gun.SetPlacement({10, 10}, c.gunAngle, false);
        // The x offset is subtracted, so the angle is mirrored into the gun's measure; aimAngle
        // 0.3 puts the aim about 5 units out at (5.22, 11.48).
        const VectorF aim(10 - std::cos(c.aimAngle) * 5, 10 + std::sin(c.aimAngle) * 5);
        r.GunAim1(aim, "gun", "base", "mount", 7.0f);
        // The first two cases show the band's edges: 0.6, and pi - 0.6 = 2.5415926 on the other
        // side.
        EXPECT_NEAR(joint.GetAngularSpringAngle(), c.target, 1e-5) << c.what;
        EXPECT_EQ(joint.GetAngularSpringPower(), 7.0f);
    }
    // An angle of 9 matches no case, so any write by the next call would show.
    joint.SetAngularSpring(1.0f, 9.0f);
    r.GunAim1({0, 0}, "gun", "nobody", "mount", 7.0f);
    EXPECT_EQ(joint.GetAngularSpringAngle(), 9.0f) << "a missing toy leaves the joint alone";
    // Released before the stack-held toys and joint are destroyed.
    r.ReleaseParts();
}
