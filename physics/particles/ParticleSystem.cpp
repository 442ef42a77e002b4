/*
 * Every setter stores its value and then calls one of three follow-ups. SyncParticleArrays matches
 * the per-particle arrays to the switches. RebuildStepProgram rewrites the step program.
 * ApplyFeatures calls both. Per-particle arrays run parallel to mLinks, whose capacity is the pool
 * size. Live particles sit on two lists, moving and sleeping, threaded through mLinks beside a
 * free list. An array whose feature goes off is freed. An array that comes into being gets start
 * values for the particles already alive. ApplyAllProperties is the full reset: it empties the
 * pool and reapplies the atlas, the tracker, the arrays and the program.
 */
#include "physics/particles/ParticleSystem.h"
#include <algorithm>
#include <cmath>
#include "base/FileUtils.h"
#include "base/Notices.h"
#include "base/Platform.h"
#include "physics/particles/AngleTrackerTable.h"
#include "render/Texture.h"
#include "render/TextureLib.h"

// The system's properties, the rule by which they rebuild the step program,
// and the per-particle arrays that follow the features in and out of being.

namespace KIV {

namespace {

// The features whose per-particle arrays come and go with their switches.
enum Feature : int32_t {
    // These arrays exist for every particle. The enum values index the created flags in
    // SyncParticleArrays.
    kFeatureBase,
    kFeatureTexRect,
    kFeatureSizing,
    kFeatureFade,
    kFeatureAirFriction,
    kFeatureTracker,
    kFeatureColorBlink,
    kFeatureAlphaBlink,
    kFeatureRotation,
    kFeatureSleep,
    kFeaturePenetration,
    kFeatureShard,
    // This is the size of the created array, so each feature above gets one flag.
    kFeatureCount
};

// The program holds four fixed codes and at most nine optional ones, so 13 codes at most, and this
// reserve is never outgrown.
constexpr int32_t kStepProgramCapacity = 32;

// Switches are stored as bytes holding only 0 or 1.
uint8_t Flag(bool b) { return b ? 1 : 0; }

// For example, 300 becomes 255 and -5 becomes 0.
uint8_t ClampAlpha(int32_t alpha) { return static_cast<uint8_t>(std::clamp(alpha, 0, 255)); }

} // namespace

ParticleSystem::ParticleSystem()
{
    // The particle shape starts as a white record; the marker shape draws lines.
    mMarkerShape.mKind = 1;
}

ParticleSystem::~ParticleSystem()
{
    // Only a shard system is in its texture's shard registry, so only one is taken out.
    if (mTexture && mShardSystem) mTexture->mShardSystems.Remove(this);
    // This gives back the single library reference taken by HoldTexture.
    if (mHeldTexture && gTextureLib) gTextureLib->ReleaseTexture(mHeldTexture);
}

void ParticleSystem::HoldTexture(Texture* texture)
{
    // At most one reference is held; a second call does nothing.
    if (!texture || mHeldTexture || !gTextureLib) return;
    Texture* held = gTextureLib->AcquireTexture(texture->mFullName);
    // The reference is kept only when the library resolves the full name to this same texture. Any
    // other texture it hands back is released at once.
    if (held == texture) mHeldTexture = held;
    else if (held) gTextureLib->ReleaseTexture(held);
}

// ---- the start move vector ----

void ParticleSystem::SetStartMoveVector(const VectorF& v)
{
    // Speed and direction are derived from the vector. For example, (3, 4) gives speed 5 and
    // direction atan2(4, 3), about 0.927 rad.
    mStartDirection = std::atan2(v.mY, v.mX);
    mStartSpeed = v.GetLength();
    mStartMoveVector = v;
    mStartMoveVectorValid = 1;
}

void ParticleSystem::SetStartSpeed(float speed)
{
    mStartSpeed = speed;
    // Setting speed alone marks the stored vector stale. RecomputeStartMoveVector rebuilds it from
    // speed and direction.
    mStartMoveVectorValid = 0;
}

void ParticleSystem::SetStartDirection(float direction)
{
    mStartDirection = direction;
    mStartMoveVectorValid = 0;
}

void ParticleSystem::RecomputeStartMoveVector()
{
    // The vector is (speed, 0) turned by the direction.
    VectorF v(mStartSpeed, 0.0f);
    v.Rotate(mStartDirection);
    mStartMoveVector = v;
    mStartMoveVectorValid = 1;
}

void ParticleSystem::SetStartSpeedMul(const IntervalF& v)
{
    mStartSpeedMul = v;
    // The multiplier counts as in use unless the interval is exactly [1, 1]. For example, (1, 1)
    // gives 0 and (0.8, 1.2) gives 1.
    mStartSpeedMulInUse = Flag(!(v.mMinValue == 1.0f && v.mMaxValue == 1.0f));
}

// Each half setter keeps the other bound and goes through the full setter, so the in-use flag is
// recomputed.
void ParticleSystem::SetStartSpeedMulMin(float v) { SetStartSpeedMul(IntervalF(v, mStartSpeedMul.mMaxValue)); }

void ParticleSystem::SetStartSpeedMulMax(float v) { SetStartSpeedMul(IntervalF(mStartSpeedMul.mMinValue, v)); }

// ---- texture and atlas ----

void ParticleSystem::FetchTexture()
{
    // With no library or an unknown name, the texture becomes null. A notice is given only when a
    // name was actually set.
    Texture* texture = gTextureLib ? gTextureLib->GetTexture(mTextureFileName) : nullptr;
    if (!texture && !mTextureFileName.empty() && gTextureLib)
        ReportNotice("particle system \"" + GetName() + "\": picture " + ToOsPath("Textures\\" + mTextureFileName) +
                     " could not be loaded; its particles are drawn untextured");
    // The texture's shards are no longer this system's to emit.
    if (mTexture && mTexture != texture) mTexture->mShardSystems.Remove(this);
    mTexture = texture;
}

void ParticleSystem::SetTexture(const std::string& fileName)
{
    mTextureFileName = fileName;
    FetchTexture();
    // Atlas cells are picked at emission: a new picture's cells differ.
    if (HasTextureRects()) DeleteAllParticles();
    // The quad template depends on the new picture's size.
    RecomputeQuadTemplate();
}

void ParticleSystem::SetTextureFromLib()
{
    if (!gTextureLib || gTextureLib->mSelectedName.empty()) return;
    SetTexture(gTextureLib->mSelectedName);
}

void ParticleSystem::SetMultiTexture(int32_t columns, int32_t rows)
{
    // Counts below 1 become 1; for example, (0, 3) becomes (1, 3). RecomputeQuadTemplate then
    // never divides by zero.
    mMultiTexture = VectorI(std::max(columns, 1), std::max(rows, 1));
    ApplyMultiTexture();
}

void ParticleSystem::ApplyMultiTexture()
{
    // The particles' cells were picked for the old atlas.
    if (HasTextureRects()) DeleteAllParticles();
    // The sync comes first so mTexRects exists at pool size, or is gone, before it is zeroed.
    SyncParticleArrays();
    mTexRects.FillZero();
    RecomputeQuadTemplate();
}

void ParticleSystem::RecomputeQuadTemplate()
{
    // Without a texture, the previous template stays as it was.
    if (!mTexture) return;
    // Without an atlas the cell is the whole texture. With one, it is the full picture divided by
    // the columns and rows.
    VectorF cell(static_cast<float>(mTexture->mTextureSize.mX), static_cast<float>(mTexture->mTextureSize.mY));
    if (HasTextureRects())
        cell = VectorF(static_cast<float>(mTexture->mFullPictureSize.mX) / static_cast<float>(mMultiTexture.mX),
                       static_cast<float>(mTexture->mFullPictureSize.mY) / static_cast<float>(mMultiTexture.mY));
    // The cell's width and height set the angle: a is twice atan2(width, height). A 64x64 cell
    // gives a = pi/2, sin 1, cos 0, and sin and cos of -a/2 about -0.707 and 0.707.
    const float a = 2.0f * std::atan2(cell.mX, cell.mY);
    mQuadTemplate[0] = a;
    mQuadTemplate[1] = std::sin(a);
    mQuadTemplate[2] = std::cos(a);
    mQuadTemplate[3] = std::sin(-a * 0.5f);
    mQuadTemplate[4] = std::cos(-a * 0.5f);
}

// ---- switches with per-particle arrays ----

void ParticleSystem::SetParticleRotationStyle(int32_t style)
{
    mParticleRotationStyle = style;
    // The rotation style decides whether the angle and angular-speed arrays exist.
    SyncParticleArrays();
}

void ParticleSystem::SetAllowSleepingParticles(bool b)
{
    mAllowSleepingParticles = Flag(b);
    // At once, not at the next full apply: a particle emitted before that
    // would count down in an array that is not there.
    SyncParticleArrays();
}

void ParticleSystem::SetPenetratingParticles(bool b)
{
    mPenetratingParticles = Flag(b);
    SyncParticleArrays();
    // After the switch, no particle counts as inside anything.
    for (ParticlePenetration& p : mPenetrations) p.mInside = 0;
}

void ParticleSystem::SetShardSystem(bool on)
{
    mShardSystem = Flag(on);
    SyncParticleArrays();
    // When switched off, the system leaves its texture's shard registry, so the texture no longer
    // emits through it.
    if (!on && mTexture) mTexture->mShardSystems.Remove(this);
}

void ParticleSystem::ApplyFeatures()
{
    // Arrays come before the program, so any code the program gains finds its arrays in place.
    SyncParticleArrays();
    RebuildStepProgram();
}

void ParticleSystem::SetDoSizing(bool b)
{
    mDoSizing = Flag(b);
    ApplyFeatures();
}

void ParticleSystem::SetSizingBy(const IntervalF& v)
{
    mSizingBy = v;
    ApplyFeatures();
}

void ParticleSystem::SetDoVectorGravity(bool b)
{
    mDoVectorGravity = Flag(b);
    // Gravity has no per-particle arrays, so only the program is rebuilt.
    RebuildStepProgram();
}

void ParticleSystem::SetGravityVector(const VectorF& v)
{
    mGravityVector = v;
    RebuildStepProgram();
}

void ParticleSystem::SetUseSceneGravity(bool b)
{
    mUseSceneGravity = Flag(b);
    RebuildStepProgram();
}

void ParticleSystem::SetDoGravityToPoint(bool b)
{
    mDoGravityToPoint = Flag(b);
    RebuildStepProgram();
}

void ParticleSystem::SetGravityToPointPoint(const VectorF& p)
{
    mGravityToPointPoint = p;
    RebuildStepProgram();
}

void ParticleSystem::SetGravityToPointPower(float p)
{
    mGravityToPointPower = p;
    RebuildStepProgram();
}

void ParticleSystem::SetDoFadeAlpha(bool b)
{
    mDoFadeAlpha = Flag(b);
    ApplyFeatures();
}

void ParticleSystem::SetFadeAlphaFadeIn(float v)
{
    mFadeIn = v;
    ApplyFeatures();
}

void ParticleSystem::SetFadeAlphaFadeOut(float v)
{
    mFadeOut = v;
    ApplyFeatures();
}

void ParticleSystem::SetDoAirFriction(bool b)
{
    mDoAirFriction = Flag(b);
    ApplyFeatures();
}

void ParticleSystem::SetAirFrictionCoef(const IntervalF& v)
{
    mAirFrictionCoef = v;
    ApplyFeatures();
}

void ParticleSystem::ApplyAngleTracker()
{
    // This is recorded before ApplyFeatures frees or creates the index array. A newly created
    // array is started through the created flags instead.
    const bool hadIndices = mAngleTrackerIndices.Capacity() > 0;
    // The table is rebuilt from the type, the power and the system's own generator, so each
    // rebuild draws from mRandom. It is freed when the tracker is off.
    if (mDoAngleTracker) BuildAngleTrackerTable(mAngleTrackerTable, mAngleTrackerType, mAngleTrackerPower, mRandom);
    else mAngleTrackerTable.Free();
    ApplyFeatures();
    // A new table may be shorter than the indices the particles hold.
    if (mDoAngleTracker && hadIndices) ForEachLiveParticle([this](int32_t slot) { StartAngleTracker(slot); });
}

void ParticleSystem::SetDoAngleTracker(bool b)
{
    mDoAngleTracker = Flag(b);
    ApplyAngleTracker();
}

void ParticleSystem::SetAngleTrackerType(int32_t type)
{
    mAngleTrackerType = type;
    ApplyAngleTracker();
}

void ParticleSystem::SetAngleTrackerPower(float p)
{
    mAngleTrackerPower = p;
    ApplyAngleTracker();
}

void ParticleSystem::SetAngleTrackerStartIndex(int32_t i)
{
    mAngleTrackerStartIndex = i;
    ApplyAngleTracker();
}

void ParticleSystem::SetAngleTrackerRandomStartIndex(bool b)
{
    mAngleTrackerRandomStartIndex = Flag(b);
    ApplyAngleTracker();
}

void ParticleSystem::SetDoColorBlink(bool b)
{
    mDoColorBlink = Flag(b);
    ApplyFeatures();
}

void ParticleSystem::SetColorBlinkInterval(const IntervalI& v)
{
    mColorBlinkInterval = v;
    ApplyFeatures();
}

void ParticleSystem::SetColorBlinkColor1Random(bool b)
{
    mColorBlinkColor1Random = Flag(b);
    ApplyFeatures();
}

void ParticleSystem::SetColorBlinkColor2Random(bool b)
{
    mColorBlinkColor2Random = Flag(b);
    ApplyFeatures();
}

void ParticleSystem::SetColorBlinkColor1(const ColorRGB& c)
{
    mColorBlinkColor1 = c;
    ApplyFeatures();
}

void ParticleSystem::SetColorBlinkColor2(const ColorRGB& c)
{
    mColorBlinkColor2 = c;
    ApplyFeatures();
}

void ParticleSystem::SetDoAlphaBlink(bool b)
{
    mDoAlphaBlink = Flag(b);
    ApplyFeatures();
}

void ParticleSystem::SetAlphaBlinkInterval(const IntervalI& v)
{
    mAlphaBlinkInterval = v;
    ApplyFeatures();
}

void ParticleSystem::SetAlphaBlinkAlpha1Random(bool b)
{
    mAlphaBlinkAlpha1Random = Flag(b);
    ApplyFeatures();
}

void ParticleSystem::SetAlphaBlinkAlpha2Random(bool b)
{
    mAlphaBlinkAlpha2Random = Flag(b);
    ApplyFeatures();
}

void ParticleSystem::SetAlphaBlinkAlpha1(int32_t alpha)
{
    mAlphaBlinkAlpha1 = ClampAlpha(alpha);
    ApplyFeatures();
}

void ParticleSystem::SetAlphaBlinkAlpha2(int32_t alpha)
{
    mAlphaBlinkAlpha2 = ClampAlpha(alpha);
    ApplyFeatures();
}

// ---- the step program ----

bool ParticleSystem::RebuildStepProgram()
{
    // The reserve happens once; Clear keeps the reserved capacity.
    if (mStepProgram.Capacity() < kStepProgramCapacity) mStepProgram.SetCapacity(kStepProgramCapacity, 0);
    mStepProgram.Clear();
    // These four codes lead every program, in this order.
    for (int32_t code : {kStepNothing0, kStepNothing1, kStepNothing2, kStepMove}) mStepProgram.PushBack(code);
    // Fade runs before the gravities: the order of the codes is the order of the flight.
    const std::pair<uint8_t, ParticleStepCode> optional[] = {
        {mDoSizing, kStepSizing},           {mDoFadeAlpha, kStepFadeAlpha},
        {mDoVectorGravity, kStepVectorGravity}, {mDoGravityToPoint, kStepGravityToPoint},
        {mDoAirFriction, kStepAirFriction}, {mDoAngleTracker, kStepAngleTracker},
        {mAngleTrackerExtra, kStepTrackerExtra}, {mDoColorBlink, kStepColorBlink},
        {mDoAlphaBlink, kStepAlphaBlink}};
    // Switched-on codes are appended in the order of the table above.
    for (const auto& [on, code] : optional)
        if (on) mStepProgram.PushBack(code);
    // The flight runs only the codes that act; the others are kept in the
    // program for what reads it, and cost each small burst a pass per step.
    mActingCodeCount = 0;
    // For example, with sizing and vector gravity on, the program is N0 N1 N2 Move Sizing
    // VectorGravity and the acting codes are Move and Sizing.
    for (int32_t code : mStepProgram)
        if (code == kStepMove || code == kStepSizing || code == kStepFadeAlpha || code == kStepAngleTracker ||
            code == kStepColorBlink || code == kStepAlphaBlink)
            mActingCodes[mActingCodeCount++] = static_cast<uint8_t>(code);
    // The shard switch is reapplied with its own value. This syncs the arrays again and, when the
    // switch is off, drops the system from its texture's registry.
    SetShardSystem(mShardSystem != 0);
    return true;
}

// ---- applying everything ----

void ParticleSystem::SetTimeStep(float dt)
{
    mDt = dt;
    // A zero step gives an inverse of 0, not infinity. For example, dt 0.02 gives 50 and a half dt
    // squared of 0.0002.
    mInverseDt = dt != 0.0f ? 1.0f / dt : 0.0f;
    mHalfDtSquared = 0.5f * dt * dt;
}

void ParticleSystem::ApplyAllProperties()
{
    // Pool size and growth are at least 1.
    mInitialPoolSize = std::max(mInitialPoolSize, 1);
    mPoolGrowth = std::max(mPoolGrowth, 1);
    // The pool is sized from mLinks. Every per-particle array follows its capacity.
    mLinks.SetCapacity(mInitialPoolSize, mInitialPoolSize);
    // All particles go before the arrays are resized, so no stale slot survives.
    DeleteAllParticles();
    // The same guard as SetMultiTexture covers values read from a record.
    mMultiTexture = VectorI(std::max(mMultiTexture.mX, 1), std::max(mMultiTexture.mY, 1));
    ApplyMultiTexture();
    // This rebuilds the tracker table, and through ApplyFeatures the arrays and the program.
    ApplyAngleTracker();
}

// ---- per-particle arrays ----

template <typename F>
void ParticleSystem::ForEachParticleArray(F&& f)
{
    // Sync and Reserve both go through this one list. Each array comes with whether its feature is
    // on and which created flag it sets, so an array left out here would not follow the pool.
    f(mPositions, true, kFeatureBase);
    f(mSizes, true, kFeatureBase);
    f(mColors, true, kFeatureBase);
    f(mVelocities, true, kFeatureBase);
    f(mTexRects, HasTextureRects(), kFeatureTexRect);
    f(mAngles, HasRotation(), kFeatureRotation);
    f(mAngularSpeeds, HasRotation(), kFeatureRotation);
    f(mSleepCountdowns, HasSleepCountdowns(), kFeatureSleep);
    f(mShards, mShardSystem != 0, kFeatureShard);
    f(mPenetrations, mPenetratingParticles != 0, kFeaturePenetration);
    f(mSizingFactors, HasSizingFactors(), kFeatureSizing);
    f(mFadePhases, HasFade(), kFeatureFade);
    f(mFadeStartAlphas, HasFade(), kFeatureFade);
    f(mAirFrictionCoefs, HasAirFrictionCoefs(), kFeatureAirFriction);
    f(mAngleTrackerIndices, mDoAngleTracker != 0, kFeatureTracker);
    f(mBlinkColors1, mDoColorBlink != 0, kFeatureColorBlink);
    f(mBlinkColors2, mDoColorBlink != 0, kFeatureColorBlink);
    f(mColorBlinkTimers, mDoColorBlink != 0, kFeatureColorBlink);
    f(mColorBlinkPhases, mDoColorBlink != 0, kFeatureColorBlink);
    f(mBlinkAlphas1, mDoAlphaBlink != 0, kFeatureAlphaBlink);
    f(mBlinkAlphas2, mDoAlphaBlink != 0, kFeatureAlphaBlink);
    f(mAlphaBlinkTimers, mDoAlphaBlink != 0, kFeatureAlphaBlink);
    f(mAlphaBlinkPhases, mDoAlphaBlink != 0, kFeatureAlphaBlink);
}

void ParticleSystem::SyncParticleArrays()
{
    // mLinks' capacity is the size every existing array must match.
    const int32_t capacity = mLinks.Capacity();
    uint8_t created[kFeatureCount] = {};
    bool failed = false;
    ForEachParticleArray([&](auto& array, bool exists, int32_t feature) {
        if (!exists) {
            array.Free();
            return;
        }
        // An array already at pool size is left alone and gets no start values.
        if (array.Capacity() == capacity && array.Count() == capacity) return;
        // Only an array that did not exist flags its feature. An array that merely grew keeps its
        // particles' values.
        const bool wasAbsent = array.Capacity() == 0;
        if (!array.SetCapacity(capacity, capacity)) {
            failed = true;
            return;
        }
        if (wasAbsent) created[feature] = 1;
    });
    if (failed) {
        // No live particle may lack an attribute its feature reads; emission
        // waits until the arrays can be had (AllocateParticle retries).
        mArraysShort = 1;
        DeleteAllParticles();
        return;
    }
    mArraysShort = 0;
    // Live particles get start values only for the features whose arrays were just created.
    StartFeaturesOfLiveParticles(created);
}

bool ParticleSystem::ReserveParticleArrays(int32_t capacity)
{
    const int32_t oldCapacity = mLinks.Capacity();
    // The links grow first. Each array is then tried only while all before it succeeded.
    bool ok = mLinks.SetCapacity(capacity, capacity);
    ForEachParticleArray([&](auto& array, bool exists, int32_t) {
        if (ok && exists) ok = array.SetCapacity(capacity, capacity);
    });
    if (ok) return true;
    // Back to the old size, so every array still matches the pool.
    mLinks.SetCapacity(oldCapacity, oldCapacity);
    // The rollback shrinks only arrays that already grew past the old size.
    ForEachParticleArray([&](auto& array, bool exists, int32_t) {
        if (exists && array.Capacity() > oldCapacity) array.SetCapacity(oldCapacity, oldCapacity);
    });
    return false;
}

template <typename F>
void ParticleSystem::ForEachLiveParticle(F&& f)
{
    // Visits moving particles first, then sleeping ones, following each list's links.
    for (int32_t slot = mMoving.mHead; slot >= 0; slot = mLinks[slot].mNext) f(slot);
    for (int32_t slot = mSleeping.mHead; slot >= 0; slot = mLinks[slot].mNext) f(slot);
}

void ParticleSystem::StartFeaturesOfLiveParticles(const uint8_t* created)
{
    // Whole-array clears first: these records carry no start values of their own.
    if (created[kFeatureShard]) mShards.FillZero();
    if (created[kFeaturePenetration]) mPenetrations.FillZero();
    // The whole-array clears above run even with no particle alive.
    if (GetParticleCount() == 0) return;
    // A particle alive when its feature switches on starts it as if it had
    // just been emitted with it, in emission's order of draws.
    ForEachLiveParticle([&](int32_t slot) {
        // The order matches emission's, so the random draws come in the same sequence.
        if (created[kFeatureTexRect]) StartTexRect(slot);
        if (created[kFeatureSizing]) StartSizing(slot);
        if (created[kFeatureFade]) StartFade(slot);
        if (created[kFeatureAirFriction]) StartAirFriction(slot);
        if (created[kFeatureTracker]) StartAngleTracker(slot);
        if (created[kFeatureColorBlink]) StartColorBlink(slot);
        if (created[kFeatureAlphaBlink]) StartAlphaBlink(slot);
        if (created[kFeatureRotation]) StartRotation(slot);
        if (created[kFeatureSleep]) StartSleep(slot);
    });
}

// ---- read-only views ----

std::string ParticleSystem::GetParticlesCountInfo() const
{
    // The text reads as the total, then the moving and sleeping counts in parentheses.
    return std::to_string(GetParticleCount()) + " ( " + std::to_string(mMoving.mCount) + " + " +
           std::to_string(mSleeping.mCount) + " )";
}

int32_t ParticleSystem::GetChecksumValue() const
{
    // Not the sleeping count as well: a particle going to sleep would take
    // from one count what it gives the other, and leave the sum as it was.
    uint32_t sum = uint32_t(mMoving.mHead) + uint32_t(mMoving.mCount) + uint32_t(mSleeping.mHead);
    sum += uint32_t(mFreeHead) + uint32_t(mLinks.Capacity()) + uint32_t(mRandom.mSeed);
    return static_cast<int32_t>(sum);
}

bool ParticleSystem::UpdateBounds()
{
    // The stale mark is cleared even when there is nothing to bound.
    mBoundsStale = 0;
    // Sleeping particles widen the bounds only while sleeping is allowed.
    const bool sleepers = mAllowSleepingParticles && mSleeping.mHead >= 0;
    if (mMoving.mHead < 0 && !sleepers) {
        // With no particle to bound, the rectangle is empty and false tells the caller.
        mBounds = RectF{};
        return false;
    }
    // The rectangle starts at one real particle, the first moving one or else the first sleeper,
    // rather than at the origin.
    const VectorF& first = mPositions[mMoving.mHead >= 0 ? mMoving.mHead : mSleeping.mHead];
    RectF bounds(first.mX, first.mY, first.mX, first.mY);
    for (int32_t slot = mMoving.mHead; slot >= 0; slot = mLinks[slot].mNext) bounds.IncludePoint(mPositions[slot]);
    if (sleepers)
        for (int32_t slot = mSleeping.mHead; slot >= 0; slot = mLinks[slot].mNext)
            bounds.IncludePoint(mPositions[slot]);
    mBounds = bounds;
    return true;
}

} // namespace KIV
