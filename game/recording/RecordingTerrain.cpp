#include "game/recording/RecordingTerrain.h"
#include <cstring>
#include "physics/terrain/BendObject.h"
#include "render/TextureLib.h"

namespace KIV {

RecordingTerrain::PieceStart::PieceStart(const BendObject& piece)
    : mPicture(piece.GetOrigTextureFn()), mLayer(piece.GetLayer()), mCollisions(piece.mCollisions),
      mPassDynamics(piece.mPassDynamics), mPassParticles(piece.mPassParticles), mSlippery(piece.mSlippery)
{
    mFrame.Assign(piece.mSavedFrame);
}

bool RecordingTerrain::PieceStart::IsStartOf(const BendObject& piece) const
{
    // Bit for bit, as the steps would meet them.
    return mLayer == piece.GetLayer() && mCollisions == piece.mCollisions && mPassDynamics == piece.mPassDynamics &&
           mPassParticles == piece.mPassParticles && std::memcmp(&mSlippery, &piece.mSlippery, sizeof mSlippery) == 0 &&
           mFrame.HasSameShape(piece.mSavedFrame) && mPicture == piece.GetOrigTextureFn();
}

std::vector<RecordingTerrain::PieceStart> RecordingTerrain::StartsOf(const PtrArray<BendObject>& terrain)
{
    std::vector<PieceStart> starts;
    starts.reserve(size_t(terrain.Count()));
    for (const BendObject* o : terrain) starts.emplace_back(*o);
    return starts;
}

bool RecordingTerrain::Differ(const std::vector<PieceStart>& starts, const PtrArray<BendObject>& terrain)
{
    if (size_t(terrain.Count()) != starts.size()) return true;
    for (int32_t i = 0; i < terrain.Count(); ++i)
        if (!starts[size_t(i)].IsStartOf(*terrain[i])) return true;
    return false;
}

void RecordingTerrain::Keep(const PtrArray<BendObject>& terrain)
{
    mStarts = StartsOf(terrain);
    mRunStarts = mStarts;
    mHasKept = true;
    // Written over from the start: the buffer stays, its size follows what is written.
    mRecords.SetPosition(0);
    mRecordsKept = mRecords.WriteInt(terrain.Count());
    for (const BendObject* o : terrain) mRecordsKept = mRecordsKept && o->WriteLevelStart(mRecords);
}

bool RecordingTerrain::Differs(const PtrArray<BendObject>& terrain) const
{
    return mHasKept && Differ(mRunStarts, terrain);
}

bool RecordingTerrain::DiffersFromKept(const PtrArray<BendObject>& terrain) const
{
    return mHasKept && Differ(mStarts, terrain);
}

void RecordingTerrain::FollowSave(const PtrArray<BendObject>& terrain)
{
    if (mHasKept) mRunStarts = StartsOf(terrain);
}

bool RecordingTerrain::PutInPlace(PtrArray<BendObject>& terrain, TextureLib* library)
{
    if (!CanPutInPlace()) return false;
    PtrArray<BendObject> copies(32);
    mRecords.SetPosition(0);
    int32_t count = 0;
    bool made = mRecords.ReadInt(count);
    for (int32_t i = 0; made && i < count; ++i) {
        BendObject* copy = copies.AppendNew();
        made = copy && copy->Read(mRecords);
        // As a loaded scene's pieces are built: the picture fixes the polygon, its outline and the start frame.
        if (made && library) copy->ReloadTexture(*library);
    }
    if (!made) {
        // Out of memory: given up until the next Keep, not tried again at every frame of the replay.
        mRecordsKept = false;
        return false;
    }
    mLevelTerrain.Swap(terrain);
    terrain.Swap(copies);
    // The pages edit a selected piece: none of the copies is the level's to edit.
    terrain.SetSelectedIndex(-1);
    mInPlace = true;
    return true;
}

void RecordingTerrain::GiveBack(PtrArray<BendObject>& terrain)
{
    if (!mInPlace) return;
    terrain.DeleteAll();
    terrain.Swap(mLevelTerrain);
    mInPlace = false;
}

} // namespace KIV
