/*
 * Tests the fixed 108-byte state record that Toy::WriteState emits and Toy::ReadState consumes.
 * The helpers give every record field a distinctive value, write it to a MemoryStream that is
 * rewound to 0, and copy leading prefixes of a stream. The tests check the byte offsets and the
 * round trip, and that the slot index is kept apart. They also check that reading a density
 * rebuilds mass and inertia, that a saved density and thickness are clamped with a notice, how
 * versions 1, 2 and later are handled, the dropping of the reader's own material, and reads of
 * every truncated record.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <limits>
#include <string>
#include "base/MemoryStream.h"
#include "physics/geometry/SampleOutlines.h"
#include "physics/materials/Material.h"
#include "physics/toys/Toy.h"
#include "support/QuietNotices.h"

using namespace KIV;

namespace {

// Every field of the record, set to a value unlike its default.
void SetEveryRecordField(Toy& toy)
{
    // Written at offset 1; a reader stores it in mStoredSlotIndex and leaves its own mSlotIndex
    // alone.
    toy.mSlotIndex = 77;
    toy.mDontBounceOffToys = 1;
    toy.mDontBounceOffRobotLinked = 0;
    toy.mDensity = 2.5f;
    toy.mVolumeZ = 3.25f;
    toy.mSlippery = 0.4f;
    toy.mRestitution = 0.55f;
    toy.mRestitutionWithTerrain = 0.66f;
    toy.mDeformMotionFactor = 0.3f;
    toy.mAllowPlasticDeform = 0;
    toy.mMinimalImpulseToDeform = 150.0f;
    toy.mDeformPower = 1.5f;
    toy.mAllowElasticDeform = 1;
    toy.mMinimalImpulseToBreakHull = 1500.0f;
    toy.mMinimalImpulseToBreakCore = 15000.0f;
    toy.mAllowSleep = 0;
    toy.mDenySleepIfJointed = 1;
    toy.mStoredValue1 = 1234.0f;
    toy.mStoredValue2 = 567.0f;
    toy.mAirFriction = 0.05f;
    toy.mAirAngularFriction = 0.07f;
    toy.mBalancer = 1;
    toy.mBalancerNeedsRobot = 0;
    toy.mBreakToyCoreToo = 1;
    toy.mBreakToyToMoreParts = 9;
    toy.mBreakLineDirectionShifter = 0.25f;
    toy.mBreakLineRandomizer = 0.75f;
    toy.mBulletDeformResistance = 2.0f;
    toy.mMotionBlurIntensity = 0.5f;
    toy.mUseDefaultMaterial = 0;
    // Fills 5 of the 16 name bytes at offset 91; the layout test expects the remaining 11 to be
    // written as zeros.
    toy.mDefaultMaterialName.SetByString("glass");
}

// The record's fields of two toys, compared one by one.
void ExpectSameRecordFields(const Toy& a, const Toy& b, int32_t version = 2)
{
    // mSlotIndex is deliberately not compared, since ReadState keeps the reader's slot and puts
    // the recorded one in mStoredSlotIndex.
    EXPECT_EQ(a.mDontBounceOffToys, b.mDontBounceOffToys);
    EXPECT_EQ(a.mDontBounceOffRobotLinked, b.mDontBounceOffRobotLinked);
    EXPECT_EQ(a.mDensity, b.mDensity);
    EXPECT_EQ(a.mVolumeZ, b.mVolumeZ);
    EXPECT_EQ(a.mSlippery, b.mSlippery);
    EXPECT_EQ(a.mRestitution, b.mRestitution);
    EXPECT_EQ(a.mRestitutionWithTerrain, b.mRestitutionWithTerrain);
    EXPECT_EQ(a.mDeformMotionFactor, b.mDeformMotionFactor);
    EXPECT_EQ(a.mAllowPlasticDeform, b.mAllowPlasticDeform);
    EXPECT_EQ(a.mMinimalImpulseToDeform, b.mMinimalImpulseToDeform);
    EXPECT_EQ(a.mDeformPower, b.mDeformPower);
    EXPECT_EQ(a.mAllowElasticDeform, b.mAllowElasticDeform);
    EXPECT_EQ(a.mMinimalImpulseToBreakHull, b.mMinimalImpulseToBreakHull);
    EXPECT_EQ(a.mMinimalImpulseToBreakCore, b.mMinimalImpulseToBreakCore);
    EXPECT_EQ(a.mAllowSleep, b.mAllowSleep);
    EXPECT_EQ(a.mDenySleepIfJointed, b.mDenySleepIfJointed);
    EXPECT_EQ(a.mStoredValue1, b.mStoredValue1);
    EXPECT_EQ(a.mStoredValue2, b.mStoredValue2);
    EXPECT_EQ(a.mAirFriction, b.mAirFriction);
    EXPECT_EQ(a.mAirAngularFriction, b.mAirAngularFriction);
    EXPECT_EQ(a.mBalancer, b.mBalancer);
    EXPECT_EQ(a.mBalancerNeedsRobot, b.mBalancerNeedsRobot);
    EXPECT_EQ(a.mBreakToyCoreToo, b.mBreakToyCoreToo);
    EXPECT_EQ(a.mBreakToyToMoreParts, b.mBreakToyToMoreParts);
    EXPECT_EQ(a.mBreakLineDirectionShifter, b.mBreakLineDirectionShifter);
    EXPECT_EQ(a.mBreakLineRandomizer, b.mBreakLineRandomizer);
    EXPECT_EQ(a.mBulletDeformResistance, b.mBulletDeformResistance);
    EXPECT_EQ(a.mMotionBlurIntensity, b.mMotionBlurIntensity);
    // A version 1 record ends at offset 90, before the material flag and name, so those two are
    // only compared for version 2 and later.
    if (version >= 2) {
        EXPECT_EQ(a.mUseDefaultMaterial, b.mUseDefaultMaterial);
        EXPECT_EQ(a.mDefaultMaterialName, b.mDefaultMaterialName);
    }
}

// Builds the toy from a 24-point ellipse outline whose radii are both 30, giving it an area for
// the density tests to scale from. A failed ASSERT here only returns from this helper, so the
// calling test keeps running.
void BuildSquareToy(Toy& toy)
{
    Array<VectorF> outline;
    MakeEllipseOutline(outline, 24, 30.0f, 30.0f);
    ASSERT_TRUE(toy.BuildFromPolygon(outline.Data(), outline.Count(), 1.0f, {100, 100}, 0.0f));
}

// Rewinding to 0 makes the following ReadState start at the version byte; without it the read
// would start at the end of the data and see an empty stream.
void Record(const Toy& toy, MemoryStream& stream)
{
    ASSERT_TRUE(toy.WriteState(stream));
    stream.SetPosition(0);
}

// The first n bytes of a stream, as a stream of their own.
void Prefix(const MemoryStream& source, int32_t n, MemoryStream& out)
{
    // Copies n bytes, where n may be 0, then rewinds so the cut record is read from its first
    // byte.
    out.WriteBytes(source.GetData(), n);
    out.SetPosition(0);
}

} // namespace

TEST(ToyRecord, IsOneHundredAndEightBytesInItsFixedLayout)
{
    Toy toy;
    SetEveryRecordField(toy);
    MemoryStream stream;
    Record(toy, stream);
    ASSERT_EQ(stream.GetSize(), Toy::kStateRecordSize);
    const uint8_t* d = stream.GetData();
    // Offsets such as 1, 7 and 11 are not 4-byte aligned, so the values are copied out with memcpy
    // instead of being read through a cast pointer.
    const auto f32 = [d](int32_t offset) {
        float v;
        std::memcpy(&v, d + offset, 4);
        return v;
    };
    const auto i32 = [d](int32_t offset) {
        int32_t v;
        std::memcpy(&v, d + offset, 4);
        return v;
    };
    // Byte 0 is the version; 2 means the material flag and name follow the motion blur.
    EXPECT_EQ(d[0], 2);
    EXPECT_EQ(i32(1), 77);
    EXPECT_EQ(d[5], 1);
    EXPECT_EQ(d[6], 0);
    EXPECT_EQ(f32(7), 2.5f);
    EXPECT_EQ(f32(11), 3.25f);
    // Offsets 15 to 26 hold slippery and the two restitutions, which the round-trip test covers
    // instead.
    EXPECT_EQ(f32(27), 0.3f);
    EXPECT_EQ(d[31], 0);
    EXPECT_EQ(f32(32), 150.0f);
    EXPECT_EQ(d[40], 1);
    EXPECT_EQ(f32(45), 15000.0f);
    EXPECT_EQ(d[50], 1);
    EXPECT_EQ(f32(51), 1234.0f);
    EXPECT_EQ(f32(63), 0.07f);
    EXPECT_EQ(d[67], 1);
    EXPECT_EQ(d[69], 1);
    EXPECT_EQ(i32(70), 9);
    EXPECT_EQ(f32(86), 0.5f);
    EXPECT_EQ(d[90], 0);
    // A 16-byte name field, zero-padded, spanning offsets 91 to 106.
    EXPECT_EQ(std::memcmp(d + 91, "glass\0\0\0\0\0\0\0\0\0\0\0", 16), 0);
    // The last byte is the has-own-material flag; a toy with no own material writes 0.
    EXPECT_EQ(d[107], 0);
}

TEST(ToyRecord, RoundTripsEveryFieldButTheSlot)
{
    Toy written;
    SetEveryRecordField(written);
    MemoryStream stream;
    Record(written, stream);
    Toy read;
    // Given a value unlike the recorded 77, to show that reading does not overwrite the reader's
    // slot.
    read.mSlotIndex = 5;
    ASSERT_TRUE(read.ReadState(stream));
    // The read must consume exactly the record, so that the next record in the stream starts where
    // expected.
    EXPECT_EQ(stream.GetPosition(), Toy::kStateRecordSize);
    ExpectSameRecordFields(read, written);
    EXPECT_EQ(read.mStoredSlotIndex, 77);
    EXPECT_EQ(read.mSlotIndex, 5);  // the scene's slot stays
    EXPECT_EQ(read.mOwnMaterial, nullptr);
}

TEST(ToyRecord, DensityRecomputesTheMassButNotTheReferenceWeight)
{
    Toy toy;
    BuildSquareToy(toy);
    const float area = toy.GetArea();
    const float reference = toy.GetOrigWeight();
    Toy source;
    source.mDensity = 2.0f;
    MemoryStream stream;
    Record(source, stream);
    // The record's density 2 replaces the toy's, so the weight becomes 2 × area and the inverse
    // mass its reciprocal. The reference weight from before the read stays, and the inertia is
    // recomputed from the area and the new mass.
    ASSERT_TRUE(toy.ReadState(stream));
    EXPECT_FLOAT_EQ(toy.GetWeight(), 2.0f * area);
    EXPECT_FLOAT_EQ(toy.mInverseMass, 1.0f / (2.0f * area));
    EXPECT_FLOAT_EQ(toy.GetOrigWeight(), reference);
    EXPECT_FLOAT_EQ(toy.GetMomentOfInertia(), toy.mGeometry.ComputeMomentOfInertia(area, 2.0f * area));
}

// A damaged, hand-edited or older robot file is held to the bound on the
// weight per unit of area (a part of density 1e38 sank through the ground),
// as near to what it says as the bound allows: the thickness within 0.1 to
// 100, then the density nearest to its own that keeps density x thickness
// within 0.1 to 100; a value that is no number is the toy's own. The player
// is told.
TEST(ToyRecord, ASavedDensityAndThicknessOutOfTheBoundAreBroughtToTheNearest)
{
    QuietNotices quiet;
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Expected results, traced: {60, 2} keeps thickness 2, but 60 × 2 = 120 exceeds 100, so the
    // density becomes 100 / 2 = 50. {0, 0} raises the thickness to 0.1, then the density to 1,
    // giving 0.1. {NaN, 0.001} takes the toy's own density 3 and a thickness of 0.1, giving 0.3.
    // {inf, 3} yields 100 / 3.
    const struct {
        float savedDensity, savedThickness, density, thickness;
    } cases[] = {
        {1e38f, 1.0f, 100.0f, 1.0f}, {150.0f, 1.0f, 100.0f, 1.0f}, {0.05f, 1.0f, 0.1f, 1.0f},
        {60.0f, 2.0f, 50.0f, 2.0f},  {0.0f, 0.0f, 1.0f, 0.1f},     {-1.0f, -1.0f, 1.0f, 0.1f},
        {0.01f, 0.01f, 1.0f, 0.1f},  {kInf, kInf, 1.0f, 100.0f},   {1e30f, 1e30f, 1.0f, 100.0f},
        {kNaN, kNaN, 3.0f, 2.0f},    {kNaN, 0.001f, 3.0f, 0.1f},  {kInf, 3.0f, 100.0f / 3.0f, 3.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.savedDensity) + " x " + std::to_string(c.savedThickness));
        Toy toy;
        BuildSquareToy(toy);
        // These are the toy's own values, which a NaN in the record falls back to.
        toy.SetDensity(3.0f);
        toy.SetVolumeZ(2.0f);
        Toy source;
        source.mDensity = c.savedDensity;
        source.mVolumeZ = c.savedThickness;
        MemoryStream stream;
        Record(source, stream);
        // Counted before the read, so that exactly one new notice per clamped record is required.
        const int32_t notices = Notices().GetReportedCount();
        ASSERT_TRUE(toy.ReadState(stream));
        EXPECT_FLOAT_EQ(toy.GetDensity(), c.density);
        // Compared exactly because every expected thickness is a bound or an unchanged value;
        // densities such as 100 / 3 are quotients, hence EXPECT_FLOAT_EQ above.
        EXPECT_EQ(toy.GetVolumeZ(), c.thickness);
        const float perArea = toy.GetDensity() * toy.GetVolumeZ();
        EXPECT_TRUE(perArea >= Toy::kMinAreaWeight && perArea <= Toy::kMaxAreaWeight) << perArea;
        EXPECT_FLOAT_EQ(toy.GetWeight(), perArea * toy.GetArea());
        EXPECT_EQ(stream.GetPosition(), Toy::kStateRecordSize);
        EXPECT_EQ(Notices().GetReportedCount(), notices + 1);
        EXPECT_NE(Notices().GetLast().find("saved density"), std::string::npos) << Notices().GetLast();
    }
}

// The version only says whether the material settings follow: a later
// version's record is read whole, as version 2, so that the record after it
// (the robot's next part) starts where it should.
TEST(ToyRecord, ALaterVersionIsReadAsVersionTwo)
{
    for (const uint8_t version : {uint8_t(3), uint8_t(7), uint8_t(255)}) {
        SCOPED_TRACE(static_cast<int>(version));
        Toy written;
        SetEveryRecordField(written);
        MemoryStream stream;
        Record(written, stream);
        // Overwrites the version byte after writing; GetData only gives const access, hence the
        // const_cast.
        const_cast<uint8_t*>(stream.GetData())[0] = version;
        Toy read;
        // Set beforehand so that the read is seen to clear it: the record's flag byte says there
        // is no own material.
        read.mOwnMaterial = new Material();
        EXPECT_TRUE(read.ReadState(stream));
        EXPECT_EQ(stream.GetPosition(), Toy::kStateRecordSize);
        ExpectSameRecordFields(read, written);
        EXPECT_EQ(read.mStoredSlotIndex, 77);
        EXPECT_EQ(read.mOwnMaterial, nullptr) << "the record holds no own material";
    }
}

TEST(ToyRecord, VersionOneStopsAfterTheMotionBlur)
{
    Toy written;
    SetEveryRecordField(written);
    MemoryStream full;
    Record(written, full);
    MemoryStream stream;
    // Keeps offsets 0 to 89, from the version byte through the motion blur float, which is the
    // whole of a version 1 record.
    Prefix(full, 90, stream);
    const_cast<uint8_t*>(stream.GetData())[0] = 1;
    Toy read;
    Material* own = new Material();
    read.mOwnMaterial = own;
    ASSERT_TRUE(read.ReadState(stream));
    ExpectSameRecordFields(read, written, 1);
    // The fields a version 1 record lacks come out as 1 and null. The own material stays because
    // the has-own-material byte is never reached.
    EXPECT_EQ(read.mUseDefaultMaterial, 1);
    EXPECT_TRUE(read.mDefaultMaterialName.IsNull());
    EXPECT_EQ(read.mOwnMaterial, own);
}

TEST(ToyRecord, ARecordWithoutOwnMaterialDropsTheReadersOne)
{
    Toy written;
    MemoryStream stream;
    Record(written, stream);
    Toy read;
    read.mOwnMaterial = new Material();
    // A default toy writes 0 in the has-own-material byte, so reading drops the material the
    // reader had.
    ASSERT_TRUE(read.ReadState(stream));
    EXPECT_EQ(read.mOwnMaterial, nullptr);
}

// Every cut of a record reads without harm: the fields it holds whole are
// taken, the rest keep their values, and a record cut before the
// has-own-material byte says nothing about the material.
TEST(ToyRecord, EveryPrefixReadsTheWholeFieldsItHolds)
{
    Toy written;
    SetEveryRecordField(written);
    // The reader puts the slot into mStoredSlotIndex, so copying it here makes written the
    // expected value for the field ending at 5.
    written.mStoredSlotIndex = written.mSlotIndex;  // where a reader keeps the slot
    MemoryStream full;
    Record(written, full);
    // Each field with the offset at which it ends.
    struct Field {
        int32_t end;
        // Each getter widens to double so that bytes, ints, floats and the name's first character
        // compare through one type.
        double (*get)(const Toy&);
    };
    const Field fields[] = {
        {5, [](const Toy& t) { return double(t.mStoredSlotIndex); }},
        {6, [](const Toy& t) { return double(t.mDontBounceOffToys); }},
        {7, [](const Toy& t) { return double(t.mDontBounceOffRobotLinked); }},
        {11, [](const Toy& t) { return double(t.mDensity); }},
        {15, [](const Toy& t) { return double(t.mVolumeZ); }},
        {19, [](const Toy& t) { return double(t.mSlippery); }},
        {23, [](const Toy& t) { return double(t.mRestitution); }},
        {27, [](const Toy& t) { return double(t.mRestitutionWithTerrain); }},
        {31, [](const Toy& t) { return double(t.mDeformMotionFactor); }},
        {32, [](const Toy& t) { return double(t.mAllowPlasticDeform); }},
        {36, [](const Toy& t) { return double(t.mMinimalImpulseToDeform); }},
        {40, [](const Toy& t) { return double(t.mDeformPower); }},
        {41, [](const Toy& t) { return double(t.mAllowElasticDeform); }},
        {45, [](const Toy& t) { return double(t.mMinimalImpulseToBreakHull); }},
        {49, [](const Toy& t) { return double(t.mMinimalImpulseToBreakCore); }},
        {50, [](const Toy& t) { return double(t.mAllowSleep); }},
        {51, [](const Toy& t) { return double(t.mDenySleepIfJointed); }},
        {55, [](const Toy& t) { return double(t.mStoredValue1); }},
        {59, [](const Toy& t) { return double(t.mStoredValue2); }},
        {63, [](const Toy& t) { return double(t.mAirFriction); }},
        {67, [](const Toy& t) { return double(t.mAirAngularFriction); }},
        {68, [](const Toy& t) { return double(t.mBalancer); }},
        {69, [](const Toy& t) { return double(t.mBalancerNeedsRobot); }},
        {70, [](const Toy& t) { return double(t.mBreakToyCoreToo); }},
        {74, [](const Toy& t) { return double(t.mBreakToyToMoreParts); }},
        {78, [](const Toy& t) { return double(t.mBreakLineDirectionShifter); }},
        {82, [](const Toy& t) { return double(t.mBreakLineRandomizer); }},
        {86, [](const Toy& t) { return double(t.mBulletDeformResistance); }},
        {90, [](const Toy& t) { return double(t.mMotionBlurIntensity); }},
        {91, [](const Toy& t) { return double(t.mUseDefaultMaterial); }},
        {107, [](const Toy& t) { return double(t.mDefaultMaterialName.mChars[0]); }},
    };
    // A default toy supplies the expected value of every field that a prefix does not hold whole.
    const Toy fresh;
    for (int32_t n = 0; n <= Toy::kStateRecordSize; ++n) {
        MemoryStream stream;
        Prefix(full, n, stream);
        Toy read;
        Material* own = new Material();
        read.mOwnMaterial = own;
        // Only an empty stream fails. For example, n = 10 cuts the density, which ends at 11, so
        // it keeps its default, while the bytes ending at 6 and 7 are taken.
        EXPECT_EQ(read.ReadState(stream), n >= 1) << n;
        for (const Field& f : fields)
            EXPECT_EQ(f.get(read), f.get(f.end <= n ? written : fresh)) << "cut at " << n << ", field ending at " << f.end;
        // The reader's material is dropped only once byte 107 is present, that is, when n is 108.
        EXPECT_EQ(read.mOwnMaterial, n >= 108 ? nullptr : own) << n;
        // A read of a cut record never moves past the bytes it was given.
        EXPECT_LE(stream.GetPosition(), n);
    }
}
