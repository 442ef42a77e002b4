#include <cstdio>
#include "base/FileUtils.h"
#include "base/MemoryStream.h"
#include "base/Notices.h"
#include "base/Platform.h"
#include "base/Statistics.h"
#include "base/TextFormat.h"
#include "game/loop/GameKeys.h"
#include "game/scene/KIVGame.h"
#include "game/scene/ShippedScene.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/toys/Toy.h"

namespace KIV {

namespace {
constexpr int32_t kSyncCheckInterval = 100;
const char* const kNothingToReplay =
    "nothing to replay: the recording holds no step yet (play a moment after F9, then F10)";
} // namespace

void KIVGame::CarryOutRequestedRun()
{
    const PendingRun run = mRequestedRun;
    mRequestedRun = PendingRun::kNone;
    if (run == PendingRun::kReset) Reset();
    if (run == PendingRun::kReplay) Replay();
}

void KIVGame::ResetLevel(bool replay)
{
    for (int32_t item = kStatToysCount; item <= kStatBreakPolygonCalls; ++item) StatSetInt(item, 0);
    // The robots let go of their parts before the scene's lists are emptied under them.
    mRobots.RemoveAll();
    PlaceTerrainForRun(replay);
    ResetTerrainObjects();
    for (int32_t i = mJoints.mJoints.Count() - 1; i >= 0; --i) DeleteJoint(mJoints, mJoints.mJoints[i]);
    DeleteAllParticleSystems(mParticleSystems);
    DeleteAllToys();
    ResetToyIndex();
    mRadialPushes.DeleteAll();
    mFrameIndex = 0;
    mRandom.mSeed = mRandom.mInitialSeed;
    mLiveChecks.clear();
    mDeterminismOk = true;
    if (replay) {
        mRecording = false;
        mReplaying = true;
    } else {
        mRecordedFrames.Clear();
        mRecording = true;
        mReplaying = false;
    }
    if (!replay || !mRecordingStartList) mRecordingStartList = mScenario.CopyEntries();
    CreateScenarioRobots(*mRecordingStartList);
    CreateDefaultToys();
    // The dust rises where the shipped scene has room for it, in view.
    if (ParticleSystem* rock = AddDefaultRockParticles()) rock->mPosition = ShippedScene::kRockDebris;
    // The terrain's shard systems follow the rock's, made by the rebuild.
    RebuildDerivedState();
    if (!replay) mRecordingTerrain.Keep(mTerrainObjects);
    // The player is shown which robot the keys move.
    StartSelectionFlash();
    TakeSyncCheck();
}

void KIVGame::PlaceTerrainForRun(bool replay)
{
    if (!replay) {
        if (!mRecordingTerrain.IsInPlace()) return;
        mRecordingTerrain.GiveBack(mTerrainObjects);
    } else {
        if (mRecordingTerrain.IsInPlace() || !mRecordingTerrain.DiffersFromKept(mTerrainObjects)) return;
        if (!mRecordingTerrain.PutInPlace(mTerrainObjects, mTextureLib)) {
            ReportNotice("the replay runs on the edited terrain: the terrain its recording began with could not "
                         "be built again");
            return;
        }
        ReportNotice("the replay shows the terrain its recording began with; F9 brings back the edited terrain");
    }
    // No layer may list a piece that went, before the rebuild at the end of the reset sorts them again.
    SortTerrainObjectsIntoLayers();
}

void KIVGame::Replay()
{
    if (!mReplaying) KeepLiveChecks();
    ResetLevel(true);
}

void KIVGame::RecordOrReplayInput()
{
    // A recording without a single step has nothing to show: replayed, it would start the level
    // again at every other step.
    if (mReplaying && mRecordedFrames.Count() == 0) {
        ReportNotice(kNothingToReplay);
        ResetLevel(false);
    }
    if (mReplaying) {
        // At the end of its frames the replay starts again from the reset.
        if (mFrameIndex >= mRecordedFrames.Count() && mFrameIndex > 0) ResetLevel(true);
        if (mFrameIndex < mRecordedFrames.Count()) mInputFrame = mRecordedFrames[mFrameIndex];
    } else if (mRecording && mFrameIndex == mRecordedFrames.Count() && !mRecordedFrames.Append(mInputFrame)) {
        // Out of memory: the run goes on, but it can no longer be replayed whole.
        mRecording = false;
        ReportNotice("recording stopped at frame " + IntToText(mFrameIndex) + ": no memory for more input frames");
    }
}

void KIVGame::TakeSyncCheck()
{
    if (mFrameIndex % kSyncCheckInterval != 0) return;
    SyncCheckEntry entry;
    entry.mFrameIndex = mFrameIndex;
    entry.mChecksum = ComputeWorldChecksum(*this, entry.mParticleSums);
    mLiveChecks.push_back(std::move(entry));
}

bool KIVGame::CompareSyncChecks(const SyncCheckList& recorded)
{
    if (!mDeterminismOk) return false;
    if (recorded.empty() || mLiveChecks.empty() || mLiveChecks.size() > recorded.size()) return true;
    const SyncCheckEntry& live = mLiveChecks.back();
    const std::string difference = DescribeSyncCheckDifference(live, recorded[mLiveChecks.size() - 1], mParticleSystems);
    if (difference.empty()) return true;
    mDeterminismOk = false;
    // A live run is compared too, but against the samples of some earlier
    // run: only a replay is meant to repeat them, so only a replay is told.
    if (mReplaying) ReportNotice("determinism lost at frame " + IntToText(live.mFrameIndex) + ": " + difference);
    return false;
}

void KIVGame::StopRecording(const std::string& reason)
{
    if (!mRecording) return;
    mRecording = false;
    ReportNotice("the recording ends at step " + IntToText(mFrameIndex) + ": " + reason +
                 ", and F10 replays the run up to here");
}

void KIVGame::StopRecordingOnStartEdit()
{
    if (mReplaying) {
        // Edited under a replay that runs on the level's own terrain (a page's field: the keys and
        // the drags take no terrain edit then), the replay would part from the run it repeats: it
        // starts again, on the terrain its recording began with, where that can be had.
        if (mRecordingTerrain.CanPutInPlace() && mRecordingTerrain.Differs(mTerrainObjects)) ResetLevel(true);
        return;
    }
    if (!mRecording) return;
    if (mRecordingStartList && !mScenario.HasEntries(*mRecordingStartList))
        StopRecording("edits of the robot start list are not recorded");
    else if (mRecordingTerrain.Differs(mTerrainObjects))
        StopRecording("edits of the terrain are not recorded");
}

std::string KIVGame::GetRecordingFilePath() const { return mDataRoot + "Scenes\\recording01.kir"; }

bool KIVGame::SaveRecording()
{
    const std::string path = GetRecordingFilePath();
    // A recording of no step replays nothing: it would only push the kept one among the backups.
    if (mRecordedFrames.Count() == 0) {
        ReportNotice("the recording holds no step, so it was not saved: " + GetShownPath(path) +
                     " keeps the one saved before (play a moment after F9, then Ctrl+F10)");
        return false;
    }
    MemoryStream s;
    if (!WriteRecording(s, mRecordedChecks, mRecordedFrames) || !CreateFolders(GetPathDirectory(path)) ||
        !SaveStreamWithBackup(s, path)) {
        ReportNotice("the recording could not be saved to " + GetShownPath(path) +
                     (s.GetFailReason().empty() ? "" : ": " + s.GetFailReason()));
        return false;
    }
    ReportNotice("the recording (" + IntToText(mRecordedFrames.Count()) + " steps) was saved to " + GetShownPath(path));
    return true;
}

bool KIVGame::LoadRecording()
{
    const std::string path = GetRecordingFilePath();
    MemoryStream s;
    if (!s.LoadFromFile(path)) {
        // A missing file is the usual case before the first Ctrl+F10, not a fault of the disk.
        if (!IsExistingFile(path) && !IsExistingFolder(path))
            ReportNotice("no recording to load: none was saved yet (Ctrl+F10 replays the run and saves it to " +
                         GetShownPath(path) + ")");
        else
            ReportNotice("no recording to load: " + GetShownPath(path) + " could not be read: " + s.GetFailReason());
        return false;
    }
    RecordingReadResult result =
        ReadRecording({s.GetData(), size_t(s.GetSize())}, mRecordedChecks, mRecordedFrames);
    if (result != RecordingReadResult::kOk) {
        ReportNotice("the recording " + GetShownPath(path) + " was not loaded (" + DescribeRecordingReadResult(result) +
                     "); the current recording is kept");
        return false;
    }
    return true;
}

void KIVGame::HandleRecordingKeys()
{
    const InputDevices& in = mInput;
    auto released = [&](uint32_t modifiers, int32_t key) { return IsCombo(in, ComboWhen::kReleased, modifiers, key); };
    if (released(kNoMod, Key::F(9)) || released(kCtrl, Key::Letter('r'))) {
        ResetLevel(false);
        mCheckOn = false;
    }
    const bool replay = released(kNoMod, Key::F(10));
    const bool replayAndSave = released(kCtrl, Key::F(10));
    const bool replayLoaded = released(kCtrl | kShift, Key::F(10));
    const bool replayChecked = released(kCtrl | kShift, Key::F(9));
    const bool load = replayLoaded || replayChecked;
    if ((replay || replayAndSave) && mRecordedFrames.Count() == 0) {
        // Told at the press, with the world as it was: a replay begun here would show the replay's
        // lines over a level that replays nothing until the world runs again.
        ReportNotice(kNothingToReplay);
        if (replayAndSave) SaveRecording();
        mCheckOn = false;
    } else if (replay || replayAndSave || load) {
        // A replay is watched, not edited: nothing hides the world.
        mEditWindows.HideAllWindows();
        Replay();
        mCheckOn = false;
        if (replayAndSave) SaveRecording();
        if (load) LoadRecording();
        if (load && mRecordedFrames.Count() == 0) {
            // Nothing was loaded and nothing was recorded: the level goes on recording.
            ReportNotice(kNothingToReplay);
            ResetLevel(false);
        }
        mCheckOn = replayChecked && mReplaying;
    }
    if (released(kCtrl | kShift, Key::Letter('r'))) {
        mEditWindows.HideAllWindows();
        ToggleFrameCapture();
        mCheckOn = false;
    }
}

void KIVGame::ToggleFrameCapture()
{
    if (mFrameCapture) {
        mFrameCapture = 0;
        return;
    }
    std::tm t = GetLocalTime();
    char name[64];
    std::snprintf(name, sizeof name, "recording %04d-%02d-%02d--%02d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    std::string folder = mDataRoot + "Recordings\\" + name;
    // A fresh data root has no recordings folder yet: its parents come too.
    if (!CreateFolders(folder)) {
        ReportNotice("frame capture not started: the folder " + GetShownPath(folder) + " could not be created");
        return;
    }
    mCaptureFolder = folder + "\\";
    mCaptureCounter = 0;
    mCaptureFailureReported = false;
    mFrameCapture = 1;
}

std::string KIVGame::GetCaptureFrameName() const
{
    return mCaptureFolder + "kiv_rec_frm_" + IntToPaddedText(mCaptureCounter, 5) + ".jpg";
}

std::string KIVGame::TakeCaptureFrameName()
{
    if (!mFrameCapture) return {};
    // A folder used again (capture toggled twice within one second) keeps its
    // earlier frames: numbering goes on after them.
    while (IsExistingFile(GetCaptureFrameName()) && mCaptureCounter < INT32_MAX) ++mCaptureCounter;
    std::string name = GetCaptureFrameName();
    ++mCaptureCounter;
    return name;
}

void KIVGame::ReportCaptureResult(bool written, const std::string& name)
{
    if (written || mCaptureFailureReported) return;
    // Once per capture: a full disk would otherwise fill the log with one notice a frame.
    mCaptureFailureReported = true;
    ReportNotice("frame capture could not write " + GetShownPath(name) + "; later failures are not reported");
}

} // namespace KIV
