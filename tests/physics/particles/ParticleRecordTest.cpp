/*
 * Pins down the binary property record that ParticleSystem writes with WriteProps and reads with
 * ReadProps, checking it against byte lists and hand-built bytes. RecordOf turns a system into
 * bytes and Load puts bytes in a stream at position 0. ChangeEverything moves every recorded
 * property off its default, and kSwitches names the byte switches for tests that reach them
 * through member pointers. The tests round-trip records and check that CopyFrom matches a read
 * system. They also feed cut, damaged and older-version records to check that refusals leave
 * system and stream untouched and that accepted records emit and record themselves again.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "base/MemoryStream.h"
#include "base/Notices.h"
#include "physics/particles/ParticleSystem.h"
#include "support/RecordBytes.h"

using namespace KIV;

namespace {

using Bytes = std::vector<uint8_t>;

// The version-5 record of a newly made system, field by field.
const Bytes kDefaultRecord = {
    0x05, 0x00, 0x00, 0x00, 0x00,                                                    // version, layer
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // name
    0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,                                  // colours 1 and 2
    0x00, 0x00, 0x00, 0x00,                                                          // texture name ""
    0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0xa0, 0x41,                                  // size on start 10, 20
    0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,                                  // multi-texture 1 x 1
    0x00, 0x00, 0x00, 0x00,                                                          // recoil
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,          // link point, direction
    0x01, 0x01,                                                                      // follow switches
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                                  // position
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                                  // line
    0x00, 0x00, 0xc8, 0x42, 0x00, 0x00, 0x00, 0x00,                                  // speed 100, direction
    0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x80, 0x3f, 0x00,                            // multiplier 1, 1, unused
    0x00, 0x00, 0x00, 0x00, 0x00,                                                    // scattering, delete when empty
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                                  // rotation style, start kind
    0xcd, 0xcc, 0xcc, 0x3d,                                                          // weight 0.1
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff,    // draw state ...
    0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,                            // ... 22 bytes
    0x00, 0x02, 0x00, 0x00, 0x00,                                                    // penetrating, effects
    0x64, 0x00, 0x00, 0x00, 0xc8, 0x00, 0x00, 0x00, 0x01,                            // boom 100..200, emitting
    0xcd, 0xcc, 0xcc, 0x3d, 0xcd, 0xcc, 0xcc, 0x3d, 0x00, 0x00, 0x00, 0x00,          // interval, timer
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                                  // count 1, spare
    0x01, 0x01, 0x01, 0x00, 0x00,                                                    // bounce switches
    0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x80, 0x3f, 0x01,                            // deform 2, sharpness 1, sleep
    0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40,                      // sizing (2, 2)
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                      // vector gravity
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                            // scene gravity
    0x00, 0x00, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // gravity to point
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                      // fade
    0x00, 0x00, 0x66, 0x66, 0x66, 0x3f, 0x66, 0x66, 0x86, 0x3f,                      // air friction 0.9, 1.05
    0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,  // tracker
    0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x00, 0x01,          // colour blink ...
    0x00, 0x00, 0x00, 0xff, 0xff, 0xff,                                              // ... colours
    0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0xff,  // alpha blink
};

// Writes the record into a fresh stream and copies out its bytes. A failed write is flagged as a
// test failure, and what the stream holds is still returned.
Bytes RecordOf(const ParticleSystem& ps)
{
    MemoryStream s;
    EXPECT_TRUE(ps.WriteProps(s));
    return Bytes(s.GetData(), s.GetData() + s.GetSize());
}

// Replaces the stream's contents and rewinds to 0, so ReadProps starts at the version byte. Empty
// input only clears the stream, which gives the zero-length case of the prefix test.
void Load(MemoryStream& s, const Bytes& bytes)
{
    s.Clear();
    if (!bytes.empty()) s.WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    s.SetPosition(0);
}

// Every recorded property set to a value unlike its default.
void ChangeEverything(ParticleSystem& ps)
{
    // Each value differs from its default, so a field written in the wrong place, or left out,
    // changes the bytes.
    ps.mLayer = -2;
    ps.SetName("Exhaust left");
    ps.SetColor1(ColorRGBA(1, 2, 3, 4));
    ps.SetColor2(ColorRGBA(5, 6, 7, 8));
    ps.mTextureFileName = "Particles\\spark.png";
    ps.SetSizeOnStartMin(3.0f);
    ps.SetSizeOnStartMax(4.5f);
    ps.mMultiTexture = VectorI(4, 2);
    ps.SetParticleRecoil(0.25f);
    ps.SetToyLinkLocalPoint(VectorF(6.0f, -7.0f));
    ps.SetToyLinkDirection(0.75f);
    ps.SetDoMoveByLinkedToy(false);
    ps.SetDoRotateByLinkedToy(false);
    ps.SetPositionX(12.5f);
    ps.SetPositionY(-30.0f);
    ps.SetLineX(8.0f);
    ps.SetLineY(9.0f);
    ps.SetStartSpeed(321.0f);
    ps.SetStartDirection(1.25f);
    ps.SetStartSpeedMul(IntervalF(0.5f, 2.0f));
    ps.SetScattering(0.4f);
    ps.SetDeleteWhenEmpty(true);
    ps.mParticleRotationStyle = 1;
    ps.SetParticleStartPosition(5);
    ps.SetParticleWeight(2.5f);
    ps.SetBlender(3);
    ps.SetTexColorOp(1);
    ps.mPenetratingParticles = 1;
    ps.SetAllowEffectDent(true);
    ps.SetAllowEffectHoles(true);
    ps.SetEmitBoomCountMin(7);
    ps.SetEmitBoomCountMax(9);
    // Turns the emitting switch off, away from its default.
    ps.SwitchOFFParticleEmitting();
    ps.SetEmittingInterval(IntervalF(0.02f, 0.05f));
    ps.mTimeToNextEmission = 0.125f;
    ps.SetEmittingCount(3);
    ps.mSpareValue = 77;
    ps.SetBounceOffTerrain(false);
    ps.SetBounceOffToys(false);
    ps.SetDontBounceOffRobotLinked(false);
    ps.SetDisappearAfterFirstBounce(true);
    ps.SetDoBulletDeform(true);
    ps.SetBulletDeformPower(3.5f);
    ps.SetSharpness(0.6f);
    ps.mAllowSleepingParticles = 0;
    ps.mDoSizing = 1;
    // The sizing range has its minimum above its maximum; it is kept as given and must come back
    // the same.
    ps.mSizingBy = IntervalF(-1.0f, -3.0f);
    ps.mDoVectorGravity = 1;
    ps.mGravityVector = VectorF(0.0f, 800.0f);
    ps.mUseSceneGravity = 1;
    ps.mSceneGravity = VectorF(1.0f, 900.0f);
    ps.mDoGravityToPoint = 1;
    ps.mGravityToPointPower = 4.0f;
    ps.mGravityToPointPoint = VectorF(-1.0f, -2.0f);
    ps.mDoFadeAlpha = 1;
    ps.mFadeIn = 10.0f;
    ps.mFadeOut = 20.0f;
    ps.mDoAirFriction = 1;
    ps.mAirFrictionCoef = IntervalF(0.8f, 0.85f);
    ps.mDoAngleTracker = 1;
    ps.mAngleTrackerType = 2;
    ps.mAngleTrackerPower = 0.3f;
    ps.mAngleTrackerStartIndex = 11;
    ps.mAngleTrackerRandomStartIndex = 0;
    ps.mAngleTrackerExtra = 1;
    ps.mDoColorBlink = 1;
    ps.mColorBlinkInterval = IntervalI(2, 4);
    ps.mColorBlinkColor1Random = 1;
    ps.mColorBlinkColor2Random = 0;
    ps.mColorBlinkColor1 = ColorRGB{10, 20, 30};
    ps.mColorBlinkColor2 = ColorRGB{40, 50, 60};
    ps.mDoAlphaBlink = 1;
    ps.mAlphaBlinkInterval = IntervalI(3, 6);
    ps.mAlphaBlinkAlpha1Random = 0;
    ps.mAlphaBlinkAlpha2Random = 0;
    ps.mAlphaBlinkAlpha1 = 17;
    ps.mAlphaBlinkAlpha2 = 230;
}

using Switch = uint8_t ParticleSystem::*;
// The recorded switches.
const Switch kSwitches[] = {
    &ParticleSystem::mDoMoveByLinkedToy, &ParticleSystem::mDoRotateByLinkedToy,
    &ParticleSystem::mStartSpeedMulInUse, &ParticleSystem::mDeleteWhenEmpty,
    &ParticleSystem::mPenetratingParticles, &ParticleSystem::mAllowEffectDent,
    &ParticleSystem::mAllowEffectHoles, &ParticleSystem::mParticleEmitting,
    &ParticleSystem::mBounceOffTerrain, &ParticleSystem::mBounceOffToys,
    &ParticleSystem::mDontBounceOffRobotLinked, &ParticleSystem::mDisappearAfterFirstBounce,
    &ParticleSystem::mDoBulletDeform, &ParticleSystem::mAllowSleepingParticles,
    &ParticleSystem::mDoSizing, &ParticleSystem::mDoVectorGravity,
    &ParticleSystem::mUseSceneGravity, &ParticleSystem::mDoGravityToPoint,
    &ParticleSystem::mDoFadeAlpha, &ParticleSystem::mDoAirFriction,
    &ParticleSystem::mDoAngleTracker, &ParticleSystem::mAngleTrackerRandomStartIndex,
    &ParticleSystem::mAngleTrackerExtra, &ParticleSystem::mDoColorBlink,
    &ParticleSystem::mColorBlinkColor1Random, &ParticleSystem::mColorBlinkColor2Random,
    &ParticleSystem::mDoAlphaBlink, &ParticleSystem::mAlphaBlinkAlpha1Random,
    &ParticleSystem::mAlphaBlinkAlpha2Random};

// Reader failures are reported as notices; the tests keep stderr quiet.
class ParticleRecord : public ::testing::Test {
protected:
    void SetUp() override { Notices().SetEchoToStderr(false); }
    void TearDown() override { Notices().SetEchoToStderr(true); }
};

} // namespace

TEST_F(ParticleRecord, ADefaultSystemWritesTheGoldenBytes)
{
    ParticleSystem ps;
    // The byte list must be exactly the record size with an empty texture name, so the size
    // constant and the list cannot drift apart.
    ASSERT_EQ(kDefaultRecord.size(), size_t(ParticleSystem::kRecordSizeWithoutTextureName));
    EXPECT_EQ(RecordOf(ps), kDefaultRecord);
    ps.mTextureFileName = "Particles\\rock.png";
    // The record grows by exactly the texture name's length, since the name is the only part whose
    // size varies.
    EXPECT_EQ(RecordOf(ps).size(), kDefaultRecord.size() + ps.mTextureFileName.size());
}

// The record of a system with every property changed (ChangeEverything),
// written out by hand from the record's layout: a field written or read in
// another field's place, such as the two fade rates swapped in both
// directions, gives other bytes here where a round trip would not notice.
Bytes EveryPropertyChangedRecord()
{
    RecordBytes b;
    // The lambdas only shorten the RecordBytes calls, so the sequence below reads field by field
    // like the layout.
    const auto u8 = [&](uint8_t v) { b.U8(v); };
    const auto i32 = [&](int32_t v) { b.I32(v); };
    const auto f32 = [&](float v) { b.F32(v); };
    // Version 5, layer -2, then the name in a 16-byte field.
    u8(5), i32(-2), b.Chars("Exhaust left", 16);
    u8(1), u8(2), u8(3), u8(4), u8(5), u8(6), u8(7), u8(8);  // colours 1 and 2
    // The texture name is 19 characters here, as the escaped backslash is a single character.
    b.Text("Particles\\spark.png");
    f32(3.0f), f32(4.5f);                  // size on start
    i32(4), i32(2);                        // multi-texture
    f32(0.25f);                            // recoil
    f32(6.0f), f32(-7.0f), f32(0.75f);     // toy link point, direction
    u8(0), u8(0);                          // follow switches
    f32(12.5f), f32(-30.0f);               // position
    f32(8.0f), f32(9.0f);                  // line
    f32(321.0f), f32(1.25f);               // start speed, direction
    f32(0.5f), f32(2.0f), u8(1);           // multiplier, in use
    f32(0.4f), u8(1);                      // scattering, delete when empty
    i32(1), i32(5), f32(2.5f);             // rotation style, start kind, weight
    // Draw state block: a version byte, blender 3 and colour operation 1, followed by the same
    // bytes a new system writes for the rest of the block.
    u8(1), i32(3), i32(1);                 // draw state: version, blender, colour operation ...
    u8(255), u8(255), u8(255), u8(255), u8(255), u8(255), u8(255), u8(0), i32(0), u8(1);
    // The fixed bytes 2 and 0 on either side of the dent and holes switches match those in the
    // default record.
    u8(1), u8(2), u8(1), u8(1), u8(0);     // penetrating, marker, dent, holes, marker
    i32(7), i32(9), u8(0);                 // boom count, emitting
    f32(0.02f), f32(0.05f), f32(0.125f);   // interval, time to next emission
    i32(3), i32(77);                       // emitting count, spare
    u8(0), u8(0), u8(0), u8(1), u8(1);     // bounce switches
    f32(3.5f), f32(0.6f), u8(0);           // deform power, sharpness, sleeping
    // Each optional feature from here on is written as a 0 byte, its switch, and then its values.
    u8(0), u8(1), f32(-1.0f), f32(-3.0f);  // sizing
    u8(0), u8(1), f32(0.0f), f32(800.0f), u8(1), f32(1.0f), f32(900.0f);  // gravity vector, scene gravity
    u8(0), u8(1), f32(4.0f), f32(-1.0f), f32(-2.0f);                     // gravity to point
    u8(0), u8(1), f32(10.0f), f32(20.0f);                                // fade in, fade out
    u8(0), u8(1), f32(0.8f), f32(0.85f);                                 // air friction
    // Angle tracker: type 2, power 0.3, start index 11, then the random-start and extra switches.
    u8(0), u8(1), i32(2), f32(0.3f), i32(11), u8(0), u8(1);              // angle tracker
    u8(0), u8(1), i32(2), i32(4), u8(1), u8(0), u8(10), u8(20), u8(30), u8(40), u8(50), u8(60);  // colour blink
    u8(0), u8(1), i32(3), i32(6), u8(0), u8(0), u8(17), u8(230);         // alpha blink
    return b.Get();
}

TEST_F(ParticleRecord, EveryChangedPropertyLandsInItsOwnPlaceBothWays)
{
    const Bytes golden = EveryPropertyChangedRecord();
    // Adds 19 for the texture name to the fixed record size.
    ASSERT_EQ(golden.size(), size_t(ParticleSystem::kRecordSizeWithoutTextureName) + 19);
    ParticleSystem written;
    ChangeEverything(written);
    // Writing must reproduce the hand-built bytes exactly, which catches fields written in each
    // other's places.
    EXPECT_EQ(RecordOf(written), golden);

    MemoryStream s;
    Load(s, golden);
    ParticleSystem read;
    // Passing false reads everything, including the placement fields that the true case keeps.
    ASSERT_TRUE(read.ReadProps(s, false));
    // The reader must take the whole record, neither stopping short nor reading past it.
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    // Fields of one type side by side, each read into its own place.
    EXPECT_EQ(read.GetFadeAlphaFadeIn(), 10.0f);
    EXPECT_EQ(read.GetFadeAlphaFadeOut(), 20.0f);
    EXPECT_EQ(read.GetEmitBoomCount().mMinValue, 7);
    EXPECT_EQ(read.GetEmittingCount(), 3);
    EXPECT_EQ(read.GetBulletDeformPower(), 3.5f);
    EXPECT_EQ(read.GetSharpness(), 0.6f);
    EXPECT_EQ(read.GetParticleRotationStyle(), 1);
    EXPECT_EQ(read.GetParticleStartPosition(), 5);
    EXPECT_FALSE(read.GetBounceOffToys());
    EXPECT_TRUE(read.GetDisappearAfterFirstBounce());
    EXPECT_EQ(read.GetAlphaBlinkAlpha1(), 17);
    EXPECT_EQ(read.GetAlphaBlinkAlpha2(), 230);
    // Writing the read system must give back the same bytes, closing the loop from bytes to system
    // and back.
    EXPECT_EQ(RecordOf(read), golden);
}

TEST_F(ParticleRecord, RoundTripsEveryPropertyIntoAnotherSystem)
{
    ParticleSystem source;
    ChangeEverything(source);
    // No hand-built bytes here: the test only needs whatever is written to read back into an
    // identical record.
    const Bytes written = RecordOf(source);
    MemoryStream s;
    Load(s, written);
    ParticleSystem copy;
    ASSERT_TRUE(copy.ReadProps(s, false));
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    EXPECT_EQ(RecordOf(copy), written);
    EXPECT_EQ(copy.GetName(), "Exhaust left");
    EXPECT_EQ(copy.GetMultiTexture(), VectorI(4, 2));
    // Reading applies the properties: the features' arrays and program follow.
    EXPECT_EQ(copy.mTexRects.Capacity(), copy.GetPoolCapacity());
    EXPECT_EQ(copy.mStepProgram.Count(), 13);
}

TEST_F(ParticleRecord, CopyingATemplateTakesItsPropertiesButNotItsParticles)
{
    ParticleSystem source;
    ChangeEverything(source);
    source.ApplyAllProperties();
    source.EmitOne();
    ParticleSystem copy;
    copy.EmitOne();
    // CopyFrom takes the source's properties but drops the particle the copy held, so its count
    // falls to 0 rather than taking the source's particle.
    ASSERT_TRUE(copy.CopyFrom(source));
    EXPECT_EQ(RecordOf(copy), RecordOf(source));
    EXPECT_EQ(copy.GetParticleCount(), 0);
    // Unlike a read that keeps placement, a copy takes the template's position too.
    EXPECT_EQ(copy.GetPosition(), VectorF(12.5f, -30.0f));
}

// A copy is made field by field, not through the record: it must still be
// the system that reading the template's record gives, down to what the
// properties derive (arrays, program, tracker table, generator) and the
// switches a record stores as 0 or 1 whatever byte the template held.
TEST_F(ParticleRecord, ACopyIsTheSystemThatReadingTheTemplatesRecordGives)
{
    // Each case prepares a source. Its record is read into one system and the source is copied
    // into another, and the two must agree down to derived state.
    struct Case {
        const char* name;
        void (*make)(ParticleSystem&);
    };
    const Case cases[] = {
        {"a new system", [](ParticleSystem&) {}},
        {"every property changed", [](ParticleSystem& ps) { ChangeEverything(ps); }},
        {"switches held as 2 and an atlas of no cells",
         [](ParticleSystem& ps) {
             ChangeEverything(ps);
             // Every switch that is on is set to 2. A record stores it as 1, so the copy must end
             // up with 1 as well.
             for (Switch sw : kSwitches)
                 if (ps.*sw) ps.*sw = 2;
             // An atlas of 0 by -3 cells, which reading raises to 1 by 1, and the copy must do the
             // same.
             ps.mMultiTexture = VectorI(0, -3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem source;
        c.make(source);
        MemoryStream s;
        ASSERT_TRUE(source.WriteProps(s));
        // The stream is rewound after writing so the read starts at the version byte.
        s.SetPosition(0);
        ParticleSystem read;
        ASSERT_TRUE(read.ReadProps(s, false));
        ParticleSystem copy;
        ASSERT_TRUE(copy.CopyFrom(source));

        EXPECT_EQ(RecordOf(copy), RecordOf(read));
        // The member pointers compare each switch byte of the copy with the read system.
        for (Switch sw : kSwitches) EXPECT_EQ(copy.*sw, read.*sw);
        EXPECT_EQ(copy.mStartMoveVectorValid, read.mStartMoveVectorValid);
        EXPECT_EQ(copy.GetMultiTexture(), read.GetMultiTexture());
        EXPECT_EQ(copy.mStepProgram.Count(), read.mStepProgram.Count());
        for (int32_t i = 0; i < copy.mStepProgram.Count() && i < read.mStepProgram.Count(); ++i)
            EXPECT_EQ(copy.mStepProgram[i], read.mStepProgram[i]) << i;
        EXPECT_EQ(copy.mActingCodeCount, read.mActingCodeCount);
        // The acting codes are compared as raw bytes over the whole array, so slots past
        // mActingCodeCount must match too.
        EXPECT_EQ(std::memcmp(copy.mActingCodes, read.mActingCodes, sizeof(copy.mActingCodes)), 0);
        EXPECT_EQ(copy.GetPoolCapacity(), read.GetPoolCapacity());
        EXPECT_EQ(copy.mTexRects.Capacity(), read.mTexRects.Capacity());
        EXPECT_EQ(copy.mSizingFactors.Capacity(), read.mSizingFactors.Capacity());
        EXPECT_EQ(copy.mFadePhases.Capacity(), read.mFadePhases.Capacity());
        EXPECT_EQ(copy.mAirFrictionCoefs.Capacity(), read.mAirFrictionCoefs.Capacity());
        EXPECT_EQ(copy.mColorBlinkTimers.Capacity(), read.mColorBlinkTimers.Capacity());
        EXPECT_EQ(copy.mAlphaBlinkTimers.Capacity(), read.mAlphaBlinkTimers.Capacity());
        EXPECT_EQ(copy.mPenetrations.Capacity(), read.mPenetrations.Capacity());
        EXPECT_EQ(copy.mSleepCountdowns.Capacity(), read.mSleepCountdowns.Capacity());
        ASSERT_EQ(copy.mAngleTrackerTable.Count(), read.mAngleTrackerTable.Count());
        for (int32_t i = 0; i < copy.mAngleTrackerTable.Count(); ++i) {
            EXPECT_EQ(copy.mAngleTrackerTable[i].mSin, read.mAngleTrackerTable[i].mSin) << i;
            EXPECT_EQ(copy.mAngleTrackerTable[i].mCos, read.mAngleTrackerTable[i].mCos) << i;
        }
        // And they go on alike: the same particles, drawn from the same generator.
        for (int32_t n = 0; n < 5; ++n) {
            // Equal slot indices and equal position, velocity, colour and size over five emissions
            // show that both generators were left in the same state.
            const int32_t a = copy.EmitOne();
            ASSERT_EQ(a, read.EmitOne());
            ASSERT_GE(a, 0);
            EXPECT_EQ(copy.mPositions[a], read.mPositions[a]);
            EXPECT_EQ(copy.mVelocities[a], read.mVelocities[a]);
            EXPECT_EQ(copy.mColors[a], read.mColors[a]);
            EXPECT_EQ(copy.mSizes[a], read.mSizes[a]);
        }
        // The checksum sums up whatever state the two systems still differ in after emitting.
        EXPECT_EQ(copy.GetChecksumValue(), read.GetChecksumValue());
    }
}

// Every cut of a record is refused and leaves the system and the stream as
// they were, and so does any stray byte in the name-length field.
TEST_F(ParticleRecord, EveryPrefixIsRefusedWithoutTouchingTheSystem)
{
    ParticleSystem source;
    ChangeEverything(source);
    const Bytes written = RecordOf(source);
    ParticleSystem target;
    // The target holds applied properties and one live particle, so a refused read that reset or
    // cleared anything shows in its record or its count.
    target.ApplyAllProperties();
    target.EmitOne();
    const Bytes before = RecordOf(target);
    MemoryStream s;
    // n runs from 0, an empty stream, up to one byte short of the full record.
    for (size_t n = 0; n < written.size(); ++n) {
        Load(s, Bytes(written.begin(), written.begin() + n));
        ASSERT_FALSE(target.ReadProps(s, false)) << n;
        // After each refusal the stream is back at 0, so a caller can try another reader on the
        // same bytes.
        ASSERT_EQ(s.GetPosition(), 0) << n;
        ASSERT_EQ(RecordOf(target), before) << n;
        ASSERT_EQ(target.GetParticleCount(), 1) << n;
    }
}

TEST_F(ParticleRecord, RefusesLaterVersionsAndNameLengthsBeyondTheRecord)
{
    const std::vector<std::pair<const char*, void (*)(Bytes&)>> damages = {
        {"version 6", [](Bytes& b) { b[0] = 6; }},
        {"version 255", [](Bytes& b) { b[0] = 255; }},
        {"negative name length", [](Bytes& b) { std::memset(&b[29], 0xff, 4); }},
        {"name length past the end", [](Bytes& b) { b[29] = 0x40; b[30] = 0x01; }},
        {"name taking every remaining byte", [](Bytes& b) {
             // n counts the bytes from the end of the 4-byte length field to the end of the
             // record, so the name would take every field that follows it.
             const int32_t n = static_cast<int32_t>(b.size()) - 33;
             std::memcpy(&b[29], &n, 4);
         }},
    };
    for (const auto& [what, damage] : damages) {
        Bytes bytes = kDefaultRecord;
        damage(bytes);
        MemoryStream s;
        Load(s, bytes);
        ParticleSystem ps;
        ps.SetName("unchanged");
        // Each damage must be refused with the name unchanged and the stream still at 0.
        EXPECT_FALSE(ps.ReadProps(s, false)) << what;
        EXPECT_EQ(ps.GetName(), "unchanged") << what;
        EXPECT_EQ(s.GetPosition(), 0) << what;
    }
}

TEST_F(ParticleRecord, ARefusalIsAnnouncedWithItsReason)
{
    Bytes bytes = kDefaultRecord;
    // 9 is above version 5, so the read is refused and one notice gives the reason.
    bytes[0] = 9;
    MemoryStream s;
    Load(s, bytes);
    ParticleSystem ps;
    const int32_t before = Notices().GetReportedCount();
    EXPECT_FALSE(ps.ReadProps(s, false));
    EXPECT_EQ(Notices().GetReportedCount(), before + 1);
    EXPECT_NE(Notices().GetLast().find("later version"), std::string::npos);
}

TEST_F(ParticleRecord, AnAtlasOfFewerThanOneCellReadsAsOne)
{
    Bytes bytes = kDefaultRecord;
    std::memset(&bytes[41], 0, 4);     // columns 0
    std::memset(&bytes[45], 0xff, 4);  // rows -1
    MemoryStream s;
    Load(s, bytes);
    ParticleSystem ps;
    ASSERT_TRUE(ps.ReadProps(s, false));
    // Each dimension below 1 is raised to 1.
    EXPECT_EQ(ps.GetMultiTexture(), VectorI(1, 1));
}

TEST_F(ParticleRecord, VersionZeroChangesNothingAndKeepsTheParticles)
{
    MemoryStream s;
    // A lone version byte of 0 is accepted as a record that sets nothing: the name and the emitted
    // particle both stay.
    Load(s, Bytes{0});
    ParticleSystem ps;
    ps.EmitOne();
    ps.SetName("kept");
    EXPECT_TRUE(ps.ReadProps(s, false));
    EXPECT_EQ(ps.GetParticleCount(), 1);
    EXPECT_EQ(ps.GetName(), "kept");
}

TEST_F(ParticleRecord, KeepingPlacementKeepsLayerPositionAndLinkButTakesTheLine)
{
    ParticleSystem source;
    ChangeEverything(source);
    MemoryStream s;
    Load(s, RecordOf(source));
    ParticleSystem ps;
    ps.mLayer = 3;
    ps.SetPositionX(1.0f);
    ps.SetToyLinkLocalPoint(VectorF(2.0f, 2.0f));
    // Passing true keeps the reader's layer, position and toy link; the rest, including line and
    // name, comes from the record.
    ASSERT_TRUE(ps.ReadProps(s, true));
    EXPECT_EQ(ps.mLayer, 3);
    // The reader had only X set, so the kept position is (1, 0), not the record's (12.5, -30).
    EXPECT_EQ(ps.GetPosition(), VectorF(1.0f, 0.0f));
    EXPECT_EQ(ps.GetToyLinkLocalPoint(), VectorF(2.0f, 2.0f));
    // The toy-link direction and the follow switch keep the reader's defaults rather than the
    // record's 0.75 and false.
    EXPECT_EQ(ps.GetToyLinkDirection(), 0.0f);
    EXPECT_TRUE(ps.GetDoMoveByLinkedToy());
    EXPECT_EQ(ps.GetLine(), VectorF(8.0f, 9.0f));
    EXPECT_EQ(ps.GetName(), "Exhaust left");
}

TEST_F(ParticleRecord, AReadStartMoveVectorIsRecomputedFromSpeedAndDirection)
{
    ParticleSystem source;
    // Only the start move vector (0, -10) is set on the source. The velocity of a particle emitted
    // after the read shows the vector rebuilt from the stored speed and direction.
    source.SetStartMoveVector(VectorF(0.0f, -10.0f));
    MemoryStream s;
    Load(s, RecordOf(source));
    ParticleSystem ps;
    ASSERT_TRUE(ps.ReadProps(s, false));
    const VectorF v = ps.mVelocities[ps.EmitOne()];
    // The expected velocity is (0, 10), with a tolerance on the zero X component.
    EXPECT_NEAR(v.mX, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(v.mY, 10.0f);
}

// An older record is the version-5 record without the fields its version did
// not know yet; what it lacks keeps the reader's values.
TEST_F(ParticleRecord, OlderVersionsReadTheFieldsTheyCarry)
{
    ParticleSystem source;
    ChangeEverything(source);
    const Bytes v5 = RecordOf(source);
    // nameEnd is the byte after the texture name, whose 4-byte length field ends at 33.
    const size_t nameEnd = 33 + source.mTextureFileName.size();
    // effects is the offset of the 4 effect bytes, one past the penetrating flag.
    const size_t effects = 139 + source.mTextureFileName.size() + 1;  // after the penetrating flag
    const size_t sharpness = 182 + source.mTextureFileName.size();
    // Each version's record is cut out of the version-5 bytes, leaving out the fields that version
    // does not have.
    for (uint8_t version = 1; version <= 5; ++version) {
        Bytes b;
        b.push_back(version);
        // The version byte is replaced; the layer and name bytes are present in every version.
        b.insert(b.end(), v5.begin() + 1, v5.begin() + 21);
        // Version 2 adds everything from the colours to 8 bytes past the texture name.
        if (version >= 2) b.insert(b.end(), v5.begin() + 21, v5.begin() + nameEnd + 8);
        // Version 3 adds the 8 atlas bytes. Older records carry four bytes of 9 there instead,
        // which the reader must take without treating them as the atlas.
        if (version >= 3) b.insert(b.end(), v5.begin() + nameEnd + 8, v5.begin() + nameEnd + 16);
        else b.insert(b.end(), {9, 9, 9, 9});
        b.insert(b.end(), v5.begin() + nameEnd + 16, v5.begin() + effects);
        // Version 4 adds the 4 effect bytes; without them holes stay off.
        if (version >= 4) b.insert(b.end(), v5.begin() + effects, v5.begin() + effects + 4);
        b.insert(b.end(), v5.begin() + effects + 4, v5.begin() + sharpness);
        // Version 5 adds the 4-byte sharpness value.
        if (version >= 5) b.insert(b.end(), v5.begin() + sharpness, v5.begin() + sharpness + 4);
        b.insert(b.end(), v5.begin() + sharpness + 4, v5.end());

        MemoryStream s;
        Load(s, b);
        ParticleSystem ps;
        ASSERT_TRUE(ps.ReadProps(s, false)) << int(version);
        EXPECT_EQ(s.GetPosition(), s.GetSize()) << int(version);
        EXPECT_EQ(ps.GetName(), "Exhaust left");
        // Each field must equal the source's exactly from the version that brought it in.
        EXPECT_EQ(ps.GetColor1() == source.GetColor1(), version >= 2) << int(version);
        EXPECT_EQ(ps.GetTexture() == source.GetTexture(), version >= 2) << int(version);
        EXPECT_EQ(ps.GetMultiTexture() == source.GetMultiTexture(), version >= 3) << int(version);
        EXPECT_EQ(ps.GetAllowEffectHoles(), version >= 4) << int(version);
        EXPECT_EQ(ps.GetSharpness() == source.GetSharpness(), version >= 5) << int(version);
        // Fields present in every version, near the start and at the very end, read the same for
        // each version.
        EXPECT_EQ(ps.GetStartSpeed(), 321.0f);
        EXPECT_EQ(ps.GetAlphaBlinkAlpha2(), 230);
    }
}

// Records with stray bytes anywhere: whatever is read must emit without harm
// and must write a record that reads back to itself.
TEST_F(ParticleRecord, DamagedRecordsGiveSystemsThatEmitAndRecordThemselves)
{
    ParticleSystem source;
    ChangeEverything(source);
    const Bytes written = RecordOf(source);
    // A linear congruential generator with a fixed seed makes the 400 rounds the same on every
    // run; the shift drops its weakest low bits.
    uint32_t state = 2024;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    int32_t read = 0;
    for (int round = 0; round < 400; ++round) {
        Bytes bytes = written;
        // Each round overwrites 1 to 8 randomly placed bytes with random values.
        for (uint32_t k = 1 + next() % 8; k > 0; --k) bytes[next() % bytes.size()] = static_cast<uint8_t>(next());
        MemoryStream s;
        Load(s, bytes);
        ParticleSystem ps;
        // Refused records are skipped; only accepted ones go on to be run.
        if (!ps.ReadProps(s, false)) continue;
        ++read;
        // An accepted system must survive a boom, three emission updates and a bounds update, and
        // keep its count within kMaxParticles.
        ps.SetTimeStep(1.0f / 210.0f);
        ps.EmitBoom();
        for (int step = 0; step < 3; ++step) ps.UpdateEmission();
        ps.UpdateBounds();
        ASSERT_LE(ps.GetParticleCount(), ParticleSystem::kMaxParticles);
        // Its own record must then read back and write again to the same bytes, so anything
        // accepted holds steady over a second round trip.
        const Bytes again = RecordOf(ps);
        Load(s, again);
        ParticleSystem copy;
        ASSERT_TRUE(copy.ReadProps(s, false)) << round;
        ASSERT_EQ(RecordOf(copy), again) << round;
    }
    // More than 100 accepted rounds out of 400 keep the test from passing by refusing everything.
    EXPECT_GT(read, 100);
}
