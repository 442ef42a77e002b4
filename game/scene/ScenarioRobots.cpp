#include "base/FileUtils.h"
#include "base/Notices.h"
#include "game/scene/KIVGame.h"
#include "robots/RobotFiles.h"

namespace KIV {

void KIVGame::CreateScenarioRobots() { CreateScenarioRobots(mScenario.CopyEntries()); }

void KIVGame::CreateScenarioRobots(const std::vector<RobotStartEntry>& entries)
{
    if (!mDataRoot.empty()) mRobots.SetDataRoot(mDataRoot);
    for (const RobotStartEntry& entry : entries) {
        // Entries name the robot's file with or without its extension; the file is always "<name>.robot".
        std::string file = entry.mRobotName;
        if (GetPathExtension(file) != "robot") file += ".robot";
        if (!IsSafeRobotFileName(file)) {
            ReportNotice("scenario robot \"" + entry.mRobotName + "\" left out: its name would leave the Robots folder");
            continue;
        }
        if (Robot* robot = mRobots.AddRobot(file, VectorF(entry.mStartX, entry.mStartY)))
            robot->mStartEntrySerial = entry.mSerial;
    }
}

} // namespace KIV
