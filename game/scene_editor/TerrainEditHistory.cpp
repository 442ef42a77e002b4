#include "game/scene_editor/TerrainEditHistory.h"
#include <utility>
#include "base/HandleTable.h"
#include "physics/terrain/BendObject.h"

namespace KIV {

namespace {

BendObject* PieceOf(int32_t handle)
{
    return static_cast<BendObject*>(ObjectHandles().Resolve(handle, HandleKindOf<BendObject>()));
}

bool SameSides(const BendFrame& a, const BendFrame& b)
{
    for (int32_t k = 0; k < 4; ++k) {
        const CubicBezier& x = a.mSides[k];
        const CubicBezier& y = b.mSides[k];
        if (!(x.mStart == y.mStart && x.mEnd == y.mEnd && x.mStartVector == y.mStartVector &&
              x.mEndVector == y.mEndVector))
            return false;
    }
    return true;
}

} // namespace

void TerrainEditHistory::BeginDrag(const PtrArray<BendObject>& objects)
{
    // A drag whose release went elsewhere is still a step.
    if (!mDrag.empty()) EndDrag();
    for (BendObject* o : objects) {
        if (!o->mEditSelected) continue;
        Piece& piece = mDrag.emplace_back();
        piece.mHandle = o->mScriptHandle.Get(o);
        piece.mPicture = o->GetOrigTextureFn();
        piece.mFrame.Assign(o->mFrame);
        piece.mStart.Assign(o->mSavedFrame);
    }
}

bool TerrainEditHistory::EndDrag()
{
    Step changed;
    for (Piece& piece : mDrag) {
        const BendObject* o = PieceOf(piece.mHandle);
        if (o && (!SameSides(o->mFrame, piece.mFrame) || !SameSides(o->mSavedFrame, piece.mStart)))
            changed.push_back(std::move(piece));
    }
    mDrag.clear();
    if (changed.empty()) return false;
    mRedo.clear();
    mUndo.push_back(std::move(changed));
    if (mUndo.size() > size_t(kMaxSteps)) mUndo.pop_front();
    return true;
}

bool TerrainEditHistory::Exchange(Step& step)
{
    bool any = false;
    for (Piece& piece : step) {
        BendObject* o = PieceOf(piece.mHandle);
        // A frame of another picture or grid would not place this piece's polygon.
        if (!o || o->GetOrigTextureFn() != piece.mPicture || o->mFrame.GetColumns() != piece.mFrame.GetColumns() ||
            o->mFrame.GetRows() != piece.mFrame.GetRows())
            continue;
        BendFrame frame, start;
        frame.Assign(o->mFrame);
        start.Assign(o->mSavedFrame);
        o->mFrame.Assign(piece.mFrame);
        o->mSavedFrame.Assign(piece.mStart);
        piece.mFrame.Assign(frame);
        piece.mStart.Assign(start);
        o->Rebuild();
        any = true;
    }
    return any;
}

bool TerrainEditHistory::Move(std::deque<Step>& from, std::deque<Step>& to)
{
    // A step whose pieces are all gone takes nothing back: the one before it does.
    while (!from.empty()) {
        Step step = std::move(from.back());
        from.pop_back();
        if (!Exchange(step)) continue;
        to.push_back(std::move(step));
        return true;
    }
    return false;
}

void TerrainEditHistory::HandOver(int32_t goneHandle, BendObject& now)
{
    auto handOver = [&](Step& step) {
        for (Piece& piece : step)
            if (piece.mHandle == goneHandle) piece.mHandle = now.mScriptHandle.Get(&now);
    };
    handOver(mDrag);
    for (Step& step : mUndo) handOver(step);
    for (Step& step : mRedo) handOver(step);
}

bool TerrainEditHistory::Undo() { return Move(mUndo, mRedo); }
bool TerrainEditHistory::Redo() { return Move(mRedo, mUndo); }

} // namespace KIV
