/*
 * Holds a toy's density and thickness setters and the rest of its small runtime operations:
 * velocity clamps, the script pulls, frame transforms, moving and the checksum term. SetDensity
 * and SetVolumeZ first ask MayTakeMassFactors, which tries RefuseMassFactors (weight per unit of
 * area within kMinAreaWeight..kMaxAreaWeight) and then KeepsAFiniteMass, and reports any refusal
 * as a notice. A taken value either recomputes the mass from scratch, when the old factor was not
 * above 0, or scales weight and moment by the ratio of new to old. Both ways end with the joints
 * re-measured. GetDensityBounds turns the area-weight bounds into densities for the current
 * thickness, moved to four-decimal numbers that SetDensityWithinBounds can clamp to.
 */
#include "physics/toys/Toy.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include "base/MathUtil.h"
#include "base/Notices.h"
#include "base/Statistics.h"
#include "base/TextFormat.h"
#include "physics/joints/Joint.h"
#include "physics/materials/Material.h"
#include "physics/grid/SpatialGrid.h"
#include "render/Texture.h"

namespace KIV {

namespace {

// The two limits must change together: 4000 squared is 16,000,000, and ClampLinearVelocity
// compares squared lengths to avoid a square root.
constexpr float kMaxSpeed = 4000.0f;
constexpr float kMaxSpeedSquared = 16000000.0f;
constexpr float kMaxAngularSpeed = 50.0f;
constexpr float kPullStrength = 2500.0f;
constexpr float kPullTorque = 50.0f;

// A weight or moment of 0 or below gives an inverse of 0 rather than a division by zero or a
// negative inverse.
float InverseOrZero(float v) { return v > 0.0f ? 1.0f / v : 0.0f; }

// A density or thickness as a notice shows it: to the decimals the toy page
// shows, without the zeros that would end them.
std::string MassFactorText(float v)
{
    // Trailing zeros are cut only from plain decimals: "2.5000" becomes "2.5" and "3.0000" becomes
    // "3". An exponent form is left alone, because its zeros are digits of the exponent.
    std::string text = FloatToText(4, v, false);
    if (text.find('.') != std::string::npos && text.find('e') == std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

// The density bounds moved inwards to what MassFactorText and the toy page
// write exactly.
IntervalF ShownDensityBounds(float lo, float hi)
{
    // The toy page and the notices write a density cut to four decimals, so a
    // bound between two such numbers would be shown below itself: a lower
    // bound typed back as shown would be refused. The bounds move inwards to
    // numbers of four decimals whose floats are written as those numbers again.
    constexpr double kUnitsPerDensity = 10000.0;
    // A NaN or very large upper bound is returned unchanged, because its text would not be four
    // plain decimals.
    constexpr float kLargestDecimalBound = 1e9f; // beyond, notices write an exponent
    if (!(hi < kLargestDecimalBound)) return IntervalF(lo, hi);
    // A decimal is accepted only when its float is not below the exact value. Cutting that float
    // to four decimals then writes the same decimal again; a float just below would be written one
    // unit lower.
    auto decimal = [](int64_t units, float& value) {
        const double exact = double(units) / kUnitsPerDensity;
        value = static_cast<float>(exact);
        return double(value) >= exact;
    };
    // The scan starts one step outside each bound. For thickness 3, lo = 0.0333333 starts at 333
    // units; 0.0333 is below lo, so 0.0334 is taken. hi = 33.33333 starts at 333334; 33.3334
    // exceeds hi, so 33.3333 is taken.
    int64_t low = static_cast<int64_t>(std::floor(double(lo) * kUnitsPerDensity));
    int64_t high = static_cast<int64_t>(std::ceil(double(hi) * kUnitsPerDensity));
    float shownLo = 0.0f, shownHi = 0.0f;
    while (low <= high && !(decimal(low, shownLo) && shownLo >= lo)) ++low;
    while (high >= low && !(decimal(high, shownHi) && shownHi <= hi)) --high;
    // A range narrower than the decimals keeps its own bounds.
    if (low > high) return IntervalF(lo, hi);
    return IntervalF(shownLo, shownHi);
}

// One coordinate's share of the checksum: its fraction in 1/10000 units.
uint32_t ChecksumTerm(float v)
{
    // fmod keeps the sign, so 3.14159 gives 1416 and -2.25 gives -2500. The negative value wraps
    // in the unsigned sum.
    const float f = std::fmod(v, 1.0f) * 10000.0f;
    // A NaN or infinite coordinate has no fraction; it must not reach an int conversion.
    return std::isfinite(f) ? static_cast<uint32_t>(RoundToInt(f)) : 0u;
}

} // namespace

Toy::Toy()
{
    // Every byte is set to 1, so each scene slot starts out allowed to collide with this toy.
    std::memset(mPairFlags, 1, sizeof(mPairFlags));
    mVelocityAtLastHit = mVelocity;
    mAngularVelocityAtLastHit = mAngularVelocity;
}

Toy::~Toy()
{
    DeleteOwnMaterial();
    for (Shape& shape : mShapes) shape.Free();
    ReleaseTexture();
}

std::string Toy::GetMainTextureFn() const { return mMainTexture ? mMainTexture->mFileName : std::string(); }

std::string Toy::GetMainTextureName() const { return mMainTexture ? mMainTexture->mFullName : std::string(); }

void Toy::ScaleMass(float ratio)
{
    // The reference weight follows the scaled weight. With ratio 2, a weight of 10 becomes 20 and
    // its inverse 0.05.
    mWeight *= ratio;
    mReferenceWeight = mWeight;
    mInverseMass = InverseOrZero(mWeight);
    mMomentOfInertia *= ratio;
    mInverseMoment = InverseOrZero(mMomentOfInertia);
    RemeasureJoints();
}

bool Toy::KeepsAFiniteMass(float density, float volumeZ, float ratio) const
{
    // A weight of infinity makes the toy immovable to every contact and
    // joint, yet gravity still moves it: it sinks through the ground.
    return std::isfinite(volumeZ * mArea * density) && std::isfinite(mWeight * ratio) &&
           std::isfinite(mMomentOfInertia * ratio);
}

std::string Toy::RefuseMassFactors(float density, float volumeZ) const
{
    // The negated comparison also refuses NaN, which fails every comparison.
    if (!(density > 0.0f) || !std::isfinite(density)) return "a density must be a number above 0";
    if (!(volumeZ > 0.0f) || !std::isfinite(volumeZ)) return "a thickness must be a number above 0";
    const float perArea = density * volumeZ;
    // For example, density 5 with thickness 30 gives 150 per unit of area and is refused; density
    // 5 with thickness 2 gives 10 and is taken.
    if (perArea >= kMinAreaWeight && perArea <= kMaxAreaWeight) return "";
    return "density x thickness (" + MassFactorText(density) + " x " + MassFactorText(volumeZ) +
           ") must lie between " + FloatToText(1, kMinAreaWeight, false) + " and " +
           FloatToText(1, kMaxAreaWeight, false) +
           ": a toy far heavier or lighter than its neighbours breaks them and pushes their pieces through the ground";
}

std::string Toy::MassFigure(const char* what, float value) { return std::string(what) + " " + MassFactorText(value); }

void Toy::ReportRefusedMass(const std::string& asked, const std::string& reason) const
{
    ReportNotice("toy \"" + mName.GetInString() + "\": " + asked + " refused, " + reason +
                 "; it keeps density " + MassFactorText(mDensity) + " and thickness " + MassFactorText(mVolumeZ));
}

bool Toy::MayTakeMassFactors(const std::string& asked, float density, float volumeZ, float ratio) const
{
    std::string refused = RefuseMassFactors(density, volumeZ);
    // Finiteness is checked only once the bounds have passed, so the notice gives the first reason
    // found.
    if (refused.empty() && !KeepsAFiniteMass(density, volumeZ, ratio)) refused = "its weight would be too large a number";
    if (refused.empty()) return true;
    ReportRefusedMass(asked, refused);
    return false;
}

void Toy::SetDensity(float density)
{
    // The ratio is 1 when the current density is not above 0, because that case recomputes the
    // mass instead of scaling it.
    if (!MayTakeMassFactors(MassFigure("density", density), density, mVolumeZ,
                            mDensity > 0.0f ? density / mDensity : 1.0f))
        return;
    if (!(mDensity > 0.0f)) {
        // A toy built with density 0 holds the minimum weight, not a
        // multiple of it: a ratio would be infinite.
        mDensity = density;
        ComputeMass();
        mReferenceWeight = mWeight;
        RemeasureJoints();
        return;
    }
    // For example, going from density 2 to 3 scales weight and moment by 1.5.
    const float ratio = density / mDensity;
    mDensity = density;
    ScaleMass(ratio);
}

IntervalF Toy::GetDensityBounds() const
{
    // A thickness of 0, a negative one or a non-finite one gives the empty interval, which
    // SetDensityWithinBounds treats as no bounds.
    if (!(mVolumeZ > 0.0f) || !std::isfinite(mVolumeZ)) return IntervalF();
    float lo = kMinAreaWeight / mVolumeZ;
    float hi = kMaxAreaWeight / mVolumeZ;
    // A rounded quotient times the thickness may fall just outside the
    // bounds, where the toy would refuse it: the bounds are ones it takes.
    while (lo * mVolumeZ < kMinAreaWeight) lo = std::nextafter(lo, std::numeric_limits<float>::infinity());
    while (hi * mVolumeZ > kMaxAreaWeight) hi = std::nextafter(hi, 0.0f);
    return ShownDensityBounds(lo, hi);
}

void Toy::SetDensityWithinBounds(float density)
{
    const IntervalF bounds = GetDensityBounds();
    // A NaN density or empty bounds go straight to SetDensity, which refuses them with its own
    // notice.
    if (std::isnan(density) || !(bounds.mMaxValue > 0.0f)) {
        SetDensity(density);
        return;
    }
    // For example, with thickness 2 the bounds are 0.05 to 50, so a typed 80 becomes 50 and the
    // notice names both values.
    const float taken = std::clamp(density, bounds.mMinValue, bounds.mMaxValue);
    if (taken != density)
        ReportNotice("toy \"" + mName.GetInString() + "\": density " + MassFactorText(density) + " is outside " +
                     MassFactorText(bounds.mMinValue) + " to " + MassFactorText(bounds.mMaxValue) + ", what its thickness " +
                     MassFactorText(mVolumeZ) + " allows (density x thickness from " + FloatToText(1, kMinAreaWeight, false) + " to " +
                     FloatToText(1, kMaxAreaWeight, false) + "); it takes density " + MassFactorText(taken));
    SetDensity(taken);
}

void Toy::SetVolumeZ(float volumeZ)
{
    // This mirrors SetDensity: the ratio is 1 when the old thickness was not above 0, and in that
    // case the mass is recomputed below.
    if (!MayTakeMassFactors(MassFigure("thickness", volumeZ), mDensity, volumeZ,
                            mVolumeZ > 0.0f ? volumeZ / mVolumeZ : 1.0f))
        return;
    if (!(mVolumeZ > 0.0f)) {
        mVolumeZ = volumeZ;
        ComputeMass();
        mReferenceWeight = mWeight;
        RemeasureJoints();
        return;
    }
    const float ratio = volumeZ / mVolumeZ;
    mVolumeZ = volumeZ;
    ScaleMass(ratio);
}

void Toy::RemeasureJoints()
{
    for (Joint* joint : mJoints)
        if (joint) joint->UpdateInertia(this);
}

bool Toy::IsJointedTo(const Toy* other) const
{
    for (Joint* joint : mJoints)
        if (joint && joint->GetOtherToy(const_cast<Toy*>(this)) == other) return true;
    return false;
}

bool Toy::GetJointedToys(Array<Toy*>& toys) const
{
    if (mJoints.IsEmpty()) return false;
    // The growth step is set on every call, and toys are appended without clearing. Null joints
    // are skipped, but the result is still true.
    toys.SetGrowBy(64);
    for (Joint* joint : mJoints)
        if (joint) toys.PushBack(joint->GetOtherToy(const_cast<Toy*>(this)));
    return true;
}

void Toy::SetVelocity(const VectorF& v)
{
    mVelocity = v;
    // The committed velocity and the after-impulses velocity are set together, so the next stage
    // reads the same value from either.
    mVelocityAfterImpulses = v;
}

void Toy::SetAngularVelocity(float w)
{
    mAngularVelocity = w;
    mAngularVelocityAfterImpulses = w;
}

void Toy::SetUseDefaultMaterial(bool b)
{
    const uint8_t value = b ? 1 : 0;
    if (value == mUseDefaultMaterial) return;
    mUseDefaultMaterial = value;
    if (value) DeleteOwnMaterial();
    else if (!mOwnMaterial) mOwnMaterial = new (std::nothrow) Material();
}

float Toy::GetMaxVelocityReached() const { return SqrtF(mMaxSpeedSquared); }

void Toy::NullMeasuredStuff()
{
    mMaxSpeedSquared = 0.0f;
    mMaxVelocityPlusX = 0.0f;
    mMaxVelocityPlusY = 0.0f;
    mMaxVelocityMinusX = 0.0f;
    mMaxVelocityMinusY = 0.0f;
    mMaxAngularVelocityPlus = 0.0f;
    mMaxAngularVelocityMinus = 0.0f;
    mMaxConstraint = 0.0f;
}

void Toy::ClampLinearVelocity(VectorF& velocity)
{
    // A velocity over the limit keeps its direction and is brought to length 4000; each such clamp
    // counts once.
    if (velocity.GetLengthSquared() > kMaxSpeedSquared) {
        velocity.Normalize(kMaxSpeed);
        StatAdd(kStatToysLimitedVelocityCount);
    }
}

void Toy::ClampAngularVelocity(float& angularVelocity)
{
    if (angularVelocity < -kMaxAngularSpeed) {
        angularVelocity = -kMaxAngularSpeed;
        StatAdd(kStatToysLimitedAngVelocityCount);
    } else if (angularVelocity > kMaxAngularSpeed) {
        angularVelocity = kMaxAngularSpeed;
        StatAdd(kStatToysLimitedAngVelocityCount);
    }
}

void Toy::PullTest(const VectorF& target, bool strong)
{
    // The force has a fixed size of 2500 toward the target whatever the distance, or 25000 when
    // strong.
    VectorF pull = target - mPosition;
    pull.Normalize(kPullStrength);
    if (strong) pull *= 10.0f;
    mForce += pull;
    ClampLinearVelocity(mVelocity);
    Wake();
}

void Toy::PullTest2(const VectorF& p)
{
    // The torque's sign depends only on which side of the toy's x the point lies.
    mTorque += mPosition.mX <= p.mX ? -kPullTorque : kPullTorque;
    Wake();
}

void Toy::PullTest3(bool b)
{
    mTorque += b ? kPullTorque : -kPullTorque;
    Wake();
}

void Toy::PullTest4(const VectorF& force)
{
    mForce += force;
    // Unlike PullTest, these clamps act on the after-impulses velocities.
    ClampLinearVelocity(mVelocityAfterImpulses);
    ClampAngularVelocity(mAngularVelocityAfterImpulses);
    Wake();
}

VectorF Toy::WorldToLocal(const VectorF& p) const { return (p - mPosition).GetRotatedClockwise(-mOrientation); }

VectorF Toy::LocalToWorld(const VectorF& p) const { return p.GetRotatedClockwise(mOrientation) + mPosition; }

VectorF Toy::GetVelocityAt(const VectorF& p) const
{
    const float w = mAngularVelocityAfterImpulses;
    // The point velocity is v plus w times r with this file's sign: for w = 1 and r = (1, 0) the
    // rotation adds (0, -1).
    return mVelocityAfterImpulses + VectorF(w * (p.mY - mPosition.mY), -w * (p.mX - mPosition.mX));
}

VectorF Toy::GetPointVelocity(int32_t i) const
{
    // An index outside the outline returns the whole toy's velocity.
    if (i < 0 || i >= mOutline.Count()) return mVelocityAfterImpulses;
    return GetVelocityAt(mOutline[i]);
}

void Toy::MoveTo(const VectorF& point, float angle, SpatialGrid* grid)
{
    const VectorF offset = point - mPosition;
    const int32_t n = mOutline.Count();
    // The outline is moved by the offset only; the new angle is stored but not applied to the
    // points.
    for (int32_t i = 0; i < n; ++i) mOutline[i] += offset;
    // The slot past the last point repeats point 0, and Reserve keeps room for it.
    if (n > 0 && mOutline.Reserve(n + 1)) mOutline.Data()[n] = mOutline[0];
    mPosition = point;
    mPredictedPosition = point;
    mOrientation = angle;
    mPredictedOrientation = angle;
    // The grid entry is updated only after the position and outline hold their new values.
    if (grid) grid->UpdateToy(*this);
}

VectorF Toy::GetInnerPoint() const { return mGeometry.GetInnerPoint(); }

VectorF Toy::RandomPointInside()
{
    const int32_t count = mGeometry.GetPointCount();
    // A geometry with no points still asks for triangle index 0.
    if (count <= 0) return mGeometry.RandomPointInMesh(0, mRandom);
    return mGeometry.RandomPointInMesh(mRandom.NextInt(count), mRandom);
}

VectorF Toy::GetBoxCentre() const
{
    VectorF sum;
    for (const VectorF& p : mBoxOutline.mPoints) sum += p;
    // The result is the mean of the five stored box points.
    return sum * 0.2f;
}

int32_t Toy::GetChecksumValue() const
{
    // Unsigned arithmetic: the same bits as a wrapping sum, without overflow.
    uint32_t sum = static_cast<uint32_t>(mRandom.mSeed);
    sum += ChecksumTerm(mPosition.mX);
    sum += ChecksumTerm(mPosition.mY);
    sum += ChecksumTerm(mOrientation);
    return static_cast<int32_t>(sum);
}

void Toy::PrepareContactLists()
{
    mContactList2.SetGrowBy(32);
    mPenetrationContacts.SetGrowBy(32);
    mPenetrationContacts.Reserve(32);
    for (float& v : mPendingImpulse) v = 0.0f;
    // The flag tells the step that the growth steps are set and the pending extremes cleared.
    mContactListsPrepared = 1;
}

} // namespace KIV
