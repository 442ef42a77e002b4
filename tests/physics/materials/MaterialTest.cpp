/*
 * Checks Material's behaviour through its accessors: the defaults of a fresh material and of its
 * dent, entry-hole and exit-hole families, and how decal and particle-template lists keep their
 * selected index inside the list as items are added and removed. Out-of-range indices make getters
 * answer a fresh decal's values and make setters do nothing. Two fixture tests use a picture
 * folder. One points the global gTextureLib at a local library to check that a library pick lands
 * only on a selected decal. The other checks that an unreadable decal picture raises one notice
 * while its path is still stored.
 */
#include <gtest/gtest.h>
#include <memory>
#include "physics/materials/Material.h"
#include "base/Notices.h"
#include "physics/particles/ParticleSystem.h"
#include "render/TextureLib.h"
#include "support/PictureFolder.h"

using namespace KIV;

// The three effects share the same MaterialFamily defaults: empty decal and template lists with
// selection -1, shard count 1..3 and shard size 2..4.
TEST(Material, AFreshMaterialHasTheDefaultsOfEveryFamily)
{
    const Material m;
    EXPECT_TRUE(m.GetFastName().IsNull());
    EXPECT_EQ(m.GetDensity(), 1.0f);
    EXPECT_EQ(m.GetFriction(), 0.0f);
    EXPECT_TRUE(m.GetAllowSurfaceDeform());
    EXPECT_TRUE(m.GetAllowPenetratingParticles());
    EXPECT_TRUE(m.GetAllowMakingHoles());
    // Grinding, burning and freezing all start off, unlike the three allow switches above them.
    EXPECT_FALSE(m.GetAllowGrind() || m.GetAllowBurning() || m.GetAllowFreeze());
    for (MaterialEffect e : {MaterialEffect::kDent, MaterialEffect::kEntryHole, MaterialEffect::kExitHole}) {
        const MaterialFamily& f = m.GetFamily(e);
        EXPECT_EQ(f.mDecals.Count(), 0);
        EXPECT_EQ(f.mDecals.GetSelectedIndex(), -1);
        EXPECT_EQ(f.mTemplates.Count(), 0);
        EXPECT_EQ(f.mTemplates.GetSelectedIndex(), -1);
        EXPECT_EQ(f.mShardsCount.mMinValue, 1);
        EXPECT_EQ(f.mShardsCount.mMaxValue, 3);
        EXPECT_EQ(f.mShardsSize.mMinValue, 2.0f);
        EXPECT_EQ(f.mShardsSize.mMaxValue, 4.0f);
    }
    EXPECT_EQ(m.GetEntryHoleParticleSlowDown(), 0.9f);
    EXPECT_EQ(m.GetExitHoleParticleSlowDown(), 0.9f);
    EXPECT_EQ(m.GetEntryHoleParticlePowerMin(), 0.0f);
    EXPECT_EQ(m.GetBreakDecalsDistance().mMinValue, 2.0f);
    EXPECT_EQ(m.GetBreakDecalsDistance().mMaxValue, 3.0f);
    EXPECT_EQ(m.GelBreakDecalCount(), 0);
}

TEST(Material, DecalListsKeepTheirSelectionInsideTheList)
{
    Material m;
    // Adding selects the new decal, so after two adds the selection is index 1.
    m.AddDentDecal();
    m.AddDentDecal();
    EXPECT_EQ(m.GelDentDecalSelectedIndex(), 1);
    // Deleting the decal before the selection moves the selection down with its decal, 1 to 0;
    // deleting the last decal leaves -1.
    m.DelDentDecal(0);
    EXPECT_EQ(m.GelDentDecalCount(), 1);
    EXPECT_EQ(m.GelDentDecalSelectedIndex(), 0);
    m.DelDentDecal(0);
    EXPECT_EQ(m.GelDentDecalSelectedIndex(), -1);

    m.AddBreakDecal();
    m.AddBreakDecal();
    m.SetBreakDecalTexture(1, "crack.png");
    // A delete at index 5 of a two-item list is ignored. A select at 7 is clamped to the last
    // index, 1.
    m.DelBreakDecal(5);
    EXPECT_EQ(m.GelBreakDecalCount(), 2);
    EXPECT_EQ(m.GetBreakDecalTexture(1), "crack.png");
    m.SelectBreakDecal(7);
    EXPECT_EQ(m.GelBreakDecalSelectedIndex(), 1);

    // Out of range, the accessors answer a fresh decal's values and setters do nothing.
    EXPECT_EQ(m.GetExitHoleDecalSize(-1).mMinValue, 1.0f);
    EXPECT_EQ(m.GetExitHoleDecalOpacity(3).mMaxValue, 1.0f);
    EXPECT_EQ(m.GetBreakDecalTexture(2), "");
    // An out-of-range setter must not append a decal, so the count stays 2.
    m.SetBreakDecalSize(2, IntervalF(5.0f, 6.0f));
    EXPECT_EQ(m.GelBreakDecalCount(), 2);
}

class MaterialLibTest : public PictureFolderTest {};

TEST_F(MaterialLibTest, TheLibrarysPictureGoesOnlyToASelectedDecal)
{
    // gTextureLib is pointed at a library rooted in the fixture's folder for this test and put
    // back at its end.
    TextureLib lib(Root());
    TextureLib* saved = gTextureLib;
    gTextureLib = &lib;
    Material m;
    lib.mSelectedName = "hole.png";
    m.SetDentDecalTextureFromLib();  // no decal selected
    m.AddDentDecal();
    // With a decal selected but an empty library pick, the call must still leave the texture
    // empty.
    lib.mSelectedName.clear();
    m.SetDentDecalTextureFromLib();  // nothing picked in the library
    EXPECT_EQ(m.GetDentDecalTexture(0), "");
    lib.mSelectedName = "hole.png";
    m.SetDentDecalTextureFromLib();
    EXPECT_EQ(m.GetDentDecalTexture(0), "hole.png");
    gTextureLib = saved;
}

TEST_F(MaterialLibTest, ADecalPictureThatCannotBeReadIsToldWhenItIsSet)
{
    // Only dent.png is written, so the second path is the one that cannot be read.
    Write("Toys\\decals\\dent.png", TestPicture::Filled(8, 8, 255, 255, 255));
    Material m;
    m.AddDentDecal();
    // The count is taken as a baseline because notices add up across tests. The echo is muted so
    // the expected notice stays out of the output.
    Notices().SetEchoToStderr(false);
    const int32_t before = Notices().GetReportedCount();
    m.SetDentDecalTexture(0, "Toys\\decals\\dent.png");
    EXPECT_EQ(Notices().GetReportedCount(), before);
    m.SetDentDecalTexture(0, "Toys\\decals\\missing.png");
    EXPECT_EQ(Notices().GetReportedCount(), before + 1);
    // The notice shows the path with forward slashes, although it was set with backslashes.
    EXPECT_NE(Notices().GetLast().find("Toys/decals/missing.png"), std::string::npos) << Notices().GetLast();
    EXPECT_EQ(m.GetDentDecalTexture(0), "Toys\\decals\\missing.png");  // kept: the picture may come later
    Notices().SetEchoToStderr(true);
}

// New templates go in right after the selected one and become selected. With a, b, c and b (index
// 1) selected, an add lands at index 2, ahead of c.
TEST(Material, TemplatesGoInAfterTheSelectionAndBecomeIt)
{
    Material m;
    m.AddEntryHoleParticles();
    EXPECT_EQ(m.GetEntryHoleParticlesSelectedIndex(), 0);
    ASSERT_NE(m.GetEntryHoleParticlesSelected(), nullptr);
    m.SetEntryHoleParticlesName("a");
    m.AddEntryHoleParticles();
    m.SetEntryHoleParticlesName("b");
    m.AddEntryHoleParticles();
    m.SetEntryHoleParticlesName("c");
    m.SelectEntryHoleParticles(1);
    m.AddEntryHoleParticles();
    EXPECT_EQ(m.GetEntryHoleParticlesSelectedIndex(), 2);
    m.SetEntryHoleParticlesName("new one");
    // The list array quotes each name and writes the space in "new one" as %20.
    EXPECT_EQ(m.GetEntryHoleParticlesListArray(), "['a','b','new%20one','c']");

    // Removing index 0, before the selection at 2, moves the selection to 1 while it stays on "new
    // one".
    m.DelEntryHoleParticles(0);
    EXPECT_EQ(m.GetEntryHoleParticlesSelectedIndex(), 1);
    EXPECT_EQ(m.GetEntryHoleParticlesName(), "new one");
    // Index 9 is past the end, so nothing is removed and three templates remain.
    m.DelEntryHoleParticles(9);
    EXPECT_EQ(m.mEntryHole.mTemplates.Count(), 3);
    // Emptying the list leaves selection -1, a null selected template and an empty name.
    for (int i = 0; i < 3; ++i) m.DelEntryHoleParticles(0);
    EXPECT_EQ(m.GetEntryHoleParticlesSelectedIndex(), -1);
    EXPECT_EQ(m.GetEntryHoleParticlesSelected(), nullptr);
    EXPECT_EQ(m.GetEntryHoleParticlesName(), "");
    // Entry-hole calls leave the exit-hole list untouched, so it still reads as an empty array.
    EXPECT_EQ(m.GetExitHoleParticlesListArray(), "[]");
}

TEST(Material, NamesAreCutToSixteenCharactersAndShardSizesRestore)
{
    Material m;
    m.AddDentParticles();
    // Twenty characters go in and the first sixteen are kept, both for a template name and for the
    // material name.
    m.SetDentParticlesName("abcdefghijklmnopqrst");
    EXPECT_EQ(m.GetDentParticlesName(), "abcdefghijklmnop");
    m.SetName("abcdefghijklmnopqrst");
    EXPECT_EQ(m.GetName(), "abcdefghijklmnop");
    m.SetEntryHoleShardsSize(IntervalF(7.0f, 9.0f));
    // Restoring the default gives back the family's 2..4 shard size in place of the 7..9 just set.
    m.SetEntryHoleShardsSizeDefault();
    EXPECT_EQ(m.GetEntryHoleShardsSize().mMinValue, 2.0f);
    EXPECT_EQ(m.GetEntryHoleShardsSize().mMaxValue, 4.0f);
}
