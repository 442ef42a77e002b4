// The scenario page's Start x and y keep a robot's start inside the world
// the physics holds: a place beyond it is refused with a notice, the entry
// keeps its start, and Ctrl+S saves the start it kept. A scene file that
// already holds such a start is told of as the level starts.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include "base/TextFormat.h"
#include "game/scene_editor/SceneEditor.h"
#include "robots/Robot.h"
#include "support/PlayerHands.h"
#include "support/QuietNotices.h"
#include "support/ShippedPagesFixture.h"

using namespace KIV;

namespace {

class ScenarioStartPlaceTest : public ShippedPagesFixture {
protected:
    void SetUp() override
    {
        ShippedPagesFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_GT(mGame->mScenario.GetRobotsCount(), 0) << "the shipped level starts a robot";
        Use("sc_list", "lua onselect", "0");
        mStart = mGame->mScenario.GetSelectedRobotPosition();
    }
    void Use(const char* id, const char* parameter, const std::string& value = "nil")
    {
        ASSERT_TRUE(mHands->Use(kEditModeScenario, id, parameter, value)) << "the page has no " << id;
        ASSERT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
    }
    // The start the scene file holds for its first robot, read back by a game of its own.
    VectorF SavedStart()
    {
        KIVGame level;
        level.mLayers.SetDefaultLayers();
        EXPECT_TRUE(level.LoadScene(mGame->GetSceneFilePath()));
        const RobotStartEntry* e = level.mScenario.GetEntry(0);
        return e ? VectorF(e->mStartX, e->mStartY) : VectorF(NAN, NAN);
    }

    QuietNotices mQuiet;
    VectorF mStart;
};

} // namespace

TEST_F(ScenarioStartPlaceTest, AStartBeyondTheWorldIsRefusedWithANoticeAndNeverSaved)
{
    const struct {
        const char* field;
        const char* value;
        const char* told;  // how the notice names the place asked for
    } cases[] = {
        {"sc_x", "5000000", "start x 5000000 lies outside the world"},
        {"sc_x", "-9000", "start x -9000 lies outside the world"},
        {"sc_y", "5000", "start y 5000 lies outside the world"},
        {"sc_y", "-1000000", "start y -1000000 lies outside the world"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value);
        TakeNotices();
        Use(c.field, "lua onchange", c.value);
        const std::string told = TakeNotices();
        EXPECT_NE(told.find("robot \"" + mGame->mScenario.GetEntry(0)->mRobotName + "\": " + c.told),
                  std::string::npos)
            << told;
        EXPECT_NE(told.find("it keeps its start at"), std::string::npos) << told;
        EXPECT_EQ(mGame->mScenario.GetSelectedRobotPosition(), mStart) << "the entry keeps its start";
    }
    // A place inside the world is taken, and Ctrl+S saves the start kept.
    Use("sc_x", "lua onchange", "300");
    EXPECT_EQ(TakeNotices(), "");
    EXPECT_EQ(mGame->mScenario.GetSelectedRobotPosX(), 300.0f);
    Use("sc_x", "lua onchange", "5000000");
    ASSERT_TRUE(mGame->SaveScene(mGame->GetSceneFilePath()));
    EXPECT_EQ(SavedStart(), VectorF(300.0f, mStart.mY));
}

// A scene written before starts were kept inside the world: the level
// builds its robot there, and the start says why the view follows it into
// an empty sky.
TEST_F(ScenarioStartPlaceTest, ALevelWhoseRobotStartsBeyondTheWorldSaysSo)
{
    ASSERT_EQ(mGame->mScenario.GetRobotsCount(), 1);
    const std::string name = mGame->mScenario.GetEntry(0)->mRobotName;
    // The file ends with the last entry's start, x then y.
    const char* scene = "Scenes\\Scene01.kis";
    std::string bytes = mFolder.ReadFile(scene);
    ASSERT_GT(bytes.size(), 8u);
    const float far = 5000000.0f;
    bytes.replace(bytes.size() - 8, 4, reinterpret_cast<const char*>(&far), 4);
    mFolder.WriteFile(scene, bytes);

    mHands.reset();
    TakeNotices();
    MakeGame();
    StartShippedGame();
    const std::string told = TakeNotices();
    EXPECT_NE(told.find("scenario robot \"" + name + "\" starts at (5000000, " +
                        FloatToText(1, mStart.mY, false) + "), which lies outside the world"),
              std::string::npos)
        << told;
    ASSERT_EQ(mGame->mRobots.GetRobots().Count(), 1) << "the robot is built, for the page to bring back";
}

// A start the mouse leads past the world's edge (a Shift drag in scenario
// mode) stops at the edge and says so once a drag, not at every step of the
// pointer beyond it; the next drag says it again.
TEST_F(ScenarioStartPlaceTest, AStartDraggedPastTheWorldsEdgeStopsThereAndSaysSoOnceADrag)
{
    const RectI world = mGame->GetGrid().GetBounds();
    Use("sc_x", "lua onchange", std::to_string(world.mP1.mX + 20));
    ASSERT_EQ(mGame->mScenario.GetSelectedRobotPosX(), float(world.mP1.mX + 20));
    PlayerHands hands(*mGame);
    hands.Tap(SDLK_0);
    hands.Frame();
    ASSERT_EQ(mGame->mEditMode, kEditModeScenario);
    PutPagesAway(hands);
    for (int32_t drag = 1; drag <= 2; ++drag) {
        SCOPED_TRACE("drag " + std::to_string(drag));
        hands.PointAt(600, 300);
        hands.Frame();
        const int32_t reported = Notices().GetReportedCount();
        hands.KeyDown(SDLK_LSHIFT);
        hands.Frame();
        hands.Button(true);
        hands.Frame();
        for (int32_t step = 1; step <= 10; ++step) {
            hands.MoveMouse(600 - 30 * step, 300);
            hands.Frame();
        }
        hands.Button(false);
        hands.Frame();
        hands.KeyUp(SDLK_LSHIFT);
        hands.Frame();
        EXPECT_EQ(Notices().GetReportedCount(), reported + 1) << Notices().GetLast();
        EXPECT_NE(Notices().GetLast().find("lies outside the world"), std::string::npos) << Notices().GetLast();
        EXPECT_NE(Notices().GetLast().find("it stops at the edge, at (" + std::to_string(world.mP1.mX) + ", "),
                  std::string::npos)
            << Notices().GetLast();
        EXPECT_EQ(mGame->mScenario.GetSelectedRobotPosX(), float(world.mP1.mX)) << "the start stops at the edge";
        EXPECT_EQ(mGame->mScenario.GetSelectedRobotPosY(), mStart.mY);
    }
}

