#pragma once
#include <cstdint>
#include <string>
#include "base/Array.h"
#include "base/MemoryStream.h"

namespace KIV {

class Robot;

// The robot editor's undo steps: each one the whole robot written as a robot
// stream just before a change. Bounded by count and by bytes, oldest dropped
// first, so a long editing session cannot eat the machine's memory.
class RobotUndoHistory {
public:
    static constexpr int32_t kMaxSteps = 256;
    static constexpr int64_t kMaxBytes = 64LL << 20;

    RobotUndoHistory() : mSteps(32) {}

    // Drops the steps that redo could reach, then appends a snapshot of the robot.
    bool Push(const Robot& robot);
    // The same with a snapshot written earlier (a series' start) and its caption.
    bool Push(const MemoryStream& snapshot, const std::string& caption);
    // The snapshot to restore for one undo, or null; moves the current index.
    // At the newest step the present state is pushed first, so redo can return to it.
    MemoryStream* TakeUndoStep(const Robot& robot);
    // The snapshot to restore for one redo, or null; moves the current index.
    MemoryStream* TakeRedoStep();

    bool CanUndo() const { return mCurrent >= 0 && mCurrent < mSteps.Count(); }
    bool CanRedo() const { return mCurrent < mSteps.Count() - 2; }
    // The caption of the change an undo would take back, "" when there is
    // none: the one stored with the step undo restores.
    const std::string& GetCaptionToUndo() const;
    int32_t GetCount() const { return mSteps.Count(); }
    int32_t GetCurrentIndex() const { return mCurrent; }
    int64_t GetBytes() const { return mBytes; }
    void Clear();

private:
    // A snapshot, and the caption written into it (kept apart, so that
    // showing it reads no snapshot).
    struct Step {
        MemoryStream mStream;
        std::string mCaption;
    };
    // A new empty step after the current one, the redo steps dropped; null when the list cannot grow.
    Step* InsertStep();
    // The step is filled: it counts towards the bounds.
    void Commit(const Step& step);
    void DropOldestBeyondBounds();

    PtrArray<Step> mSteps;
    int32_t mCurrent = -1;
    int64_t mBytes = 0;
};

} // namespace KIV
