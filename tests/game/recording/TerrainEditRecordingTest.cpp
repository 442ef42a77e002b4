// A terrain edit while the run is recorded: the level's start changes outside
// every input frame, so the recording ends there, and F10 replays the run on
// the terrain it began with; the next F9 brings the edited terrain back.
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "base/Notices.h"
#include "game/scene_editor/SceneEditor.h"
#include "physics/terrain/BendObject.h"
#include "render/TextureLib.h"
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
        int32_t rounds = 0;
        bool matched = true;
        for (int32_t i = 0, last = mGame->mFrameIndex; i < 1000 && rounds < 2; ++i) {
            hands.Frame();
            matched = matched && mGame->mDeterminismOk;
            rounds += mGame->mFrameIndex < last ? 1 : 0;
            last = mGame->mFrameIndex;
        }
        EXPECT_EQ(rounds, 2);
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
