/*
 * Pins the byte layout of a Material record as written by Write and read by Read, comparing it
 * with records built field by field through RecordBytes. The record is a version byte, a 16-byte
 * name, density, friction and flags, then a break block, a dent block and entry and exit hole
 * blocks, each block with its own version byte. Tests cover a fresh material, one with every field
 * changed, round trips, older block versions, every truncated prefix and counts too large for the
 * bytes that remain. Dent particle templates are embedded as the bytes that
 * ParticleSystem::WriteProps produces.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "base/MemoryStream.h"
#include "base/Notices.h"
#include "physics/materials/Material.h"
#include "physics/particles/ParticleSystem.h"
#include "support/RecordBytes.h"

using namespace KIV;

namespace {

std::vector<uint8_t> Bytes(const Material& m)
{
    MemoryStream s;
    EXPECT_TRUE(m.Write(s));
    return std::vector<uint8_t>(s.GetData(), s.GetData() + s.GetSize());
}

void Load(MemoryStream& s, const std::vector<uint8_t>& bytes, size_t n)
{
    // Copies only the first n bytes, so callers can feed a truncated record; an empty write is
    // skipped, and rewinding lets Read start at the record's first byte.
    if (n > 0) s.WriteBytes(bytes.data(), static_cast<int32_t>(n));
    s.SetPosition(0);
}

// A material with something in every list and every field off its default.
void Fill(Material& m)
{
    m.SetName("rubber");
    m.SetDensity(2.5f);
    m.SetFriction(0.25f);
    m.SetAllowSurfaceDeform(false);
    m.SetSurfaceDeformResistance(3.0f);
    m.SetAllowPenetratingParticles(false);
    m.SetAllowGrind(true);
    m.SetAllowFreeze(true);
    m.AddBreakDecal();
    m.SetBreakDecalTexture(0, "Toys/decals/crack.png");
    m.SetBreakDecalSize(0, IntervalF(0.5f, 0.75f));
    m.SetBreakDecalsDistance(IntervalF(4.0f, 6.0f));
    m.AddDentDecal();
    m.AddDentDecal();
    m.SetDentDecalOpacity(1, IntervalF(0.25f, 0.5f));
    m.SelectDentDecal(0);
    m.AddDentParticles();
    m.SetDentParticlesName("dust");
    m.GetDentParticlesSelected()->SetStartSpeed(55.0f);
    m.AddDentParticles();
    m.SetDentParticlesName("sparks");
    // Selecting the first of two templates lets the round trip check a selection that is not the
    // one added last.
    m.SelectDentParticles(0);
    m.SetDentShardsCount(IntervalI(0, 5));
    m.SetEntryHoleParticlePowerMin(3.0f);
    m.SetEntryHoleParticleSlowDown(0.5f);
    m.AddEntryHoleDecal();
    m.SetEntryHoleDecalTexture(0, "in.png");
    m.SetExitHoleParticlePowerMin(7.0f);
    m.SetExitHoleParticleSlowDown(0.75f);
    m.AddExitHoleParticles();
    m.SetExitHoleShardsSize(IntervalF(1.0f, 1.5f));
}

} // namespace

TEST(MaterialRecord, AFreshMaterialWritesTheGolden171Bytes)
{
    const std::vector<uint8_t> b = Bytes(Material());
    ASSERT_EQ(b.size(), 171u);
    RecordBytes expected;
    const auto u8 = [&](uint8_t v) { expected.U8(v); };
    const auto i32 = [&](int32_t v) { expected.I32(v); };
    const auto f32 = [&](float v) { expected.F32(v); };
    // One effect family as a fresh material has it: decal count 0 and selection -1, template count
    // 0 and selection -1, shards count 1 to 3, and shards size 2.0 to 4.0.
    auto family = [&] {
        i32(0), i32(-1), i32(0), i32(-1), i32(1), i32(3), f32(2.0f), f32(4.0f);
    };
    u8(1);
    // The name takes a fixed 16 bytes.
    for (int i = 0; i < 16; ++i) u8(0);
    // Density 1.0, friction 0.0, surface deform on with resistance 1.0, then the flags for
    // penetrating particles, holes, grind, burning and freeze, then one more byte before the break
    // block.
    f32(1.0f), f32(0.0f), u8(1), f32(1.0f), u8(1), u8(1), u8(0), u8(0), u8(0), u8(1);
    // The break block has version 2, decal count 0, selection -1 and a decal distance of 2.0 to
    // 3.0. It ends at byte 53, which the offsets in the older-version and count tests rely on.
    u8(2), i32(0), i32(-1), f32(2.0f), f32(3.0f);
    ASSERT_EQ(expected.Size(), 53u);
    u8(1), family();
    // Each hole block adds a power minimum of 0.0 and a slow-down of 0.9 after its version 3. In
    // total: 53, plus 33 for the dent block, plus 2 × 41 for the holes, plus 3 gives 171.
    u8(3), f32(0.0f), f32(0.9f), family();
    u8(3), f32(0.0f), f32(0.9f), family();
    u8(1), u8(1), u8(1);
    EXPECT_EQ(b, expected.Get());
}

namespace {

// A material with every field off its default and off every neighbour of
// its type: each family's decals have sizes unlike their opacities.
void ChangeEverything(Material& m)
{
    m.SetName("granite");
    m.SetDensity(2.5f);
    m.SetFriction(0.25f);
    m.SetAllowSurfaceDeform(false);
    m.SetSurfaceDeformResistance(3.0f);
    m.SetAllowPenetratingParticles(false);
    m.SetAllowMakingHoles(true);
    m.SetAllowGrind(false);
    m.SetAllowBurning(true);
    m.SetAllowFreeze(false);
    m.AddBreakDecal();
    m.SetBreakDecalTexture(0, "crack.png");
    m.SetBreakDecalSize(0, IntervalF(0.5f, 0.75f));
    m.SetBreakDecalOpacity(0, IntervalF(0.3f, 0.4f));
    m.SetBreakDecalsDistance(IntervalF(4.0f, 6.0f));
    m.AddDentDecal();
    m.SetDentDecalTexture(0, "dent1.png");
    m.SetDentDecalSize(0, IntervalF(0.6f, 0.7f));
    m.SetDentDecalOpacity(0, IntervalF(0.8f, 0.9f));
    m.AddDentDecal();
    m.SetDentDecalTexture(1, "dent2.png");
    m.SetDentDecalSize(1, IntervalF(1.1f, 1.2f));
    m.SetDentDecalOpacity(1, IntervalF(0.15f, 0.25f));
    m.AddDentParticles();
    m.SetDentShardsCount(IntervalI(0, 5));
    m.SetDentShardsSize(IntervalF(1.5f, 2.5f));
    struct Hole {
        MaterialEffect effect;
        float powerMin, slowDown;
        const char* picture;
        IntervalF size, opacity;
        IntervalI shards;
        IntervalF shardsSize;
    };
    for (const Hole& h : {Hole{MaterialEffect::kEntryHole, 3.0f, 0.5f, "in.png", {0.45f, 0.55f}, {0.65f, 0.75f},
                               {2, 4}, {2.25f, 3.25f}},
                          Hole{MaterialEffect::kExitHole, 7.0f, 0.75f, "out.png", {0.35f, 1.35f}, {0.05f, 0.95f},
                               {3, 6}, {1.0f, 1.75f}}}) {
        // Binding a reference means the hole values are set on the material's own families rather
        // than on a copy.
        MaterialFamily& f = m.GetFamily(h.effect);
        f.mParticlePowerMin = h.powerMin;
        f.mParticleSlowDown = h.slowDown;
        f.mDecals.Add();
        f.mDecals.SetTexture(0, h.picture);
        f.mDecals.SetSize(0, h.size);
        f.mDecals.SetOpacity(0, h.opacity);
        f.mShardsCount = h.shards;
        f.mShardsSize = h.shardsSize;
    }
}

// The record of ChangeEverything's material, written out by hand from the
// record's layout, with the dent template's selection as given. The one
// template is a new system, whose own bytes the particle record's tests hold.
std::vector<uint8_t> EveryFieldChangedRecord(int32_t dentTemplateSelection)
{
    RecordBytes b;
    const auto u8 = [&](uint8_t v) { b.U8(v); };
    const auto i32 = [&](int32_t v) { b.I32(v); };
    const auto f32 = [&](float v) { b.F32(v); };
    const auto decal = [&](const char* picture, float sizeMin, float sizeMax, float opacityMin, float opacityMax) {
        // A leading byte of 1, the picture as text, then size min and max, then opacity min and
        // max; because the two pairs differ, a swap between them would show.
        b.U8(1).Text(picture).F32(sizeMin).F32(sizeMax).F32(opacityMin).F32(opacityMax);
    };
    u8(1);
    b.Chars("granite", 16);
    f32(2.5f), f32(0.25f), u8(0), f32(3.0f);  // density, friction, surface deform, its resistance
    u8(0), u8(1), u8(0), u8(1), u8(0);        // penetrating, holes, grind, burning, freeze
    // Break block: version 2, one decal, selection 0, then distance 4.0 to 6.0.
    u8(1), u8(2), i32(1), decal("crack.png", 0.5f, 0.75f, 0.3f, 0.4f), i32(0), f32(4.0f), f32(6.0f);
    // Dent block version 1 with two decals. The selection is 1, the decal added last, since
    // ChangeEverything selects none.
    u8(1), i32(2), decal("dent1.png", 0.6f, 0.7f, 0.8f, 0.9f), decal("dent2.png", 1.1f, 1.2f, 0.15f, 0.25f), i32(1);
    i32(1);
    MemoryStream templateRecord;
    EXPECT_TRUE(ParticleSystem().WriteProps(templateRecord));
    b.Append(templateRecord.GetData(), static_cast<size_t>(templateRecord.GetSize()));
    // After the one template come the selection under test, shards count 0 to 5 and shards size
    // 1.5 to 2.5.
    i32(dentTemplateSelection), i32(0), i32(5), f32(1.5f), f32(2.5f);
    u8(3), f32(3.0f), f32(0.5f), i32(1), decal("in.png", 0.45f, 0.55f, 0.65f, 0.75f), i32(0);
    // Each hole family ends with template count 0 and selection -1, then its shards count and
    // size.
    i32(0), i32(-1), i32(2), i32(4), f32(2.25f), f32(3.25f);
    u8(3), f32(7.0f), f32(0.75f), i32(1), decal("out.png", 0.35f, 1.35f, 0.05f, 0.95f), i32(0);
    i32(0), i32(-1), i32(3), i32(6), f32(1.0f), f32(1.75f);
    u8(1), u8(1), u8(1);
    return b.Get();
}

} // namespace

TEST(MaterialRecord, EveryChangedFieldLandsInItsOwnPlaceBothWays)
{
    const std::vector<uint8_t> golden = EveryFieldChangedRecord(0);
    Material written;
    ChangeEverything(written);
    EXPECT_EQ(Bytes(written), golden);

    MemoryStream s;
    Load(s, golden, golden.size());
    Material read;
    ASSERT_TRUE(read.Read(s));
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    EXPECT_EQ(read.GetBreakDecalSize(0).mMinValue, 0.5f);
    EXPECT_EQ(read.GetBreakDecalOpacity(0).mMinValue, 0.3f);
    EXPECT_EQ(read.GetDentDecalSize(1).mMaxValue, 1.2f);
    EXPECT_EQ(read.GetDentDecalOpacity(1).mMaxValue, 0.25f);
    EXPECT_EQ(read.GetEntryHoleDecalSize(0).mMinValue, 0.45f);
    EXPECT_EQ(read.GetEntryHoleDecalOpacity(0).mMinValue, 0.65f);
    EXPECT_EQ(read.GetExitHoleDecalSize(0).mMaxValue, 1.35f);
    EXPECT_EQ(read.GetExitHoleDecalOpacity(0).mMaxValue, 0.95f);
    EXPECT_EQ(read.GetEntryHoleParticlePowerMin(), 3.0f);
    EXPECT_EQ(read.GetEntryHoleParticleSlowDown(), 0.5f);
    EXPECT_TRUE(read.GetAllowBurning());
    EXPECT_FALSE(read.GetAllowGrind());
    EXPECT_EQ(Bytes(read), golden);
}

// A stored template selection past the list (a damaged or hand-made file)
// leaves the one that reading the list made, and a save writes that one.
TEST(MaterialRecord, ATemplateSelectionPastTheListStaysInsideIt)
{
    const std::vector<uint8_t> stored = EveryFieldChangedRecord(5);
    MemoryStream s;
    Load(s, stored, stored.size());
    Material read;
    ASSERT_TRUE(read.Read(s));
    // The read made one template, so the stored 5 cannot stand: the selection is 0, and a new
    // write stores 0.
    ASSERT_EQ(read.mDent.mTemplates.Count(), 1);
    EXPECT_EQ(read.GetDentParticlesSelectedIndex(), 0);
    EXPECT_NE(read.GetDentParticlesSelected(), nullptr);
    EXPECT_EQ(Bytes(read), EveryFieldChangedRecord(0));
}

TEST(MaterialRecord, ARecordReadBackGivesEveryFieldListAndSelection)
{
    Material written;
    Fill(written);
    const std::vector<uint8_t> bytes = Bytes(written);
    MemoryStream s;
    Load(s, bytes, bytes.size());
    Material read;
    // This decal must be gone after the read, since Fill gives the exit hole no decal.
    read.AddExitHoleDecal();  // replaced, not added to
    ASSERT_TRUE(read.Read(s));
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    EXPECT_EQ(Bytes(read), bytes);
    EXPECT_EQ(read.GelDentDecalSelectedIndex(), 0);
    EXPECT_EQ(read.GetDentParticlesSelectedIndex(), 0);
    EXPECT_EQ(read.GetDentParticlesSelected()->GetStartSpeed(), 55.0f);
    EXPECT_EQ(read.GelExitHoleDecalCount(), 0);

    Material copy;
    ASSERT_TRUE(Material::CopyThroughStream(written, copy));
    EXPECT_EQ(Bytes(copy), bytes);
    // Copying through a stream builds new template objects instead of sharing the source's
    // pointers.
    EXPECT_NE(copy.mDent.mTemplates[0], written.mDent.mTemplates[0]) << "templates are made anew";
}

// Older block versions: a break block of version 1 has no list, a hole
// block of version 1 neither threshold nor slow-down, version 2 only the threshold.
TEST(MaterialRecord, OlderBlockVersionsReadOnlyTheFieldsTheyHold)
{
    struct Case {
        uint8_t breakVersion;
        uint8_t holeVersion;
        bool breakRead;
        bool powerRead;
        bool slowDownRead;
    };
    for (const Case c : {Case{1, 3, false, true, true}, Case{2, 1, true, false, false}, Case{2, 2, true, true, false},
                         Case{0, 3, false, true, true}}) {
        SCOPED_TRACE(testing::Message() << int(c.breakVersion) << " " << int(c.holeVersion));
        Material source;
        source.SetEntryHoleParticlePowerMin(5.0f);
        source.SetEntryHoleParticleSlowDown(0.5f);
        source.SetBreakDecalsDistance(IntervalF(7.0f, 8.0f));
        source.AddDentDecal();
        source.SetDentDecalTexture(0, "dent.png");
        std::vector<uint8_t> b = Bytes(source);
        // Rebuild the record as the older writer laid it out.
        std::vector<uint8_t> old(b.begin(), b.begin() + 36);
        old.push_back(c.breakVersion);
        // Bytes 37 to 52 are the break count, selection and distance. Versions below 2, 0
        // included, lack them, so the distance keeps its default of 2.0.
        if (c.breakVersion >= 2) old.insert(old.end(), b.begin() + 37, b.begin() + 53);
        // The dent block is its version byte, 32 bytes of family fields, and one decal of 21 bytes
        // plus its 8-byte picture name; the entry hole version follows at dentEnd.
        const size_t dentEnd = 53 + 1 + 32 + 21 + 8;  // one decal with an 8-byte name
        old.insert(old.end(), b.begin() + 53, b.begin() + dentEnd);
        old.push_back(c.holeVersion);
        // The hole version is followed by four bytes of power minimum and then four of slow-down.
        // Version 2 keeps only the first, and version 1 keeps neither, leaving 0.0 and 0.9.
        if (c.holeVersion >= 2) old.insert(old.end(), b.begin() + dentEnd + 1, b.begin() + dentEnd + 5);
        if (c.holeVersion >= 3) old.insert(old.end(), b.begin() + dentEnd + 5, b.begin() + dentEnd + 9);
        old.insert(old.end(), b.begin() + dentEnd + 9, b.end());

        MemoryStream s;
        Load(s, old, old.size());
        Material read;
        EXPECT_TRUE(read.Read(s));
        // Each older layout is consumed exactly, so the reader takes only the fields that the
        // version says are present.
        EXPECT_EQ(s.GetPosition(), s.GetSize());
        EXPECT_EQ(read.GetBreakDecalsDistance().mMinValue, c.breakRead ? 7.0f : 2.0f);
        EXPECT_EQ(read.GetDentDecalTexture(0), "dent.png");
        EXPECT_EQ(read.GetEntryHoleParticlePowerMin(), c.powerRead ? 5.0f : 0.0f);
        EXPECT_EQ(read.GetEntryHoleParticleSlowDown(), c.slowDownRead ? 0.5f : 0.9f);
    }
}

// Every cut of a record reads without harm, reports the cut, and leaves the
// fields the cut removed as they were.
TEST(MaterialRecord, EveryPrefixReadsSafely)
{
    Notices().SetEchoToStderr(false);
    Material written;
    Fill(written);
    const std::vector<uint8_t> bytes = Bytes(written);
    for (size_t n = 0; n < bytes.size(); ++n) {
        MemoryStream s;
        Load(s, bytes, n);
        Material read;
        EXPECT_FALSE(read.Read(s)) << n;
        // A failed read never moves past the bytes present.
        EXPECT_LE(s.GetPosition(), static_cast<int32_t>(n));
        // Density sits at bytes 17 to 20, after the version and the 16-byte name, so it is read
        // only once 21 bytes are present.
        EXPECT_EQ(read.GetDensity(), n >= 21 ? 2.5f : 1.0f) << n;
        EXPECT_LE(read.GelDentDecalCount(), 2);
        EXPECT_LE(read.mDent.mTemplates.Count(), 2);
    }
    Notices().SetEchoToStderr(true);
}

// A count larger than the bytes left could hold is damage: nothing is made for it.
TEST(MaterialRecord, CountsBeyondTheRemainingBytesAllocateNothing)
{
    std::vector<uint8_t> bytes = Bytes(Material());
    // 37 is the break decal count; 54 follows the dent version at byte 53; 62 follows the dent
    // decal count and selection.
    for (size_t at : {size_t{37}, size_t{54}, size_t{62}}) {  // break decals, dent decals, dent templates
        SCOPED_TRACE(at);
        std::vector<uint8_t> damaged = bytes;
        const int32_t huge = 0x7fffffff;
        std::memcpy(damaged.data() + at, &huge, 4);
        MemoryStream s;
        Load(s, damaged, damaged.size());
        Material read;
        EXPECT_FALSE(read.Read(s));
        // With 0x7fffffff declared, the lists stay small: no entries are made for a count that the
        // remaining bytes could not hold.
        EXPECT_LT(read.GelBreakDecalCount() + read.GelDentDecalCount() + read.mDent.mTemplates.Count(), 200);
    }
    std::vector<uint8_t> negative = bytes;
    const int32_t minusOne = -1;
    // A negative dent decal count also fails and leaves no dent decals.
    std::memcpy(negative.data() + 54, &minusOne, 4);
    MemoryStream s;
    Load(s, negative, negative.size());
    Material read;
    EXPECT_FALSE(read.Read(s));
    EXPECT_EQ(read.GelDentDecalCount(), 0);
}
