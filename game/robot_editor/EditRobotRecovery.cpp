#include "game/robot_editor/EditRobotRecovery.h"
#include "base/FileUtils.h"
#include "base/MemoryStream.h"
#include "base/Notices.h"
#include "base/Platform.h"
#include "game/scene/KIVGame.h"
#include "robots/Robot.h"
#include "robots/RobotFiles.h"

namespace KIV {

namespace {
std::string RecoveryPath(const KIVGame& game)
{
    return GetRobotsFolder(game.mEditRobots.GetDataRoot()) + kEditRobotRecoveryFile;
}

std::string Named(const Robot& robot)
{
    return robot.GetName().empty() ? std::string("The robot being built") : "Robot \"" + robot.GetName() + "\"";
}
} // namespace

bool KeepUnsavedEditRobot(KIVGame& game)
{
    Robot* robot = game.GetEditRobot();
    if (!robot || !robot->GetChanged()) return true;
    MemoryStream stream;
    stream.SetGrowStep(1024);
    const std::string path = RecoveryPath(game);
    const std::string shown = ToOsPath(std::string("Robots\\") + kEditRobotRecoveryFile);
    const std::string lost = Named(*robot) + " had unsaved changes, and they could not be kept in " + shown + ": ";
    if (!robot->WriteToStream(stream)) {
        ReportNotice(lost + "out of memory");
        return false;
    }
    CreateFolders(GetPathDirectory(path));
    if (!SaveStreamWithBackup(stream, path)) {
        ReportNotice(lost + stream.GetFailReason());
        return false;
    }
    ReportNotice(Named(*robot) + " had unsaved changes: kept in " + shown + ", the next start brings them back");
    return true;
}

bool BringBackUnsavedEditRobot(KIVGame& game)
{
    const std::string path = RecoveryPath(game);
    if (!IsExistingFile(path)) return false;
    // The robot on screen at start is the shipped one, just loaded: nothing of
    // the builder's is replaced.
    const bool back = game.LoadRobotForEditing(kEditRobotRecoveryFile, true);
    Robot* robot = game.GetEditRobot();
    if (back && robot) {
        robot->SetChanged(true);
        ReportNotice(Named(*robot) +
                     " had unsaved changes when the game ended: they are back in the robot editor (F7); save the robot "
                     "to keep them");
    }
    // Offered once, read or not: a copy that cannot be read has said why and
    // stays among the dated backups for a person to look at.
    if (BackupFileBeforeSave(path)) DeleteFile(path);
    return back && robot;
}

} // namespace KIV
