/*
 * Keeps the robots folder's scanned listing and the selected file, held by name rather than index.
 * The constructor makes the library the global one, and the destructor clears that only while it
 * still points here. Reload and DeleteSelected rescan the folder, then keep the selection on a
 * listed file, falling back to the old index or to the last file.
 */
#include "editor/RobotLibrary.h"
#include "base/FileUtils.h"
#include "base/Notices.h"
#include "base/Platform.h"
#include "base/TextFormat.h"

namespace KIV {

RobotLibrary* gRobotLibrary = nullptr;

RobotLibrary::RobotLibrary(const std::string& folder) : mFolder(folder)
{
    gRobotLibrary = this;
    mMasks.PushBack("*.robot");
}

RobotLibrary::~RobotLibrary()
{
    if (gRobotLibrary == this) gRobotLibrary = nullptr;
}

// "a.robot" passes; ".robot", ".a.robot" and "x/a.robot" fail.
bool RobotLibrary::IsSafeFileName(const std::string& name)
{
    static const std::string kExtension = ".robot";
    if (name.size() <= kExtension.size() || name.compare(name.size() - kExtension.size(), kExtension.size(), kExtension))
        return false;
    if (name.find_first_of("\\/:") != std::string::npos || name[0] == '.') return false;
    return IsRelativePathContained(name, 0);
}

// Out-of-range indexes clamp: 5 with three files selects the third, and an empty folder clears the
// selection.
void RobotLibrary::SelectIndexOrLast(int32_t index)
{
    const int32_t count = GetFileCount();
    if (count == 0) {
        mSelected.clear();
        return;
    }
    if (index < 0) index = 0;
    if (index >= count) index = count - 1;
    mSelected = mSnapshot.mFileNames[index];
}

void RobotLibrary::Reload()
{
    // The index is taken before the scan, since a name that vanished gives -1 after it. A name
    // still listed stays selected; an empty selection takes the first file.
    const int32_t before = IndexOf(mSelected);
    ScanFolderTree(mMasks, mFolder, mSnapshot, true);
    if (mSelected.empty() || IndexOf(mSelected) < 0) SelectIndexOrLast(mSelected.empty() ? 0 : before);
}

bool RobotLibrary::SelectByName(const std::string& name)
{
    // An empty or unlisted name leaves the selection as it was.
    if (name.empty() || IndexOf(name) < 0) return false;
    mSelected = name;
    return true;
}

bool RobotLibrary::DeleteSelected()
{
    if (mSelected.empty()) return false;
    // The name must pass the file-name rule and be listed before any path is built from it.
    if (!IsSafeFileName(mSelected) || IndexOf(mSelected) < 0) {
        ReportNotice("the robot file \"" + mSelected + "\" is not deleted: it is not a file of the robots folder");
        return false;
    }
    const std::string path = mFolder + "\\" + mSelected;
    const std::string photo = path + ".png";
    const std::string backups = ToOsPath(GetPathFileName(mFolder) + "\\backups");
    // Deleting is undone only from the backups, the photo's as much as the
    // robot's: without both copies nothing goes.
    for (const std::string& file : {path, photo}) {
        if (IsExistingFile(file) && !BackupFileBeforeSave(file)) {
            ReportNotice("the robot file \"" + mSelected + "\" is not deleted: " + GetPathFileName(file) +
                         " could not be kept as a backup in " + backups);
            return false;
        }
    }
    // Read before the delete, for the notice.
    const bool hadPhoto = IsExistingFile(photo);
    const bool deleted = DeleteFile(path);
    DeleteFile(photo);
    if (!deleted) {
        ReportNotice("the robot file \"" + mSelected + "\" could not be deleted");
        return false;
    }
    // Named as the library lists it: the robot's name, not its escaped file name.
    const std::string name = RemovePathExtension(mSelected);
    const std::string decoded = DecodePercentEscapes(name);
    ReportNotice("Robot \"" + (decoded.empty() ? name : decoded) + "\" deleted: a dated copy of its file" +
                 (hadPhoto ? " and its photo" : "") + " is in " + backups);
    // The list shows what is on disk: the deleted file goes, its neighbour is selected.
    const int32_t index = IndexOf(mSelected);
    ScanFolderTree(mMasks, mFolder, mSnapshot, true);
    SelectIndexOrLast(index);
    return true;
}

} // namespace KIV
