#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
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
    // The step an undo series opens with, which the series may take back when
    // it ends having changed nothing: the redo steps are set aside until then.
    bool PushTentative(const Robot& robot);
    // The open series' step, or null when none is open.
    const MemoryStream* GetTentative() const { return mTentative ? &mTentative->mStream : nullptr; }
    // The series changed the robot: its step stays and the redo steps set aside go.
    void KeepTentative();
    // The series changed nothing: its step goes and the redo steps come back.
    void TakeBackTentative();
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
    // The steps above the current one leave the list: into `aside` in their
    // order when given, else deleted.
    void RemoveRedoSteps(std::vector<std::unique_ptr<Step>>* aside);
    // A snapshot of the robot after the current step; null when the list cannot grow.
    Step* PushStep(const Robot& robot);
    void DropOldestBeyondBounds();

    PtrArray<Step> mSteps;
    int32_t mCurrent = -1;
    int64_t mBytes = 0;
    Step* mTentative = nullptr;
    std::vector<std::unique_ptr<Step>> mSetAside;
};

} // namespace KIV
