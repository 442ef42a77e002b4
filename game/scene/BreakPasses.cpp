// The game-level passes of a step that take the world apart: toys that carry a
// hit break (and what a break sets off: smoke, shards, new hits on the pieces,
// a robot that loses a part), hits that named no outline point find their
// triangle, overloaded joints break, and tiny loose pieces go.
#include "game/scene/KIVGame.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/toys/Toy.h"
#include "render/Texture.h"

namespace KIV {

namespace {

// Toys smaller than this are debris: they go once nothing holds them.
constexpr float kDebrisArea = 80.0f;
// The smoke of an explosive toy rises in front of the far terrain, as the
// test shot's heat does.
constexpr int32_t kShotSmokeLayer = -1;

// The system that throws the toy's picture's shards in this scene, if any.
ParticleSystem* ShardsOf(Scene& scene, const Toy& toy)
{
    Texture* picture = toy.mMainTexture;
    return picture ? static_cast<ParticleSystem*>(picture->mShardSystems.Get(&scene)) : nullptr;
}

// One shard of the toy's picture from a world point, flying on with the toy.
void EmitShard(ParticleSystem& shards, const Toy& toy, const VectorF& world, const VectorF& texturePoint)
{
    shards.SetStartMoveVector(toy.mVelocity);
    shards.mPosition = world;
    shards.EmitShardPaticle(texturePoint);
}

} // namespace

void KIVGame::BreakPass()
{
    // Last to first: the pieces go in after their toy.
    mBreakList.Clear();
    for (int32_t i = mToys.Count() - 1; i >= 0; --i)
        if (mToys[i]->mHit.IsPending()) mBreakList.PushBack(mToys[i]);
    // Pieces hit again join the list and break in this same pass.
    for (int32_t k = 0; k < mBreakList.Count(); ++k) {
        // A break takes two new slots before it frees its own: a full toy
        // table keeps its pending hits for a pass that has room.
        if (mToys.Count() > kMaxToys - 2) break;
        BreakListedToy(*mBreakList[k]);
    }
}

void KIVGame::BreakListedToy(Toy& toy)
{
    const ShotBlast blast = GetShotBlast(toy);
    const bool core = toy.mHit.mBreakCoreToo != 0;
    Toy* pieces[2] = {nullptr, nullptr};
    if (!SplitToyInScene(*this, toy, pieces[0], pieces[1])) return;
    if (toy.mExplosive) {
        if (ParticleSystem* burst = CreateParticleSystem("", nullptr, "Particles\\shot.png", kShotSmokeLayer, false))
            burst->PresetShotBurst(toy.mPosition, mGravity);
        if (ParticleSystem* smoke = CreateParticleSystem("", nullptr, "Particles\\heat01.png", kShotSmokeLayer, false))
            smoke->PresetShotStream(toy.mPosition);
    }
    // A toy that still has parts to break into breaks on at once: each piece
    // is hit at one of its own points, the second with one part fewer.
    if (toy.mBreakToyToMoreParts > 0) {
        for (int32_t k = 0; k < 2; ++k) {
            Toy* piece = pieces[k];
            if (!piece || piece->GetOutlinePointCount() < 1) continue;
            if (k == 1) piece->SetBreakToyToMoreParts(piece->mBreakToyToMoreParts - 1);
            piece->SetHitByPosition(mRandom.NextInt(piece->GetOutlinePointCount()), VectorF(), core);
            mBreakList.PushBack(piece);
        }
    }
    // Shards fly from the broken toy's outline, each from halfway between two
    // of its points.
    const int32_t n = toy.GetOutlinePointCount();
    ParticleSystem* shards = ShardsOf(*this, toy);
    if (n > 1 && shards) {
        const int32_t count = 1 + mRandom.NextInt(n / 2);
        for (int32_t i = 0; i < count; ++i) {
            const VectorF& p = toy.GetPointWorld(mRandom.NextInt(n));
            const VectorF& q = toy.GetPointWorld(mRandom.NextInt(n));
            const VectorF world = (p + q) * 0.5f;
            EmitShard(*shards, toy, world, toy.GetNearestTexCoord(toy.WorldToLocal(world)));
        }
    }
    mRobots.ShareBrokenToy(toy, pieces[0], pieces[1]);
    RemoveToy(&toy);
    LeaveShotBlast(blast);
}

void KIVGame::HitMarkPass()
{
    for (int32_t i = mToys.Count() - 1; i >= 0; --i) mToys[i]->ResolveHitMark();
}

void KIVGame::JointBreakPass()
{
    PtrArray<Joint>& joints = mJoints.mJoints;
    for (int32_t i = joints.Count() - 1; i >= 0; --i)
        if (joints[i]->ShouldBreak()) mRobots.BreakJoint(joints[i]);
}

void KIVGame::DebrisPass()
{
    for (int32_t i = mToys.Count() - 1; i >= 0; --i) {
        Toy* toy = mToys[i];
        if (toy->GetArea() >= kDebrisArea) continue;
        bool held = false;
        for (const Joint* joint : toy->mJoints) held = held || !joint->IsDead();
        if (held) continue;
        // Its last shard, from the middle of its first triangle.
        const TracedGeometry& mesh = toy->mGeometry;
        ParticleSystem* shards = ShardsOf(*this, *toy);
        if (shards && mesh.GetTriangleCount() > 0) {
            const IndexTriangle& t = mesh.mTriangles[0];
            const VectorF inner = (mesh.mPoints[t.mA] + mesh.mPoints[t.mB] + mesh.mPoints[t.mC]) * 0.33333334f;
            EmitShard(*shards, *toy, toy->LocalToWorld(inner), toy->GetInnerPoint());
        }
        if (toy->mOwningRobot) toy->mOwningRobot->RemoveToy(toy);
        const ShotBlast blast = GetShotBlast(*toy);
        if (RemoveToy(toy)) LeaveShotBlast(blast);
    }
}

} // namespace KIV
