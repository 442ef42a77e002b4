#include "base/FileUtils.h"
#include "base/Notices.h"
#include "base/TextFormat.h"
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
        // A file written before starts were kept inside the world may hold one
        // outside: the robot is built, for the page to bring back, and the
        // designer told why the view follows it into an empty sky.
        const VectorF start(entry.mStartX, entry.mStartY);
        if (const std::string outside = mScenario.TellStartOutsideWorld(start); !outside.empty())
            ReportNotice("scenario robot \"" + entry.mRobotName + "\" starts at (" + FloatToText(1, start.mX, false) +
                         ", " + FloatToText(1, start.mY, false) + "), which" + outside +
                         ": nothing there holds it; the scenario page's Start x and y bring it back");
        if (Robot* robot = mRobots.AddRobot(file, start))
            robot->mStartEntrySerial = entry.mSerial;
    }
}

} // namespace KIV
