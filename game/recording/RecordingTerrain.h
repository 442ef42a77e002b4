#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "base/Array.h"
#include "base/MemoryStream.h"
#include "physics/terrain/BendFrame.h"

namespace KIV {

class BendObject;
class TextureLib;

// The terrain a recording began with. The input frames hold what the player
// did, not what the designer did to the terrain since: a piece dragged, added,
// removed, given another picture or other collisions changes the world
// outside every frame. The recording then ends there, and its replay must
// start on the terrain the recorded steps ran on, not the edited one: it runs
// on copies of the terrain kept here, the level's own set aside, untouched,
// until the next level of play takes it back.
class RecordingTerrain {
public:
    // A recording begins: every piece as a level reset gives it, in list order.
    void Keep(const PtrArray<BendObject>& terrain);
    // Whether the level's start of the terrain, as far as the steps meet it
    // (not its colours), differs from the one the run goes on from: the kept
    // one, or the one a save read back since (false while nothing is kept).
    // Asked at every frame of a recorded run, so it reads the pieces in place
    // and writes nothing.
    bool Differs(const PtrArray<BendObject>& terrain) const;
    // Whether it differs from the kept one, which a replay starts on.
    bool DiffersFromKept(const PtrArray<BendObject>& terrain) const;
    // A save read the level back as it was drawn: what play left drawn (a
    // script's move) became the level's start, but the world the run goes on
    // in is the same, and so is the recording's. The run is compared with the
    // start the save made from now on; a replay still starts on the kept one.
    void FollowSave(const PtrArray<BendObject>& terrain);
    // The level's own terrain: the list given, or the one set aside while the
    // copies stand in its place.
    const PtrArray<BendObject>& LevelTerrain(const PtrArray<BendObject>& terrain) const
    {
        return mInPlace ? mLevelTerrain : terrain;
    }
    // The kept terrain's copies in place of the level's, which is set aside
    // with its selection; no copy is selected. False, with the level's terrain
    // left in place, when nothing is kept or the copies cannot be made (then
    // not tried again until the next Keep).
    bool PutInPlace(PtrArray<BendObject>& terrain, TextureLib* library);
    bool CanPutInPlace() const { return mRecordsKept && !mInPlace; }
    // The copies go and the level's terrain comes back as it was set aside.
    void GiveBack(PtrArray<BendObject>& terrain);
    bool IsInPlace() const { return mInPlace; }

private:
    // What of a piece's start the world's steps meet.
    struct PieceStart {
        explicit PieceStart(const BendObject& piece);
        bool IsStartOf(const BendObject& piece) const;

        std::string mPicture;
        int32_t mLayer;
        BendFrame mFrame;
        uint8_t mCollisions;
        uint8_t mPassDynamics;
        uint8_t mPassParticles;
        float mSlippery;
    };

    static std::vector<PieceStart> StartsOf(const PtrArray<BendObject>& terrain);
    static bool Differ(const std::vector<PieceStart>& starts, const PtrArray<BendObject>& terrain);

    std::vector<PieceStart> mStarts;     // as the recording began
    std::vector<PieceStart> mRunStarts;  // as the run goes on: the kept ones, or a save's since
    bool mHasKept = false;
    // The pieces' records, the copies are made from.
    MemoryStream mRecords;
    bool mRecordsKept = false;
    PtrArray<BendObject> mLevelTerrain;
    bool mInPlace = false;
};

} // namespace KIV
