#include <cerrno>
#include <vector>
#include "base/FileUtils.h"
#include "base/MemoryStream.h"
#include "base/Notices.h"
#include "base/Platform.h"
#include "base/TextFormat.h"
#include "game/scene/KIVGame.h"
#include "game/scene/TerrainOrder.h"
#include "render/TextureLib.h"

namespace KIV {

namespace {
constexpr uint8_t kSceneFileVersion = 3;
// The smallest terrain-object record any version writes: version byte, empty
// name, layer and frame. A count that the remaining bytes cannot hold is a
// damaged file.
constexpr int32_t kMinTerrainRecordBytes = 1 + 4 + 4 + 141;

std::string DamagedAt(int32_t position, const std::string& what)
{
    return "damaged at byte " + IntToText(position) + ": " + what;
}
} // namespace

std::string KIVGame::GetSceneFilePath() const { return mDataRoot + "Scenes\\Scene01.kis"; }

std::string KIVGame::GetShownPath(const std::string& path) const
{
    // The player knows the data folder; the rest of the path is noise on the HUD.
    return ShownPath(path, mDataRoot);
}

bool KIVGame::WriteLevel(MemoryStream& s, const PtrArray<BendObject>& terrain, bool levelStart) const
{
    const Array<BendObject*> ordered = TerrainInFileOrder(mLayers, terrain);
    bool ok = s.WriteByte(kSceneFileVersion) && s.WriteInt(ordered.Count());
    for (const BendObject* o : ordered) ok = ok && (levelStart ? o->WriteLevelStart(s) : o->Write(s));
    return ok && mScenario.Write(s);
}

std::string KIVGame::FindUnreadablePiece(const PtrArray<BendObject>& terrain, bool levelStart) const
{
    const Array<BendObject*> ordered = TerrainInFileOrder(mLayers, terrain);
    for (int32_t i = 0; i < ordered.Count(); ++i) {
        const std::string why = ordered[i]->DescribeUnreadableRecord(levelStart);
        if (why.empty()) continue;
        return "terrain object " + IntToText(i + 1) + " (" + ToOsPath("Textures\\" + ordered[i]->GetOrigTextureFn()) +
               "): " + why + ", which no scene file can hold";
    }
    return {};
}

bool KIVGame::SaveScene(const std::string& path)
{
    MemoryStream s;
    bool ok = WriteLevel(s, mTerrainObjects, false);
    std::string reason = "out of memory";
    // A file the game would refuse to load loses the whole level at the next
    // start: the one on disk stays until every piece can be read back.
    if (const std::string unreadable = FindUnreadablePiece(mTerrainObjects, false); ok && !unreadable.empty()) {
        reason = unreadable + "; the file on disk is kept";
        ok = false;
    }
    // A file that would not load is all the player has of that scene: it is
    // replaced only once a copy of it is safe among the backups.
    const bool overDamaged = path == mUnreadableScenePath && IsExistingFile(path);
    // A fresh data root has no scenes folder yet.
    if (ok && !CreateFolders(GetPathDirectory(path))) {
        reason = DescribeOsError(errno);
        ok = false;
    } else if (ok && overDamaged && !BackupFileBeforeSave(path)) {
        reason = "the damaged file there could not be kept as a backup";
        ok = false;
    } else if (ok && !(overDamaged ? s.SaveToFile(path) : SaveStreamWithBackup(s, path))) {
        reason = s.GetFailReason();
        ok = false;
    }
    // The file on disk is as it was: the player must not believe it saved.
    if (!ok) {
        ReportNotice("Scene " + GetShownPath(path) + " could not be saved: " + reason);
        return false;
    }
    // The refusals of earlier tries would go on telling of a scene that is now on disk.
    Notices().Withdraw("Scene " + GetShownPath(path) + " could not be saved:");
    if (overDamaged)
        ReportNotice("Scene " + GetShownPath(path) + " was damaged: it is kept in " +
                     GetShownPath(GetPathDirectory(path)) + "backups and the scene was saved over it");
    mUnreadableScenePath.clear();
    return true;
}

bool KIVGame::LoadScene(const std::string& path)
{
    const std::string shown = GetShownPath(path);
    // A missing, empty or damaged file leaves the scene as it was.
    auto refuse = [&](const std::string& reason) {
        ReportNotice("Scene " + shown + " could not be loaded: " + reason);
        mUnreadableScenePath = path;
        return false;
    };
    MemoryStream s;
    uint8_t version = 0;
    int32_t count = 0;
    if (!s.LoadFromFile(path)) {
        ReportNotice("Scene " + shown + " could not be loaded: " + s.GetFailReason());
        return false;
    }
    if (s.GetSize() == 0) return refuse("the file is empty");
    s.ReadByte(version);
    // No version above 3 was ever written: such a first byte is a damaged
    // file, or one that is no scene at all.
    if (version > kSceneFileVersion)
        return refuse("damaged, or not a scene file: it begins with the byte " + IntToText(version) +
                      " where a scene file's version (at most " + IntToText(kSceneFileVersion) + ") stands");
    if (!s.ReadInt(count)) return refuse(DamagedAt(1, "the file ends early"));
    if (count < 0 || count > (s.GetSize() - s.GetPosition()) / kMinTerrainRecordBytes)
        return refuse(DamagedAt(1, "it claims " + IntToText(count) + " terrain objects"));

    PtrArray<BendObject> loaded(32);
    int32_t completed = -1;  // the object a cut file's defaults completed
    for (int32_t i = 0; i < count; ++i) {
        const int32_t start = s.GetPosition();
        BendObject* o = loaded.AppendNew();
        if (!o) return refuse("out of memory");
        const bool read = o->Read(s);
        if (!read && s.HasReadPastEnd()) return refuse(DamagedAt(start, "terrain object " + IntToText(i + 1) + " is cut off"));
        if (!read) return refuse(DamagedAt(start, "terrain object " + IntToText(i + 1) + " holds values out of range"));
        if (s.HasReadPastEnd() && completed < 0) completed = i;
    }
    for (int32_t i = 0; i < mLayers.GetLayerCount(); ++i) mLayers.GetLayerAt(i)->mTerrainObjects.Clear();
    mTerrainObjects.DeleteAll();
    while (loaded.Count() > 0) mTerrainObjects.Append(loaded.Detach(0));
    if (path == mUnreadableScenePath) mUnreadableScenePath.clear();
    if (version >= 3) mScenario.Read(s);
    // The missing fields took their defaults, which the format allows; the
    // player is told the file was cut, and where.
    if (s.HasReadPastEnd()) {
        std::string what = "the robot start list";
        if (completed >= 0)
            what = "terrain object " + IntToText(completed + 1) + " (" +
                   ToOsPath("Textures\\" + mTerrainObjects[completed]->GetOrigTextureFn()) + ")";
        ReportNotice("Scene " + shown + " ends early at byte " + IntToText(s.GetFirstShortReadPosition()) + ": " +
                     what + " was completed with defaults");
    }
    return true;
}

bool KIVGame::SaveSceneAndReadItBack(const std::string& path)
{
    // The pieces a replay shows are copies of the terrain its recording began with: saved, they
    // would stand in the file for the level's own, set aside until the next level of play.
    if (mRecordingTerrain.IsInPlace()) {
        ReportNotice("Scene " + GetShownPath(path) + " could not be saved: the replay shows the terrain its "
                     "recording began with, not the level's; F9 brings the level's back");
        return false;
    }
    // A save changes nothing of the run. The file lists the terrain layer by layer, the scene
    // in the order the pieces came: the pieces read back take their places in the scene's list
    // again, so the grid enters their edges as before and a recording finds each piece where it
    // was. So does the state the file does not keep: the selection, where each piece's next
    // shards are cut, and the handles the terrain steps Ctrl+Z can take back name them by.
    const Array<BendObject*> ordered = TerrainInFileOrder(mLayers, mTerrainObjects);
    std::vector<int32_t> places;
    for (BendObject* o : ordered) places.push_back(mTerrainObjects.IndexOf(o));
    const int32_t current = mTerrainObjects.GetSelectedIndex();
    // Before the handles are gathered: the step names a piece it notes by a handle it may take now.
    mSceneEditor.mTerrainEdits.BeginSave(mTerrainObjects);
    std::vector<uint8_t> marked;
    std::vector<Random> shards;
    std::vector<int32_t> handles;
    for (BendObject* o : mTerrainObjects) {
        marked.push_back(o->mEditSelected);
        shards.push_back(o->mRandom);
        handles.push_back(o->mScriptHandle.IsTaken() ? o->mScriptHandle.Get(o) : 0);
    }
    const int32_t robot = mScenario.GetRobotSelectedIndex();
    // Whether the run goes on from the level's start as it is: an edit not yet seen still ends it.
    const bool runGoesOn = !mRecordingTerrain.Differs(mTerrainObjects);
    // Read back only once it is on disk: after a failed save the file holds the old scene, and
    // reading it would throw the edits away.
    if (!SaveScene(path)) {
        mSceneEditor.mTerrainEdits.EndSave();
        return false;
    }
    if (LoadScene(path) && mTerrainObjects.Count() == int32_t(places.size())) {
        std::vector<BendObject*> order(places.size());
        for (size_t k = 0; k < places.size(); ++k) order[size_t(places[k])] = mTerrainObjects[int32_t(k)];
        ArrangeTerrain(mTerrainObjects, order);
        for (int32_t i = 0; i < mTerrainObjects.Count(); ++i) {
            mTerrainObjects[i]->mEditSelected = marked[size_t(i)];
            mTerrainObjects[i]->mRandom = shards[size_t(i)];
            if (handles[size_t(i)]) mSceneEditor.mTerrainEdits.HandOver(handles[size_t(i)], *mTerrainObjects[i]);
        }
        mTerrainObjects.SetSelectedIndex(current);
        if (robot < mScenario.GetRobotsCount()) mScenario.SelectRobot(robot);
    }
    RebuildDerivedState();
    if (runGoesOn) mRecordingTerrain.FollowSave(mTerrainObjects);
    mSceneEditor.mTerrainEdits.EndSave();
    NoteLevelSaved();
    return true;
}

void KIVGame::SortTerrainObjectsIntoLayers()
{
    for (int32_t i = 0; i < mLayers.GetLayerCount(); ++i) mLayers.GetLayerAt(i)->mTerrainObjects.Clear();
    mLayers.ReserveItemArrays(mTerrainObjects.Count(), -1);
    for (BendObject* o : mTerrainObjects) mLayers.AddTerrainObject(o, o->GetLayer());
}

void KIVGame::RebuildDerivedState()
{
    if (mTextureLib)
        for (BendObject* o : mTerrainObjects) o->ReloadTexture(*mTextureLib);
    // The toys' crossings are made anew too: after a load none may name a piece that went.
    RebuildTerrainCollisionEntries();
    SortTerrainObjectsIntoLayers();
    RebuildLightGrid();
    AssignLightsToTerrain();
    // A loaded piece's picture throws shards where shots strike it, as every
    // piece's picture does from a level reset on.
    for (BendObject* o : mTerrainObjects) EnsureShardParticleSystem(o->GetTexture());
    RebuildGridDisplay();
}

} // namespace KIV
