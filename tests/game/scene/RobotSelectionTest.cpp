// Which robot the player steers: E and Q move the controls on through the
// scene's living robots, the robot taking them flashes, and the game counts
// the steps in which a robot took controls.
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include "game/drawing/RobotSelectionDrawing.h"
#include "physics/toys/Toy.h"
#include "support/GameFixture.h"
#include "support/PlayerHands.h"

using namespace KIV;

namespace {

class RobotSelectionTest : public GameFixture {
protected:
    // One robot per letter: A alive, D dead.
    void AddRobots(const std::string& lives)
    {
        for (char c : lives) {
            Robot* robot = mGame->mRobots.AddRobot("", VectorF());
            ASSERT_NE(robot, nullptr);
            robot->SetDeadFlag(c == 'D');
        }
    }
    Robot* RobotAt(int32_t i) const { return mGame->mRobots.Get(i); }
    int32_t Current() const { return mGame->mRobots.GetRobots().IndexOf(mGame->mRobots.GetCurrentRobot()); }
    void Select(int32_t i)
    {
        mGame->mRobots.SelectRobot(RobotAt(i));
        RobotAt(i)->mSelectionFlash = 77;
    }
};

TEST_F(RobotSelectionTest, NextAndPreviousWrapSkipTheDeadAndFlashTheNewRobot)
{
    struct Case {
        const char* what;
        const char* lives;
        int32_t current;
        int32_t direction;
        int32_t expected;
    };
    const Case cases[] = {
        {"on to the next", "AAA", 0, 1, 1},
        {"back to the previous", "AAA", 2, -1, 1},
        {"forward past the last wraps to the first", "AAA", 2, 1, 0},
        {"back past the first wraps to the last", "AAA", 0, -1, 2},
        {"forward over the dead", "ADDA", 0, 1, 3},
        {"back over the dead", "AADA", 3, -1, 1},
        {"back over the dead and round the end", "ADDA", 0, -1, 3},
        {"forward over the dead and round the end", "ADAD", 2, 1, 0},
        {"away from a dead current robot", "DAA", 0, 1, 1},
        {"one alive: it keeps the controls", "DAD", 1, 1, 1},
        {"one alive, backwards", "DAD", 1, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mGame->mRobots.RemoveAll();
        AddRobots(c.lives);
        for (Robot* robot : mGame->mRobots.GetRobots()) robot->mSelectionFlash = 55;
        Select(c.current);
        if (c.direction > 0) mGame->SelectNextRobot();
        else mGame->SelectPreviousRobot();
        EXPECT_EQ(Current(), c.expected);
        EXPECT_EQ(RobotAt(c.expected)->mSelectionFlash, 1) << "the robot taking the controls starts its flash";
        for (int32_t i = 0; i < mGame->mRobots.GetCount(); ++i) {
            if (i == c.expected) continue;
            // The robot losing the controls stops flashing; the others are left alone.
            EXPECT_EQ(RobotAt(i)->mSelectionFlash, i == c.current ? 0 : 55) << i;
        }
    }
}

TEST_F(RobotSelectionTest, WithNoRobotAliveTheSelectionStays)
{
    for (int32_t direction : {1, -1}) {
        mGame->mRobots.RemoveAll();
        if (direction > 0) mGame->SelectNextRobot(); // and with no robot at all
        AddRobots("DDD");
        Select(1);
        mGame->SelectRobotStep(direction);
        EXPECT_EQ(Current(), 1);
        EXPECT_EQ(RobotAt(1)->mSelectionFlash, 77) << "nothing was selected anew";
        EXPECT_EQ(RobotAt(0)->mSelectionFlash, 0);
    }
}

TEST_F(RobotSelectionTest, AFlashCountsTheStepsAndStopsAtTheTwoHundredth)
{
    AddRobots("AA");
    RobotAt(0)->mSelectionFlash = 1;
    for (int32_t step = 1; step < KIVGame::kSelectionFlashSteps - 1; ++step) mGame->StepSelectionFlash();
    EXPECT_EQ(RobotAt(0)->mSelectionFlash, KIVGame::kSelectionFlashSteps - 1);
    EXPECT_EQ(RobotAt(1)->mSelectionFlash, 0) << "a robot not flashing stays so";
    mGame->StepSelectionFlash();
    EXPECT_EQ(RobotAt(0)->mSelectionFlash, 0);
    mGame->StepSelectionFlash();
    EXPECT_EQ(RobotAt(0)->mSelectionFlash, 0);

    // The toys blink white past the first step, twenty steps on, twenty off.
    Toy* toy = AddRoundToy(*mGame, 40.0f, VectorF());
    ASSERT_NE(toy, nullptr);
    EXPECT_FALSE(IsSelectionBlinkFrame(*toy)) << "a toy of no robot";
    RobotAt(0)->AddToy(toy);
    const struct {
        int32_t flash;
        bool white;
    } frames[] = {{0, false}, {1, false}, {2, true}, {19, true}, {20, false}, {39, false}, {40, true}, {199, false}};
    for (const auto& f : frames) {
        RobotAt(0)->mSelectionFlash = f.flash;
        EXPECT_EQ(IsSelectionBlinkFrame(*toy), f.white) << f.flash;
        Shape picture;
        picture.mDrawState.mFogColor = ColorRGBA(1, 2, 3, 0);
        {
            const SelectionBlink blink(*toy, picture);
            EXPECT_EQ(picture.mDrawState.mFogColor.mAlpha, f.white ? 180 : 0);
        }
        EXPECT_EQ(picture.mDrawState.mFogColor, ColorRGBA(1, 2, 3, 0)) << "the picture's own fog comes back";
    }
}

TEST_F(RobotSelectionTest, ALevelStartFlashesTheSteeredRobot)
{
    mGame->mScenario.AddRobot("none.robot"); // no such file: the robot stays empty, but it is there
    mGame->ResetLevel(false);
    ASSERT_NE(mGame->mRobots.GetCurrentRobot(), nullptr);
    EXPECT_EQ(mGame->mRobots.GetCurrentRobot()->mSelectionFlash, 1);
}

// The keys themselves, as the window system hands them to the game: E and Q
// move the controls, and the step after, only the robot selected hears D.
TEST_F(RobotSelectionTest, EAndQFromTheKeyboardHandTheControlsOn)
{
    AddRobots("ADA");
    Select(0);
    PlayerHands hands(*mGame);
    hands.Tap(SDLK_e);
    hands.Frame();
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(RobotAt(0)->mSelectionFlash, 0);
    EXPECT_GT(RobotAt(2)->mSelectionFlash, 1) << "flashing, and counting the frame's steps";
    EXPECT_LT(RobotAt(2)->mSelectionFlash, 10);

    hands.KeyDown(SDLK_d);
    hands.Frame();
    EXPECT_TRUE(RobotAt(2)->KeyRight_Down());
    EXPECT_FALSE(RobotAt(0)->KeyRight_Down());
    hands.KeyUp(SDLK_d);
    hands.Frame();

    hands.Tap(SDLK_e);  // round the end
    hands.Frame();
    EXPECT_EQ(Current(), 0);
    hands.Tap(SDLK_q);
    hands.Frame();
    EXPECT_EQ(Current(), 2);
    EXPECT_FALSE(RobotAt(2)->KeyRight_Down()) << "it heard D let go";
    // A frame of several steps is one press: the selection moved once.
    hands.Tap(SDLK_q);
    EXPECT_TRUE(hands.Frame(30));
    EXPECT_GE(mGame->mStepsRunLastFrame, 5);
    EXPECT_EQ(Current(), 0);
}

TEST_F(RobotSelectionTest, TheControlCounterCountsStepsWithALivingRobotSteered)
{
    const uint32_t start = mGame->mControlCounter;
    mGame->SimulateStep();
    EXPECT_EQ(mGame->mControlCounter, start) << "no robot";
    AddRobots("AD");
    Select(0);
    for (int32_t i = 0; i < 3; ++i) mGame->SimulateStep();
    EXPECT_EQ(mGame->mControlCounter, start + 3);
    Select(1);
    mGame->SimulateStep();
    EXPECT_EQ(mGame->mControlCounter, start + 3) << "a dead robot takes no controls";
    Select(0);
    mGame->mControlCounter = std::numeric_limits<uint32_t>::max() - 1;
    mGame->SimulateStep();
    mGame->SimulateStep();
    EXPECT_EQ(mGame->mControlCounter, std::numeric_limits<uint32_t>::max()) << "held at its limit";
}

} // namespace
