// Breaking in the world the game starts with: the default toys' pictures throw
// shards when a toy breaks or a material dents it, and the shipped spider
// comes apart at a broken joint and goes on running its script, and resets.
#include <gtest/gtest.h>
#include "physics/joints/Joint.h"
#include "physics/materials/Material.h"
#include "physics/materials/MaterialEffects.h"
#include "physics/particles/ParticleSystem.h"
#include "render/Texture.h"
#include "support/ShippedGameFixture.h"

using namespace KIV;

namespace {

class ShippedBreakingTest : public ShippedGameFixture {
protected:
    ParticleSystem* ShardsOf(const Toy& toy) const
    {
        Scene* scene = mGame.get();
        return toy.mMainTexture ? static_cast<ParticleSystem*>(toy.mMainTexture->mShardSystems.Get(scene)) : nullptr;
    }
    Toy* DefaultToy(const char* name) const
    {
        for (Toy* toy : mGame->mToys)
            if (!toy->mOwningRobot && toy->GetName().GetInString() == name) return toy;
        return nullptr;
    }
    void Steps(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i) mGame->SimulateStep();
    }
    // Every robot names only parts that are in the scene and name it back.
    void ExpectRobotsHoldLiveParts() const
    {
        for (const Robot* robot : mGame->mRobots.GetRobots()) {
            for (Toy* t : robot->GetToys()) {
                EXPECT_GE(mGame->mToys.IndexOf(t), 0);
                EXPECT_EQ(t->mOwningRobot, robot);
            }
            for (Joint* j : robot->GetJoints()) {
                EXPECT_GE(mGame->mJoints.mJoints.IndexOf(j), 0);
                EXPECT_EQ(j->mRobot, robot);
            }
            for (ParticleSystem* p : robot->GetParticleSystems()) EXPECT_EQ(p->GetRobotLinked(), robot);
        }
    }
};

} // namespace

TEST_F(ShippedBreakingTest, AHitToyBreaksIntoPiecesAndItsPictureThrowsShards)
{
    // Every toy's picture, the robot's too, has its shard system from the start.
    for (const Toy* toy : mGame->mToys) {
        const ParticleSystem* shards = ShardsOf(*toy);
        ASSERT_NE(shards, nullptr) << toy->GetName().GetInString();
        EXPECT_TRUE(shards->GetShardSystem());
        EXPECT_EQ(shards->GetParticleCount(), 0);
    }
    Steps(100);  // the toys are falling
    Toy* toy = DefaultToy("toy3");
    ASSERT_NE(toy, nullptr);
    ParticleSystem* shards = ShardsOf(*toy);
    const Texture* picture = toy->mMainTexture;
    toy->SetHitByPosition(0, VectorF(), false);
    mGame->BreakPass();
    // Its pieces share its picture (and its name): the toy made more than two
    // of them (the pieces of pieces may sit where it was freed). The step's
    // debris pass then takes the crumbs, which throw their last shards.
    int32_t pieces = 0;
    for (const Toy* t : mGame->mToys) pieces += t->mMainTexture == picture ? 1 : 0;
    EXPECT_GT(pieces, 2) << "the default toys break into a few pieces at once";
    mGame->SimulateStep();
    ASSERT_GT(shards->GetParticleCount(), 0);
    const int32_t first = shards->GetMovingHead();
    ASSERT_GE(first, 0);
    const VectorF from = shards->mPositions[first];
    Steps(20);
    ASSERT_GT(shards->GetMovingCount(), 0);
    EXPECT_NE(shards->mPositions[shards->GetMovingHead()], from) << "the shards fly";

    // A shipped material's dent finds the shard system of the dented toy's picture.
    Toy* dented = DefaultToy("toy5");
    ASSERT_NE(dented, nullptr);
    const Material* material = GetToyMaterial(*mGame, dented);
    ASSERT_NE(material, nullptr);
    ASSERT_GE(material->mDent.mShardsCount.mMinValue, 1) << "the shipped dents throw shards";
    ParticleSystem* dentShards = ShardsOf(*dented);
    const int32_t before = dentShards->GetParticleCount();
    DoDentEffect(*mGame, dented, 0.5f, dented->mPosition.mX, dented->mPosition.mY, 900.0f, 0.0f);
    EXPECT_GE(dentShards->GetParticleCount(), before + material->mDent.mShardsCount.mMinValue);
    EXPECT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
}

// A joint of the spider that breaks (here a script has made it give at any
// load) parts the robot: the leg beyond it becomes a robot of its own, dead.
// The spider's Update script walks its joints every step, and the next reset
// deletes its parts: neither may meet the freed joint.
TEST_F(ShippedBreakingTest, ABrokenRobotJointLeavesTheRobotWhoseScriptAndResetRunOn)
{
    Robot* spider = Spider();
    ASSERT_NE(spider, nullptr);
    const int32_t joints = spider->GetJointCount();
    const int32_t toys = spider->GetToyCount();
    Joint* hip = spider->GetJointByName("legB2_hip");
    ASSERT_NE(hip, nullptr);
    hip->SetBreakJointMinForce(-1.0f);
    mGame->SimulateStep();
    EXPECT_EQ(spider->GetJointByName("legB2_hip"), nullptr);
    EXPECT_EQ(spider->GetJointCount(), joints - 2) << "the hip and the knee beyond it";
    EXPECT_EQ(spider->GetToyCount(), toys - 2);
    ASSERT_EQ(mGame->mRobots.GetCount(), 2);
    const Robot* leg = mGame->mRobots.Get(1);
    EXPECT_TRUE(leg->IsDead());
    ASSERT_EQ(leg->GetToyCount(), 2);
    EXPECT_NE(leg->GetToyByName("legB2t"), nullptr);
    EXPECT_NE(leg->GetToyByName("legB2s"), nullptr);
    EXPECT_FALSE(spider->IsDead()) << "the spider keeps its body";
    EXPECT_EQ(mGame->mRobots.GetCurrentRobot(), spider);
    ExpectRobotsHoldLiveParts();

    Steps(200);  // its script aims the gun and poses the legs by name
    ExpectRobotsHoldLiveParts();
    mGame->ResetLevel(false);
    ASSERT_EQ(mGame->mRobots.GetCount(), 1);
    EXPECT_EQ(Spider()->GetJointCount(), joints);
    EXPECT_FALSE(Spider()->IsDead());
    Steps(20);
    EXPECT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
}

// The gun itself breaks: the piece still joined to the spider stays, what is
// not leaves for the world, and the gun's emitter rides the piece that holds
// its muzzle, in whichever of the two it is.
TEST_F(ShippedBreakingTest, ABrokenGunIsSharedBetweenTheSpiderAndTheWorld)
{
    Robot* spider = Spider();
    Toy* gun = spider->GetToyByName("gun");
    ParticleSystem* fire = spider->GetParticlesByName("gunfire");
    ASSERT_TRUE(gun && fire);
    const VectorF muzzle = fire->GetLinkedPosition();
    gun->SetBreakToyToMoreParts(0);
    gun->SetHitByPosition(0, VectorF(), false);
    mGame->SimulateStep();
    ASSERT_EQ(mGame->mToys.IndexOf(gun), -1);
    ExpectRobotsHoldLiveParts();
    Toy* holder = fire->mLinkedToy;
    ASSERT_NE(holder, nullptr);
    EXPECT_GE(mGame->mToys.IndexOf(holder), 0);
    EXPECT_EQ(fire->GetRobotLinked(), holder->mOwningRobot);
    EXPECT_LT(VectorF::GetDistance(fire->GetLinkedPosition(), muzzle), 5.0f) << "one step on, about where it was";
    // The piece on the gun's joint is the spider's gun now.
    Joint* mount = nullptr;
    for (Joint* j : mGame->mJoints.mJoints)
        if (j->GetName().GetInString() == "gun") mount = j;
    ASSERT_NE(mount, nullptr);
    EXPECT_EQ(mount->mRobot, spider);
    EXPECT_EQ(mount->mToyB->mOwningRobot, spider);
    EXPECT_EQ(spider->GetToyByName("gun"), mount->mToyB);
    Steps(100);
    ExpectRobotsHoldLiveParts();
    EXPECT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
}
