/*
 * Exercises RobotLibrary over a temporary folder of robot files, each with a photo named after it
 * plus .png. The tests cover which file is selected after loading, selecting, deleting and
 * rescanning, how a delete first copies both files into a dated backups folder and refuses when it
 * cannot, and which names IsSafeFileName rejects. The fixture writes the files before calling
 * Reload, so every fixture test starts from a listing of three robots with the first selected.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>
#include "base/Notices.h"
#include "base/Platform.h"
#include "editor/RobotLibrary.h"
#include "support/TempFolder.h"

using namespace KIV;

namespace {
struct LibraryFixture : ::testing::Test {
    void SetUp() override
    {
        for (const char* name : {"a.robot", "b.robot", "c.robot"}) {
            folder.WriteFile(name, "robot");
            folder.WriteFile(std::string(name) + ".png", "photo");
        }
        library.Reload();
    }
    bool Exists(const std::string& name) const
    {
        return std::filesystem::exists(ToOsPath(folder.PathOf(name)));
    }
    TempFolder folder;
    // Declared after folder, so the folder exists when this initializer runs; the library gets the
    // folder's path with its last character dropped.
    RobotLibrary library{folder.Path().substr(0, folder.Path().size() - 1)};
};
} // namespace

TEST_F(LibraryFixture, TheFirstFileIsSelectedAndRobotZeroCanBePicked)
{
    ASSERT_EQ(library.GetFileCount(), 3);
    EXPECT_EQ(library.GetSelected(), "a.robot");
    EXPECT_TRUE(library.SelectByName("c.robot"));
    // A failed selection leaves the earlier one in place, as the next check shows.
    EXPECT_FALSE(library.SelectByName("z.robot"));
    EXPECT_EQ(library.GetSelected(), "c.robot");
    EXPECT_TRUE(library.SelectByName(library.GetFileName(0)));
    EXPECT_EQ(library.GetSelected(), "a.robot");
}

// The backups folder's files that are dated copies of `name` ("b.robot" is
// kept as "b.<date>.robot", its photo "b.robot.png" as "b.robot.<date>.png"),
// each with what it held.
static std::vector<std::string> DatedCopies(const TempFolder& folder, const std::string& stem,
                                            const std::string& extension)
{
    // Dots in the stem are escaped so they match only dots. The date part expects
    // YYYY-MM-DD--HH-MM-SS with an optional _NN suffix, so for stem b.robot and extension png, the
    // dated name ending _01.png matches.
    const std::regex dated(std::regex_replace(stem, std::regex(R"(\.)"), R"(\.)") +
                           R"(\.\d{4}-\d{2}-\d{2}--\d{2}-\d{2}-\d{2}(_\d{2})?\.)" + extension);
    std::vector<std::string> held;
    if (!folder.Exists("backups")) return held;
    for (const std::string& name : folder.Names("backups"))
        if (std::regex_match(name, dated)) held.push_back(folder.ReadFile("backups\\" + name));
    return held;
}

TEST_F(LibraryFixture, DeletingBacksUpRemovesBothFilesAndSelectsTheNeighbour)
{
    ASSERT_TRUE(library.SelectByName("b.robot"));
    // Cleared so that GetLast reports only this delete's notice.
    Notices().Clear();
    ASSERT_TRUE(library.DeleteSelected());
    EXPECT_FALSE(Exists("b.robot"));
    EXPECT_FALSE(Exists("b.robot.png"));
    // Both can be had back: the robot and its photo stand dated in the backups.
    EXPECT_EQ(DatedCopies(folder, "b", "robot"), std::vector<std::string>{"robot"});
    EXPECT_EQ(DatedCopies(folder, "b.robot", "png"), std::vector<std::string>{"photo"});
    EXPECT_EQ(folder.Names("backups").size(), 2u);
    EXPECT_NE(Notices().GetLast().find("Robot \"b\" deleted: a dated copy of its file and its photo is in "),
              std::string::npos)
        << Notices().GetLast();
    // The neighbour chosen is the next file when there is one (b to c) and the previous when the
    // last was deleted (c to a). With none left the selection is empty and a further delete fails.
    EXPECT_EQ(library.GetFileCount(), 2);
    EXPECT_EQ(library.GetSelected(), "c.robot");
    ASSERT_TRUE(library.DeleteSelected());
    EXPECT_EQ(library.GetSelected(), "a.robot");
    ASSERT_TRUE(library.DeleteSelected());
    EXPECT_EQ(library.GetSelected(), "");
    EXPECT_FALSE(library.DeleteSelected());
}

TEST_F(LibraryFixture, ARobotThatCannotBeBackedUpIsNotDeleted)
{
    // A plain file stands where the backups folder would be, so the backup cannot be made.
    folder.WriteFile("backups", "a file where the backups folder goes");
    ASSERT_TRUE(library.SelectByName("b.robot"));
    Notices().Clear();
    EXPECT_FALSE(library.DeleteSelected());
    EXPECT_TRUE(Exists("b.robot"));
    EXPECT_TRUE(Exists("b.robot.png"));
    EXPECT_EQ(library.GetFileCount(), 3);
    EXPECT_NE(Notices().GetLast().find("is not deleted"), std::string::npos) << Notices().GetLast();
}

TEST_F(LibraryFixture, ARescanMovesASelectionWhoseFileWent)
{
    ASSERT_TRUE(library.SelectByName("c.robot"));
    std::filesystem::remove(ToOsPath(folder.PathOf("c.robot")));
    library.Reload();
    EXPECT_EQ(library.GetSelected(), "b.robot");
    folder.WriteFile("0.robot", "robot");
    // Adding a file leaves the selection on the same name.
    library.Reload();
    EXPECT_EQ(library.GetSelected(), "b.robot");
}

TEST(RobotLibrary, NamesThatLeaveTheFolderAreNeverDeleted)
{
    // Rejected: parent references with either separator, a separator inside the name, an absolute
    // path, a drive-relative name, names that are only the extension, a photo name, and the empty
    // name. A percent-encoded name is accepted.
    for (const char* name : {"..\\x.robot", "../x.robot", "a\\b.robot", "/etc/x.robot", ".robot", "..robot",
                             "x.robot.png", "C:x.robot", ""})
        EXPECT_FALSE(RobotLibrary::IsSafeFileName(name)) << name;
    EXPECT_TRUE(RobotLibrary::IsSafeFileName("Spider%201.robot"));

    // A file on disk whose name holds a backslash is listed by its last part
    // only: deleting it never reaches the file above the folder.
    TempFolder root;
    std::filesystem::create_directories(ToOsPath(root.PathOf("Robots")));
    root.WriteFile("victim.robot", "keep");
    std::ofstream(ToOsPath(root.PathOf("Robots")) + "/..\\victim.robot") << "robot";
    RobotLibrary library(root.PathOf("Robots"));
    library.Reload();
    ASSERT_EQ(library.GetSelected(), "victim.robot");
    // Its result is not checked; only that the file above the folder keeps its contents matters.
    library.DeleteSelected();
    EXPECT_EQ(root.ReadFile("victim.robot"), "keep");
}
