// The shipped robot's gun fired at a toy as a player fires it: the mouse
// moved onto the toy and the left button held, through the input devices,
// the game's sampling of the controls and its steps.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include "base/InputDevices.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/toys/Toy.h"
#include "render/Texture.h"
#include "robots/Robot.h"
#include "support/MouseEvents.h"
#include "support/ShippedGameFixture.h"

using namespace KIV;

namespace {

class ShippedGunEffectsTest : public ShippedGameFixture {
protected:
    void SetUp() override
    {
        ShippedGameFixture::SetUp();
        mGame->mWindowWidth = 1024;
        mGame->mWindowHeight = 576;
        mGame->mCamera.SetScreenSize(1024, 576);
        mGame->UpdateCamera();
    }
    // One frame of the game's handler with the events that came in and the steps due.
    void Frame(std::initializer_list<InputEvent> events, uint32_t steps = 7)
    {
        for (const InputEvent& e : events) mGame->mInput.HandleEvent(e);
        mGame->mTiming.mStepsDue = steps;
        mGame->HandleFrame();
        mGame->mInput.EndFrame();
    }
    // Where a world point of the plane of play shows in the window.
    VectorI OnScreen(const VectorF& world) const
    {
        const VectorF v = mGame->mLayers.WorldToView(0, world);
        return VectorI(static_cast<int32_t>(v.mX * 1024.0f), static_cast<int32_t>(v.mY * 576.0f));
    }
    int32_t EffectSystems() const
    {
        int32_t n = 0;
        for (const ParticleSystem* s : mGame->mParticleSystems) n += s->GetDeleteWhenEmpty() ? 1 : 0;
        return n;
    }
};

// Two seconds of fire at a toy in front of the robot: the shots go through
// it, each leaving an entry and an exit hole in its picture with their bursts;
// the bursts fade and leave the scene within a few seconds of the last shot,
// the holes stay.
TEST_F(ShippedGunEffectsTest, ShotsPierceAToyLeavingHolesThatStayAndBurstsThatEnd)
{
    Robot* spider = mGame->mRobots.GetCurrentRobot();
    ASSERT_NE(spider, nullptr);
    const VectorF body = spider->GetToy(0)->GetPosition();
    Toy* target = mGame->AddToy("Toys\\new\\NewToys_03.png", body + VectorF(380.0f, -60.0f), 0.0f, 0.45f, "target");
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(target->HasDecalPixels());
    for (int32_t i = 0; i < 30; ++i) Frame({});  // the toy lands, the robot settles
    const Array<uint32_t> unhurt = target->mMainTexture->mKeptPixels;
    EXPECT_EQ(EffectSystems(), 0);

    // The game aims at a fixed spot until the mouse has moved a few times.
    for (int32_t i = 0; i < 6; ++i) {
        const VectorI at = OnScreen(target->GetPosition());
        Frame({MouseMotionEvent(at.mX + i, at.mY)});
    }
    EXPECT_LT(VectorF::GetDistance(mGame->mMouseWorld, target->GetPosition()), 20.0f);
    Frame({MouseButtonEvent(true)});
    int32_t most = 0, entryBursts = 0, exitBursts = 0;
    for (int32_t frame = 0; frame < 60; ++frame) {  // two seconds held: about twenty shots
        Frame({});
        most = std::max(most, EffectSystems());
        for (const ParticleSystem* s : mGame->mParticleSystems) {
            entryBursts += s->GetName() == "sparks" && s->GetParticleCount() > 0 ? 1 : 0;
            exitBursts += s->GetName() == "splinters" && s->GetParticleCount() > 0 ? 1 : 0;
        }
    }
    Frame({MouseButtonEvent(false)});
    EXPECT_GT(most, 10);
    EXPECT_GT(entryBursts, 0) << "no entry hole";
    EXPECT_GT(exitBursts, 0) << "no exit hole: the shots did not go through";

    int32_t frames = 0;
    while (EffectSystems() > 0 && frames < 200) {
        Frame({});
        ++frames;
    }
    std::printf("bursts alive at most %d; the last gone %.2f s after the fire stopped\n", most, frames * 7 / 210.0);
    EXPECT_EQ(EffectSystems(), 0);
    EXPECT_LE(frames, 90) << "the bursts outlived three seconds";

    int32_t holed = 0;
    const Array<uint32_t>& now = target->mMainTexture->mKeptPixels;
    ASSERT_EQ(now.Count(), unhurt.Count());
    for (int32_t i = 0; i < now.Count(); ++i) holed += now[i] != unhurt[i] ? 1 : 0;
    EXPECT_GT(holed, 200) << "the holes are painted into the toy's picture and stay there";
    EXPECT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
}

} // namespace
