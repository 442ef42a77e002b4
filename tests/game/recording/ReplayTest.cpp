#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include "base/Notices.h"
#include "base/Platform.h"
#include "game/drawing/Hud.h"
#include "physics/joints/Joint.h"
#include "game/script/ScriptAPI.h"
#include "physics/particles/ParticleSystem.h"
#include "script/ScriptHost.h"
#include "script/ScriptTemplates.h"
#include "support/ShippedGameFixture.h"
#include "support/GameFixture.h"
#include "support/PlayerHands.h"

using namespace KIV;

namespace {

constexpr int32_t kRecordedSteps = 650;
const char* const kChildRecordingVariable = "KIV_REPLAY_CHILD_RECORDING";

// The game over the default scene as the player gets it: the shipped scene
// file, the pictures the build draws and the scenario's robot with its scripts.
class ReplayFixture : public ShippedGameFixture {
protected:
    void SetUp() override
    {
        ShippedGameFixture::SetUp();
        ASSERT_GT(mGame->mTerrainObjects.Count(), 0);
        ASSERT_NE(Robot(), nullptr);
        ASSERT_EQ(mGame->GetToyCount(), 12 + Robot()->GetToyCount());
    }
    KIV::Robot* Robot() const { return mGame->mRobots.GetCurrentRobot(); }
    // The steps of a run as a player plays it: the robot walks right while D
    // is held and fires now and then at the mouse, which moves about, and the
    // space bar comes and goes, so the frames differ. Step numbers count from
    // the level reset.
    void RunSteps(int32_t steps)
    {
        for (int32_t i = 0; i < steps; ++i) {
            if (!mGame->mReplaying) {
                const int32_t at = mGame->mFrameIndex;
                InputFrame& f = mGame->mInputFrame;
                f = InputFrame{};
                f.mMouseWorldX = 2000.0f + float(at);
                f.mMouseWorldY = 1000.0f;
                f.mSpace.mIsDown = uint8_t(at % 50 < 10);
                f.mD.mWentDown = uint8_t(at == kWalkFrom);
                f.mD.mIsDown = uint8_t(at >= kWalkFrom && at < kWalkUntil);
                f.mD.mWentUp = uint8_t(at == kWalkUntil);
                const int32_t sinceShot = at >= kFireFrom ? at % kFireEvery : -1;
                f.mFire.mWentDown = uint8_t(sinceShot == 0);
                f.mFire.mIsDown = uint8_t(sinceShot >= 0 && sinceShot < 5);
                f.mFire.mWentUp = uint8_t(sinceShot == 5);
            }
            mGame->SimulateStep();
            mMatched = mGame->CompareSyncChecks(mGame->mRecordedChecks) && mMatched;
            if (const ParticleSystem* gun = Robot() ? Robot()->GetParticlesByName("gunfire") : nullptr)
                mShotsInFlight = std::max(mShotsInFlight, gun->GetParticleCount());
        }
    }
    // Runs a chunk through the game's script host; its error message when it fails.
    std::string RunScript(const std::string& chunk)
    {
        const bool ok = mHost.RunScriptText(chunk, true);
        std::string message;
        if (!ok) mHost.PopScriptString(message);
        mHost.ClearScriptStack();
        return ok ? "" : message;
    }
    // Runs ChildReplaysTheRecordingNamedByItsParent in a new process of this
    // program on the recording file; its exit status (0 when every sample matched).
    static int ReplayInAChildProcess(const std::string& file, bool parallel, int32_t steps)
    {
        pid_t child = fork();
        if (child < 0) return -1;
        if (child == 0) {
            setenv(kChildRecordingVariable, file.c_str(), 1);
            setenv("KIV_REPLAY_CHILD_PARALLEL", parallel ? "1" : "0", 1);
            setenv("KIV_REPLAY_CHILD_STEPS", std::to_string(steps).c_str(), 1);
            char self[] = "/proc/self/exe";
            char filter[] = "--gtest_filter=ReplayFixture.DISABLED_ChildReplaysTheRecordingNamedByItsParent";
            char disabled[] = "--gtest_also_run_disabled_tests";
            char* args[] = {self, filter, disabled, nullptr};
            execv(self, args);
            _exit(3);
        }
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }
    static constexpr int32_t kWalkFrom = 50;
    static constexpr int32_t kWalkUntil = 500;
    static constexpr int32_t kFireFrom = 120;
    static constexpr int32_t kFireEvery = 60;
    bool mMatched = true;
    int32_t mShotsInFlight = 0;  // the most shots of the robot's gun seen at once
};

} // namespace

// The game's own determinism promise: a replay of the default scene's run
// gives every recorded sample again, serial or parallel.
TEST_F(ReplayFixture, AReplayInTheSameProcessMatchesEverySample)
{
    for (bool parallel : {false, true}) {
        gSettings->mParallelismEnabled = parallel;
        mGame->ResetLevel(false);
        const float standing = Robot()->GetToy(0)->GetPosition().mX;
        mShotsInFlight = 0;
        RunSteps(kRecordedSteps);
        EXPECT_GT(Robot()->GetToy(0)->GetPosition().mX, standing + 50.0f) << "the robot walked while D was held";
        ASSERT_NE(Robot()->GetParticlesByName("gunfire"), nullptr) << "the shipped robot carries its gun";
        EXPECT_GT(mShotsInFlight, 0) << "the robot fired";
        ASSERT_EQ(mGame->mRecordedFrames.Count(), kRecordedSteps);
        ASSERT_EQ(mGame->mLiveChecks.size(), size_t(kRecordedSteps / 100 + 1));
        const SyncCheckList recorded = mGame->mLiveChecks;

        mGame->Replay();
        EXPECT_TRUE(mGame->mReplaying);
        RunSteps(kRecordedSteps);
        EXPECT_TRUE(mMatched) << parallel;
        EXPECT_TRUE(mGame->mDeterminismOk) << parallel;
        ASSERT_EQ(mGame->mLiveChecks.size(), recorded.size());
        for (size_t i = 0; i < recorded.size(); ++i) {
            EXPECT_EQ(mGame->mLiveChecks[i].mFrameIndex, recorded[i].mFrameIndex);
            EXPECT_EQ(mGame->mLiveChecks[i].mChecksum, recorded[i].mChecksum) << "sample " << i;
        }
        // The toys moved: the samples are not all the start's.
        EXPECT_NE(recorded.front().mChecksum, recorded.back().mChecksum);
        // Each sample carries one sum per particle system, and they were compared too.
        for (size_t i = 0; i < recorded.size(); ++i)
            EXPECT_EQ(mGame->mLiveChecks[i].mParticleSums, recorded[i].mParticleSums) << "sample " << i;
        EXPECT_EQ(recorded.back().mParticleSums.size(), size_t(mGame->mParticleSystems.Count()));
    }
}

// The recording saved by one process and replayed by another.
TEST_F(ReplayFixture, ASavedRecordingReplaysInASecondProcess)
{
    for (bool parallel : {false, true}) {
        gSettings->mParallelismEnabled = parallel;
        mGame->ResetLevel(false);
        RunSteps(kRecordedSteps);
        mGame->KeepLiveChecks();
        ASSERT_TRUE(mGame->SaveRecording());
        const std::string file = ToOsPath(mGame->GetRecordingFilePath());
        ASSERT_EQ(std::filesystem::file_size(file), size_t(GetRecordingFileSize(7, kRecordedSteps)));

        EXPECT_EQ(ReplayInAChildProcess(file, parallel, kRecordedSteps), 0)
            << "the second process's replay differed (parallel " << parallel << ")";
    }
}

// Played as a player plays: the keys, the pointer and its button through the
// window system's events, the robot walking and firing where the pointer is.
// The recording keeps where the pointer was, so a second process replays the
// same aim and the same world.
TEST_F(ReplayFixture, ARecordingPlayedWithTheMouseReplaysInASecondProcess)
{
    PlayerHands hands(*mGame);
    const int32_t w = mGame->mWindowWidth, h = mGame->mWindowHeight;
    hands.Tap(SDLK_F9);
    hands.PointAt(w / 10, h / 2);
    hands.KeyDown(SDLK_d);
    hands.Frames(40);
    hands.Button(true);
    for (int32_t x = 1; x <= 9; ++x) {
        hands.MoveMouse(w * x / 10, h / 4);  // swept from the left over to the right
        hands.Frames(8);
    }
    hands.Button(false);
    hands.KeyUp(SDLK_d);
    hands.Frames(10);
    hands.KeyDown(SDLK_RETURN);
    hands.MoveMouse(w * 9 / 10, h / 2);
    hands.Frames(30);
    hands.KeyUp(SDLK_RETURN);
    hands.Frames(20);
    ASSERT_TRUE(mGame->mRecording);
    const int32_t steps = mGame->mRecordedFrames.Count();
    ASSERT_EQ(steps, mGame->mFrameIndex);
    ASSERT_GT(steps, 400);
    // The recording holds the pointer on both sides of the robot.
    const float robotX = Robot()->GetPosition().mX;
    bool aimedLeft = false, aimedRight = false;
    for (int32_t i = 0; i < steps; ++i) {
        aimedLeft = aimedLeft || mGame->mRecordedFrames[i].mMouseWorldX < robotX - 300.0f;
        aimedRight = aimedRight || mGame->mRecordedFrames[i].mMouseWorldX > robotX + 300.0f;
    }
    EXPECT_TRUE(aimedLeft && aimedRight);
    mGame->KeepLiveChecks();
    ASSERT_TRUE(mGame->SaveRecording());
    const std::string file = ToOsPath(mGame->GetRecordingFilePath());

    EXPECT_EQ(ReplayInAChildProcess(file, false, steps), 0)
        << "the second process's replay of the played recording differed";
}

// The second process of the replay tests: disabled, so that a run of the
// suite leaves it to them instead of counting it as a case that skipped.
TEST_F(ReplayFixture, DISABLED_ChildReplaysTheRecordingNamedByItsParent)
{
    const char* file = std::getenv(kChildRecordingVariable);
    ASSERT_NE(file, nullptr) << "runs only as the second process of a replay test";
    gSettings->mParallelismEnabled = std::string(std::getenv("KIV_REPLAY_CHILD_PARALLEL")) == "1";
    std::filesystem::create_directories(ToOsPath(mFolder.PathOf("Scenes")));
    std::filesystem::copy_file(file, ToOsPath(mGame->GetRecordingFilePath()));
    mGame->Replay();
    ASSERT_TRUE(mGame->LoadRecording());
    const int32_t recorded = std::atoi(std::getenv("KIV_REPLAY_CHILD_STEPS"));
    ASSERT_EQ(mGame->mRecordedFrames.Count(), recorded);
    RunSteps(recorded);
    EXPECT_TRUE(mMatched);
    EXPECT_EQ(mGame->mLiveChecks.size(), mGame->mRecordedChecks.size());
}

// Something the recording never did, done between two samples of a replay,
// is reported once, at the next sample, naming what differs.
TEST_F(ReplayFixture, AChangedWorldIsReportedOnceAtItsFrame)
{
    struct Case {
        const char* what;
        std::function<std::string(KIVGame&)> change;  // the words the notice must hold
    };
    const Case cases[] = {
        {"a toy pushed aside",
         [](KIVGame& game) {
             Toy* pushed = game.GetToy(game.GetToyCount() - 1);
             pushed->MoveTo(pushed->mPosition + VectorF(0.37f, 0.0f), pushed->mOrientation, &game.mGrid);
             return std::string("world checksum");
         }},
        {"a particle taken out of its system",
         [](KIVGame& game) {
             int32_t busiest = 0;
             for (int32_t i = 1; i < game.mParticleSystems.Count(); ++i)
                 if (game.mParticleSystems[i]->GetMovingCount() > game.mParticleSystems[busiest]->GetMovingCount())
                     busiest = i;
             ParticleSystem* system = game.mParticleSystems[busiest];
             EXPECT_GT(system->GetMovingCount(), 0) << "no particle flies at frame 150";
             system->FreeMovingParticle(system->GetMovingHead());
             return "particle system " + std::to_string(busiest + 1) + " of " +
                    std::to_string(game.mParticleSystems.Count());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mGame->ResetLevel(false);
        mMatched = true;
        RunSteps(250);
        mGame->Replay();
        RunSteps(150);
        ASSERT_TRUE(mMatched);
        const std::string named = c.change(*mGame);
        const int32_t before = Notices().GetReportedCount();
        RunSteps(100);
        EXPECT_FALSE(mMatched);
        EXPECT_FALSE(mGame->mDeterminismOk);
        EXPECT_EQ(Notices().GetReportedCount(), before + 1);
        EXPECT_NE(Notices().GetLast().find("determinism lost at frame 200: "), std::string::npos) << Notices().GetLast();
        EXPECT_NE(Notices().GetLast().find(named), std::string::npos) << Notices().GetLast();
    }
}

// Scripts reset the level and replay it as the keys do, once no script runs:
// a reset under a running script would delete the robot whose script it is and
// the Lua stack of the call, and a step would go on in a world reset halfway.
TEST_F(ReplayFixture, ScriptsResetAndReplayTheLevelOnceNoScriptRuns)
{
    RunSteps(120);
    EXPECT_EQ(RunScript("kiv:Replay()"), "");
    EXPECT_FALSE(mGame->mReplaying) << "asked for, not yet done";
    RunSteps(1);
    EXPECT_TRUE(mGame->mReplaying);
    EXPECT_EQ(mGame->mFrameIndex, 1);
    EXPECT_EQ(mGame->mRecordedChecks.size(), 2u);
    EXPECT_EQ(mGame->mRecordedFrames.Count(), 120);
    RunSteps(109);
    // Asked again while replaying: the recording's own samples stay the reference.
    mGame->mRecordedChecks.back().mChecksum ^= 1u;
    EXPECT_EQ(RunScript("kiv:Replay()"), "");
    RunSteps(110);
    EXPECT_EQ(mGame->mRecordedChecks.size(), 2u);
    EXPECT_FALSE(mGame->mDeterminismOk) << "the altered sample was kept and compared";

    EXPECT_EQ(RunScript("kiv:Reset()"), "");
    mGame->CarryOutRequestedRun();
    EXPECT_TRUE(mGame->mRecording);
    EXPECT_FALSE(mGame->mReplaying);
    EXPECT_TRUE(mGame->mDeterminismOk);
    EXPECT_EQ(mGame->mRecordedFrames.Count(), 0);
    EXPECT_EQ(mGame->mFrameIndex, 0);

    // The robot's own Update script asks, in the middle of a step.
    RunSteps(30);
    ASSERT_NE(Robot()->mScript.mBinding, nullptr);
    const std::string table = Robot()->mScript.mBinding->mTableName;
    ASSERT_EQ(RunScript("local t = " + table + "; local update = t.Update; t.Update = function(r, m) update(r, m); "
                        "if not resetAsked then resetAsked = true; kiv:Reset() end end"),
              "");
    RunSteps(1);
    EXPECT_EQ(mGame->mFrameIndex, 0);
    ASSERT_EQ(mGame->mLiveChecks.size(), 1u) << "one sample of frame 0, the reset's own";
    EXPECT_EQ(mGame->mRecordedFrames.Count(), 0);
    ASSERT_NE(Robot(), nullptr);
    EXPECT_TRUE(Robot()->mScript.mDeclared);
    RunSteps(10);
    EXPECT_EQ(mGame->mFrameIndex, 10);
    EXPECT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
}

TEST_F(ReplayFixture, AReplayStartsAgainAtTheEndOfItsFrames)
{
    RunSteps(120);
    mGame->Replay();
    RunSteps(125);
    EXPECT_TRUE(mGame->mReplaying);
    EXPECT_EQ(mGame->mFrameIndex, 5);
    EXPECT_TRUE(mMatched);
}

// Paused right after F9, every replay key finds no step recorded (and, for the keys that load, no
// recording saved yet): the press says so at once, and nothing claims a replay or a check that is
// not running; the level records on, and once P lets the world run it plays on instead of starting
// again at every other step.
TEST_F(ReplayFixture, ARecordingWithNoStepIsNotReplayedAndTheKeySaysSoAtThePress)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::vector<SDLKey> keys;
        const char* told;  // besides "nothing to replay"
    } const cases[] = {
        {"F10", {SDLK_F10}, nullptr},
        {"Ctrl+F10", {SDLK_LCTRL, SDLK_F10}, "the recording holds no step, so it was not saved"},
        {"Ctrl+Shift+F10", {SDLK_LCTRL, SDLK_LSHIFT, SDLK_F10}, "no recording to load: none was saved yet"},
        {"Ctrl+Shift+F9", {SDLK_LCTRL, SDLK_LSHIFT, SDLK_F9}, "no recording to load: none was saved yet"},
    };
    fs::remove(ToOsPath(mGame->GetRecordingFilePath()));
    PlayerHands hands(*mGame);
    hands.Tap(SDLK_p);
    hands.Frame();
    ASSERT_TRUE(mGame->mPaused);
    std::vector<HudText> hud;
    auto shows = [&](const char* text) {
        BuildHudTexts(*mGame, 1024.0f, 576.0f, false, hud);
        return std::any_of(hud.begin(), hud.end(), [&](const HudText& t) { return t.mText == text; });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hands.Tap(SDLK_F9);
        hands.Frame();
        ASSERT_EQ(mGame->mRecordedFrames.Count(), 0);
        Notices().Clear();
        for (SDLKey key : c.keys) hands.KeyDown(key);
        hands.Frame();
        for (auto key = c.keys.rbegin(); key != c.keys.rend(); ++key) hands.KeyUp(*key);
        hands.Frame();
        std::string told;
        for (const std::string& notice : Notices().GetShown()) told += notice + "\n";
        EXPECT_NE(told.find("nothing to replay"), std::string::npos) << told;
        if (c.told) EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_FALSE(mGame->mReplaying);
        EXPECT_TRUE(mGame->mRecording);
        EXPECT_FALSE(mGame->mCheckOn) << "no check runs";
        EXPECT_FALSE(shows("PLAYING A RECORDING NOW"));
        EXPECT_FALSE(shows("DETERMINISM OK"));
        EXPECT_TRUE(mGame->mPaused) << "the world waits as it was";
    }
    EXPECT_FALSE(fs::exists(ToOsPath(mGame->GetRecordingFilePath()))) << "nothing was saved";

    const int32_t notices = Notices().GetReportedCount();
    hands.Tap(SDLK_p);
    hands.RunSteps(200);
    EXPECT_EQ(Notices().GetReportedCount(), notices) << Notices().GetLast();
    EXPECT_FALSE(mGame->mReplaying);
    EXPECT_TRUE(mGame->mRecording);
    EXPECT_GE(mGame->mFrameIndex, 200) << "the level plays on";
    EXPECT_EQ(mGame->mRecordedFrames.Count(), mGame->mFrameIndex);
}

// Ctrl+F10 with no step recorded (paused right after F9) saves nothing: the
// recording saved before stays as it was, not pushed among the backups for a
// file that replays nothing, and the player is told why.
TEST_F(ReplayFixture, AnEmptyRecordingIsNotSavedOverTheLastOne)
{
    namespace fs = std::filesystem;
    PlayerHands hands(*mGame);
    const fs::path file = ToOsPath(mGame->GetRecordingFilePath());
    const fs::path backups = file.parent_path() / "backups";
    hands.Tap(SDLK_F9);
    hands.Frame();
    hands.RunSteps(120);
    hands.Type({SDLK_LCTRL, SDLK_F10});
    ASSERT_TRUE(fs::exists(file));
    const std::string saved = Bytes(mGame->GetRecordingFilePath());
    ASSERT_GT(saved.size(), 128u * 100u) << "a recording of 100 steps or more";
    const auto backed = [&] { return fs::exists(backups) ? std::distance(fs::directory_iterator(backups), {}) : 0; };
    const auto backupsBefore = backed();

    for (const SDLKey key : {SDLK_p, SDLK_F9}) {
        hands.Tap(key);
        hands.Frame();
    }
    ASSERT_EQ(mGame->mRecordedFrames.Count(), 0);
    hands.Type({SDLK_LCTRL, SDLK_F10});
    EXPECT_EQ(Bytes(mGame->GetRecordingFilePath()), saved);
    EXPECT_EQ(backed(), backupsBefore);
    EXPECT_EQ(Notices().GetLast(), "the recording holds no step, so it was not saved: Scenes/recording01.kir keeps "
                                   "the one saved before (play a moment after F9, then Ctrl+F10)");
}

// A toy pulled by hand in edit mode changes the world outside every input
// frame: the recording ends before that step, so F10 replays the run up to it
// and every sample matches; the pointer held during the replay pulls nothing.
TEST_F(ReplayFixture, TheRecordingEndsWhereAToyIsPulledByHandAndReplaysWhole)
{
    PlayerHands hands(*mGame);
    hands.Tap(SDLK_F9);
    hands.RunSteps(250);
    for (const SDLKey key : {SDLK_F2, SDLK_1}) {
        hands.Tap(key);
        hands.Frame();
    }
    hands.PointAt(mGame->mWindowWidth / 10, mGame->mWindowHeight / 5);
    ASSERT_TRUE(mGame->IsToyPullActive());
    const int32_t pulledAt = mGame->mFrameIndex;
    hands.Button(true);
    hands.RunSteps(100);
    EXPECT_FALSE(mGame->mRecording);
    EXPECT_NE(Notices().GetLast().find("the recording ends at step"), std::string::npos) << Notices().GetLast();
    const int32_t recorded = mGame->mRecordedFrames.Count();
    EXPECT_GE(recorded, pulledAt);
    EXPECT_LE(recorded, pulledAt + 10);
    hands.Tap(SDLK_F10);
    hands.Frame();
    ASSERT_TRUE(mGame->mReplaying);
    const int32_t notices = Notices().GetReportedCount();
    hands.RunSteps(2 * recorded + 50);  // round the loop and on
    hands.Button(false);
    EXPECT_TRUE(mGame->mReplaying);
    EXPECT_TRUE(mGame->mDeterminismOk);
    EXPECT_EQ(Notices().GetReportedCount(), notices) << Notices().GetLast();
}

// The robot start list is world state that no input frame holds. Edited while recording
// (scenario mode: a robot clicked, then Delete, or its start place moved with I held), the
// recording ends there with a notice, and F10 replays the run up to there from the robots it
// began with, every sample matching; the next F9 starts the level from the edited list.
TEST_F(ReplayFixture, AStartListEditEndsTheRecordingAndTheReplayStartsAsTheRunDid)
{
    const std::vector<RobotStartEntry> shipped = mGame->mScenario.CopyEntries();
    ASSERT_EQ(shipped.size(), 1u);
    const auto screenPoint = [&](const VectorF& world) {
        const DepthLayer& view = *mGame->mLayers.GetLayer(0);
        const VectorF f = (world - view.mViewMin) / (view.mViewMax - view.mViewMin);
        return VectorI(int32_t(f.mX * float(mGame->mWindowWidth)), int32_t(f.mY * float(mGame->mWindowHeight)));
    };
    struct Case {
        const char* what;
        SDLKey key;
        int32_t robotsAfterF9;
    };
    const Case cases[] = {{"Delete", SDLK_DELETE, 0}, {"I held", SDLK_i, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mGame->mScenario.Clear();
        for (const RobotStartEntry& e : shipped) {
            mGame->mScenario.AddRobot(e.mRobotName);
            mGame->mScenario.SetSelectedRobotPosition({e.mStartX, e.mStartY});
        }
        PlayerHands hands(*mGame);
        mGame->mGameMode = true;
        hands.Tap(SDLK_F9);
        hands.RunSteps(150);
        for (const SDLKey key : {SDLK_F2, SDLK_0}) {
            hands.Tap(key);
            hands.Frame();
        }
        ASSERT_EQ(mGame->mEditMode, kEditModeScenario);
        const VectorI robot = screenPoint(Robot()->GetToy(0)->GetPosition());
        hands.PointAt(robot.mX, robot.mY);
        hands.Button(true);
        hands.Frame();
        hands.Button(false);
        hands.Frame();
        ASSERT_EQ(mGame->mScenario.GetRobotSelectedIndex(), 0) << "the click picked the robot's entry";
        ASSERT_TRUE(mGame->mRecording);
        const int32_t editedAt = mGame->mFrameIndex;
        hands.PointAt(robot.mX - 60, robot.mY);
        hands.KeyDown(c.key);
        hands.Frame();
        hands.KeyUp(c.key);
        hands.Frame();
        EXPECT_FALSE(mGame->mRecording);
        EXPECT_EQ(Notices().GetLast(), "the recording ends at step " + std::to_string(editedAt) +
                                           ": edits of the robot start list are not recorded, and F10 "
                                           "replays the run up to here");
        const int32_t recorded = mGame->mRecordedFrames.Count();
        EXPECT_EQ(recorded, editedAt);

        hands.Tap(SDLK_F2);
        hands.Frame();
        hands.Tap(SDLK_F10);
        hands.Frame();
        ASSERT_TRUE(mGame->mReplaying);
        const int32_t notices = Notices().GetReportedCount();
        // Twice round the replay's loop.
        int32_t rounds = 0;
        for (int32_t i = 0, last = mGame->mFrameIndex; i < 1000 && rounds < 2; ++i) {
            hands.Frame();
            rounds += mGame->mFrameIndex < last ? 1 : 0;
            last = mGame->mFrameIndex;
        }
        EXPECT_EQ(rounds, 2);
        EXPECT_TRUE(mGame->mReplaying);
        EXPECT_TRUE(mGame->mDeterminismOk) << Notices().GetLast();
        EXPECT_EQ(Notices().GetReportedCount(), notices) << Notices().GetLast();
        EXPECT_EQ(mGame->mRobots.GetCount(), 1) << "the replay starts with the robot the run began with";

        hands.Tap(SDLK_F9);
        hands.Frame();
        EXPECT_TRUE(mGame->mRecording);
        EXPECT_EQ(mGame->mRobots.GetCount(), c.robotsAfterF9);
        if (c.robotsAfterF9 > 0) {
            EXPECT_LT(Robot()->GetPosition().mX, shipped[0].mStartX - 20.0f) << "moved left";
        }
    }
}

// Between F9 and F10 nothing but the input frames moves the world: not edit mode (F2), a save
// refused (a file stands where the backups folder goes), a save read back, a mode key (2), a
// click that picks a terrain piece. The replay gives every sample again, serial or parallel,
// and every particle: the shards struck from the ground and the part of its picture each shows.
TEST_F(ReplayFixture, SavesAndATerrainPickInEditModeLeaveTheReplayWhole)
{
    namespace fs = std::filesystem;
    const auto screenPoint = [&](const VectorF& world) {
        const DepthLayer& view = *mGame->mLayers.GetLayer(0);
        const VectorF f = (world - view.mViewMin) / (view.mViewMax - view.mViewMin);
        return VectorI(int32_t(f.mX * float(mGame->mWindowWidth)), int32_t(f.mY * float(mGame->mWindowHeight)));
    };
    // Every live particle's place and the corners of its picture, system by system.
    const auto particles = [&] {
        std::vector<std::vector<float>> all;
        for (const ParticleSystem* system : mGame->mParticleSystems) {
            std::vector<float>& values = all.emplace_back();
            for (const ParticleList* list : {&system->mMoving, &system->mSleeping})
                for (int32_t i = list->mHead; i >= 0; i = system->mLinks[i].mNext) {
                    values.insert(values.end(), {system->mPositions[i].mX, system->mPositions[i].mY});
                    if (i < system->mShards.Count())
                        for (const VectorF& t : system->mShards[i].mTexCoords)
                            values.insert(values.end(), {t.mX, t.mY});
                }
        }
        return all;
    };
    const fs::path backups = ToOsPath(mFolder.PathOf("Scenes\\backups"));
    for (bool parallel : {false, true}) {
        SCOPED_TRACE(parallel ? "parallel" : "serial");
        gSettings->mParallelismEnabled = parallel;
        mMatched = true;
        PlayerHands hands(*mGame);
        mGame->mGameMode = true;
        hands.Tap(SDLK_F9);
        hands.Frame();
        // The robot fires at the ground in front of it, and shards fly.
        const VectorI ground = screenPoint(Robot()->GetPosition() + VectorF(220, 120));
        hands.PointAt(ground.mX, ground.mY);
        hands.Button(true);
        hands.RunSteps(100);
        hands.Button(false);
        hands.Tap(SDLK_F2);
        hands.Frame();
        ASSERT_FALSE(mGame->mGameMode);

        fs::remove_all(backups);
        std::ofstream(backups) << "a file where the backups folder goes";
        hands.Type({SDLK_LCTRL, SDLK_s});
        EXPECT_NE(Notices().GetLast().find("could not be saved"), std::string::npos) << Notices().GetLast();
        fs::remove(backups);
        hands.Type({SDLK_LCTRL, SDLK_s});
        EXPECT_TRUE(fs::is_directory(backups)) << "the second Ctrl+S saved the scene";

        hands.Tap(SDLK_2);
        hands.Frame();
        ASSERT_EQ(mGame->mEditMode, kEditModeTerrain);
        hands.PointAt(ground.mX, ground.mY);
        hands.Button(true);
        hands.Frame();
        hands.Button(false);
        hands.Frame();
        EXPECT_NE(mGame->mTerrainObjects.GetSelected(), nullptr) << "the click picked a piece";

        hands.Tap(SDLK_F2);
        hands.Frame();
        hands.Button(true);
        hands.RunSteps(360 - mGame->mFrameIndex);
        hands.Button(false);
        ASSERT_TRUE(mGame->mRecording);
        const int32_t steps = mGame->mFrameIndex;
        ASSERT_GT(steps, 300);
        const auto run = particles();
        int32_t shards = 0;
        for (const ParticleSystem* system : mGame->mParticleSystems)
            if (system->GetShardSystem()) shards += system->GetParticleCount();
        ASSERT_GT(shards, 0) << "shards of the ground fly at the end of the run";

        mGame->Replay();
        RunSteps(steps);
        EXPECT_TRUE(mMatched);
        EXPECT_TRUE(mGame->mDeterminismOk) << Notices().GetLast();
        EXPECT_TRUE(particles() == run) << "the replay's particles part from the run's";
        hands.Tap(SDLK_F9);
        hands.Frame();
    }
}

// Ctrl+Shift+F9's replay pauses at the first sample that differs; P then plays
// it on, as the HUD says, instead of stopping again after every step.
TEST_F(ReplayFixture, ACheckedReplayPausedAtAMismatchPlaysOnAfterP)
{
    RunSteps(400);
    mGame->Replay();
    mGame->mCheckOn = true;
    ASSERT_GE(mGame->mRecordedChecks.size(), 3u);
    mGame->mRecordedChecks[1].mChecksum ^= 1u;
    PlayerHands hands(*mGame);
    hands.RunSteps(150);
    ASSERT_TRUE(mGame->mPaused);
    EXPECT_EQ(mGame->mFrameIndex, 100);
    EXPECT_FALSE(mGame->mDeterminismOk);
    hands.Tap(SDLK_p);
    hands.Frames(6);  // ten steps to a step due: to about frame 340 of the 400
    EXPECT_FALSE(mGame->mPaused);
    EXPECT_GT(mGame->mFrameIndex, 300);
    // The next time round the replay stops at the same sample again.
    hands.Frames(10);
    EXPECT_TRUE(mGame->mPaused);
    EXPECT_EQ(mGame->mFrameIndex, 100);
}

TEST_F(ReplayFixture, ADamagedRecordingFileKeepsTheRecordingInMemory)
{
    RunSteps(30);
    mGame->KeepLiveChecks();
    ASSERT_TRUE(mGame->SaveRecording());
    const std::string file = ToOsPath(mGame->GetRecordingFilePath());
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 1);
    RunSteps(10);
    EXPECT_FALSE(mGame->LoadRecording());
    EXPECT_EQ(mGame->mRecordedFrames.Count(), 40);
    EXPECT_NE(Notices().GetLast().find("recording01.kir"), std::string::npos);
}

// Every toy, joint and particle system is summed, the newest included: a
// change to the last one of a list must show.
TEST_F(ReplayFixture, TheChecksumCoversTheLastToyJointAndParticleSystem)
{
    std::vector<int32_t> sums;
    const uint32_t start = ComputeWorldChecksum(*mGame, sums);
    Toy* last = mGame->GetToy(mGame->GetToyCount() - 1);
    last->mPosition.mX += 0.5f;
    EXPECT_NE(ComputeWorldChecksum(*mGame, sums), start);
    last->mPosition.mX -= 0.5f;

    Joint* joint = mGame->CreateJoint(mGame->mJoints, "j", mGame->GetToy(0), VectorF(), nullptr, VectorF(), nullptr);
    ASSERT_NE(joint, nullptr);
    joint->mConstraint = VectorF(1.25f, 1.25f);
    EXPECT_EQ(ComputeWorldChecksum(*mGame, sums), start + 1 + 3);
    joint->mConstraint = VectorF(-1.25f, -1.25f);
    EXPECT_EQ(ComputeWorldChecksum(*mGame, sums), start + 1 - 3);
    mGame->DeleteJoint(mGame->mJoints, joint);

    // A particle system counts once in the checksum and gets a sum of its own, the newest too.
    ASSERT_EQ(sums.size(), size_t(mGame->mParticleSystems.Count()));
    const std::vector<int32_t> before = sums;
    ParticleSystem* added = mGame->CreateParticleSystem("added", nullptr, "", 0, false);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(ComputeWorldChecksum(*mGame, sums), start + 1);
    ASSERT_EQ(sums.size(), before.size() + 1);
    EXPECT_EQ(std::vector<int32_t>(sums.begin(), sums.end() - 1), before);
    const int32_t quiet = sums.back();
    ASSERT_GE(added->AllocateParticle(), 0);
    ComputeWorldChecksum(*mGame, sums);
    EXPECT_NE(sums.back(), quiet);
}

TEST_F(ReplayFixture, CaptureFramesAreNumberedInADatedFolderWithoutOverwriting)
{
    SetLocalTimeSource([](std::tm& t) {
        t = {};
        t.tm_year = 126;
        t.tm_mon = 0;
        t.tm_mday = 2;
        t.tm_hour = 3;
        t.tm_min = 4;
        t.tm_sec = 5;
    });
    mGame->ToggleFrameCapture();
    SetLocalTimeSource(nullptr);
    ASSERT_TRUE(mGame->mFrameCapture);
    const std::string folder = mFolder.PathOf("Recordings\\recording 2026-01-02--03-04-05\\");
    EXPECT_EQ(mGame->mCaptureFolder, folder);
    EXPECT_TRUE(std::filesystem::is_directory(ToOsPath(folder)));
    EXPECT_EQ(mGame->TakeCaptureFrameName(), folder + "kiv_rec_frm_00000.jpg");
    std::ofstream(ToOsPath(folder + "kiv_rec_frm_00001.jpg")) << "kept";
    EXPECT_EQ(mGame->TakeCaptureFrameName(), folder + "kiv_rec_frm_00002.jpg");
    mGame->mCaptureCounter = 100000;
    EXPECT_EQ(mGame->GetCaptureFrameName(), folder + "kiv_rec_frm_100000.jpg");

    const int32_t before = Notices().GetReportedCount();
    for (int i = 0; i < 3; ++i) mGame->ReportCaptureResult(false, mGame->TakeCaptureFrameName());
    EXPECT_EQ(Notices().GetReportedCount(), before + 1);
    mGame->ToggleFrameCapture();
    EXPECT_FALSE(mGame->mFrameCapture);
    EXPECT_EQ(mGame->TakeCaptureFrameName(), "");
}

// A reset puts the ground back where the scene file has it: the start-up
// reset once put it back at its picture's origin, and the toys fell through.
TEST_F(ReplayFixture, AResetLevelKeepsTheGroundOfTheScene)
{
    std::vector<VectorF> before;
    for (const BendObject* o : mGame->mTerrainObjects) {
        StaticOutline outline = o->GetStaticOutline();
        ASSERT_GT(outline.mCount, 0);
        before.push_back(outline.mPoints[0]);
    }
    RunSteps(50);
    mGame->ResetLevel(false);
    for (int32_t i = 0; i < mGame->mTerrainObjects.Count(); ++i)
        EXPECT_EQ(mGame->mTerrainObjects[i]->GetStaticOutline().mPoints[0], before[size_t(i)]) << i;
    EXPECT_EQ(mGame->GetToyCount(), 12 + Robot()->GetToyCount());
    EXPECT_EQ(mGame->mFrameIndex, 0);
    EXPECT_EQ(mGame->mRecordedFrames.Count(), 0);
    ASSERT_EQ(mGame->mLiveChecks.size(), 1u);
}
