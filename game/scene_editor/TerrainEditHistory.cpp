#include "game/scene_editor/TerrainEditHistory.h"
#include <utility>
#include "base/HandleTable.h"
#include "base/Platform.h"
#include "base/TextFormat.h"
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

void TerrainEditHistory::Note(Step& step, BendObject& piece, const BendFrame& frame, const BendFrame& start)
{
    Piece& noted = step.mPieces.emplace_back();
    noted.mHandle = piece.mScriptHandle.Get(&piece);
    noted.mPicture = piece.GetOrigTextureFn();
    noted.mFrame.Assign(frame);
    noted.mStart.Assign(start);
}

void TerrainEditHistory::BeginEdit(const PtrArray<BendObject>& objects, const std::string& caption)
{
    // A drag whose release went elsewhere is still a step.
    if (!mOpen.mPieces.empty()) EndEdit();
    mOpen.mCaption = caption;
    for (BendObject* o : objects)
        if (o->mEditSelected) Note(mOpen, *o, o->mFrame, o->mSavedFrame);
}

bool TerrainEditHistory::EndEdit() { return Close(mOpen); }

void TerrainEditHistory::BeginSave(const PtrArray<BendObject>& objects)
{
    mSaving = Step{"the frame play left drawn, kept by a save", {}};
    // The step takes back what the save made the level's: the piece goes back to its start, drawn too.
    for (BendObject* o : objects)
        if (!o->mFrame.HasSameShape(o->mSavedFrame)) Note(mSaving, *o, o->mSavedFrame, o->mSavedFrame);
}

bool TerrainEditHistory::EndSave() { return Close(mSaving); }

bool TerrainEditHistory::Close(Step& open)
{
    Step changed{std::move(open.mCaption), {}};
    for (Piece& piece : open.mPieces) {
        const BendObject* o = PieceOf(piece.mHandle);
        if (o && (!o->mFrame.HasSameShape(piece.mFrame) || !o->mSavedFrame.HasSameShape(piece.mStart)))
            changed.mPieces.push_back(std::move(piece));
    }
    open = Step();
    if (changed.mPieces.empty()) return false;
    // Named by what it changed: a lone piece by its picture and the place the edit found it at (a
    // level holds many pieces of one picture, and the step may be taken back out of view), or how
    // many pieces there were.
    const Piece& lone = changed.mPieces.front();
    const VectorF at = lone.mFrame.GetCentre();
    changed.mCaption = "terrain: " + changed.mCaption + " of " +
                       (changed.mPieces.size() == 1 ? ToOsPath("Textures\\" + lone.mPicture) + " at (" +
                                                          FloatToText(0, at.mX, false) + ", " +
                                                          FloatToText(0, at.mY, false) + ")"
                                                    : IntToText(int32_t(changed.mPieces.size())) + " pieces");
    mRedo.clear();
    mUndo.push_back(std::move(changed));
    if (mUndo.size() > size_t(kMaxSteps)) mUndo.pop_front();
    return true;
}

std::string TerrainEditHistory::Exchange(Step& step)
{
    std::vector<Piece> taken;
    std::string why;
    for (Piece& piece : step.mPieces) {
        BendObject* o = PieceOf(piece.mHandle);
        // A frame of another picture would not place this piece's polygon; one of another grid
        // does once the polygon is built again for that grid (the page's Default fragments).
        if (!o) {
            why = "the piece is gone";
            continue;
        }
        if (o->GetOrigTextureFn() != piece.mPicture) {
            why = "the piece has another picture since";
            continue;
        }
        BendFrame frame, start;
        frame.Assign(o->mFrame);
        start.Assign(o->mSavedFrame);
        if (!SameGrid(o->mFrame, piece.mFrame) && !o->SetFragments(piece.mFrame.GetColumns(), piece.mFrame.GetRows())) {
            why = "the piece's picture no longer gives its fragment grid";
            continue;
        }
        o->mFrame.Assign(piece.mFrame);
        o->mSavedFrame.Assign(piece.mStart);
        piece.mFrame.Assign(frame);
        piece.mStart.Assign(start);
        o->Rebuild();
        taken.push_back(std::move(piece));
    }
    const size_t left = step.mPieces.size() - taken.size();
    step.mPieces = std::move(taken);
    if (step.mPieces.empty()) return left > 1 ? "its pieces are gone or have other pictures since" : why;
    return {};
}

TerrainEditHistory::Outcome TerrainEditHistory::Move(std::deque<Step>& from, std::deque<Step>& to, const char* verb,
                                                     const char* nothing)
{
    if (from.empty()) return {false, std::string(verb) + ": " + nothing};
    Step step = std::move(from.back());
    from.pop_back();
    const size_t pieces = step.mPieces.size();
    const std::string why = Exchange(step);
    // A step that can no longer be carried out goes, said; the press stops at it.
    if (step.mPieces.empty())
        return {false, std::string(verb) + " NOT APPLIED > " + step.mCaption + ": " + why + "; the step is dropped"};
    Outcome outcome{true, std::string(verb) + " APPLIED > " + step.mCaption};
    if (step.mPieces.size() < pieces)
        outcome.mNotice += " (not for " + IntToText(int32_t(pieces - step.mPieces.size())) + " of its " +
                           IntToText(int32_t(pieces)) + " pieces: gone or given another picture since)";
    to.push_back(std::move(step));
    return outcome;
}

void TerrainEditHistory::HandOver(int32_t goneHandle, BendObject& now)
{
    auto handOver = [&](Step& step) {
        for (Piece& piece : step.mPieces)
            if (piece.mHandle == goneHandle) piece.mHandle = now.mScriptHandle.Get(&now);
    };
    handOver(mOpen);
    handOver(mSaving);
    for (Step& step : mUndo) handOver(step);
    for (Step& step : mRedo) handOver(step);
}

TerrainEditHistory::Outcome TerrainEditHistory::Undo()
{
    return Move(mUndo, mRedo, "UNDO", "nothing left to take back in the terrain");
}

TerrainEditHistory::Outcome TerrainEditHistory::Redo()
{
    return Move(mRedo, mUndo, "REDO", "nothing left to bring again in the terrain");
}

} // namespace KIV
