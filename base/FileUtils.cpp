/*
 * Splits and joins narrow "\"-separated paths by plain string search, lists folder contents
 * through the platform's ListFolder, and keeps dated copies of files before they are replaced.
 * GetBackupsFolder picks where a copy goes and GetBackupFilePath names it. BackupFileBeforeSave
 * tries numbered names within one second until a copy lands on a free name. SaveStreamWithBackup
 * calls it first and writes the stream only when there was no old file or the old one was kept.
 */
#include "base/FileUtils.h"
#include <cerrno>
#include <ctime>
#include "base/MemoryStream.h"
#include "base/Platform.h"
#include "base/TextFormat.h"

namespace KIV {

namespace {

// Copies within one second beyond this many are not kept; two digits keep the
// numbered names in time order when listed.
constexpr int32_t kMaxCopiesPerSecond = 99;

std::string WithSeparator(const std::string& folder)
{
    // An empty folder stays empty instead of gaining a lone "\", so names appended to it are left
    // as given.
    return (folder.empty() || folder.back() == '\\') ? folder : folder + "\\";
}

// Index of the file name's last ".", or npos.
size_t ExtensionDot(const std::string& path)
{
    // A dot that comes before the last separator belongs to a folder name: "a.b\c" has dot 1 and
    // slash 3, giving npos, while "a\b.c" gives 3.
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of('\\');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
    return dot;
}

} // namespace

std::string GetPathDirectory(const std::string& path)
{
    size_t slash = path.find_last_of('\\');
    // The trailing "\" is kept so a file name can be appended straight on: "C:\Game\x.txt" gives
    // "C:\Game\".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string GetPathFileName(const std::string& path)
{
    size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string GetPathExtension(const std::string& path)
{
    size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

std::string RemovePathExtension(const std::string& path)
{
    size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

bool IsRelativePathContained(const std::string& name, int32_t levelsUp)
{
    // Rooted names under either separator, and any name holding ":", are refused before the parts
    // are walked.
    if (name.empty() || name[0] == '\\' || name[0] == '/' || name.find(':') != std::string::npos) return false;
    int32_t depth = 0;
    size_t start = 0;
    // Depth counts folders below the base, and each ".." steps up; "<=" lets a trailing separator
    // yield one last empty part, skipped like ".". For "a\..\..\x" the depth goes 1, 0, -1, 0:
    // with levelsUp 1 it stays inside, while with levelsUp 0 the second ".." gives -1 < 0 and
    // false.
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part == "..") {
            if (--depth < -levelsUp) return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

std::string GetExecutablePath() { return GetProgramFilePath(); }

std::string GetExecutableDirectory() { return GetPathDirectory(GetExecutablePath()); }

std::string GetParentDirectory(const std::string& folder)
{
    // The folder must end in "\": that trailing one is found first and dropped, so "C:\Game\Bin\"
    // becomes "C:\Game\Bin", whose directory is "C:\Game\".
    size_t last = folder.find_last_of('\\');
    if (last == std::string::npos) return std::string();
    return GetPathDirectory(folder.substr(0, last));
}

// The program's folder, then one level above it.
std::string GetDataRootDirectory() { return GetParentDirectory(GetExecutableDirectory()); }

std::string ShownPath(const std::string& path, const std::string& dataRoot)
{
    // The comparison is byte-wise and case-sensitive; a path equal to the root itself is shown
    // whole rather than as an empty name.
    const bool inside =
        !dataRoot.empty() && path.size() > dataRoot.size() && path.compare(0, dataRoot.size(), dataRoot) == 0;
    return ToOsPath(inside ? path.substr(dataRoot.size()) : path);
}

void ListSubfolders(int32_t insertIndex, const std::string& folder, const std::string& mask, StringArray& list)
{
    if (folder.empty()) return;
    std::string base = WithSeparator(folder);
    for (const FolderEntry& e : ListFolder(base, mask)) {
        if (!e.mIsFolder || e.mName == "." || e.mName == "..") continue;
        // Insertion advances only when InsertAt succeeds, so later subfolders land after earlier
        // ones in listing order.
        if (insertIndex == -1) {
            list.PushBack(base + e.mName);
        } else if (list.InsertAt(insertIndex, base + e.mName)) {
            ++insertIndex;
        }
    }
}

void ListDirectoryFilesWithTimes(const std::string& folder, const std::string& mask, StringArray& names,
                                 Array<uint64_t>* times)
{
    if (folder.empty()) return;
    std::string base = WithSeparator(folder);
    for (const FolderEntry& e : ListFolder(base, mask)) {
        if (e.mIsFolder) continue;
        names.PushBack(base + e.mName);
        // Each file adds one entry to names and, when given, one to times, so the two stay
        // index-matched if they were on entry.
        if (times) times->PushBack(e.mWriteTime);
    }
}

namespace {

// The folder a file's dated copies go to: "backups\" beside it, or, for a
// file set aside in a backups folder already, that folder itself.
std::string GetBackupsFolder(const std::string& path)
{
    const std::string folder = GetPathDirectory(path);
    const std::string backups = "backups\\";
    // The folder counts as a backups folder only when "backups\" is its whole last name:
    // "C:\x\mybackups\" fails the test on the character before it, while a bare "backups\" (at 0)
    // passes.
    const size_t at = folder.size() >= backups.size() ? folder.size() - backups.size() : std::string::npos;
    const bool inBackups = at != std::string::npos && folder.compare(at, backups.size(), backups) == 0 &&
                           (at == 0 || folder[at - 1] == '\\');
    return inBackups ? folder : folder + backups;
}

} // namespace

std::string GetBackupFilePath(const std::string& path, const std::tm& time, int32_t copyNumber)
{
    std::string fileName = GetPathFileName(path);
    std::string extension = GetPathExtension(fileName);
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets; the zero-padded fields keep
    // the names sorting in time order.
    std::string stamp = IntToPaddedText(time.tm_year + 1900, 4) + "-" + IntToPaddedText(time.tm_mon + 1, 2) + "-"
                        + IntToPaddedText(time.tm_mday, 2) + "--" + IntToPaddedText(time.tm_hour, 2) + "-"
                        + IntToPaddedText(time.tm_min, 2) + "-" + IntToPaddedText(time.tm_sec, 2);
    if (copyNumber > 1) stamp += "_" + IntToPaddedText(copyNumber, 2);
    // "C:\d\level.map" becomes "C:\d\backups\level.<stamp>.map"; a name without an extension gets
    // no trailing dot.
    std::string backup = GetBackupsFolder(path) + RemovePathExtension(fileName) + "." + stamp;
    return extension.empty() ? backup : backup + "." + extension;
}

bool BackupFileBeforeSave(const std::string& path, std::string* written)
{
    if (!IsExistingFile(path)) return false;
    if (!CreateFolders(GetBackupsFolder(path))) return false;
    // The time is read once, so every numbered try shares one stamp and only the copy number
    // changes.
    std::tm now = GetLocalTime();
    for (int32_t copy = 1; copy <= kMaxCopiesPerSecond; ++copy) {
        const std::string backup = GetBackupFilePath(path, now, copy);
        CopyResult result = CopyFileNoOverwrite(path, backup);
        if (result == CopyResult::kCopied && written) *written = backup;
        // Only a target that already exists moves on to the next number; a copy that fails for any
        // other reason ends the loop with false.
        if (result != CopyResult::kTargetExists) return result == CopyResult::kCopied;
    }
    // Every name for this second was taken.
    return false;
}

bool SaveStreamWithBackup(MemoryStream& stream, const std::string& path)
{
    // Replacing a file whose backup could not be made (a file where the
    // backups folder should be, a read-only or full disk) would lose the
    // previous version for good: the save is refused and the file left alone.
    errno = 0;
    // errno is zeroed just above, so a value left by some earlier call is not given as this
    // backup's cause; when nothing sets it, the reason is given without a cause.
    if (IsExistingFile(path) && !BackupFileBeforeSave(path)) {
        const std::string why = errno != 0 ? " (" + DescribeOsError(errno) + ")" : "";
        stream.SetFailReason("the previous file could not be kept as a dated backup in the backups folder beside it" +
                             why);
        return false;
    }
    // Also reached when no file exists yet, so a first save needs no backup.
    return stream.SaveToFile(path);
}

} // namespace KIV
