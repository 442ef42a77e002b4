/*
 * Turns a toy's velocity and mean recent turn rate, each scaled by its motion blur intensity, into
 * how many faded copies it trails and the motion they spread over.
 */
#include "game/drawing/GhostTrail.h"
#include "physics/toys/Toy.h"
#include "render/Renderer.h"

namespace KIV {

namespace {
constexpr float kTrailSeconds = 1.0f / 30.0f;
} // namespace

GhostTrail ComputeGhostTrail(const Toy& toy)
{
    GhostTrail trail;
    const float scale = toy.GetMotionBlurIntensity();
    // The negated test also gives no trail when the intensity is NaN.
    if (!(scale > 0.0f)) return trail;
    float turn = 0.0f;
    for (float w : toy.mAngularVelocityHistory) turn += w;
    turn /= float(Toy::kHistoryLength);
    const VectorF velocity = toy.GetVelocity();
    trail.mCount = ComputeGhostCopyCount(turn * scale, velocity.GetLength() * scale);
    if (trail.mCount <= 0) return trail;
    // Uses a fixed thirtieth of a second, not the frame's time step.
    trail.mMotion = velocity * kTrailSeconds;
    trail.mTurn = turn * kTrailSeconds;
    return trail;
}

} // namespace KIV
