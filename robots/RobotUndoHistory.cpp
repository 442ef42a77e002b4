#include "robots/RobotUndoHistory.h"
#include "robots/Robot.h"

namespace KIV {

void RobotUndoHistory::Clear()
{
    mSteps.DeleteAll();
    mCurrent = -1;
    mBytes = 0;
}

RobotUndoHistory::Step* RobotUndoHistory::InsertStep()
{
    for (int32_t i = mSteps.Count() - 1; i > mCurrent; --i) {
        mBytes -= mSteps[i]->mStream.GetSize();
        mSteps.DeleteAt(i);
    }
    int32_t at = mCurrent + 1;
    if (mCurrent < 0 || mCurrent > mSteps.Count() || mSteps.Count() == 0) at = mSteps.Count();
    Step* step = mSteps.InsertNew(at);
    if (step) mCurrent = at;
    return step;
}

void RobotUndoHistory::Commit(const Step& step)
{
    mBytes += step.mStream.GetSize();
    DropOldestBeyondBounds();
}

bool RobotUndoHistory::Push(const Robot& robot)
{
    Step* step = InsertStep();
    if (!step) return false;
    robot.WriteToStream(step->mStream);
    step->mCaption = robot.GetUndoCaption();
    Commit(*step);
    return true;
}

bool RobotUndoHistory::Push(const MemoryStream& snapshot, const std::string& caption)
{
    Step* step = InsertStep();
    if (!step) return false;
    step->mStream.WriteBytes(snapshot.GetData(), snapshot.GetSize());
    step->mCaption = caption;
    Commit(*step);
    return true;
}

void RobotUndoHistory::DropOldestBeyondBounds()
{
    // The newest step is always kept, however large.
    while (mSteps.Count() > 1 && (mSteps.Count() > kMaxSteps || mBytes > kMaxBytes)) {
        mBytes -= mSteps[0]->mStream.GetSize();
        mSteps.DeleteAt(0);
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
