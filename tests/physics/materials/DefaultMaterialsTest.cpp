/*
 * Exercises DefaultMaterials, an ordered list of named materials with one selection. The tests
 * cover how adds and deletes move the selection, which material is edited for a toy, copy and
 * paste between materials, and reading, saving and loading the list. Lookups by a name that is not
 * found fall back to index 0 or to the first material. Reads and loads get empty, cut and patched
 * data; they must fail or recover without keeping more materials than were written. Save and Load
 * failures are checked through the count of reported notices, which QuietNotices measures from
 * each test's start with the echo to stderr off.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <vector>
#include "base/MemoryStream.h"
#include "base/Notices.h"
#include "physics/materials/DefaultMaterials.h"
#include "physics/toys/Toy.h"
#include "support/TempFolder.h"

using namespace KIV;

namespace {

// Relies on AddDefaultMaterial selecting the material it creates, so the rename reaches the new
// one.
void Add(DefaultMaterials& d, const std::string& name)
{
    d.AddDefaultMaterial();
    d.mList.GetSelected()->SetName(name);
}

std::vector<std::string> Names(const DefaultMaterials& d)
{
    std::vector<std::string> names;
    for (const Material* m : d.mList) names.push_back(m->GetName());
    return names;
}

class QuietNotices : public ::testing::Test {
protected:
    void SetUp() override
    {
        Notices().SetEchoToStderr(false);
        // The count at setup is the baseline, so NewNotices gives only the notices raised during
        // the test.
        mReported = Notices().GetReportedCount();
    }
    void TearDown() override { Notices().SetEchoToStderr(true); }
    int32_t NewNotices() const { return Notices().GetReportedCount() - mReported; }
    int32_t mReported = 0;
};

} // namespace

TEST(DefaultMaterials, AddingAndDeletingFollowTheSelection)
{
    DefaultMaterials d;
    Add(d, "a");
    EXPECT_EQ(d.GetSelectedDefaultMaterialIndex(), 0);
    Add(d, "c");
    d.SelectDefaultMaterial(0);
    // The new material is inserted right after the selection, at index 1, and becomes selected;
    // that is why "b" lands between "a" and "c".
    Add(d, "b");
    EXPECT_EQ(Names(d), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(d.GetSelectedDefaultMaterialIndex(), 1);
    EXPECT_EQ(d.GetDefaultMaterialsListArray(), "['a','b','c']");

    EXPECT_EQ(d.GetDefaultMaterialIndexByName(FastName("c")), 2);
    // A name not in the list and a null name both give index 0, not -1.
    EXPECT_EQ(d.GetDefaultMaterialIndexByName(FastName("none")), 0);
    EXPECT_EQ(d.GetDefaultMaterialIndexByName(FastName()), 0);
    EXPECT_EQ(d.GetDefaultMaterialNameByIndex(2).GetInString(), "c");
    EXPECT_TRUE(d.GetDefaultMaterialNameByIndex(3).IsNull());
    EXPECT_EQ(d.FindForName(FastName("gone")), d.mList[0]);

    // Deleting removes the selected "b" at index 1, and the selection moves to index 0.
    d.DelDefaultMaterial();
    EXPECT_EQ(Names(d), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(d.GetSelectedDefaultMaterialIndex(), 0);
    d.DelDefaultMaterial();
    d.DelDefaultMaterial();
    EXPECT_EQ(d.GetDefaultMaterialsCount(), 0);
    // Once the list is empty, the selection is -1 and lookup by name gives nullptr instead of a
    // first material.
    EXPECT_EQ(d.GetSelectedDefaultMaterialIndex(), -1);
    EXPECT_EQ(d.FindForName(FastName("a")), nullptr);
}

TEST(DefaultMaterials, TheEditedMaterialIsTheDefaultOneOrTheSelectedToysOwn)
{
    DefaultMaterials d;
    Toy toy;
    EXPECT_EQ(d.GetEdited(nullptr), nullptr);
    EXPECT_EQ(d.GetEditedWhere(nullptr, false), "! NULL MATERIAL !");
    Add(d, "a");
    Add(d, "b");
    // -1 leaves the selection where it was: the edited material is still "b" at index 1.
    d.SelectDefaultMaterial(-1);
    EXPECT_EQ(d.GetEdited(&toy), d.mList[1]);
    EXPECT_EQ(d.GetEditedWhere(&toy, false), "one of default materials");
    // From here the toy's material is edited. While the toy uses a default material it has none of
    // its own, so the result is null.
    d.SelectObjectMaterial();
    EXPECT_EQ(d.GetEdited(&toy), nullptr) << "the toy names a default material";
    toy.SetUseDefaultMaterial(false);
    ASSERT_NE(toy.mOwnMaterial, nullptr);
    EXPECT_EQ(d.GetEdited(&toy), toy.mOwnMaterial);
    EXPECT_EQ(d.GetEditedWhere(&toy, false), "material of obj. in simulation");
    EXPECT_EQ(d.GetEditedWhere(&toy, true), "material of obj. in robot builder");
    Material* own = toy.mOwnMaterial;
    // A second call keeps the material that the first call created.
    toy.SetUseDefaultMaterial(false);
    EXPECT_EQ(toy.mOwnMaterial, own) << "one own material only";
}

TEST(DefaultMaterials, PastingCopiesEverythingButTheName)
{
    DefaultMaterials d;
    Material source, target;
    // Before any copy, a paste changes nothing, so the target keeps its default density of 1.0.
    d.PasteMaterial(&target);  // nothing copied yet
    EXPECT_EQ(target.GetDensity(), 1.0f);
    source.SetName("steel");
    source.SetDensity(7.5f);
    source.AddBreakDecal();
    target.SetName("wood");
    d.CopyMaterial(&source);
    d.PasteMaterial(&target);
    // After two pastes there is still one break decal, so a paste replaces the target's lists
    // rather than adding to them.
    d.PasteMaterial(&target);
    EXPECT_EQ(target.GetName(), "wood");
    EXPECT_EQ(target.GetDensity(), 7.5f);
    EXPECT_EQ(target.GelBreakDecalCount(), 1);
}

class MaterialsFileTest : public QuietNotices {
protected:
    TempFolder mFolder;
};

TEST_F(MaterialsFileTest, CountZeroEmptiesTheListAndABadSelectionIsIgnored)
{
    DefaultMaterials d;
    Add(d, "old");
    MemoryStream empty;
    // A version byte, a count of zero and a selection of -1: the read must succeed and clear "old"
    // from the list.
    empty.WriteByte(1);
    empty.WriteInt(0);
    empty.WriteInt(-1);
    empty.SetPosition(0);
    EXPECT_TRUE(d.Read(empty));
    EXPECT_EQ(d.GetDefaultMaterialsCount(), 0);
    EXPECT_EQ(d.GetSelectedDefaultMaterialIndex(), -1);

    DefaultMaterials three;
    Add(three, "a"), Add(three, "b"), Add(three, "c");
    MemoryStream s;
    ASSERT_TRUE(three.Write(s));
    const int32_t five = 5;
    // The last four bytes of the written list hold the selection. Setting them to 5 points past
    // the three materials, and the read falls back to index 0.
    std::memcpy(const_cast<uint8_t*>(s.GetData()) + s.GetSize() - 4, &five, 4);
    s.SetPosition(0);
    EXPECT_TRUE(d.Read(s));
    EXPECT_EQ(Names(d), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(d.GetSelectedDefaultMaterialIndex(), 0);
}

TEST_F(MaterialsFileTest, EveryPrefixOfAFileReadsSafely)
{
    DefaultMaterials written;
    Add(written, "a");
    written.mList[0]->AddDentParticles();
    written.mList[0]->AddExitHoleDecal();
    Add(written, "b");
    MemoryStream full;
    ASSERT_TRUE(written.Write(full));
    // n stops one short of the full size, so every stream is a strict prefix and must fail to
    // read; the list may hold at most the 2 materials written.
    for (int32_t n = 0; n < full.GetSize(); ++n) {
        MemoryStream s;
        if (n > 0) s.WriteBytes(full.GetData(), n);
        s.SetPosition(0);
        DefaultMaterials read;
        EXPECT_FALSE(read.Read(s)) << n;
        EXPECT_LE(read.GetDefaultMaterialsCount(), 2);
    }
}

TEST_F(MaterialsFileTest, SavingKeepsADatedBackupAndAFailureIsReported)
{
    const std::string path = mFolder.PathOf("Scenes\\kiv_default_materials.kim");
    DefaultMaterials d;
    Add(d, "first");
    ASSERT_TRUE(d.Save(path));
    // The second save finds the first file in place and backs it up, while the first save had
    // nothing to back up, so exactly one backup exists.
    Add(d, "second");
    ASSERT_TRUE(d.Save(path));
    DefaultMaterials loaded;
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_EQ(Names(loaded), (std::vector<std::string>{"first", "second"}));
    int backups = 0;
    // The backslash paths go through ToOsPath before the filesystem sees them.
    for (const auto& e : std::filesystem::directory_iterator(ToOsPath(mFolder.PathOf("Scenes\\backups")))) {
        EXPECT_NE(e.path().filename().string().find("kiv_default_materials."), std::string::npos);
        ++backups;
    }
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(NewNotices(), 0);

    // A folder where the file should be: the save fails, says so, and the list stays.
    const std::string blocked = mFolder.PathOf("blocked.kim");
    std::filesystem::create_directories(ToOsPath(blocked));
    EXPECT_FALSE(d.Save(blocked));
    EXPECT_EQ(NewNotices(), 1);
    EXPECT_NE(Notices().GetLast().find("blocked.kim"), std::string::npos);

    // A missing file leaves the list as it was, and says so.
    EXPECT_FALSE(loaded.Load(mFolder.PathOf("none.kim")));
    EXPECT_EQ(loaded.GetDefaultMaterialsCount(), 2);
    // The count runs from setup: one notice from the failed save and one from the missing file.
    EXPECT_EQ(NewNotices(), 2);
}

// A damaged materials file says how many materials it gave, in words that fit
// the count.
TEST_F(MaterialsFileTest, ADamagedFileSaysHowManyMaterialsItGave)
{
    struct Case {
        std::vector<std::string> names;
        const char* says;
    };
    const Case cases[] = {
        {{"one"}, "1 material was read as far as the file goes"},
        {{"one", "two"}, "2 materials were read as far as the file goes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        DefaultMaterials d;
        for (const std::string& name : c.names) Add(d, name);
        const std::string path = mFolder.PathOf("cut.kim");
        ASSERT_TRUE(d.Save(path));
        // The selection's four bytes at the end are cut off.
        const std::string bytes = mFolder.ReadFile("cut.kim");
        // With its final bytes gone the selection is incomplete, so the load fails after every
        // material has been read, and the notice states that count in singular or plural wording.
        mFolder.WriteFile("cut.kim", bytes.substr(0, bytes.size() - 2));
        DefaultMaterials loaded;
        EXPECT_FALSE(loaded.Load(path));
        EXPECT_NE(Notices().GetLast().find(c.says), std::string::npos) << Notices().GetLast();
    }
}
