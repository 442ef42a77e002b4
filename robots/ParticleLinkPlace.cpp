/*
 * Converts between a particle-system link's stored place and direction and the world:
 * FixSystemToLink places a built system by its link, and LinkPlaceAt and LinkDirectionFor give the
 * link values that would put it at a world point and angle. Each looks up the link's toy by name
 * on the robot.
 */
#include "robots/ParticleLinkPlace.h"
#include "base/MathUtil.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/toys/Toy.h"
#include "robots/Robot.h"

namespace KIV {

void FixSystemToLink(Robot& robot, const ParticlesDef& link, ParticleSystem& system, const VectorF& offset)
{
    Toy* toy = robot.FindToyByName(link.mLinkObject);
    // A picture-based place counts from the picture's corner, so the extent is taken off here and
    // added back in LinkPlaceAt; (10,5) with extent (8,4) gives (2,1).
    const VectorF point = toy && link.mLinkByPicture ? link.mLinkPosition - toy->mPictureExtent : link.mLinkPosition;
    // A system moving to another toy leaves the old toy's links first.
    if (system.mLinkedToy && system.mLinkedToy != toy) system.mLinkedToy->RemoveLink(&system);
    system.SetRobotLink(&robot, toy, point, link.mLinkOrientation, true, true);
    if (toy) {
        toy->mParticleSystems.AddUnique(&system);
        system.FollowLink();
    } else {
        // With no toy, the build offset is added here and subtracted in LinkPlaceAt.
        system.mPosition = link.mLinkPosition + offset;
    }
    system.UpdateLinkDirection();
}

VectorF LinkPlaceAt(const Robot& robot, const ParticlesDef& link, const VectorF& world, const VectorF& offset)
{
    const Toy* toy = robot.FindToyByName(link.mLinkObject);
    if (!toy) return world - offset;
    const VectorF local = toy->WorldToLocal(world);
    return link.mLinkByPicture ? local + toy->mPictureExtent : local;
}

float LinkDirectionFor(const Robot& robot, const ParticlesDef& link, float worldAngle)
{
    const Toy* toy = robot.FindToyByName(link.mLinkObject);
    // The direction is the world angle less the toy's turn, so it turns with the toy.
    return WrapAngle(worldAngle - (toy ? toy->GetOrientation() : 0.0f), -kPi, kTwoPi);
}

} // namespace KIV
