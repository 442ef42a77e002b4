// How a robot comes apart: a broken toy's pieces are shared between the robot
// and the world, and a broken joint that parts a robot makes the part without
// its core a robot of its own.
#include <utility>
#include "physics/joints/Joint.h"
#include "physics/toys/Toy.h"
#include "physics/world/Scene.h"
#include "robots/RobotAttachments.h"
#include "robots/RobotList.h"

namespace KIV {

void RobotList::ShareBrokenToy(Toy& broken, Toy* pieceA, Toy* pieceB)
{
    Robot* robot = broken.mOwningRobot;
    if (!robot || mRobots.IndexOf(robot) < 0) return;
    Toy* keep = pieceA ? pieceA : pieceB;
    Toy* other = pieceA ? pieceB : nullptr;
    // With no piece made, the broken toy simply leaves the robot with the scene.
    if (!keep) return;
    Toy* core = robot->GetCoreToy();
    const bool brokeCore = core == &broken;
    // A broken core goes on as the piece that holds more of the robot; it
    // takes the broken toy's place in the robot's list.
    if (brokeCore && other && ReachedToyCount(other) > ReachedToyCount(keep)) std::swap(keep, other);
    if (!robot->ReplaceToy(&broken, keep)) return;
    if (other) robot->AddToy(other);
    if (brokeCore) core = keep;
    for (Toy* piece : {keep, other})
        if (piece && piece != core && piece->mOwningRobot == robot && !AreJoined(piece, core))
            robot->RemoveToyWithAttachments(piece);
}

bool RobotList::BreakJoint(Joint* joint)
{
    JointList& list = mEditor ? mScene.mEditJoints : mScene.mJoints;
    Robot* robot = joint ? joint->mRobot : nullptr;
    const bool parts = robot && !joint->IsGearJoint() && mRobots.IndexOf(robot) >= 0;
    Toy* a = joint ? joint->mToyA : nullptr;
    Toy* b = joint ? joint->mToyB : nullptr;
    // The scene takes it out of its robot's list as it deletes it.
    if (!mScene.DeleteJoint(list, joint)) return false;
    if (parts) {
        SplitOff(*robot, a);
        SplitOff(*robot, b);
    }
    return true;
}

void RobotList::SplitOff(Robot& robot, Toy* side)
{
    Toy* core = robot.GetCoreToy();
    if (!side || side->mOwningRobot != &robot || side == core || AreJoined(side, core)) return;
    Robot* part = AddRobot("", VectorF());
    if (!part) return;
    robot.RemoveToyWithAttachments(side);
    part->AddToyWithAttachments(side);
    // A gear joint within the part goes with it; one between the part and the
    // robot stays with the robot.
    const Array<Joint*> joints = robot.GetJoints();
    for (Joint* j : joints)
        if (j->IsGearJoint() && j->mToyA && j->mToyB && j->mToyA->mOwningRobot == part &&
            j->mToyB->mOwningRobot == part && robot.RemoveJoint(j))
            part->AddJoint(j);
    // Nothing steers a robot without a head: it takes no controls and the
    // player's selection passes it by.
    if (!part->GetHeadToy()) part->SetDead();
}

} // namespace KIV
