// A chord that is a command acts as the command alone: the key it is made
// with keeps none of its own meaning while the chord holds it. Played through
// the window system's events and the game's own frames, the main loop's
// Alt+Return with them.
#include <gtest/gtest.h>
#include <functional>
#include <vector>
#include "physics/particles/ParticleSystem.h"
#include "robots/Robot.h"
#include "support/PlayerHands.h"
#include "support/ShippedGameFixture.h"

using namespace KIV;

namespace {

// Any of the robot's controls down or pressed in the frame the robot reads.
bool AnyControl(const InputFrame& f)
{
    for (const KeyTriple* t : {&f.mW, &f.mS, &f.mA, &f.mD, &f.mSpace, &f.mUp, &f.mDown, &f.mFire})
        if (t->mIsDown || t->mWentDown) return true;
    return f.mEWentDown || f.mQWentDown;
}

class CommandChordsTest : public ShippedGameFixture {
protected:
    void SetUp() override
    {
        ShippedGameFixture::SetUp();
        mGame->CreateEditWindows();
    }
};

// Each chord held as a hand holds it: the modifier first, the key a frame
// later, both held a while, then let go the other way round. The command
// acts; the robot hears no control, no shot leaves the gun, the view keeps
// its zoom (Z), and a paused game takes no step (S).
TEST_F(CommandChordsTest, AChordActsAsItsCommandAndNotAsItsKeys)
{
    KIVGame& g = *mGame;
    struct Case {
        const char* what;
        std::vector<SDLKey> chord;
        bool paused;
        std::function<bool(const PlayerHands&)> acted;
    };
    const auto fullScreen = [](const PlayerHands& hands) { return hands.FullScreenChords() == 1; };
    const auto saved = [&g](const PlayerHands&) { return g.mSavedNoticeCounter < KIVGame::kSavedNoticeFrames; };
    const auto nothingElse = [](const PlayerHands&) { return true; };
    const Case cases[] = {
        {"Alt+Return", {SDLK_LALT, SDLK_RETURN}, false, fullScreen},
        {"right Alt+Return", {SDLK_RALT, SDLK_RETURN}, false, fullScreen},
        {"AltGr+Return", {SDLK_MODE, SDLK_RETURN}, false, fullScreen},
        {"Ctrl+S", {SDLK_LCTRL, SDLK_s}, false, saved},
        {"Ctrl+S while paused", {SDLK_LCTRL, SDLK_s}, true, saved},
        {"Ctrl+Z", {SDLK_LCTRL, SDLK_z}, false, nothingElse},
        {"Ctrl+D, no command", {SDLK_RCTRL, SDLK_d}, false, nothingElse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.ResetLevel(false);
        PlayerHands hands(g);
        hands.PointAt(512, 300);
        hands.Frames(5);
        g.mPaused = c.paused;
        g.mCamera.mTargetZoom = 0.8f;
        const ParticleSystem* gun = Spider()->GetParticlesByName("gunfire");
        ASSERT_NE(gun, nullptr);
        ASSERT_EQ(gun->GetParticleCount(), 0);
        int32_t controlFrames = 0;
        int32_t steps = 0;
        auto frames = [&](int32_t count) {
            for (int32_t i = 0; i < count; ++i) {
                hands.Frame();
                controlFrames += AnyControl(g.mInputFrame);
                steps += g.mStepsRunLastFrame;
            }
        };
        for (SDLKey key : c.chord) {
            hands.KeyDown(key);
            frames(1);
        }
        frames(10);
        for (auto key = c.chord.rbegin(); key != c.chord.rend(); ++key) {
            hands.KeyUp(*key);
            frames(1);
        }
        frames(10);
        EXPECT_TRUE(c.acted(hands)) << "the command";
        EXPECT_EQ(controlFrames, 0) << "frames in which the robot heard a control";
        EXPECT_EQ(gun->GetParticleCount(), 0);
        EXPECT_EQ(g.mCamera.mTargetZoom, 0.8f);
        if (c.paused) {
            EXPECT_EQ(steps, 0) << "steps taken while paused";
        }
        g.mPaused = false;
    }
}

// The key a chord took is the robot's again once it goes down on its own:
// Return pressed after Alt+Return fires, and Return held before Alt is
// pressed keeps firing.
TEST_F(CommandChordsTest, AKeyIsTheRobotsAgainWhenPressedOnItsOwn)
{
    KIVGame& g = *mGame;
    PlayerHands hands(g);
    hands.PointAt(512, 300);
    hands.Frames(5);
    hands.KeyDown(SDLK_LALT);
    hands.KeyDown(SDLK_RETURN);
    hands.Frames(3);
    hands.KeyUp(SDLK_RETURN);
    hands.KeyUp(SDLK_LALT);
    hands.Frames(3);
    EXPECT_FALSE(g.mInputFrame.mFire.mIsDown);
    hands.KeyDown(SDLK_RETURN);
    hands.Frame();
    EXPECT_TRUE(g.mInputFrame.mFire.mIsDown) << "Return on its own";
    hands.KeyDown(SDLK_LALT);
    hands.Frames(3);
    EXPECT_TRUE(g.mInputFrame.mFire.mIsDown) << "held on as Alt goes down";
    hands.KeyUp(SDLK_LALT);
    hands.KeyUp(SDLK_RETURN);
    hands.Frame();
    EXPECT_FALSE(g.mInputFrame.mFire.mIsDown);
}


// The main loop takes Alt+Return before the game frame, which then hears
// none of that frame's keys: Return's key event would otherwise go on to the
// page that has the keys, which would take it as its own Return.
TEST_F(CommandChordsTest, TheFrameThatTookAltReturnHandsNoKeyOn)
{
    KIVGame& g = *mGame;
    PlayerHands hands(g);
    hands.PointAt(512, 300);
    hands.KeyDown(SDLK_LALT);
    hands.Frame();
    hands.KeyDown(SDLK_RETURN);
    hands.Pump();
    ASSERT_TRUE(g.TakeFullScreenChord());
    EXPECT_EQ(g.mInput.GetKeyEvents().Count(), 0) << "key events left for the page that has the keys";
    EXPECT_FALSE(g.mInput.IsKeyPressed(0, SDLK_RETURN));
}

} // namespace
