// The live robots in the game's step: the current robot takes each step's
// input, and every robot's Update script runs after the physics.
#include <cstring>
#include <limits>
#include "base/Statistics.h"
#include "game/scene/KIVGame.h"
#include "script/ScriptHost.h"
#include "script/ScriptTemplates.h"
#include "script/TemplateRobotScripting.h"

namespace KIV {

void KIVGame::StartRobotScripting()
{
    if (mRobotScripting || !gScriptHost || !gScriptTemplates || !gScriptHost->GetState()) return;
    mRobotScripting = std::make_unique<TemplateRobotScripting>(*gScriptHost, *gScriptTemplates, mFrameIndex);
    mRobots.SetScripting(mRobotScripting.get());
    mEditRobots.SetScripting(mRobotScripting.get());
}

void KIVGame::ApplyRobotControls()
{
    // Only the robot the player steers hears the keys; a dead one hears
    // nothing, and the others keep their last controls.
    Robot* robot = mRobots.GetCurrentRobot();
    if (robot && !robot->IsDead()) {
        uint8_t bytes[RobotControls::kFrameBytes];
        static_assert(sizeof(bytes) == sizeof(InputFrame));
        std::memcpy(bytes, &mInputFrame, sizeof(bytes));
        robot->ApplyControls(bytes);
        if (mControlCounter < std::numeric_limits<uint32_t>::max()) ++mControlCounter;
    }
    // The robot handed the controls hears them from the next step on.
    if (mInputFrame.mEWentDown) SelectNextRobot();
    if (mInputFrame.mQWentDown) SelectPreviousRobot();
}

void KIVGame::SelectRobotStep(int32_t direction)
{
    const int32_t count = mRobots.GetCount();
    Robot* previous = mRobots.GetCurrentRobot();
    int32_t at = previous ? mRobots.GetRobots().IndexOf(previous) : (direction > 0 ? -1 : count);
    // One pass at most: the current robot itself comes last, so with only it
    // alive it stays selected and flashes again.
    for (int32_t tried = 0; tried < count; ++tried) {
        at = (at + direction + count) % count;
        Robot* robot = mRobots.Get(at);
        if (robot->IsDead()) continue;
        if (previous) previous->mSelectionFlash = 0;
        mRobots.SelectRobot(robot);
        robot->mSelectionFlash = 1;
        return;
    }
}

void KIVGame::StepSelectionFlash()
{
    for (Robot* robot : mRobots.GetRobots())
        if (robot->mSelectionFlash > 0 && ++robot->mSelectionFlash >= kSelectionFlashSteps) robot->mSelectionFlash = 0;
}

void KIVGame::StartSelectionFlash()
{
    if (Robot* robot = mRobots.GetCurrentRobot()) robot->mSelectionFlash = 1;
}

void KIVGame::RunRobotUpdateScripts()
{
    StatTimerStart(kStatLuaUpdateScripts);
    mRobots.RunUpdateScripts();
    StatTimerStop(kStatLuaUpdateScripts);
}

} // namespace KIV
