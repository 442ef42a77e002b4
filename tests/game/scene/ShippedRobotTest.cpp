// The shipped scene's robot, in the game's own step with its scripts: it
// stands, walks under a held control, and steps the same on any number of
// threads.
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <set>
#include "base/WorkTeam.h"
#include "base/MathUtil.h"
#include "game/scene/ShippedScene.h"
#include "physics/joints/Joint.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/toys/Toy.h"
#include "physics/water/Water.h"
#include "script/ScriptHost.h"
#include "script/ScriptTemplates.h"
#include "support/ShippedGameFixture.h"
#include "support/GameFixture.h"
#include "support/PlayerHands.h"

using namespace KIV;

namespace {

class ShippedRobotTest : public ShippedGameFixture {
protected:
    void Step(int32_t steps, bool right, bool fire = false)
    {
        for (int32_t i = 0; i < steps; ++i) {
            InputFrame& f = mGame->mInputFrame;
            f = InputFrame{};
            f.mD.mIsDown = right ? 1 : 0;
            f.mD.mWentDown = right && i == 0 ? 1 : 0;
            f.mFire.mIsDown = fire ? 1 : 0;
            f.mFire.mWentDown = fire && i == 0 ? 1 : 0;
            // Aimed up ahead of the robot.
            const VectorF aim = Spider()->GetToy(0)->GetPosition() + VectorF(1600.0f, -300.0f);
            f.mMouseWorldX = aim.mX;
            f.mMouseWorldY = aim.mY;
            mGame->SimulateStep();
        }
    }
    float BodyX() const { return Spider()->GetToy(0)->GetPosition().mX; }
};

TEST_F(ShippedRobotTest, TheSceneStartsWithTheSpiderAliveAndScripted)
{
    Robot* spider = Spider();
    ASSERT_NE(spider, nullptr);
    EXPECT_EQ(spider->GetName(), "spider1");
    EXPECT_FALSE(spider->IsDead());
    EXPECT_EQ(spider->GetToyCount(), spider->GetObjectsCount());
    EXPECT_EQ(spider->GetJointCount(), int(spider->Joints().Count()));
    EXPECT_TRUE(spider->mScript.mDeclared);
    // Its Build script made the legs stiff.
    EXPECT_GT(spider->GetJointByName("legA1_hip")->GetAngularSpringPower(), 0.0f);
    // The robot editor holds its own copy, in lists of its own.
    ASSERT_NE(mGame->GetEditRobot(), nullptr);
    EXPECT_EQ(mGame->GetEditRobot()->GetName(), "spider1");
    EXPECT_EQ(mGame->mEditToys.Count(), spider->GetToyCount());
    EXPECT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
}

TEST_F(ShippedRobotTest, TheGameOpensOnTheToysTheRobotAndTheRisingDust)
{
    // The window the game opens with, and the full screen of the test display.
    for (const VectorI screen : {VectorI(mGame->mWindowWidth, mGame->mWindowHeight), VectorI(1280, 800)}) {
        SCOPED_TRACE(screen.mX);
        mGame->mCamera.SetScreenSize(screen.mX, screen.mY);
        const RectF view = mGame->mCamera.GetViewRect();
        const auto inView = [&](const VectorF& p, float margin) {
            return p.mX > view.x1 + margin && p.mX < view.x2 - margin && p.mY > view.y1 + margin &&
                   p.mY < view.y2 - margin;
        };
        for (const Toy* toy : Spider()->GetToys()) EXPECT_TRUE(inView(toy->GetPosition(), 60.0f)) << toy->GetName().GetInString();
        const ParticleSystem* rock = nullptr;
        for (const ParticleSystem* system : mGame->mParticleSystems)
            if (system->GetTexture() == "Particles\\rock.png") rock = system;
        ASSERT_NE(rock, nullptr);
        EXPECT_TRUE(inView(rock->GetPosition(), 60.0f));
        int32_t toys = 0, toysInView = 0;
        for (const Toy* toy : mGame->GetToys()) {
            if (toy->mOwningRobot) continue;
            ++toys;
            toysInView += inView(toy->GetPosition(), 0.0f) ? 1 : 0;
        }
        EXPECT_EQ(toysInView, toys) << "the default toys start in sight";
    }
    // A second later the dust is rising there, most of it in sight.
    Step(210, false);
    const RectF view = mGame->mCamera.GetViewRect();
    for (const ParticleSystem* system : mGame->mParticleSystems) {
        if (system->GetTexture() != "Particles\\rock.png") continue;
        int32_t seen = 0, risen = 0;
        for (int32_t slot = system->GetMovingHead(); slot >= 0; slot = system->GetLink(slot).mNext) {
            const VectorF p = system->mPositions[slot];
            seen += p.mX > view.x1 && p.mX < view.x2 && p.mY > view.y1 && p.mY < view.y2 ? 1 : 0;
            risen += p.mY < system->GetPosition().mY - 10.0f ? 1 : 0;  // the world's y grows downward
        }
        EXPECT_GT(seen, 20);
        EXPECT_GT(seen, system->GetMovingCount() / 2);
        EXPECT_GT(risen, system->GetMovingCount() / 2) << "the dust drifts up from where it starts";
    }
}

TEST_F(ShippedRobotTest, TheFireControlShootsFromTheGunAtOnceAndThenTenTimesASecond)
{
    Robot* spider = Spider();
    ParticleSystem* gun = spider->GetParticlesByName("gunfire");
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(spider->GetToyByName("gun")->mParticleSystems.IndexOf(gun), 0);
    EXPECT_GE(mGame->mParticleSystems.IndexOf(gun), 0);
    Step(200, false);
    EXPECT_EQ(gun->GetParticleCount(), 0) << "the gun is quiet until fired";
    // The Update script runs after the physics: the shot leaves in the next step.
    Step(1, false, true);
    EXPECT_EQ(gun->GetParticleCount(), 0);
    mGame->mInputFrame.mFire.mWentDown = 0;
    mGame->SimulateStep();
    ASSERT_EQ(gun->GetParticleCount(), 1);
    const int32_t shot = gun->GetMovingHead();
    const Toy& barrel = *spider->GetToyByName("gun");
    EXPECT_LT(VectorF::GetDistance(gun->mPositions[shot], barrel.LocalToWorld({-26.0f, 0.0f})), 20.0f);
    // The aim is up ahead: the shot flies that way.
    EXPECT_GT(gun->mVelocities[shot].mX, 500.0f);
    EXPECT_LT(gun->mVelocities[shot].mY, 0.0f);
    // Held: the next shots follow 21 steps apart, and none in between.
    struct Hold {
        int32_t steps;
        int32_t shots;
    };
    int32_t held = 2;
    for (const Hold h : {Hold{20, 1}, Hold{1, 2}, Hold{20, 2}, Hold{1, 3}}) {
        for (int32_t i = 0; i < h.steps; ++i) mGame->SimulateStep();
        held += h.steps;
        EXPECT_EQ(gun->GetParticleCount(), h.shots) << "after " << held << " steps held";
    }
    // Let go: no more shots.
    Step(30, false);
    EXPECT_LE(gun->GetParticleCount(), 3);
    EXPECT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
}

TEST_F(ShippedRobotTest, ShotsFallUnderTheScenesGravityAndAreGoneOnceTheyLand)
{
    // The robot file was written outside any scene: its gun's record says the scene has no gravity.
    ParticleSystem* gun = Spider()->GetParticlesByName("gunfire");
    ASSERT_NE(gun, nullptr);
    ASSERT_GT(mGame->mGravity.mY, 0.0f);
    EXPECT_EQ(gun->mSceneGravity, mGame->mGravity);
    Step(200, false);
    Step(45, false, true);
    ASSERT_GE(gun->GetParticleCount(), 2);
    const int32_t shot = gun->GetMovingHead();
    const float rising = gun->mVelocities[shot].mY;
    Step(20, false);
    EXPECT_GT(gun->mVelocities[shot].mY, rising + 20.0f * mGame->mStepLength * mGame->mGravity.mY * 0.8f)
        << "a shot bends down as it flies";
    // Ten seconds later every shot has come down and ended on the ground.
    Step(2100, false);
    EXPECT_EQ(gun->GetParticleCount(), 0);
    // The robot editor's copy keeps the scene's gravity too.
    Robot* edited = mGame->GetEditRobot();
    ASSERT_NE(edited, nullptr);
    ASSERT_NE(edited->GetParticlesByName("gunfire"), nullptr);
    EXPECT_EQ(edited->GetParticlesByName("gunfire")->mSceneGravity, mGame->mGravity);
}

TEST_F(ShippedRobotTest, ARemovedRobotTakesItsEmittersAlong)
{
    Robot* spider = Spider();
    const int32_t systems = mGame->mParticleSystems.Count();
    ASSERT_EQ(spider->GetParticleSystemCount(), 1);
    ASSERT_TRUE(mGame->mRobots.RemoveRobot(spider));
    EXPECT_EQ(mGame->mParticleSystems.Count(), systems - 1);
    for (ParticleSystem* system : mGame->mParticleSystems) EXPECT_EQ(system->GetRobotLinked(), nullptr);
    // A reset builds the robot again, with one emitter.
    mGame->ResetLevel(false);
    ASSERT_NE(Spider(), nullptr);
    EXPECT_EQ(Spider()->GetParticleSystemCount(), 1);
    Step(50, false);
}

TEST_F(ShippedRobotTest, ItStandsStillWithoutAKeyWhereverItAims)
{
    // Joint friction too strong for the light leg pieces overshoots each step
    // and shakes the legs: the robot then shuffles along on its own.
    struct Case {
        const char* what;
        int32_t walkFirst;  // steps of walking right before the keys are let go
        VectorF aim;        // relative to the body
    };
    const Case cases[] = {
        {"aiming ahead", 0, {1000.0f, 0.0f}},
        {"aiming up behind", 0, {-600.0f, -800.0f}},
        {"after a walk, aiming far up ahead", 420, {1600.0f, -400.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mGame->ResetLevel(false);
        const auto step = [&](int32_t steps, bool right) {
            for (int32_t i = 0; i < steps; ++i) {
                InputFrame& f = mGame->mInputFrame;
                f = InputFrame{};
                f.mD.mIsDown = right ? 1 : 0;
                f.mD.mWentDown = right && i == 0 ? 1 : 0;
                const VectorF aim = Spider()->GetToy(0)->GetPosition() + c.aim;
                f.mMouseWorldX = aim.mX;
                f.mMouseWorldY = aim.mY;
                mGame->SimulateStep();
            }
        };
        step(c.walkFirst, true);
        step(600, false);  // it settles on its feet
        const VectorF before = Spider()->GetToy(0)->GetPosition();
        step(1680, false);
        const VectorF after = Spider()->GetToy(0)->GetPosition();
        // The ground is not quite level everywhere: a little sliding is the slope's.
        EXPECT_LT(VectorF::GetDistance(before, after), 20.0f)
            << "from " << before.mX << "," << before.mY << " to " << after.mX << "," << after.mY;
    }
    EXPECT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
}

TEST_F(ShippedRobotTest, ItWalksRightWhileRightIsHeld)
{
    Step(600, false);
    const float standing = BodyX();
    const float standingY = Spider()->GetToy(0)->GetPosition().mY;
    Step(1260, true);
    std::printf("spider: stood at %.1f,%.1f, after walking at %.1f,%.1f\n", standing, standingY, BodyX(),
                Spider()->GetToy(0)->GetPosition().mY);
    // Six seconds of walking carry it several body lengths.
    EXPECT_GT(BodyX(), standing + 600.0f);
    // Upright: it walked on its legs, not rolled.
    EXPECT_LT(std::fabs(WrapAngle(Spider()->GetToy(0)->GetOrientation(), -kPi, kTwoPi)), 0.6f);
    EXPECT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
}

// D and A held on the keyboard carry the robot about as far each way in the same number of steps,
// on the level ground right of the pond, upright, with the gun pointing either way.
TEST_F(ShippedRobotTest, ItWalksLeftAboutAsFarAsRightInTheSameSteps)
{
    constexpr int32_t kWalkSteps = 4200;  // twenty seconds
    for (const float pointer : {0.1f, 0.9f}) {
        SCOPED_TRACE(testing::Message() << "the pointer at " << pointer << " of the window's width");
        mGame->ResetLevel(false);
        PlayerHands hands(*mGame);
        hands.PointAt(int32_t(pointer * float(mGame->mWindowWidth)), mGame->mWindowHeight / 4);
        hands.RunSteps(600);  // it settles on its feet
        const auto walk = [&](SDLKey key) {
            const VectorF from = Spider()->GetToy(0)->GetPosition();
            const int32_t start = mGame->mFrameIndex;
            hands.KeyDown(key);
            hands.RunSteps(kWalkSteps);
            hands.KeyUp(key);
            const int32_t steps = mGame->mFrameIndex - start;
            hands.Frame();
            const VectorF to = Spider()->GetToy(0)->GetPosition();
            EXPECT_LT(std::fabs(WrapAngle(Spider()->GetToy(0)->GetOrientation(), -kPi, kTwoPi)), 0.6f)
                << "upright: it walked on its legs, not rolled";
            EXPECT_LT(std::fabs(to.mY - from.mY), 150.0f) << "on the ground, not fallen through it";
            // Per step: a frame runs whole steps, a few more than asked in all.
            return (to.mX - from.mX) * float(kWalkSteps) / float(steps);
        };
        const float right = walk(SDLK_d);
        hands.RunSteps(300);
        const float left = -walk(SDLK_a);
        std::printf("spider: in %d steps, %.1f right and %.1f left\n", kWalkSteps, right, left);
        EXPECT_GT(right, 1500.0f);
        EXPECT_GT(left, 0.6f * right);
    }
    EXPECT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
}

TEST_F(ShippedRobotTest, WalkingOnToTheEndOfTheWorldItStopsAtTheMoundThere)
{
    // The mounds at the ends leave the pond its water.
    ASSERT_EQ(mGame->mWaters.Count(), 1);
    EXPECT_FALSE(mGame->mWaters[0]->IsEmpty()) << mGame->mWaters[0]->GetFailure();
    Step(600, false);
    const float standingY = Spider()->GetToy(0)->GetPosition().mY;
    // A minute of D: more than the way to the end of the world takes.
    Step(60 * 210, true);
    const VectorF body = Spider()->GetToy(0)->GetPosition();
    std::printf("spider: after a minute of walking right at %.1f,%.1f\n", body.mX, body.mY);
    EXPECT_GT(body.mX, ShippedScene::kWorldEndMound.mX - 1400.0f) << "it walked all the way";
    EXPECT_LT(body.mX, ShippedScene::kWorldEndMound.mX - 300.0f) << "it stopped at the mound's foot";
    EXPECT_LT(std::fabs(body.mY - standingY), 200.0f) << "on the ground, not fallen through it";
    EXPECT_FALSE(Spider()->IsDead());
}

TEST_F(ShippedRobotTest, TheCurrentRobotHearsAKeyGoingDownInThatStepOnlyAndNothingOnceDead)
{
    Step(1, true);  // Right went down in this step and is held
    EXPECT_TRUE(Spider()->KeyRight_Downed());
    EXPECT_TRUE(Spider()->KeyRight_Down());
    EXPECT_FLOAT_EQ(Spider()->KeyMousePos_Aim().mX, mGame->mInputFrame.mMouseWorldX);
    EXPECT_FLOAT_EQ(Spider()->KeyMousePos_Aim().mY, mGame->mInputFrame.mMouseWorldY);
    mGame->mInputFrame.mD.mWentDown = 0;
    mGame->SimulateStep();  // still held
    EXPECT_FALSE(Spider()->KeyRight_Downed());
    EXPECT_TRUE(Spider()->KeyRight_Down());
    Spider()->SetDead();
    Step(1, false);
    EXPECT_TRUE(Spider()->KeyRight_Down()) << "a dead robot keeps its last controls";
}

TEST_F(ShippedRobotTest, AFadeReachesThePoseAnglesOfItsJoints)
{
    Robot* spider = Spider();
    spider->FadeAngularSpringAnglesByPose("legA", "walk2", 0.1f);
    Step(30, false);  // 0.1 s is 21 steps
    for (const char* name : {"legA1_hip", "legA1_knee", "legA2_hip", "legA2_knee"}) {
        const JointDef* entry = spider->FindJointByName(FastName(name));
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_NEAR(spider->GetJointByName(name)->mSpringAngle, RobotDef::FindPoseEntry(*entry, FastName("walk2"))->mAngle,
                    1e-5f)
            << name;
    }
    // The other group was not asked.
    const JointDef* other = spider->FindJointByName(FastName("legB1_hip"));
    EXPECT_FLOAT_EQ(spider->GetJointByName("legB1_hip")->mSpringAngle, other->mAngle);
}

TEST_F(ShippedRobotTest, ARobotAScriptStillHoldsAfterAResetIsGoneForIt)
{
    const std::string object = Spider()->mScript.mObjectName;
    ASSERT_TRUE(mHost.RunScriptText("held = " + object + "; return held:GetToyCount()", true));
    std::string count;
    mHost.PopScriptString(count);
    EXPECT_EQ(count, std::to_string(Spider()->GetToyCount()));
    mGame->ResetLevel(false);
    // Its entry went with it; the value the script kept names nothing now.
    ASSERT_TRUE(mHost.RunScriptText("return " + object + " == nil and 'gone' or 'kept'", true));
    std::string gone;
    mHost.PopScriptString(gone);
    EXPECT_EQ(gone, "gone");
    EXPECT_FALSE(mHost.RunScriptText("return held:GetToyCount()", true));
    mHost.ClearScriptStack();
    // The new robot of the reset is scripted afresh.
    EXPECT_TRUE(Spider()->mScript.mDeclared);
    EXPECT_NE(Spider()->mScript.mObjectName, object);
}

// Played as the player plays it: the pointer and the button through the
// window system's events. The gun fires where the pointer is, left or right
// of the robot, and the camera keeps the robot in sight, leaning the way the
// player points.
TEST_F(ShippedRobotTest, TheGunFiresWhereThePlayerPointsAndTheCameraLeansThatWay)
{
    struct Case {
        const char* what;
        float pointerX;  // of the window's width
        float pointerY;  // of its height
        bool left;
    };
    const Case cases[] = {
        {"left of the robot", 0.1f, 0.5f, true},
        {"right of the robot", 0.9f, 0.5f, false},
        {"up to the left", 0.15f, 0.1f, true},
        {"up to the right", 0.85f, 0.1f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mGame->ResetLevel(false);
        PlayerHands hands(*mGame);
        hands.PointAt(int32_t(c.pointerX * float(mGame->mWindowWidth)), int32_t(c.pointerY * float(mGame->mWindowHeight)));
        hands.Frames(100);  // the camera settles, and the gun turns to the pointer
        const VectorF robot = Spider()->GetPosition();
        EXPECT_EQ(robot, Spider()->GetToy(0)->GetPosition());
        EXPECT_EQ(c.left, mGame->mMouseWorld.mX < robot.mX) << "the pointer is where the player sees it";
        EXPECT_EQ(Spider()->KeyMousePos_Aim(), mGame->mMouseWorld) << "the robot aims at the pointer";
        const VectorF lean = robot + (mGame->mMouseWorld - robot) * KIVGame::kCameraLeanToMouse;
        EXPECT_NEAR(mGame->mCamera.mTargetPosition.mX, lean.mX, 1.0f);
        EXPECT_NEAR(mGame->mCamera.mTargetPosition.mY, lean.mY, 1.0f);
        EXPECT_EQ(c.left, mGame->mCamera.mPosition.mX < robot.mX);

        ParticleSystem* gun = Spider()->GetParticlesByName("gunfire");
        ASSERT_NE(gun, nullptr);
        hands.Button(true);
        for (int32_t i = 0; i < 10 && gun->GetParticleCount() == 0; ++i) hands.Frame();
        hands.Button(false);
        ASSERT_EQ(gun->GetParticleCount(), 1);
        const VectorF velocity = gun->mVelocities[gun->GetMovingHead()];
        EXPECT_EQ(c.left, velocity.mX < 0.0f) << velocity.mX << "," << velocity.mY;
        EXPECT_GT(std::fabs(velocity.mX), 300.0f);
    }
    EXPECT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
}

TEST_F(ShippedRobotTest, AfterThreeSecondsOfWalkingTheRobotIsStillInView)
{
    PlayerHands hands(*mGame);
    hands.PointAt(mGame->mWindowWidth / 2, mGame->mWindowHeight / 2);
    hands.Frames(50);
    const VectorF start = Spider()->GetPosition();
    hands.KeyDown(SDLK_d);
    hands.Frames(150);  // three seconds of 20 ms frames
    hands.KeyUp(SDLK_d);
    hands.Frame();
    EXPECT_GT(Spider()->GetPosition().mX, start.mX + 200.0f) << "it walked";
    mGame->mCamera.SetScreenSize(mGame->mWindowWidth, mGame->mWindowHeight);
    const RectF view = mGame->mCamera.GetViewRect();
    const float margin = 0.2f * (view.x2 - view.x1);
    for (const Toy* toy : Spider()->GetToys()) {
        const VectorF p = toy->GetPosition();
        EXPECT_TRUE(p.mX > view.x1 + margin && p.mX < view.x2 - margin && p.mY > view.y1 && p.mY < view.y2)
            << toy->GetName().GetInString() << " at " << p.mX << "," << p.mY;
    }
}

// A replay shows what the player saw: every frame ends with the camera
// written into the input frame, and a replay's camera follows the recorded
// one, whatever the pointer does now.
TEST_F(ShippedRobotTest, AReplayFollowsTheRecordedCamera)
{
    PlayerHands hands(*mGame);
    hands.Tap(SDLK_F9);  // a level reset starts a new recording
    hands.PointAt(mGame->mWindowWidth / 10, mGame->mWindowHeight / 2);
    hands.Frames(60);
    ASSERT_TRUE(mGame->mRecording);
    std::set<std::pair<float, float>> recorded;
    for (int32_t i = 0; i < mGame->mRecordedFrames.Count(); ++i) {
        const InputFrame& f = mGame->mRecordedFrames[i];
        recorded.insert({f.mCameraX, f.mCameraY});
        EXPECT_EQ(f.mCameraZoom, mGame->mCamera.mZoom);
    }
    EXPECT_GT(recorded.size(), 20u) << "the camera moved, and each frame's camera was written";
    hands.Tap(SDLK_F10);
    hands.Frame();
    ASSERT_TRUE(mGame->mReplaying);
    hands.PointAt(mGame->mWindowWidth * 9 / 10, mGame->mWindowHeight / 2);
    for (int32_t i = 0; i < 50; ++i) {
        hands.Frame();
        const std::pair<float, float> camera(mGame->mCamera.mPosition.mX, mGame->mCamera.mPosition.mY);
        EXPECT_EQ(recorded.count(camera), 1u) << "frame " << i << ": camera at " << camera.first << "," << camera.second;
    }
    EXPECT_LT(mGame->mCamera.mPosition.mX, Spider()->GetPosition().mX - 200.0f)
        << "it looks left as the player did, not right where the pointer is now";
}

} // namespace
