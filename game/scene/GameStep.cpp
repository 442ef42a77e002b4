#include "base/Statistics.h"
#include "game/scene/KIVGame.h"
#include "physics/world/GameSettings.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/world/PhysicsStep.h"
#include "physics/toys/Toy.h"

namespace KIV {

void KIVGame::ApplyPhysicsFrequency(int32_t frequency)
{
    // A frequency of zero or below would make the step infinitely long.
    if (!mTiming.SetFrequency(frequency)) return;
    float dt = 1.0f / static_cast<float>(frequency);
    mStepLength = dt;
    mStepLengthInverse = 1.0f / dt;
    for (Toy* toy : mToys) {
        toy->mStepLength = dt;
        toy->mInverseStepLength = 1.0f / dt;
        toy->mHalfStepLengthSquared = 0.5f * dt * dt;
    }
    for (Joint* joint : mJoints.mJoints) joint->mStepLength = dt;
    // Emitters made before the change would go on with the old step: their
    // particles would fly and fade at the wrong speed, and a replay begun
    // under the new frequency would not repeat them.
    for (ParticleSystem* system : mParticleSystems) system->SetTimeStep(dt);
    for (ParticleSystem* system : mEditParticleSystems) system->SetTimeStep(dt);
}

void KIVGame::SimulateStep()
{
    StatTimerStart(kStatLastFramePlaytime);
    StatTimerStart(kStatFramePlaytimeAvg);
    CarryOutRequestedRun();
    RecordOrReplayInput();
    ++mFrameIndex;
    ApplyRobotControls();
    StepSelectionFlash();
    StepShotCooldown();

    // Twice: a piece that still carries a hit breaks again in the same step.
    StatTimerStart(kStatBreakToysPlaytime);
    BreakSliverTriangles();
    BreakPass();
    BreakPass();
    StatTimerStop(kStatBreakToysPlaytime);
    HitMarkPass();
    StatTimerStart(kStatBreakJointsPlaytime);
    JointBreakPass();
    StatTimerStop(kStatBreakJointsPlaytime);
    DebrisPass();

    PhysicsStep(*this, *gSettings);
    RunRobotUpdateScripts();

    StatSetInt(kStatFrameNumber, mFrameIndex);
    StatSetInt(kStatToysCount, mToys.Count());
    StatSetInt(kStatToysOuterPointsCount, SumToyPointCounts(mToys.begin(), mToys.Count()));
    // A toy's point contacts and its penetrations (contact list 4) are counted apart.
    int32_t pointContacts = 0;
    for (const Toy* toy : mToys) pointContacts += toy->mPointContacts.Count();
    StatSetInt(kStatToysContactsCount, pointContacts);
    StatSetInt(kStatToysPenContactsCount, SumToyContactCounts(mToys.begin(), mToys.Count()));
    StatSetInt(kStatJointsCount, mJoints.mJoints.Count());
    StatSetInt(kStatTerrainObjectsCount, mTerrainObjects.Count());
    StatSetInt(kStatLightsCount, mLights.Count());
    TakeSyncCheck();
    StatTimerStop(kStatLastFramePlaytime);
    StatTimerStop(kStatFramePlaytimeAvg);
    CarryOutRequestedRun();
}

} // namespace KIV
