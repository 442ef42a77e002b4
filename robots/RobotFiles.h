#pragma once
#include <functional>
#include <string>

namespace KIV {

class MemoryStream;
class Robot;

// "Robots\" under a data root (ending with "\"), and its "backups\".
std::string GetRobotsFolder(const std::string& dataRoot);
std::string GetRobotBackupsFolder(const std::string& dataRoot);

// A robot file name (relative to the robots folder, without folder parts)
// that a page or a scenario entry hands us, as it stands in the folder (a
// robot's name percent-encoded): refused when it could reach outside the
// robots folder. "backups\" + a safe name is safe.
bool IsSafeRobotFileName(const std::string& fileName);

// The robot's photo beside its file: "Robots\" + its file name + ".robot.png"
// under its data root, as the robot library shows and deletes it.
std::string GetRobotPhotoPath(const Robot& robot);

// Saves the robot as "Robots\" + its file name + ".robot" under its data
// root, keeping the older file as a dated backup. A failed save keeps the
// changed flag and tells the player; true when the file was written.
bool SaveRobotFile(Robot& robot);

// Reads "Robots\" + fileName under the data root whole into the stream
// (left at its start) once its definition proved whole. A missing, cut or
// damaged file, or a name that leaves the folder, gives false and tells the
// player.
bool ReadRobotFile(const std::string& dataRoot, const std::string& fileName, MemoryStream& stream);

// A robot stream into the robot: the definition, then `rebuild` makes its
// parts, then their states. False, with nothing built, for a definition that
// is not whole.
bool ReadRobotStream(Robot& robot, MemoryStream& stream, const std::function<void(Robot&)>& rebuild);

// ReadRobotFile under the robot's data root, then ReadRobotStream: a file
// that cannot be had leaves the robot as it was.
bool LoadRobotFile(Robot& robot, const std::string& fileName, const std::function<void(Robot&)>& rebuild);

} // namespace KIV
