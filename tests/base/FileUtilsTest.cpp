/*
 * Tests the file helpers: path splitting, the parent and data-root folders, name-sorted listings
 * with write times on the 1601-based scale, subfolder insertion, and dated backup names and saves.
 * The listing and backup fixtures work inside a TempFolder. The backup fixture swaps the local
 * clock for a fixed time through SetLocalTimeSource and restores it in TearDown, so backup stamps
 * are predictable. Paths use backslashes throughout, and ToOsPath converts them where a POSIX call
 * or std::filesystem takes them.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>
#include "base/FileUtils.h"
#include "base/MemoryStream.h"
#include "base/Platform.h"
#include "support/TempFolder.h"

using namespace KIV;

namespace {

// The list is copied into a std::vector so EXPECT_EQ can compare and print whole lists.
std::vector<std::string> ToVector(const StringArray& list)
{
    std::vector<std::string> v;
    for (int32_t i = 0; i < list.Count(); ++i) v.push_back(list[i]);
    return v;
}

} // namespace

TEST(FileUtilsPath, SplitsAtTheLastSeparatorAndTheFileNamesLastDot)
{
    struct Case {
        const char* path;
        const char* directory;
        const char* fileName;
        const char* extension;
        const char* withoutExtension;
    };
    // The extension is what follows the last dot of the file name only. A path ending in a
    // separator has an empty file name, and the path without extension stays as given.
    const Case cases[] = {
        {"C:\\Game\\Bin\\prog.exe", "C:\\Game\\Bin\\", "prog.exe", "exe", "C:\\Game\\Bin\\prog"},
        {"Robots\\Walker.robot", "Robots\\", "Walker.robot", "robot", "Robots\\Walker"},
        {"file.tar.gz", "", "file.tar.gz", "gz", "file.tar"},
        {"noext", "", "noext", "", "noext"},
        // A dot in a folder's name is no extension of the file.
        {"a.b\\c", "a.b\\", "c", "", "a.b\\c"},
        {"Scenes.old\\Scene01.kis", "Scenes.old\\", "Scene01.kis", "kis", "Scenes.old\\Scene01"},
        {"dir\\", "dir\\", "", "", "dir\\"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetPathDirectory(c.path), c.directory);
        EXPECT_EQ(GetPathFileName(c.path), c.fileName);
        EXPECT_EQ(GetPathExtension(c.path), c.extension);
        EXPECT_EQ(RemovePathExtension(c.path), c.withoutExtension);
    }
}

TEST(FileUtilsPath, DataRootIsTheParentOfTheProgramFolder)
{
    struct Case {
        const char* folder;
        const char* parent;
    };
    // The parent keeps its trailing separator, and a root folder has no parent (empty).
    const Case cases[] = {
        {"C:\\Game\\Bin\\", "C:\\Game\\"},
        {"C:\\", ""},
        {"\\opt\\game\\Bin\\", "\\opt\\game\\"},
        {"\\", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(GetParentDirectory(c.folder), c.parent);
    }

    // The program folder must end in a backslash and prefix the executable's path, and its parent
    // is the data root, which must exist.
    std::string programFolder = GetExecutableDirectory();
    ASSERT_FALSE(programFolder.empty());
    EXPECT_EQ(programFolder.back(), '\\');
    EXPECT_EQ(GetExecutablePath().rfind(programFolder, 0), 0u);
    EXPECT_EQ(GetDataRootDirectory(), GetParentDirectory(programFolder));
    EXPECT_TRUE(IsExistingFolder(GetDataRootDirectory()));
}

// Files and folders whose OS order is arbitrary; listings sort them by name
// without case, and a folder named like a picture is not a picture.
class FileUtilsListing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Mixed-case names check that the sort ignores case. A folder named "x.png" checks that
        // folders never appear among files.
        for (const char* name : {"b.png", "A.PNG", "c.txt", "noext", "Zeta.Png"}) mFolder.WriteFile(name, "x");
        for (const char* name : {"sub2", "Sub1", "x.png"}) CreateFolders(mFolder.PathOf(name));
    }
    TempFolder mFolder;
};

TEST_F(FileUtilsListing, FilesMatchTheMaskInNameOrder)
{
    struct Case {
        const char* mask;
        std::vector<std::string> names;
    };
    // The dotless "noext" matches "*.*" as well as "*". "Zeta.Png" sorts after "noext" because
    // case is ignored.
    const Case cases[] = {
        {"*.png", {"A.PNG", "b.png", "Zeta.Png"}},
        {"*.*", {"A.PNG", "b.png", "c.txt", "noext", "Zeta.Png"}},
        {"*", {"A.PNG", "b.png", "c.txt", "noext", "Zeta.Png"}},
        {"*.jpg", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        StringArray names;
        Array<uint64_t> times;
        // The folder without its final separator gets one.
        std::string folder = mFolder.Path().substr(0, mFolder.Path().size() - 1);
        ListDirectoryFilesWithTimes(folder, c.mask, names, &times);
        std::vector<std::string> expected;
        for (const std::string& n : c.names) expected.push_back(mFolder.PathOf(n));
        EXPECT_EQ(ToVector(names), expected);
        EXPECT_EQ(times.Count(), names.Count());
    }
}

TEST_F(FileUtilsListing, WriteTimesAreFileTimesSince1601)
{
    // 1970-01-01 00:00:01.5 UTC on the 100-ns scale that starts in 1601.
    struct timespec stamp[2] = {{1, 500000000}, {1, 500000000}};
    // Both the access and modification times are set to 1.5 s after 1970.
    ASSERT_EQ(utimensat(AT_FDCWD, ToOsPath(mFolder.PathOf("c.txt")).c_str(), stamp, 0), 0);
    StringArray names;
    Array<uint64_t> times;
    ListDirectoryFilesWithTimes(mFolder.Path(), "*.txt", names, &times);
    ASSERT_EQ(times.Count(), 1);
    // 1.5 s is 15,000,000 ticks of 100 ns, added to the 1970 offset on the scale that starts in
    // 1601.
    EXPECT_EQ(times[0], 116444736000000000ull + 15000000ull);
}

TEST_F(FileUtilsListing, NothingListedForMissingOrEmptyFolder)
{
    StringArray names;
    // A pre-filled entry checks that the failing listings append nothing and do not clear the
    // list.
    names.PushBack("kept");
    Array<uint64_t> times;
    ListDirectoryFilesWithTimes(mFolder.PathOf("missing"), "*", names, &times);
    ListDirectoryFilesWithTimes("", "*", names, &times);
    ListSubfolders(-1, mFolder.PathOf("missing"), "*", names);
    EXPECT_EQ(ToVector(names), std::vector<std::string>{"kept"});
    EXPECT_EQ(times.Count(), 0);
}

TEST_F(FileUtilsListing, SubfoldersAppendOrInsertInListingOrder)
{
    struct Case {
        int32_t insertIndex;
        const char* mask;
        std::vector<std::string> expected;  // "@" names a listed subfolder
    };
    // Index -1 appends. Index 2 inserts before "c" in listing order. Masks match folder names
    // without case ("sub*" finds "Sub1"). "*.txt" finds only the file c.txt, so nothing is added.
    const Case cases[] = {
        {-1, "*", {"a", "b", "c", "@Sub1", "@sub2", "@x.png"}},
        {2, "sub*", {"a", "b", "@Sub1", "@sub2", "c"}},
        {0, "*.png", {"@x.png", "a", "b", "c"}},
        {1, "*.txt", {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        StringArray list;
        for (const char* s : {"a", "b", "c"}) list.PushBack(s);
        ListSubfolders(c.insertIndex, mFolder.Path(), c.mask, list);
        std::vector<std::string> expected;
        for (const std::string& e : c.expected) expected.push_back(e[0] == '@' ? mFolder.PathOf(e.substr(1)) : e);
        EXPECT_EQ(ToVector(list), expected);
    }
}

namespace {

// The fixed time is read through FixedClock. One test moves its seconds forward to get a new
// stamp.
std::tm gFixedTime{};

void FixedClock(std::tm& out) { out = gFixedTime; }

std::tm MakeTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    // std::tm counts years from 1900 and months from 0.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

} // namespace

TEST(FileUtilsBackup, NamesCarryTheDatedStamp)
{
    struct Case {
        const char* path;
        std::tm time;
        int32_t copy;
        const char* expected;
    };
    // A backup goes into a "backups" folder beside the file, named stem, then
    // "YYYY-MM-DD--HH-MM-SS", then the extension. A copy above 1 adds "_02" and so on. Only a
    // folder named exactly "backups" counts as one already ("oldbackups" does not).
    const Case cases[] = {
        {"Robots\\Walker.robot", MakeTime(2024, 3, 5, 14, 7, 9), 1, "Robots\\backups\\Walker.2024-03-05--14-07-09.robot"},
        {"Scenes\\Scene01.kis", MakeTime(2026, 12, 9, 6, 57, 53), 1, "Scenes\\backups\\Scene01.2026-12-09--06-57-53.kis"},
        {"Robots\\Walker.robot", MakeTime(2024, 3, 5, 14, 7, 9), 2,
         "Robots\\backups\\Walker.2024-03-05--14-07-09_02.robot"},
        {"Notes", MakeTime(2000, 1, 1, 0, 0, 0), 1, "backups\\Notes.2000-01-01--00-00-00"},
        {"a.b\\c", MakeTime(2000, 1, 1, 0, 0, 0), 1, "a.b\\backups\\c.2000-01-01--00-00-00"},
        // A file set aside in a backups folder has its dated copies beside it.
        {"Robots\\backups\\unsaved.robot", MakeTime(2024, 3, 5, 14, 7, 9), 1,
         "Robots\\backups\\unsaved.2024-03-05--14-07-09.robot"},
        {"backups\\unsaved.robot", MakeTime(2024, 3, 5, 14, 7, 9), 1, "backups\\unsaved.2024-03-05--14-07-09.robot"},
        {"Robots\\oldbackups\\unsaved.robot", MakeTime(2024, 3, 5, 14, 7, 9), 1,
         "Robots\\oldbackups\\backups\\unsaved.2024-03-05--14-07-09.robot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(GetBackupFilePath(c.path, c.time, c.copy), c.expected);
    }
}

class FileUtilsBackupFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The time is set in each SetUp because a test changes gFixedTime.
        gFixedTime = MakeTime(2024, 3, 5, 14, 7, 9);
        SetLocalTimeSource(FixedClock);
    }
    // The default clock source is restored so later tests see real time.
    void TearDown() override { SetLocalTimeSource(nullptr); }
    TempFolder mFolder;
};

TEST_F(FileUtilsBackupFiles, BackupFolderIsCreatedWhenMissing)
{
    mFolder.WriteFile("Walker.robot", "v1");
    EXPECT_TRUE(BackupFileBeforeSave(mFolder.PathOf("Walker.robot")));
    EXPECT_EQ(mFolder.ReadFile("backups\\Walker.2024-03-05--14-07-09.robot"), "v1");
}

TEST_F(FileUtilsBackupFiles, EverySaveWithinOneSecondKeepsItsBackupOldestListedFirst)
{
    // Three saves within one second get no number, then "_02" and "_03". The name sort lists the
    // unnumbered one first because '.' sorts before '_'.
    for (const char* content : {"v1", "v2", "v3"}) {
        mFolder.WriteFile("Walker.robot", content);
        EXPECT_TRUE(BackupFileBeforeSave(mFolder.PathOf("Walker.robot")));
    }
    // One second later a new stamp starts again without a copy number.
    gFixedTime.tm_sec = 10;
    mFolder.WriteFile("Walker.robot", "v4");
    EXPECT_TRUE(BackupFileBeforeSave(mFolder.PathOf("Walker.robot")));

    StringArray names;
    ListDirectoryFilesWithTimes(mFolder.PathOf("backups"), "Walker.*.robot", names, nullptr);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Walker.2024-03-05--14-07-09.robot", "v1"},
        {"Walker.2024-03-05--14-07-09_02.robot", "v2"},
        {"Walker.2024-03-05--14-07-09_03.robot", "v3"},
        {"Walker.2024-03-05--14-07-10.robot", "v4"},
    };
    ASSERT_EQ(names.Count(), static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(names[static_cast<int32_t>(i)], mFolder.PathOf("backups\\" + expected[i].first));
        EXPECT_EQ(mFolder.ReadFile("backups\\" + expected[i].first), expected[i].second);
    }
}

TEST_F(FileUtilsBackupFiles, MissingFileMakesNoBackupAndNoFolder)
{
    // No file to back up gives false and leaves no backups folder behind.
    EXPECT_FALSE(BackupFileBeforeSave(mFolder.PathOf("Walker.robot")));
    EXPECT_FALSE(mFolder.Exists("backups"));
}

TEST_F(FileUtilsBackupFiles, SaveWithBackupKeepsOldContentAndWritesNew)
{
    mFolder.WriteFile("Scene01.kis", "old");
    MemoryStream s;
    s.WriteBytes("new", 3);
    EXPECT_TRUE(SaveStreamWithBackup(s, mFolder.PathOf("Scene01.kis")));
    EXPECT_EQ(mFolder.ReadFile("Scene01.kis"), "new");
    EXPECT_EQ(mFolder.ReadFile("backups\\Scene01.2024-03-05--14-07-09.kis"), "old");

    // A first save has nothing to back up and still writes.
    EXPECT_TRUE(SaveStreamWithBackup(s, mFolder.PathOf("Fresh.kis")));
    EXPECT_EQ(mFolder.ReadFile("Fresh.kis"), "new");

    // A save into a missing parent folder fails.
    EXPECT_FALSE(SaveStreamWithBackup(s, mFolder.PathOf("missing\\Scene02.kis")));
}

// Replacing a file whose backup cannot be made would lose it: such a save is
// refused, says why, and leaves the old file as it was.
TEST_F(FileUtilsBackupFiles, AFileThatCannotBeBackedUpIsNotReplaced)
{
    struct Case {
        const char* mWhat;
        std::function<void(TempFolder&)> mBreakBackups;
    };
    const Case cases[] = {
        {"a file where the backups folder goes", [](TempFolder& f) { f.WriteFile("backups", "not a folder"); }},
        {"every copy of this second taken", [](TempFolder& f) {
             std::filesystem::create_directories(ToOsPath(f.PathOf("backups")));
             // With copies 1 to 99 all present, no name is left for this second, so the backup
             // fails.
             for (int32_t copy = 1; copy <= 99; ++copy)
                 f.WriteFile(GetBackupFilePath("Scene01.kis", gFixedTime, copy), "older");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        // Each case gets a fresh folder, so one case's broken backups cannot affect the next.
        TempFolder folder;
        folder.WriteFile("Scene01.kis", "old");
        c.mBreakBackups(folder);
        MemoryStream s;
        s.WriteBytes("new", 3);
        EXPECT_FALSE(SaveStreamWithBackup(s, folder.PathOf("Scene01.kis")));
        EXPECT_EQ(folder.ReadFile("Scene01.kis"), "old");
        // The stream's fail reason must mention the backup as the cause.
        EXPECT_NE(s.GetFailReason().find("backup"), std::string::npos) << s.GetFailReason();
    }
}
