/*
 * Keeps whole-robot snapshots in mSteps, with mCurrent the index of the one an undo restores and
 * mBytes the sum of their stream sizes, trimmed from the front by count and bytes after each push.
 * The first undo from the newest step pushes the present robot, so redo reads the step two past
 * mCurrent. A tentative push parks the redo steps in mSetAside until KeepTentative drops them or
 * TakeBackTentative deletes the new step and appends them back.
 */
#include "robots/RobotUndoHistory.h"
#include "robots/Robot.h"

namespace KIV {

void RobotUndoHistory::Clear()
{
    mSteps.DeleteAll();
    mCurrent = -1;
    mBytes = 0;
    mTentative = nullptr;
    mSetAside.clear();
}

void RobotUndoHistory::RemoveRedoSteps(std::vector<std::unique_ptr<Step>>* aside)
{
    for (int32_t i = mSteps.Count() - 1; i > mCurrent; --i) {
        mBytes -= mSteps[i]->mStream.GetSize();
        // Walking from the end, inserting at the front keeps the set-aside steps in their list
        // order.
        if (aside) aside->emplace(aside->begin(), mSteps.Detach(i));
        else mSteps.DeleteAt(i);
    }
}

RobotUndoHistory::Step* RobotUndoHistory::PushStep(const Robot& robot)
{
    int32_t at = mCurrent + 1;
    if (mCurrent < 0 || mCurrent > mSteps.Count() || mSteps.Count() == 0) at = mSteps.Count();
    Step* step = mSteps.InsertNew(at);
    if (!step) return nullptr;
    mCurrent = at;
    robot.WriteToStream(step->mStream);
    step->mCaption = robot.GetUndoCaption();
    mBytes += step->mStream.GetSize();
    DropOldestBeyondBounds();
    return step;
}

bool RobotUndoHistory::Push(const Robot& robot)
{
    RemoveRedoSteps(nullptr);
    return PushStep(robot) != nullptr;
}

bool RobotUndoHistory::PushTentative(const Robot& robot)
{
    KeepTentative();
    RemoveRedoSteps(&mSetAside);
    mTentative = PushStep(robot);
    if (!mTentative) TakeBackTentative();
    return mTentative != nullptr;
}

void RobotUndoHistory::KeepTentative()
{
    mTentative = nullptr;
    mSetAside.clear();
}

void RobotUndoHistory::TakeBackTentative()
{
    // The newest step stays the newest while its series is open, so it is the last.
    if (mTentative && mSteps.Count() > 0 && mSteps[mSteps.Count() - 1] == mTentative) {
        mBytes -= mTentative->mStream.GetSize();
        mSteps.DeleteAt(mSteps.Count() - 1);
        --mCurrent;
    }
    mTentative = nullptr;
    for (std::unique_ptr<Step>& step : mSetAside) {
        const int32_t size = step->mStream.GetSize();
        // On a failed append the loop stops, and clear below deletes the steps not put back.
        if (!mSteps.Append(step.get())) break;
        step.release();
        mBytes += size;
    }
    mSetAside.clear();
}

void RobotUndoHistory::DropOldestBeyondBounds()
{
    // The newest step is always kept, however large.
    while (mSteps.Count() > 1 && (mSteps.Count() > kMaxSteps || mBytes > kMaxBytes)) {
        mBytes -= mSteps[0]->mStream.GetSize();
        mSteps.DeleteAt(0);
        // mCurrent follows its step down; from 0 it reaches -1, and then no undo remains.
        --mCurrent;
    }
}

MemoryStream* RobotUndoHistory::TakeUndoStep(const Robot& robot)
{
    if (!CanUndo()) return nullptr;
    Step* target = mSteps[mCurrent];
    if (mCurrent == mSteps.Count() - 1 && !Push(robot)) return nullptr;
    // The push may have dropped the oldest steps, so find the target again.
    int32_t restore = mSteps.IndexOf(target);
    if (restore < 0) return nullptr;
    // E.g. steps A, B with mCurrent 1: the push makes A, B, P, the target B is found at 1 and
    // mCurrent becomes 0, so CanRedo holds and redo returns P.
    mCurrent = restore - 1;
    return &target->mStream;
}

MemoryStream* RobotUndoHistory::TakeRedoStep()
{
    if (!CanRedo()) return nullptr;
    Step* step = mSteps[mCurrent + 2];
    ++mCurrent;
    return &step->mStream;
}

const std::string& RobotUndoHistory::GetCaptionToUndo() const
{
    static const std::string kNone;
    return CanUndo() ? mSteps[mCurrent]->mCaption : kNone;
}

} // namespace KIV
