// A terrain edit while the run is recorded: the level's start changes outside
// every input frame, so the recording ends there, and F10 replays the run on
// the terrain it began with; the next F9 brings the edited terrain back.
#include <gtest/gtest.h>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "base/Notices.h"
#include "base/Platform.h"
#include "editor/FakePageChannel.h"
#include "editor/PageBridge.h"
#include "game/scene_editor/SceneEditor.h"
#include "physics/terrain/BendObject.h"
#include "render/TextureLib.h"
#include "script/ScriptTemplates.h"
#include "robots/Robot.h"
#include "support/PlayerHands.h"
#include "support/ShippedPagesFixture.h"

using namespace KIV;

namespace {

class TerrainEditRecordingTest : public ShippedPagesFixture {
protected:
    void SetUp() override
    {
        ShippedPagesFixture::SetUp();
        // The library lists the shipped pictures, which came after it was made;
        // Insert puts in the pond's, as chosen there (F4).
        mGame->mTextureLib->Rescan();
        ASSERT_TRUE(mGame->mTextureLib->SelectTexture("Ground\\pond01.png"));
        mPlayer = std::make_unique<PlayerHands>(*mGame);
    }
    void TearDown() override
    {
        mPlayer.reset();
        ShippedPagesFixture::TearDown();
    }
    // Terrain mode, its page put away: the robot stands where it shows.
    void TerrainModeWithoutPages()
    {
        mPlayer->Tap(SDLK_2);
        mPlayer->Frame();
        ASSERT_EQ(mGame->mEditMode, kEditModeTerrain);
        PutPagesAway(*mPlayer);
    }
    // The middle of the strip of ground the robot stands on, picked with a
    // click in terrain mode. The level of play keeps it picked, F9 after F9.
    void PickGround()
    {
        TerrainModeWithoutPages();
        PointAt(Ground());
        mPlayer->Button(true);
        mPlayer->Frame();
        mPlayer->Button(false);
        mPlayer->Frame();
        ASSERT_NE(mGame->mTerrainObjects.GetSelected(), nullptr);
        ASSERT_EQ(mGame->mTerrainObjects.GetSelected()->GetOrigTextureFn(), "Ground\\ground01.png");
    }
    VectorF Ground() const { return {Spider()->GetPosition().mX, 1560.0f}; }
    // Where a point of the plane of play shows in the game window.
    VectorI OnScreen(const VectorF& world) const
    {
        const DepthLayer& view = *mGame->mLayers.GetLayer(0);
        const VectorF f = (world - view.mViewMin) / (view.mViewMax - view.mViewMin);
        return VectorI(int32_t(f.mX * float(mGame->mWindowWidth)), int32_t(f.mY * float(mGame->mWindowHeight)));
    }
    void PointAt(const VectorF& world)
    {
        const VectorI at = OnScreen(world);
        mPlayer->PointAt(at.mX, at.mY);
        ASSERT_LT(mGame->mEditWindows.GetFocusedIndex(), 0) << "a page lies under the pointer";
    }
    // A piece of the far hills (layer -9), picked with clicks in terrain mode
    // where it shows above the ground: a click picks the next piece down the
    // stack under the pointer.
    BendObject* PickFarPiece()
    {
        TerrainModeWithoutPages();
        const DepthLayer& far = *mGame->mLayers.GetLayer(-9);
        for (const BendObject* o : mGame->mTerrainObjects) {
            if (o->GetLayer() != -9 || o->GetOrigTextureFn() != "Ground\\ground01.png") continue;
            const RectF& box = o->mTexturedShape.mBounds;
            const VectorF f = (VectorF(0.5f * (box.x1 + box.x2), box.y1 + 0.1f * (box.y2 - box.y1)) - far.mViewMin) /
                              (far.mViewMax - far.mViewMin);
            if (f.mX < 0.1f || f.mX > 0.9f || f.mY < 0.1f || f.mY > 0.9f) continue;
            mPlayer->PointAt(int32_t(f.mX * float(mGame->mWindowWidth)), int32_t(f.mY * float(mGame->mWindowHeight)));
            for (int32_t click = 0; click < 8; ++click) {
                mPlayer->Button(true);
                mPlayer->Frame();
                mPlayer->Button(false);
                mPlayer->Frame();
                BendObject* picked = mGame->mTerrainObjects.GetSelected();
                if (picked && picked->mEditSelected && picked->GetLayer() == -9) return picked;
            }
        }
        return nullptr;
    }
    // Frames of a replay until it has started again `rounds` times, within a
    // thousand frames; how many times it did, and whether every sample on the
    // way matched.
    int32_t ReplayRounds(int32_t rounds, bool& matched)
    {
        int32_t done = 0;
        matched = true;
        for (int32_t i = 0, last = mGame->mFrameIndex; i < 1000 && done < rounds; ++i) {
            mPlayer->Frame();
            matched = matched && mGame->mDeterminismOk;
            done += mGame->mFrameIndex < last ? 1 : 0;
            last = mGame->mFrameIndex;
        }
        return done;
    }
    // Each piece's picture and the place and grid of its frame at the level's start, in list order.
    std::vector<std::pair<std::string, std::vector<float>>> LevelStart() const
    {
        std::vector<std::pair<std::string, std::vector<float>>> pieces;
        for (const BendObject* o : mGame->mTerrainObjects) {
            std::vector<float> shape{float(o->mSavedFrame.GetColumns()), float(o->mSavedFrame.GetRows())};
            for (int32_t h = 0; h < BendFrame::kHandleCount; ++h)
                shape.insert(shape.end(), {o->mSavedFrame.GetHandlePoint(h).mX, o->mSavedFrame.GetHandlePoint(h).mY});
            pieces.emplace_back(o->GetOrigTextureFn(), std::move(shape));
        }
        return pieces;
    }

    std::unique_ptr<PlayerHands> mPlayer;
};

} // namespace

// Moved, put in, given another picture or turned by the terrain page, the
// terrain the robot stands on ends the recording at once, with a notice; F10
// then replays the run up to there on the terrain it began with, round and
// round with every sample matching, takes no terrain edit and saves no scene
// meanwhile; F9 brings the edited terrain back and records anew.
TEST_F(TerrainEditRecordingTest, ATerrainEditEndsTheRecordingAndTheReplayRunsOnTheTerrainItBeganWith)
{
    PlayerHands& hands = *mPlayer;
    const VectorF ground = Ground();
    PickGround();
    if (HasFatalFailure()) return;
    struct Case {
        const char* mWhat;
        std::function<void()> mEdit;
    };
    const Case cases[] = {
        {"Shift drag",
         [&] {
             const VectorI at = OnScreen(ground);
             hands.KeyDown(SDLK_LSHIFT);
             hands.Frame();
             hands.Button(true);
             hands.Frame();
             for (int32_t y = 1; y <= 4; ++y) {
                 hands.MoveMouse(at.mX, at.mY + 5 * y);
                 hands.Frame();
             }
             hands.Button(false);
             hands.Frame();
             hands.KeyUp(SDLK_LSHIFT);
         }},
        {"the terrain page's Rotate +5", [&] { ASSERT_TRUE(mHands->Use(kEditModeTerrain, "sto_rr", "lua on click")); }},
        {"Insert",
         [&] {
             PointAt(Spider()->GetPosition());
             hands.Tap(SDLK_INSERT);
         }},
        {"Page Up", [&] { hands.Tap(SDLK_PAGEUP); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        hands.Tap(SDLK_F9);
        hands.Frame();
        hands.RunSteps(150);
        // Paused, the world waits at the step the edit comes before.
        hands.Tap(SDLK_p);
        hands.Frame();
        TerrainModeWithoutPages();
        PointAt(ground);
        ASSERT_NE(mGame->mTerrainObjects.GetSelected(), nullptr);
        const auto began = LevelStart();
        ASSERT_TRUE(mGame->mRecording);
        const int32_t editedAt = mGame->mFrameIndex;
        c.mEdit();
        hands.Frame();
        const auto edited = LevelStart();
        ASSERT_TRUE(edited != began);
        EXPECT_FALSE(mGame->mRecording);
        EXPECT_EQ(Notices().GetLast(), "the recording ends at step " + std::to_string(editedAt) +
                                           ": edits of the terrain are not recorded, and F10 replays the run "
                                           "up to here");
        EXPECT_EQ(mGame->mRecordedFrames.Count(), editedAt);

        // The pointer back over the scene, where P is the game's.
        PutPagesAway(hands);
        PointAt(ground);
        hands.Tap(SDLK_p);
        hands.Frame();
        hands.Tap(SDLK_F10);
        hands.Frame();
        ASSERT_TRUE(mGame->mReplaying);
        EXPECT_TRUE(LevelStart() == began) << "the replay runs on the terrain the recording began with";
        // Neither put in over the replay's terrain nor saved in place of the level's.
        TerrainModeWithoutPages();
        PointAt(ground);
        hands.Tap(SDLK_INSERT);
        hands.Frame();
        EXPECT_NE(Notices().GetLast().find("the terrain is not edited during a replay"), std::string::npos)
            << Notices().GetLast();
        hands.Type({SDLK_LCTRL, SDLK_s});
        EXPECT_NE(Notices().GetLast().find("could not be saved: the replay shows the terrain its recording began with"),
                  std::string::npos)
            << Notices().GetLast();
        EXPECT_TRUE(LevelStart() == began);
        const int32_t notices = Notices().GetReportedCount();
        // Twice round the replay's loop, every sample of each round matching.
        bool matched = true;
        EXPECT_EQ(ReplayRounds(2, matched), 2);
        EXPECT_TRUE(mGame->mReplaying);
        EXPECT_TRUE(matched) << Notices().GetLast();
        EXPECT_EQ(Notices().GetReportedCount(), notices) << Notices().GetLast();

        hands.Tap(SDLK_F9);
        hands.Frame();
        EXPECT_TRUE(mGame->mRecording);
        EXPECT_TRUE(LevelStart() == edited) << "F9 brings the edited terrain back";
    }
}

// The terrain page's switches are the level's too, and take effect at once,
// also while F10 replays on the level's own terrain: the ground the robot
// stands on made to collide no more starts the replay again, on the terrain
// its recording began with, so every sample still matches; F9 brings the
// switched ground back.
TEST_F(TerrainEditRecordingTest, ASwitchTurnedDuringAReplayStartsItAgainOnTheTerrainItBeganWith)
{
    PlayerHands& hands = *mPlayer;
    const VectorF ground = Ground();
    PickGround();
    if (HasFatalFailure()) return;
    BendObject* picked = mGame->mTerrainObjects.GetSelected();
    ASSERT_TRUE(picked->mCollisions);
    hands.Tap(SDLK_F9);
    hands.Frame();
    hands.RunSteps(250);
    hands.Tap(SDLK_F10);
    hands.Frame();
    ASSERT_TRUE(mGame->mReplaying);
    hands.RunSteps(120);
    ASSERT_TRUE(mHands->Use(kEditModeTerrain, "sto_coll", "lua on uncheck"));
    ASSERT_FALSE(picked->mCollisions);
    PutPagesAway(hands);
    PointAt(ground);
    bool matched = true;
    for (int32_t i = 0; i < 400; ++i) {
        hands.Frame();
        matched = matched && mGame->mDeterminismOk;
    }
    EXPECT_TRUE(mGame->mReplaying);
    EXPECT_TRUE(matched) << Notices().GetLast();

    hands.Tap(SDLK_F9);
    hands.Frame();
    EXPECT_EQ(mGame->mTerrainObjects.GetSelected(), picked);
    EXPECT_FALSE(picked->mCollisions);
}

// A save changes nothing of the run, so the recording goes on through it.
// A copy of a far piece (Ctrl+Insert) comes last in the scene's list but
// before the plane of play's pieces in the file: read back, the pieces keep
// their places in the list, the copy still last, and F10 replays the whole
// run on the level's own terrain, through the save, every sample matching,
// with nothing said of a terrain edit.
TEST_F(TerrainEditRecordingTest, ASaveDuringARecordingLetsItGoOn)
{
    PlayerHands& hands = *mPlayer;
    BendObject* far = PickFarPiece();
    ASSERT_NE(far, nullptr) << "no piece of the far hills shows";
    const int32_t pieces = mGame->mTerrainObjects.Count();
    hands.Type({SDLK_LCTRL, SDLK_INSERT});
    ASSERT_EQ(mGame->mTerrainObjects.Count(), pieces + 1);
    ASSERT_EQ(mGame->mTerrainObjects.GetSelectedIndex(), pieces) << "the copy, last in the list";
    const auto listed = LevelStart();
    hands.Tap(SDLK_F9);
    hands.Frame();
    hands.RunSteps(150);
    const int32_t notices = Notices().GetReportedCount();
    hands.Type({SDLK_LCTRL, SDLK_s});
    ASSERT_TRUE(std::filesystem::exists(ToOsPath(mGame->GetSceneFilePath())));
    hands.RunSteps(150);
    EXPECT_TRUE(mGame->mRecording) << Notices().GetLast();
    EXPECT_EQ(Notices().GetReportedCount(), notices) << Notices().GetLast();
    EXPECT_EQ(mGame->mRecordedFrames.Count(), mGame->mFrameIndex);
    EXPECT_TRUE(LevelStart() == listed) << "the pieces keep their places in the scene's list";
    EXPECT_EQ(mGame->mTerrainObjects.GetSelectedIndex(), pieces) << "the copy stays the piece picked";

    const int32_t steps = mGame->mFrameIndex;
    hands.Tap(SDLK_F10);
    hands.Frame();
    ASSERT_TRUE(mGame->mReplaying);
    bool matched = true;
    for (int32_t i = 0; i < 10 * steps && mGame->mFrameIndex < steps - 1; ++i) {
        hands.Frame();
        matched = matched && mGame->mDeterminismOk;
    }
    EXPECT_GE(mGame->mFrameIndex, steps - 1);
    EXPECT_TRUE(matched) << Notices().GetLast();
    EXPECT_EQ(Notices().GetReportedCount(), notices) << "F10 took the save for a terrain edit: " << Notices().GetLast();
}

// A value typed into the terrain page and not confirmed is handed over by
// Ctrl+S itself, in the frame that saves: no step has met that edit yet, so
// the recording ends at it, as at any other edit, rather than taking the
// saved terrain for the one the run began on and going on over the edit.
TEST_F(TerrainEditRecordingTest, AValueCtrlSHandsOverEndsTheRecordingAsAnyEdit)
{
    PlayerHands& hands = *mPlayer;
    BendObject* far = PickFarPiece();
    ASSERT_NE(far, nullptr) << "no piece of the far hills shows";
    // The page holds what was typed until the game asks for it, as the shipped pages do.
    struct TypedIntoThePage : FakePageChannel {
        void Execute(EditWindow& window, const std::string& script) override
        {
            FakePageChannel::Execute(window, script);
            if (script == KIVGame::kHandOverTypedScript && mTyped.count(&window)) {
                mSnippets[&window] = mTyped[&window];
                mTyped.erase(&window);
            }
        }
        std::map<const EditWindow*, std::string> mTyped;
    } page;
    EditWindow& terrain = *mGame->mEditWindows.GetWindow(kEditModeTerrain);
    page.mTyped[&terrain] = mHands->Snippet(kEditModeTerrain, "sto_slip", "lua onchange", "0.5");
    ASSERT_FALSE(page.mTyped[&terrain].empty()) << "the terrain page has no Slippery field";
    // The pages the fixture made come back at the end, even after a failed check.
    struct PagesBack {
        KIVGame& game;
        PageChannel* pages;
        ~PagesBack() { game.mPageChannel = pages; }
    } back{*mGame, mGame->mPageChannel};
    mGame->mPageChannel = &page;
    hands.Tap(SDLK_F9);
    hands.Frame();
    hands.RunSteps(100);
    const auto began = LevelStart();
    terrain.Show();
    // Its first showing makes its view, which no engine loads here.
    terrain.OnPageReady();
    const RectI area = terrain.GetFrameArea();
    hands.PointAt((area.mP1.mX + area.mP2.mX) / 2, (area.mP1.mY + area.mP2.mY) / 2);
    hands.Frame();
    ASSERT_TRUE(mGame->mRecording) << Notices().GetLast();
    ASSERT_NE(far->mSlippery, 0.5f);

    hands.Type({SDLK_LCTRL, SDLK_s});
    // The save reads the scene back: the piece picked is the far one, made anew.
    ASSERT_NE(mGame->mTerrainObjects.GetSelected(), nullptr);
    EXPECT_EQ(mGame->mTerrainObjects.GetSelected()->mSlippery, 0.5f) << "the typed value was not handed over";
    const int32_t savedAt = mGame->mFrameIndex;
    hands.RunSteps(20);
    EXPECT_FALSE(mGame->mRecording) << "the recording went on over the edit the save handed over";
    EXPECT_LE(mGame->mRecordedFrames.Count(), savedAt);
    EXPECT_NE(Notices().GetLast().find("edits of the terrain are not recorded"), std::string::npos)
        << Notices().GetLast();
    PutPagesAway(hands);
    hands.Tap(SDLK_F10);
    hands.Frame();
    ASSERT_TRUE(mGame->mReplaying);
    EXPECT_TRUE(LevelStart() == began) << "the replay runs on the terrain the recording began with";
}

// What a script does to a piece during play is play's: it changes the frame
// drawn, not the level's start, and a recording goes on through it. A save
// then writes the piece as drawn, the level's start from now on; the world the
// run goes on in is the same, so the recording still goes on, and F10
// replays on the terrain it began with.
TEST_F(TerrainEditRecordingTest, AScriptsMoveAndASaveOfItLetTheRecordingGoOn)
{
    PlayerHands& hands = *mPlayer;
    PickGround();
    if (HasFatalFailure()) return;
    hands.Tap(SDLK_F9);
    hands.Frame();
    const auto began = LevelStart();
    hands.RunSteps(100);
    const int32_t notices = Notices().GetReportedCount();
    mHands->Hand(*PageBridge::FirstOfKind(mGame->mEditWindows, EditWindow::kLuaConsole), "scene:STO_MoveXY(0, 40)");
    ASSERT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
    PutPagesAway(hands);
    PointAt(Ground());
    hands.RunSteps(50);
    EXPECT_TRUE(mGame->mRecording) << "the script's move: " << Notices().GetLast();
    hands.Type({SDLK_LCTRL, SDLK_s});
    ASSERT_FALSE(LevelStart() == began) << "the save made the move the level's start";
    hands.RunSteps(50);
    EXPECT_TRUE(mGame->mRecording) << "the save: " << Notices().GetLast();
    EXPECT_EQ(Notices().GetReportedCount(), notices) << Notices().GetLast();

    hands.Tap(SDLK_F10);
    hands.Frame();
    ASSERT_TRUE(mGame->mReplaying);
    EXPECT_TRUE(LevelStart() == began) << "the replay runs on the terrain the recording began with";
}

// A piece whose record cannot be read back (a slippery value far beyond any
// the page offers, typed into the Lua console) leaves the replay no copies of
// the terrain its recording began with. F10 then runs on the edited terrain,
// and says so at every round: each round starts from the terrain the
// recording began with, never from the one the replay ran on.
TEST_F(TerrainEditRecordingTest, AReplayWithoutCopiesOfItsTerrainSaysSoEveryRound)
{
    PlayerHands& hands = *mPlayer;
    // A far piece collides with nothing: edited, it leaves the run as it was.
    ASSERT_NE(PickFarPiece(), nullptr) << "no piece of the far hills shows";
    EditWindow& console = *PageBridge::FirstOfKind(mGame->mEditWindows, EditWindow::kLuaConsole);
    mHands->Hand(console, "scene:STO_SetSlippery(2000000)");
    PutPagesAway(hands);
    hands.Tap(SDLK_F9);
    hands.Frame();
    hands.RunSteps(120);
    mHands->Hand(console, "scene:STO_SetSlippery(3000000)");
    ASSERT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
    PutPagesAway(hands);
    hands.Frame();
    ASSERT_FALSE(mGame->mRecording) << "the edit ended the recording";
    const int32_t before = Notices().GetReportedCount();
    hands.Tap(SDLK_F10);
    hands.Frame();
    ASSERT_TRUE(mGame->mReplaying);
    bool matched = true;
    ASSERT_EQ(ReplayRounds(3, matched), 3);
    EXPECT_TRUE(matched) << Notices().GetLast();
    EXPECT_EQ(Notices().GetReportedCount() - before, 4) << "once as F10 starts it and once a round";
    EXPECT_NE(Notices().GetLast().find("could not be built again"), std::string::npos) << Notices().GetLast();
}

// Ctrl+S after a script gave a piece a value no scene file can hold (a slippery value typed far
// beyond the page's range, a move far away, or a value that is not a number, as a division by
// zero gives): the save is refused with a notice naming the piece and what is wrong with it, and
// the file on disk, which the game can load, stays as it was, whole; the game goes on with the
// edit in place.
TEST_F(TerrainEditRecordingTest, ASaveThatTheSceneReaderWouldRefuseKeepsTheFileOnDisk)
{
    PlayerHands& hands = *mPlayer;
    ASSERT_NE(PickFarPiece(), nullptr) << "no piece of the far hills shows";
    const std::string path = mGame->GetSceneFilePath();
    hands.Type({SDLK_LCTRL, SDLK_s});
    hands.Frame();
    ASSERT_TRUE(std::filesystem::exists(ToOsPath(path))) << Notices().GetLast();
    const uintmax_t savedSize = std::filesystem::file_size(ToOsPath(path));
    const auto savedTime = std::filesystem::last_write_time(ToOsPath(path));
    const float slippery = mGame->mTerrainObjects.GetSelected()->mSlippery;

    struct Case {
        const char* call;
        const char* why;
        std::function<bool(const BendObject&)> kept;  // the edit, still in the game
    } const cases[] = {
        {"scene:STO_SetSlippery(2000000)", "its slippery value lies beyond a million",
         [](const BendObject& o) { return o.mSlippery == 2000000.0f; }},
        {"scene:STO_SetSlippery(0/0)", "its slippery value is not a number",
         [](const BendObject& o) { return std::isnan(o.mSlippery); }},
        {"scene:STO_MoveXY(5000000, 0)", "it lies beyond a million units",
         [](const BendObject& o) { return o.mFrame.GetCentre().mX > 4.0e6f; }},
        {"scene:STO_MoveXY(0/0, 0)", "its place is not a number",
         [](const BendObject& o) { return std::isnan(o.mFrame.GetCentre().mX); }},
    };
    EditWindow& console = *PageBridge::FirstOfKind(mGame->mEditWindows, EditWindow::kLuaConsole);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        mHands->Hand(console, c.call);
        ASSERT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
        PutPagesAway(hands);
        hands.Type({SDLK_LCTRL, SDLK_s});
        hands.Frame();
        const std::string told = Notices().GetLast();
        EXPECT_NE(told.find("could not be saved: terrain object"), std::string::npos) << told;
        EXPECT_NE(told.find("): " + std::string(c.why) + ", which no scene file can hold"), std::string::npos) << told;
        EXPECT_NE(told.find("the file on disk is kept"), std::string::npos) << told;
        EXPECT_EQ(std::filesystem::file_size(ToOsPath(path)), savedSize);
        EXPECT_TRUE(std::filesystem::last_write_time(ToOsPath(path)) == savedTime) << "the file was written";
        EXPECT_TRUE(c.kept(*mGame->mTerrainObjects.GetSelected())) << "the edit stays in the game";
        // Put right for the next case: the value as it was, and F9 for a move, which is play's.
        mHands->Hand(console, "scene:STO_SetSlippery(" + std::to_string(slippery) + ")");
        PutPagesAway(hands);
        hands.Tap(SDLK_F9);
        hands.Frame();
        ASSERT_EQ(mGame->mTerrainObjects.GetSelected()->DescribeUnreadableRecord(false), "");
    }
    EXPECT_TRUE(mGame->LoadScene(path)) << "the file on disk no longer loads: " << Notices().GetLast();
}
