#pragma once
#include <cstdint>
#include "base/Vector.h"

namespace KIV {

class Toy;

// The faded copies a fast toy trails: how many, and the motion and turn they spread over (the
// copies stand at even parts of it behind the toy).
struct GhostTrail {
    int32_t mCount = 0;
    VectorF mMotion;
    float mTurn = 0.0f;
};

// Copies are counted from the toy's speed per second (its velocity, and the mean of its last five
// angular velocities), each scaled by the toy's motion blur intensity: past 1050 units or 10.5
// radians a second the first copy shows, and more follow as it goes faster. They spread over the
// way the toy goes in a thirtieth of a second, so a trail shows whatever the frame rate, also
// while the world is paused. A toy with an intensity of 0 trails nothing.
GhostTrail ComputeGhostTrail(const Toy& toy);

} // namespace KIV
