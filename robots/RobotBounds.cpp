#include "robots/RobotBounds.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/toys/Toy.h"
#include "robots/Robot.h"

namespace KIV {

RectF GetRobotBounds(const Robot& robot)
{
    RectF bounds;
    bool started = false;
    auto include = [&](const RectF& r) {
        if (started) bounds.Include(r);
        else bounds = r;
        started = true;
    };
    // From the outlines themselves: a toy's own box is refreshed only where it is stepped or drawn.
    for (const Toy* toy : robot.GetToys())
        for (const VectorF& p : toy->mOutline) include(RectF(p.mX, p.mY, p.mX, p.mY));
    for (int32_t i = 0; i < robot.GetParticleSystemCount(); ++i) {
        ParticleSystem& system = *robot.GetParticleSystem(i);
        // Measured where the link puts the emitter, without moving it: a photo changes nothing.
        const VectorF at = system.GetLinkedPosition();
        include(RectF(at.mX, at.mY, at.mX, at.mY));
        bounds.IncludePoint(at + system.GetLine());
        // The particles' own box is measured when asked for, after they have moved.
        if (system.GetParticleCount() > 0) bounds.Include(system.GetBounds());
    }
    return RectF(bounds.x1 - kRobotBoundsMargin, bounds.y1 - kRobotBoundsMargin, bounds.x2 + kRobotBoundsMargin,
                 bounds.y2 + kRobotBoundsMargin);
}

void Robot::BuildOutlineShape(bool current)
{
    // Each side is marked a third of its length in from both its corners.
    constexpr float kBracket = 0.33f;
    const RectF b = GetRobotBounds(*this);
    const VectorF corners[4] = {{b.x1, b.y1}, {b.x2, b.y1}, {b.x2, b.y2}, {b.x1, b.y2}};
    Array<VectorF> points(16);
    for (int32_t i = 0; i < 4; ++i) {
        const VectorF& corner = corners[i];
        for (const VectorF& neighbour : {corners[(i + 1) % 4], corners[(i + 3) % 4]}) {
            points.PushBack(corner);
            points.PushBack(corner + (neighbour - corner) * kBracket);
        }
    }
    mOutlineShape.InitPoints(1, points, current ? ColorRGBA(255, 255, 0, 255) : ColorRGBA(255, 255, 255, 255));
}

} // namespace KIV
