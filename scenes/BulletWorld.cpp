/*
 * Builds the bullet test world: a walled floor, a centred pile of box toys, optionally a
 * penetrable material whose dents and holes emit short bursts, and kGuns particle systems that
 * emit only when told. FireBullets fills one gun slot on each even step, alternating sides, and
 * CountEffectSystems counts every particle system past the first kGuns as an effect burst, relying
 * on the guns being the first systems in the scene's list.
 */
#include "scenes/BulletWorld.h"
#include "physics/materials/Material.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/world/Scene.h"
#include "scenes/ParticleWorlds.h"
#include "scenes/Scenes.h"
#include "scenes/StepWorlds.h"

namespace KIV {
namespace Scenes {

namespace {

constexpr int32_t kPileColumns = 16;
constexpr float kBulletSpeed = 1400.0f;
constexpr int32_t kGuns = 2;

// A burst of count sparks that fly through everything and fade out within
// about a second.
void MakeBurst(ParticleSystem& burst, int32_t count)
{
    burst.SetBounceOffTerrain(false);
    burst.SetBounceOffToys(false);
    // Min and max are equal, so each burst emits exactly count sparks.
    burst.SetEmitBoomCountMin(count);
    burst.SetEmitBoomCountMax(count);
    burst.SetStartSpeed(150.0f);
    burst.SetScattering(1.2f);
    burst.SetDoVectorGravity(true);
    burst.SetUseSceneGravity(true);
    burst.SetDoFadeAlpha(true);
    burst.SetFadeAlphaFadeOut(300.0f);
}

ParticleSystem* Gun(const Scene& scene, int32_t i)
{
    return i < scene.mParticleSystems.Count() ? scene.mParticleSystems[i] : nullptr;
}

} // namespace

bool AddBulletMaterial(Scene& scene)
{
    DefaultMaterials& materials = scene.mDefaultMaterials;
    materials.AddDefaultMaterial();
    Material* m = materials.mList.GetSelected();
    if (!m) return false;
    m->SetName("default");
    // A bullet of weight 15 at the guns' speed has power 21000; slowed or
    // glancing ones stop inside or dent.
    m->SetEntryHoleParticlePowerMin(4000.0f);
    m->SetExitHoleParticlePowerMin(12000.0f);
    m->AddDentParticles();
    m->AddEntryHoleParticles();
    m->AddExitHoleParticles();
    ParticleSystem* bursts[] = {m->GetDentParticlesSelected(), m->GetEntryHoleParticlesSelected(),
                                m->GetExitHoleParticlesSelected()};
    // Dents emit 3 sparks, entry holes 5 and exit holes 8, in the order of bursts.
    const int32_t counts[] = {3, 5, 8};
    for (int32_t i = 0; i < 3; ++i) {
        if (!bursts[i]) return false;
        MakeBurst(*bursts[i], counts[i]);
    }
    return true;
}

bool MakeBulletWorld(Scene& scene, bool withMaterials, bool withEffects, const std::string& materialsFile)
{
    if (!MakeWalledWorld(scene, kParticleFloorWorld, kParticleFloorWall)) return false;
    ApplyStepDefaults(scene);
    const float width = kPileColumns * (kParticleBoxSize.mX + 2.0f);
    // The pile spans 16 * (box width + 2) and half of x2 minus that lies to its left, which
    // centres it when the world starts at x 0; it sits just above the floor top.
    const VectorF bottomLeft(0.5f * (kParticleFloorWorld.x2 - width), kParticleFloorTop - 1.0f);
    // 64 toys in 16 columns give 4 rows; a pile of any other size fails the world.
    const int32_t rows = kBulletWorldToys / kPileColumns;
    if (AddBoxPile(scene, kPileColumns, rows, kParticleBoxSize, bottomLeft) != kBulletWorldToys) return false;
    if (withMaterials && !(materialsFile.empty() ? AddBulletMaterial(scene) : scene.mDefaultMaterials.Load(materialsFile)))
        return false;
    for (int32_t i = 0; i < kGuns; ++i) {
        ParticleSystem* gun = scene.NewParticleSystem(scene.mParticleSystems);
        if (!gun) return false;
        // The guns never emit on their own; FireBullets places each bullet through EmitOne.
        gun->SwitchOFFParticleEmitting();
        gun->SetDoVectorGravity(true);
        gun->SetUseSceneGravity(true);
        gun->SetParticleWeight(15.0f);
        gun->SetDoBulletDeform(true);
        gun->SetDoFadeAlpha(true);
        gun->SetFadeAlphaFadeOut(120.0f);
        // Without materials bullets do not pierce the toys, and dents and holes need both flags.
        gun->SetPenetratingParticles(withMaterials);
        gun->SetAllowEffectDent(withMaterials && withEffects);
        gun->SetAllowEffectHoles(withMaterials && withEffects);
    }
    return true;
}

void FireBullets(Scene& scene, int32_t step, int32_t bullets)
{
    // Odd steps and steps past the last bullet fire nothing: 1000 bullets take steps 0 to 1998.
    if (step % 2 != 0 || step / 2 >= bullets) return;
    const int32_t shot = step / 2;
    ParticleSystem* gun = Gun(scene, shot % kGuns);
    if (!gun) return;
    const int32_t slot = gun->EmitOne();
    // A negative slot skips this shot without a retry.
    if (slot < 0) return;
    // Aimed across the pile's rows, each shot a little higher than the last.
    const float height = kParticleFloorTop - 10.0f - static_cast<float>((shot * 7) % 150);
    const bool fromLeft = shot % kGuns == 0;
    gun->mPositions[slot] = VectorF(fromLeft ? 100.0f : kParticleFloorWorld.x2 - 100.0f, height);
    gun->mVelocities[slot] = VectorF(fromLeft ? kBulletSpeed : -kBulletSpeed, -60.0f);
}

int32_t CountEffectSystems(const Scene& scene)
{
    const int32_t n = scene.mParticleSystems.Count();
    return n > kGuns ? n - kGuns : 0;
}

} // namespace Scenes
} // namespace KIV
