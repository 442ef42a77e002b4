#include "script/TemplateRobotScripting.h"
#include "base/Notices.h"
#include "robots/Robot.h"
#include "script/ScriptHost.h"
#include "script/ScriptTemplates.h"

namespace KIV {

TemplateRobotScripting::TemplateRobotScripting(ScriptHost& host, ScriptTemplates& templates,
                                               const int32_t& frameIndex)
    : mHost(host), mTemplates(templates), mFrameIndex(frameIndex)
{
}

void TemplateRobotScripting::Declare(Robot& robot)
{
    // Scripts run only once the state exists (the game's first frame).
    if (!mHost.GetState()) return;
    mTemplates.DeclareObject(robot.mScript, robot.mScriptHandle.Get(&robot), "Robot", robot.GetName());
    robot.mScript.mUpdateStopped = false;
    ScriptBinding* binding = robot.mScript.mBinding;
    if (!binding) return;
    binding->mBuildText = robot.GetScriptOnBuild();
    binding->mUpdateText = robot.GetScriptOnUpdate();
    mTemplates.DefineBuild(*binding);
    mHost.CollectLuaResults(binding->mBuildText, "script on build of robot; robot's name: " + robot.GetName());
    mTemplates.DefineUpdate(*binding);
    mHost.CollectLuaResults(binding->mUpdateText, "script on update of robot; robot's name: " + robot.GetName());
}

void TemplateRobotScripting::RunBuild(Robot& robot)
{
    if (!robot.mScript.mDeclared) return;
    mTemplates.CallBuild(robot.mScript);
    mHost.CollectLuaResults(GetBuildScriptText(robot.mScript), "script on build of robot; robot's name: " +
                                                                   robot.GetName() + "; scene frame index: " +
                                                                   std::to_string(mFrameIndex));
}

void TemplateRobotScripting::RunUpdate(Robot& robot)
{
    if (!robot.mScript.mDeclared || robot.mScript.mUpdateStopped) return;
    mTemplates.CallUpdate(robot.mScript);
    // An Update stopped for running too long would run as long at every step,
    // several steps a frame: the game would crawl too slowly to reach the
    // script and mend it. It rests until the robot is built again (a level
    // start, or the robot put in anew). Instructions are counted, not timed,
    // so a replay stops it at the same step.
    // Without a binding no run took place, and the last stop is another run's.
    if (robot.mScript.mBinding && mHost.GetLimits().GetLastStop() == ScriptLimits::Stop::kInstructions) {
        robot.mScript.mUpdateStopped = true;
        ReportNotice("the Update script of robot \"" + robot.GetName() +
                     "\" ran too long and no longer runs; mend it in the robot editor (F7), then start the level "
                     "again (F9)");
    }
    // Collected at once, every step: the ring keeps the newest, where the
    // stack would grow for as long as a broken script runs.
    if (mHost.GetStackSize() > 0)
        mHost.CollectLuaResults(robot.mScript.mBinding ? robot.mScript.mBinding->mUpdateText : std::string(),
                                "script on update of robot; robot's name: " + robot.GetName());
}

void TemplateRobotScripting::Forget(Robot& robot)
{
    if (!robot.mScript.mDeclared || !mHost.GetState()) return;
    mTemplates.ForgetObject(robot.mScript);
}

} // namespace KIV
