#pragma once
#include "base/Array.h"

namespace KIV {

class Joint;
class ParticleSystem;
class Robot;
class Toy;

// What hangs on a toy: the toys it reaches through joints (itself first, then
// in the order the walk meets them), the joints met on the way and the
// particle systems fixed to those toys, each once.
struct ToyAttachments {
    Array<Toy*> mToys{8};
    Array<Joint*> mJoints{8};
    Array<ParticleSystem*> mSystems{4};
};

// Walks outward from the toy through its joints; gear joints, which turn two
// toys together without holding them to each other, are walked only when
// asked. A joint that has lost a toy, or holds one to the world, leads nowhere.
// With a claimant, parts that another robot lists are neither taken nor
// walked through: no part is ever listed by two robots.
void CollectAttachments(Toy* toy, bool throughGears, ToyAttachments& out, const Robot* claimant = nullptr);

// Whether one toy reaches the other through joints that are not gear joints.
bool AreJoined(Toy* from, Toy* to);
// How many toys the toy reaches so, itself included.
int32_t ReachedToyCount(Toy* toy);


} // namespace KIV
