#include "robots/RobotFiles.h"
#include "base/FileUtils.h"
#include "base/MemoryStream.h"
#include "base/Notices.h"
#include "base/Platform.h"
#include "robots/Robot.h"

namespace KIV {

std::string GetRobotsFolder(const std::string& dataRoot) { return dataRoot + "Robots\\"; }
std::string GetRobotBackupsFolder(const std::string& dataRoot) { return GetRobotsFolder(dataRoot) + "backups\\"; }

bool IsSafeRobotFileName(const std::string& fileName)
{
    // Previous versions are read from the backups folder, and only from there.
    const std::string backups = "backups\\";
    if (fileName.compare(0, backups.size(), backups) == 0) return IsSafeRobotFileName(fileName.substr(backups.size()));
    // The name is the file's own, as the folder lists it: a robot named "mk:2"
    // lives in "mk%3A2.robot", and the escapes are part of that name. Pages
    // decode what they send before it gets here; decoding again would turn a
    // saved robot's file into a name that is refused.
    if (fileName.empty() || fileName.find("..") != std::string::npos) return false;
    if (fileName.find_first_of("/\\:") != std::string::npos) return false;
    return fileName.find('\0') == std::string::npos;
}

std::string GetRobotPhotoPath(const Robot& robot)
{
    return GetRobotsFolder(robot.GetDataRoot()) + robot.GetFileName() + ".robot.png";
}

bool SaveRobotFile(Robot& robot)
{
    if (robot.GetFastName().IsNull()) return false;
    const std::string path = GetRobotsFolder(robot.GetDataRoot()) + robot.GetFileName() + ".robot";
    MemoryStream stream;
    stream.SetGrowStep(1024);
    if (!robot.WriteToStream(stream)) {
        ReportNotice("could not save robot \"" + robot.GetName() + "\": out of memory");
        return false;
    }
    CreateFolders(GetRobotsFolder(robot.GetDataRoot()));
    if (!SaveStreamWithBackup(stream, path)) {
        ReportNotice("could not save robot file " + ToOsPath("Robots\\" + robot.GetFileName() + ".robot") + ": " +
                     stream.GetFailReason());
        return false;
    }
    robot.SetChanged(false);
    return true;
}

bool ReadRobotFile(const std::string& dataRoot, const std::string& fileName, MemoryStream& stream)
{
    if (!IsSafeRobotFileName(fileName)) {
        ReportNotice("robot file name refused: \"" + fileName + "\" would leave the Robots folder");
        return false;
    }
    const std::string path = GetRobotsFolder(dataRoot) + fileName;
    stream.SetGrowStep(1024);
    if (!stream.LoadFromFile(path)) {
        ReportNotice("could not load robot file " + ToOsPath("Robots\\" + fileName) + ": not found or not readable");
        return false;
    }
    // Try the definition on a scratch robot first: only a whole record may
    // replace what a robot holds.
    Robot probe;
    RecordRead r = probe.ReadFromStream(stream);
    stream.SetPosition(0);
    if (r != RecordRead::Complete) {
        ReportNotice("could not load robot file " + ToOsPath("Robots\\" + fileName) + ": " +
                     (r == RecordRead::Refused ? "damaged, or written by a newer version"
                                               : "the file ends early at byte " + std::to_string(stream.GetSize())));
        return false;
    }
    return true;
}

bool ReadRobotStream(Robot& robot, MemoryStream& stream, const std::function<void(Robot&)>& rebuild)
{
    if (robot.ReadFromStream(stream) != RecordRead::Complete) return false;
    if (rebuild) rebuild(robot);
    robot.ReadStateFromStream(stream);
    return true;
}

bool LoadRobotFile(Robot& robot, const std::string& fileName, const std::function<void(Robot&)>& rebuild)
{
    MemoryStream stream;
    return ReadRobotFile(robot.GetDataRoot(), fileName, stream) && ReadRobotStream(robot, stream, rebuild);
}

} // namespace KIV
