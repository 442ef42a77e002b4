#include <algorithm>
#include <cmath>
#include <new>
#include "base/MemoryStream.h"
#include "base/Notices.h"
#include "physics/materials/Material.h"
#include "physics/toys/Toy.h"

// The toy state record: a toy's editable physical settings (not its shape,
// place or motion), stored by robot files and the robot editor's undo steps.
// Version 1 ends after the motion blur intensity; version 2 adds the
// default-material settings and the own material.

namespace KIV {

void Toy::DeleteOwnMaterial()
{
    delete mOwnMaterial;
    mOwnMaterial = nullptr;
}

bool Toy::WriteState(MemoryStream& stream) const
{
    MemoryStream& s = stream;
    bool ok = s.WriteByte(kStateRecordVersion) && s.WriteInt(mSlotIndex) && s.WriteByte(mDontBounceOffToys) &&
              s.WriteByte(mDontBounceOffRobotLinked) && s.WriteFloat(mDensity) && s.WriteFloat(mVolumeZ) &&
              s.WriteFloat(mSlippery) && s.WriteFloat(mRestitution) && s.WriteFloat(mRestitutionWithTerrain) &&
              s.WriteFloat(mDeformMotionFactor) && s.WriteByte(mAllowPlasticDeform) &&
              s.WriteFloat(mMinimalImpulseToDeform) && s.WriteFloat(mDeformPower) && s.WriteByte(mAllowElasticDeform) &&
              s.WriteFloat(mMinimalImpulseToBreakHull) && s.WriteFloat(mMinimalImpulseToBreakCore) &&
              s.WriteByte(mAllowSleep) && s.WriteByte(mDenySleepIfJointed) && s.WriteFloat(mStoredValue1) &&
              s.WriteFloat(mStoredValue2) && s.WriteFloat(mAirFriction) && s.WriteFloat(mAirAngularFriction) &&
              s.WriteByte(mBalancer) && s.WriteByte(mBalancerNeedsRobot) && s.WriteByte(mBreakToyCoreToo) &&
              s.WriteInt(mBreakToyToMoreParts) && s.WriteFloat(mBreakLineDirectionShifter) &&
              s.WriteFloat(mBreakLineRandomizer) && s.WriteFloat(mBulletDeformResistance) &&
              s.WriteFloat(mMotionBlurIntensity) && s.WriteByte(mUseDefaultMaterial) &&
              s.WriteBytes(mDefaultMaterialName.mChars, FastName::kLength) && s.WriteByte(mOwnMaterial ? 1 : 0);
    if (ok && mOwnMaterial) ok = mOwnMaterial->Write(s);
    return ok;
}

bool Toy::ReadStateHead(MemoryStream& stream, uint8_t& version, int32_t& slot)
{
    if (!stream.ReadByte(version)) return false;
    stream.ReadInt(slot);
    return true;
}

namespace {

// The density nearest to the one asked for whose weight per unit of area,
// with the thickness, lies within the bound. The quotients round, so the
// product is checked as the setters check it.
float BoundedDensity(float density, float volumeZ)
{
    float bounded = std::clamp(density, Toy::kMinAreaWeight / volumeZ, Toy::kMaxAreaWeight / volumeZ);
    while (bounded * volumeZ > Toy::kMaxAreaWeight) bounded = std::nextafter(bounded, 0.0f);
    while (bounded * volumeZ < Toy::kMinAreaWeight) bounded = std::nextafter(bounded, Toy::kMaxAreaWeight / volumeZ);
    return bounded;
}

} // namespace

void Toy::TakeSavedMassFactors(float density, float volumeZ)
{
    const std::string refused = RefuseMassFactors(density, volumeZ);
    if (refused.empty()) {
        mDensity = density;
        mVolumeZ = volumeZ;
        return;
    }
    // An older, damaged or hand-edited file keeps as close to what it says
    // as the bound allows: the thickness brought within the bound's range,
    // then the density to the nearest that keeps the weight per unit of area
    // within it (a value that is no number at all: the toy's own).
    mVolumeZ = std::isnan(volumeZ) ? mVolumeZ : std::clamp(volumeZ, kMinAreaWeight, kMaxAreaWeight);
    mDensity = BoundedDensity(std::isnan(density) ? mDensity : density, mVolumeZ);
    ReportNotice("toy \"" + mName.GetInString() + "\": " + MassFigure("saved density", density) +
                 MassFigure(" and thickness", volumeZ) + " out of bounds, " + refused + "; it takes " +
                 MassFigure("density", mDensity) + MassFigure(" and thickness", mVolumeZ));
}

bool Toy::ReadState(MemoryStream& stream)
{
    MemoryStream& s = stream;
    // A later version is read as version 2: the version only says whether
    // the material settings follow. Refusing the record would leave its
    // bytes to be read as the next part's.
    uint8_t version = 0;
    if (!ReadStateHead(s, version, mStoredSlotIndex)) return false;
    s.ReadByte(mDontBounceOffToys);
    s.ReadByte(mDontBounceOffRobotLinked);
    float density = mDensity, volumeZ = mVolumeZ;
    s.ReadFloat(density);
    s.ReadFloat(volumeZ);
    TakeSavedMassFactors(density, volumeZ);
    // Weight and inertia follow the density and thickness; the reference
    // weight stays the one the toy was built with.
    ComputeMass();
    RemeasureJoints();

    s.ReadFloat(mSlippery);
    s.ReadFloat(mRestitution);
    s.ReadFloat(mRestitutionWithTerrain);
    s.ReadFloat(mDeformMotionFactor);
    s.ReadByte(mAllowPlasticDeform);
    s.ReadFloat(mMinimalImpulseToDeform);
    s.ReadFloat(mDeformPower);
    s.ReadByte(mAllowElasticDeform);
    s.ReadFloat(mMinimalImpulseToBreakHull);
    s.ReadFloat(mMinimalImpulseToBreakCore);
    s.ReadByte(mAllowSleep);
    s.ReadByte(mDenySleepIfJointed);
    s.ReadFloat(mStoredValue1);
    s.ReadFloat(mStoredValue2);
    s.ReadFloat(mAirFriction);
    s.ReadFloat(mAirAngularFriction);
    s.ReadByte(mBalancer);
    s.ReadByte(mBalancerNeedsRobot);
    s.ReadByte(mBreakToyCoreToo);
    int32_t parts = mBreakToyToMoreParts;
    if (s.ReadInt(parts)) SetBreakToyToMoreParts(parts);
    s.ReadFloat(mBreakLineDirectionShifter);
    s.ReadFloat(mBreakLineRandomizer);
    s.ReadFloat(mBulletDeformResistance);
    s.ReadFloat(mMotionBlurIntensity);
    if (version < 2) return true;

    s.ReadByte(mUseDefaultMaterial);
    s.ReadBytes(mDefaultMaterialName.mChars, FastName::kLength);
    uint8_t hasOwnMaterial = 0;
    // A record cut before this byte says nothing about the material: the toy keeps what it has.
    if (!s.ReadByte(hasOwnMaterial)) return true;
    if (hasOwnMaterial == 0) {
        DeleteOwnMaterial();
        return true;
    }
    if (!mOwnMaterial) mOwnMaterial = new (std::nothrow) Material();
    return mOwnMaterial && mOwnMaterial->Read(s);
}

} // namespace KIV
