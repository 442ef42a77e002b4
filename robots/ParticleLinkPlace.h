#pragma once
#include "base/Vector.h"

namespace KIV {

class ParticleSystem;
class Robot;
struct ParticlesDef;

// Where a particle-system link puts its system, and the link that puts it
// somewhere else. A link on a toy holds its place in the toy's own frame
// (from the picture's corner when it says so) and a direction turned with
// the toy; a link naming no toy of the robot holds a place in the world,
// less the offset the robot was built at.

// Fixes the built system to the link: at the link's place, aimed its way.
void FixSystemToLink(Robot& robot, const ParticlesDef& link, ParticleSystem& system, const VectorF& offset);

// The link's place that puts its system at the world point.
VectorF LinkPlaceAt(const Robot& robot, const ParticlesDef& link, const VectorF& world, const VectorF& offset);

// The link's direction that aims its system at the world angle (radians).
float LinkDirectionFor(const Robot& robot, const ParticlesDef& link, float worldAngle);

} // namespace KIV
