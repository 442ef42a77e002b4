/*
 * Gathers everything that hangs together with a toy through joints and uses that one walk for
 * reach questions and for moving whole groups into or out of a robot. AreJoined and
 * ReachedToyCount read only the toy list, while the Robot methods apply all three lists.
 */
#include "robots/RobotAttachments.h"
#include "physics/joints/Joint.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/toys/Toy.h"
#include "robots/Robot.h"

namespace KIV {

void CollectAttachments(Toy* toy, bool throughGears, ToyAttachments& out, const Robot* claimant)
{
    // With no claimant every part is free; otherwise a part is taken only when no robot or the
    // claimant owns it.
    const auto free = [claimant](const Robot* owner) { return !claimant || !owner || owner == claimant; };
    if (!toy || !free(toy->mOwningRobot)) return;
    out.mToys.AddUnique(toy);
    // The list grows while it is walked: each toy is walked once, in the
    // order it was met.
    for (int32_t i = 0; i < out.mToys.Count(); ++i) {
        Toy* t = out.mToys[i];
        for (ParticleSystem* system : t->mParticleSystems)
            if (system && free(system->GetRobotLinked())) out.mSystems.AddUnique(system);
        for (Joint* joint : t->mJoints) {
            if (!joint || (joint->IsGearJoint() && !throughGears) || !free(joint->mRobot)) continue;
            out.mJoints.AddUnique(joint);
            Toy* other = joint->GetOtherToy(t);
            if (other && free(other->mOwningRobot)) out.mToys.AddUnique(other);
        }
    }
}

bool AreJoined(Toy* from, Toy* to)
{
    if (!from || !to) return false;
    ToyAttachments reached;
    CollectAttachments(from, false, reached);
    return reached.mToys.Contains(to);
}

int32_t ReachedToyCount(Toy* toy)
{
    ToyAttachments reached;
    CollectAttachments(toy, false, reached);
    return reached.mToys.Count();
}

void Robot::AddToyWithAttachments(Toy* toy)
{
    ToyAttachments parts;
    // Adding follows gear joints and skips parts that another robot owns.
    CollectAttachments(toy, true, parts, this);
    for (Toy* t : parts.mToys) AddToy(t);
    for (Joint* j : parts.mJoints) AddJoint(j);
    for (ParticleSystem* p : parts.mSystems) AddParticleSystem(p);
}

void Robot::RemoveToyWithAttachments(Toy* toy)
{
    ToyAttachments parts;
    CollectAttachments(toy, false, parts);
    // Parts leave in the reverse of the adding order: systems and joints before the toys they hang
    // on.
    for (ParticleSystem* p : parts.mSystems) RemoveParticleSystem(p);
    for (Joint* j : parts.mJoints) RemoveJoint(j);
    for (Toy* t : parts.mToys) RemoveToy(t);
}

Toy* Robot::GetCoreToy() const
{
    // The head toy if there is one, else the first listed toy; null for a robot with no toys.
    if (Toy* head = GetHeadToy()) return head;
    return mToys.IsEmpty() ? nullptr : mToys[0];
}

bool Robot::ReplaceToy(Toy* toy, Toy* replacement)
{
    const int32_t index = mToys.IndexOf(toy);
    // A missing toy, a null replacement or one already listed changes nothing and gives false.
    if (index < 0 || !replacement || mToys.Contains(replacement)) return false;
    mToys[index] = replacement;
    // Only the list slot and the two owner fields change.
    toy->mOwningRobot = nullptr;
    replacement->mOwningRobot = this;
    return true;
}

} // namespace KIV
