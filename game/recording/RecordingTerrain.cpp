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

void RecordingTerrain::Keep(const PtrArray<BendObject>& terrain)
{
    mStarts.clear();
    mStarts.reserve(size_t(terrain.Count()));
    for (const BendObject* o : terrain) mStarts.emplace_back(*o);
    mHasKept = true;
    // Written over from the start: the buffer stays, its size follows what is written.
    mRecords.SetPosition(0);
    mRecordsKept = mRecords.WriteInt(terrain.Count());
    for (const BendObject* o : terrain) mRecordsKept = mRecordsKept && o->WriteLevelStart(mRecords);
}

bool RecordingTerrain::Differs(const PtrArray<BendObject>& terrain) const
{
    if (!mHasKept) return false;
    if (size_t(terrain.Count()) != mStarts.size()) return true;
    for (int32_t i = 0; i < terrain.Count(); ++i)
        if (!mStarts[size_t(i)].IsStartOf(*terrain[i])) return true;
    return false;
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
