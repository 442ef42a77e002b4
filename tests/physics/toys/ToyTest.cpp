/*
 * Tests for Toy: they check the values a freshly built toy holds, including fields the record
 * leaves unset, then probe its setters, pulls, frame conversions, checksum and contact-list
 * preparation. Each test builds its own toy on the stack, or in static storage for the
 * dirty-memory case, then reads fields and getters directly. GiveMass writes the mass fields
 * straight in, so the mass setters can be tested without a mesh. The pull test swaps the global
 * statistics object for a local one and restores it afterwards, and the refusal test keeps a
 * QuietNotices guard alive while it counts notices.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include "base/Statistics.h"
#include "physics/toys/Toy.h"
#include "support/QuietNotices.h"

using namespace KIV;

namespace {

// A quiet NaN used as an input that is neither above zero nor finite, so every ordered comparison
// with it is false.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A toy with the mass values of a built one, without a mesh.
void GiveMass(Toy& toy, float weight, float moment)
{
    // Weight and reference weight are given the same value, so a setter's ratio starts from a
    // consistent pair.
    toy.mWeight = weight;
    toy.mReferenceWeight = weight;
    // Both inverses are stored beside their values, which lets the tests check that a mass setter
    // rescales all four. Weight and moment must be nonzero here, or the inverse is infinite.
    toy.mInverseMass = 1.0f / weight;
    toy.mMomentOfInertia = moment;
    toy.mInverseMoment = 1.0f / moment;
}

} // namespace

TEST(Toy, DefaultsAreThoseOfTheRecord)
{
    Toy toy;
    // ASSERT stops at the first pair flag that is not 1, instead of reporting every one.
    for (uint8_t f : toy.mPairFlags) ASSERT_EQ(f, 1);
    EXPECT_EQ(toy.mSlotIndex, -1);
    EXPECT_EQ(toy.mStoredSlotIndex, -1);
    EXPECT_EQ(toy.mDontBounceOffRobotLinked, 1);
    EXPECT_EQ(toy.mRandom.mSeed, 1);
    EXPECT_EQ(toy.mScale, VectorF(1.0f, 1.0f));
    EXPECT_FLOAT_EQ(toy.GetRestitution(), 0.13f);
    EXPECT_FLOAT_EQ(toy.GetRestitutionWithTerrain(), 0.13f);
    EXPECT_FLOAT_EQ(toy.mDeformMotionFactor, 0.2f);
    EXPECT_FLOAT_EQ(toy.GetMinimalImpulseToDeform(), 100.0f);
    EXPECT_FLOAT_EQ(toy.GetAirFriction(), 0.2f);
    EXPECT_EQ(toy.mSleepDelay, 10);
    EXPECT_FLOAT_EQ(toy.mStoredValue1, 2500.0f);
    EXPECT_FLOAT_EQ(toy.mStoredValue2, 300.0f);
    EXPECT_FLOAT_EQ(toy.GetMinimalImpulseToBreakHull(), 1000.0f);
    EXPECT_FLOAT_EQ(toy.GetMinimalImpulseToBreakCore(), 10000.0f);
    EXPECT_FLOAT_EQ(toy.GetBreakLineDirectionShifter(), 0.1f);
    EXPECT_FLOAT_EQ(toy.GetBreakLineRandomizer(), 0.5f);
    EXPECT_EQ(toy.GetBreakToyToMoreParts(), 5);
    EXPECT_EQ(toy.mHit.mOutlineIndex, -1);
    EXPECT_EQ(toy.mHit.mTriangleIndex, -1);
    EXPECT_FLOAT_EQ(toy.mShotValue1, 1.0f);
    EXPECT_EQ(toy.mGridSlot, -1);
    // These are the growth steps of the joint list and the second contact list, as the record
    // gives them.
    EXPECT_EQ(toy.mJoints.GetGrowBy(), 4);
    EXPECT_EQ(toy.mContactList2.GetGrowBy(), 32);
    EXPECT_EQ(toy.GetMainTextureFn(), "");
}

TEST(Toy, FieldsTheRecordLeavesUnsetStartAtZeroWhateverTheMemoryHeld)
{
    // Replays compare bits: a toy built over dirty memory must equal one
    // built over clean memory in every field the record leaves unset.
    alignas(Toy) static unsigned char storage[sizeof(Toy)];
    // The 0xCD pattern makes any field the constructor skips read back as nonzero bits, so the
    // zero checks below cannot pass by chance.
    std::memset(storage, 0xCD, sizeof(storage));
    // Placement new builds the toy over the dirty bytes. Nothing allocates it, so it is destroyed
    // by hand at the end.
    Toy* toy = new (storage) Toy();
    for (float v : toy->mPendingImpulse) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(toy->mHit.mVelocity, VectorF());
    EXPECT_EQ(toy->mHit.mAngularVelocity, 0.0f);
    EXPECT_EQ(toy->mHit.mBreakCoreToo, 0);
    EXPECT_EQ(toy->mBoxOutline.mTag, 0);
    for (const VectorF& p : toy->mBoxOutline.mPoints) EXPECT_EQ(p, VectorF());
    for (int32_t w : toy->mBoxOutline.mReserved) EXPECT_EQ(w, 0);
    EXPECT_EQ(toy->mBounds, RectF());
    EXPECT_EQ(toy->mContactListsPrepared, 0);
    EXPECT_EQ(toy->mHistoryIndex, 0);
    for (int32_t i = 0; i < Toy::kHistoryLength; ++i) {
        EXPECT_EQ(toy->mVelocityHistory[i], VectorF());
        EXPECT_EQ(toy->mAngularVelocityHistory[i], 0.0f);
    }
    EXPECT_EQ(toy->mPreviousVelocity, VectorF());
    EXPECT_EQ(toy->mGridEntryCount, 0);
    // The destructor is called explicitly because the toy was built with placement new. The static
    // storage itself is never freed.
    toy->~Toy();
}

TEST(Toy, MassSettersChangeNothingForValuesNotAboveZero)
{
    // Nor for values whose weight would be infinite: such a toy is immovable
    // to every contact and sinks through the ground.
    const float refused[] = {0.0f, -1.0f, kNaN, std::numeric_limits<float>::infinity(), 1e38f};
    for (float v : refused) {
        Toy toy;
        GiveMass(toy, 50.0f, 400.0f);
        toy.SetDensity(v);
        toy.SetVolumeZ(v);
        // The default density and thickness are both 1. Each refused value must leave them, the
        // weight and the moment as they were.
        EXPECT_EQ(toy.GetDensity(), 1.0f) << v;
        EXPECT_EQ(toy.GetVolumeZ(), 1.0f) << v;
        EXPECT_EQ(toy.GetWeight(), 50.0f) << v;
        EXPECT_EQ(toy.GetMomentOfInertia(), 400.0f) << v;
    }
}

// The step carries toys that weigh 0.1 to 100 on each unit of their area
// (density x thickness): one far heavier or lighter than its neighbours breaks
// them and pushes their pieces through the ground. A setter outside refuses,
// whoever asks (the toy page, a script), and says so on the notice board.
TEST(Toy, MassSettersKeepTheWeightPerAreaTheStepCarriesAndSayWhenTheyRefuse)
{
    QuietNotices quiet;
    struct Case {
        const char* what;
        void (Toy::*setter)(float);
        float value;
        float otherFactor;  // the toy's thickness for a density, its density for a thickness
        bool taken;
    };
    // The product density × thickness is what must lie in [0.1, 100]. For example, 400 × 0.25 =
    // 100 is taken, 0.2 × 0.25 = 0.05 is refused, 20 × 5 = 100 is taken and 200 × 1 = 200 is
    // refused.
    const Case cases[] = {
        {"the lightest density", &Toy::SetDensity, 0.1f, 1.0f, true},
        {"the heaviest density", &Toy::SetDensity, 100.0f, 1.0f, true},
        {"a heavy density on a thin toy", &Toy::SetDensity, 400.0f, 0.25f, true},
        {"the page's 1e30", &Toy::SetDensity, 1e30f, 1.0f, false},
        {"just too heavy", &Toy::SetDensity, 100.5f, 1.0f, false},
        {"too light", &Toy::SetDensity, 0.05f, 1.0f, false},
        {"a light density on a thin toy", &Toy::SetDensity, 0.2f, 0.25f, false},
        {"negative", &Toy::SetDensity, -2.0f, 1.0f, false},
        {"a thickness within", &Toy::SetVolumeZ, 20.0f, 5.0f, true},
        {"a thickness too large", &Toy::SetVolumeZ, 200.0f, 1.0f, false},
        {"a negative thickness", &Toy::SetVolumeZ, -1.0f, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Toy toy;
        toy.SetName("anvil");
        const bool density = c.setter == &Toy::SetDensity;
        (density ? toy.mVolumeZ : toy.mDensity) = c.otherFactor;
        GiveMass(toy, 50.0f, 400.0f);
        const float before = density ? toy.GetDensity() : toy.GetVolumeZ();
        // The count is read before the call, so each refused case must add exactly one notice and
        // each taken case none.
        const int32_t notices = Notices().GetReportedCount();
        (toy.*c.setter)(c.value);
        EXPECT_EQ(density ? toy.GetDensity() : toy.GetVolumeZ(), c.taken ? c.value : before);
        // A taken value scales the weight by new over old. For example, density 0.1 from 1 gives
        // 50 × 0.1 = 5.
        EXPECT_EQ(toy.GetWeight(), c.taken ? 50.0f * c.value / before : 50.0f);
        ASSERT_EQ(Notices().GetReportedCount(), notices + (c.taken ? 0 : 1));
        if (c.taken) continue;
        const std::string notice = Notices().GetLast();
        // rfind from position 0 is a prefix test: the notice must begin with the toy's quoted
        // name.
        EXPECT_EQ(notice.rfind("toy \"anvil\": ", 0), 0u) << notice;
        EXPECT_NE(notice.find("refused"), std::string::npos) << notice;
        // A positive value that is refused gets the range message, such as 0.05 or 100.5. Zero or
        // below, such as -2, gets the "above 0" message.
        EXPECT_NE(notice.find(c.value > 0.0f ? "between 0.1 and 100" : "above 0"), std::string::npos) << notice;
    }
}

TEST(Toy, MassSettersScaleWeightAndMomentByTheRatio)
{
    struct Case {
        void (Toy::*mSetter)(float);
        float mValue;
        float mRatio;
    } const cases[] = {{&Toy::SetDensity, 2.0f, 2.0f}, {&Toy::SetVolumeZ, 2.0f, 2.0f}, {&Toy::SetDensity, 0.25f, 0.25f}};
    for (const Case& c : cases) {
        Toy toy;
        GiveMass(toy, 50.0f, 400.0f);
        // A reference weight of 7 shows that it is replaced by the scaled current weight (50 × 2 =
        // 100), not scaled itself (7 × 2 = 14).
        toy.mReferenceWeight = 7.0f;
        (toy.*c.mSetter)(c.mValue);
        EXPECT_FLOAT_EQ(toy.GetWeight(), 50.0f * c.mRatio);
        EXPECT_FLOAT_EQ(toy.GetOrigWeight(), 50.0f * c.mRatio);
        EXPECT_FLOAT_EQ(toy.GetMomentOfInertia(), 400.0f * c.mRatio);
        EXPECT_FLOAT_EQ(toy.mInverseMass, 1.0f / (50.0f * c.mRatio));
        EXPECT_FLOAT_EQ(toy.mInverseMoment, 1.0f / (400.0f * c.mRatio));
    }
}

TEST(Toy, AMassChangeOfAnUnbuiltToyLeavesNoInfiniteInverse)
{
    Toy toy;  // weight 0: a ratio of it stays 0, and 1/0 must not appear
    toy.SetDensity(3.0f);
    EXPECT_EQ(toy.GetDensity(), 3.0f);
    EXPECT_TRUE(std::isfinite(toy.mInverseMass));
    EXPECT_TRUE(std::isfinite(toy.mInverseMoment));
}

TEST(Toy, SettersWithRulesStoreWhatTheRuleSays)
{
    Toy toy;
    // A negative part count is stored as 0.
    toy.SetBreakToyToMoreParts(-3);
    EXPECT_EQ(toy.GetBreakToyToMoreParts(), 0);
    toy.SetBreakToyToMoreParts(7);
    EXPECT_EQ(toy.GetBreakToyToMoreParts(), 7);

    const float frequency = toy.GetEDFrequency();
    // Zero, a negative value and NaN each leave the frequency unchanged.
    for (float bad : {0.0f, -5.0f, kNaN}) {
        toy.SetEDFrequency(bad);
        EXPECT_EQ(toy.GetEDFrequency(), frequency);
    }
    toy.SetEDFrequency(400.0f);
    EXPECT_EQ(toy.GetEDFrequency(), 400.0f);
    // The sub-step period is the reciprocal: 1 / 400 = 0.0025.
    EXPECT_FLOAT_EQ(toy.mGeometry.mSubStepPeriod, 1.0f / 400.0f);

    // A range of 10 derives an inverse of 0.1, a square of 100 and an inverse square of 0.01.
    toy.SetEDDeformImpulseRange(10.0f);
    EXPECT_EQ(toy.mGeometry.mImpactRadius, 10.0f);
    EXPECT_FLOAT_EQ(toy.mGeometry.mInvImpactRadius, 0.1f);
    EXPECT_FLOAT_EQ(toy.mGeometry.mImpactRadiusSq, 100.0f);
    EXPECT_FLOAT_EQ(toy.mGeometry.mInvImpactRadiusSq, 0.01f);
    toy.SetEDDeformImpulseRange(0.0f);  // would make every derived value infinite
    EXPECT_EQ(toy.mGeometry.mImpactRadius, 10.0f);

    // The velocity setters write the after-impulse velocities, which are the ones checked below.
    toy.SetVelocity({3.0f, 4.0f});
    toy.SetAngularVelocity(2.0f);
    EXPECT_EQ(toy.mVelocityAfterImpulses, VectorF(3.0f, 4.0f));
    EXPECT_EQ(toy.mAngularVelocityAfterImpulses, 2.0f);

    // Only the first 16 characters are kept: "a name longer th" is exactly 16.
    toy.SetName("a name longer than sixteen");
    EXPECT_EQ(toy.GetName().GetInString(), "a name longer th");
}

TEST(Toy, SpringSetSettersMarkTheLinksForRebuilding)
{
    struct Case {
        const char* mName;
        void (*mSet)(Toy&);
        bool (*mCheck)(const Toy&);
    } const cases[] = {
        {"border 3 on", [](Toy& t) { t.SetEDDoBorderSprings3(true); }, [](const Toy& t) { return t.GetEDDoBorderSprings3(); }},
        {"border 8 power", [](Toy& t) { t.SetEDBorderSprings8Power(0.5f); },
         [](const Toy& t) { return t.GetEDBorderSprings8Power() == 0.5f; }},
        {"mesh off", [](Toy& t) { t.SetEDDoSprings1(false); }, [](const Toy& t) { return !t.GetEDDoSprings1(); }},
        {"ring 12 power", [](Toy& t) { t.SetEDSprings12Power(0.3f); },
         [](const Toy& t) { return t.GetEDSprings12Power() == 0.3f; }},
        {"fourth order", [](Toy& t) { t.SetEDDoRK4(true); }, [](const Toy& t) { return t.GetEDEDDoRK4(); }},
        {"stiffness", [](Toy& t) { t.SetEDSpringsPowerMultiplier(2.0f); },
         [](const Toy& t) { return t.GetEDSpringsPowerMultiplier() == 2.0f; }},
    };
    for (const Case& c : cases) {
        Toy toy;
        // Links are marked as built first, so the test can see each setter clear the mark.
        toy.mGeometry.mLinksBuilt = 1;
        c.mSet(toy);
        EXPECT_TRUE(c.mCheck(toy)) << c.mName;
        EXPECT_EQ(toy.mGeometry.mLinksBuilt, 0) << c.mName;
    }
    Toy toy;
    EXPECT_TRUE(toy.GetEDDoSprings1()) << "the mesh family is on by default";
    // Set 5 reads as off, and setting it leaves the built mark alone.
    EXPECT_FALSE(toy.GetEDDoSprings(5)) << "no such set";
    toy.mGeometry.mLinksBuilt = 1;
    toy.SetEDDoSprings(5, true);
    EXPECT_EQ(toy.mGeometry.mLinksBuilt, 1) << "a set that does not exist changes nothing";
}

TEST(Toy, PullsPushAndWakeTheToy)
{
    Statistics statistics;
    // The global is pointed at a local object so the limit counters start from zero. No ASSERT
    // stands before the restore, so the restore is always reached.
    Statistics* saved = gStatistics;
    gStatistics = &statistics;
    Toy toy;
    toy.mSleeping = 1;
    toy.mSleepCounter = 7;
    toy.mPosition = {10.0f, 10.0f};
    // Pulling at (0, 10) from the centre gives a force of (0, 25000), 2500 per unit of offset, and
    // it wakes the toy by clearing both sleep fields.
    toy.PullTest({10.0f, 20.0f}, true);
    EXPECT_EQ(toy.mForce, VectorF(0.0f, 25000.0f));
    EXPECT_EQ(toy.mSleeping, 0);
    EXPECT_EQ(toy.mSleepCounter, 0);

    // The torque depends on the pulled point: (5, 0) gives 50 and (10, 0), level with the centre
    // in x, gives 0. PullTest3(false) then gives -50.
    toy.PullTest2({5.0f, 0.0f});
    EXPECT_EQ(toy.mTorque, 50.0f);
    toy.PullTest2({10.0f, 0.0f});
    EXPECT_EQ(toy.mTorque, 0.0f);
    toy.PullTest3(false);
    EXPECT_EQ(toy.mTorque, -50.0f);

    // A speed of 5000 is capped to a length of 4000 and a spin of 60 to 50. Each cap adds one to
    // its counter.
    toy.mVelocityAfterImpulses = {5000.0f, 0.0f};
    toy.mAngularVelocityAfterImpulses = 60.0f;
    toy.PullTest4({1.0f, 2.0f});
    EXPECT_FLOAT_EQ(toy.mVelocityAfterImpulses.GetLength(), 4000.0f);
    EXPECT_EQ(toy.mAngularVelocityAfterImpulses, 50.0f);
    EXPECT_EQ(StatGetInt(kStatToysLimitedVelocityCount), 1);
    EXPECT_EQ(StatGetInt(kStatToysLimitedAngVelocityCount), 1);
    gStatistics = saved;
}

TEST(Toy, FramesAndPointVelocities)
{
    Toy toy;
    toy.mPosition = {100.0f, 50.0f};
    toy.mOrientation = 0.7f;
    const VectorF p(130.0f, 20.0f);
    // A world → local → world round trip at orientation 0.7 must recover the point to within 1e-4.
    const VectorF back = toy.LocalToWorld(toy.WorldToLocal(p));
    EXPECT_NEAR(back.mX, p.mX, 1e-4f);
    EXPECT_NEAR(back.mY, p.mY, 1e-4f);

    toy.mVelocityAfterImpulses = {1.0f, 2.0f};
    toy.mAngularVelocityAfterImpulses = 2.0f;
    // The outline point lies 10 units right of the centre, so a spin of 2 adds -20 to its y
    // velocity.
    toy.mOutline.PushBack({110.0f, 50.0f});
    EXPECT_EQ(toy.GetPointVelocity(0), VectorF(1.0f, 2.0f - 20.0f));
    // Indices outside the one-point outline, -1 and 1, give the centre's velocity.
    EXPECT_EQ(toy.GetPointVelocity(-1), VectorF(1.0f, 2.0f));
    EXPECT_EQ(toy.GetPointVelocity(1), VectorF(1.0f, 2.0f));
}

TEST(Toy, ChecksumSumsInUnsignedArithmetic)
{
    // Each expected sum is the seed plus the fraction × 10000 of x, y and orientation. For
    // example, 0.25 → 2500, -1.5 → -5000 and 3.0 → 0, while NaN and infinity add nothing.
    struct Case {
        int32_t mSeed;
        VectorF mPosition;
        float mOrientation;
        uint32_t mExpected;
    } const cases[] = {
        {1, {0.25f, 0.5f}, 0.0f, 1u + 2500u + 5000u},
        {5, {-0.25f, 3.0f}, -1.5f, 5u - 2500u - 5000u},  // negative fractions count negative
        {INT32_MAX, {0.9999f, 0.9999f}, 0.9999f, 2147483647u + 3u * 9999u},  // wraps past INT32_MAX
        {7, {kNaN, std::numeric_limits<float>::infinity()}, 0.5f, 7u + 5000u},  // no fraction, no term
    };
    for (const Case& c : cases) {
        Toy toy;
        toy.mRandom.mSeed = c.mSeed;
        toy.mPosition = c.mPosition;
        toy.mOrientation = c.mOrientation;
        // The cast compares the sum as unsigned. Case three is 2147483647 + 29997, which goes past
        // INT32_MAX and wraps.
        EXPECT_EQ(static_cast<uint32_t>(toy.GetChecksumValue()), c.mExpected) << c.mSeed;
    }
}

TEST(Toy, ContactListPreparationSetsGrowthAndClearsTheExtremes)
{
    Toy toy;
    // The pending impulses are filled with 3, so the clearing that preparation does is visible.
    for (float& v : toy.mPendingImpulse) v = 3.0f;
    toy.PrepareContactLists();
    for (float v : toy.mPendingImpulse) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(toy.mPenetrationContacts.GetGrowBy(), 32);
    // After preparation the penetration list has a growth step of 32 and room for at least that
    // many contacts.
    EXPECT_GE(toy.mPenetrationContacts.Capacity(), 32);
    EXPECT_EQ(toy.mContactListsPrepared, 1);
}
