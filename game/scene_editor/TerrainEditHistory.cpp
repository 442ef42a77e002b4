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

bool SameGrid(const BendFrame& a, const BendFrame& b)
{
    return a.GetColumns() == b.GetColumns() && a.GetRows() == b.GetRows();
}

} // namespace

void TerrainEditHistory::BeginEdit(const PtrArray<BendObject>& objects)
{
    // A drag whose release went elsewhere is still a step.
    if (!mOpen.empty()) EndEdit();
    for (BendObject* o : objects) {
        if (!o->mEditSelected) continue;
        Piece& piece = mOpen.emplace_back();
        piece.mHandle = o->mScriptHandle.Get(o);
        piece.mPicture = o->GetOrigTextureFn();
        piece.mFrame.Assign(o->mFrame);
        piece.mStart.Assign(o->mSavedFrame);
    }
}

bool TerrainEditHistory::EndEdit()
{
    Step changed;
    for (Piece& piece : mOpen) {
        const BendObject* o = PieceOf(piece.mHandle);
        if (o && (!o->mFrame.HasSameShape(piece.mFrame) || !o->mSavedFrame.HasSameShape(piece.mStart)))
            changed.push_back(std::move(piece));
    }
    mOpen.clear();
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
        // A frame of another picture would not place this piece's polygon; one of another grid
        // does once the polygon is built again for that grid (the page's Default fragments).
        if (!o || o->GetOrigTextureFn() != piece.mPicture) continue;
        BendFrame frame, start;
        frame.Assign(o->mFrame);
        start.Assign(o->mSavedFrame);
        if (!SameGrid(o->mFrame, piece.mFrame) && !o->SetFragments(piece.mFrame.GetColumns(), piece.mFrame.GetRows()))
            continue;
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
    handOver(mOpen);
    for (Step& step : mUndo) handOver(step);
    for (Step& step : mRedo) handOver(step);
}

bool TerrainEditHistory::Undo() { return Move(mUndo, mRedo); }
bool TerrainEditHistory::Redo() { return Move(mRedo, mUndo); }

} // namespace KIV
