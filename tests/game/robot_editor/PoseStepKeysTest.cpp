// Page Down in the robot editor's poses mode, played through the window
// system's events and the game's own frames, fast and slow: a tap is one step
// to the next pose, a held key one step per fade between poses.
#include <gtest/gtest.h>
#include <vector>
#include "robots/Robot.h"
#include "support/PlayerHands.h"
#include "support/ShippedGameFixture.h"

using namespace KIV;

namespace {

class PoseStepKeysTest : public ShippedGameFixture {
protected:
    void SetUp() override
    {
        ShippedGameFixture::SetUp();
        mGame->CreateEditWindows();
    }
};

// What the hand does, one entry a game frame: the key goes down or up before
// the frame, which comes that many milliseconds after the last.
struct Beat {
    enum Hand { kNone, kDown, kUp } hand;
    uint32_t ms;
    int32_t repeat = 1;
};

TEST_F(PoseStepKeysTest, ATapIsOneStepAndAHeldKeyOneStepAFade)
{
    KIVGame& g = *mGame;
    struct Case {
        const char* what;
        std::vector<Beat> beats;
        int32_t steps;
    };
    using B = Beat;
    const Case cases[] = {
        // Frames of 0.4 s: the frame that hears the press comes long after
        // the last, and the tap's release only two frames later.
        {"a tap across slow frames", {{B::kNone, 400, 3}, {B::kDown, 400}, {B::kNone, 60}, {B::kUp, 400, 3}}, 1},
        {"a key held through slow frames", {{B::kNone, 400, 3}, {B::kDown, 400, 8}, {B::kUp, 400}}, 1},
        {"two taps within one fade", {{B::kDown, 20}, {B::kUp, 20}, {B::kDown, 20}, {B::kUp, 20}, {B::kNone, 20, 30}}, 2},
        // A fade takes a third of a second, seventeen frames of 20 ms.
        {"a key held for a second", {{B::kDown, 20, 50}, {B::kUp, 20, 30}}, 3},
    };
    PlayerHands hands(g);
    hands.Type({SDLK_F2});
    ASSERT_TRUE(g.mEditWindows.GetWindow(EditWindowManager::kRobotEditorIndex)->IsVisible());
    // Over the robot editor's panel, clear of its mode buttons.
    hands.PointAt(480, 120);
    for (int32_t i = 0; i < 3; ++i) hands.Type({SDLK_TAB});
    ASSERT_EQ(g.mRobotEdit.mMode, RobotEditState::kPoses);
    Robot* robot = g.GetEditRobot();
    ASSERT_NE(robot, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hands.Frames(30);
        ASSERT_FALSE(robot->mTransitionActive);
        int32_t pose = robot->GetSelectedPoseIndex();
        int32_t steps = 0;
        for (const Beat& beat : c.beats) {
            for (int32_t i = 0; i < beat.repeat; ++i) {
                if (i == 0 && beat.hand == B::kDown) hands.KeyDown(SDLK_PAGEDOWN);
                if (i == 0 && beat.hand == B::kUp) hands.KeyUp(SDLK_PAGEDOWN);
                hands.Frame(beat.ms);
                steps += robot->GetSelectedPoseIndex() != pose;
                pose = robot->GetSelectedPoseIndex();
            }
        }
        EXPECT_EQ(steps, c.steps);
    }
}

} // namespace
