// The robot editor's notice of what an undo put back, played through the
// window system's events and the game's own frames: it stays four seconds of
// the clock, on fast frames and on slow ones alike. (Timed by the clock that
// caps a slow frame, as the fade between poses is, it stayed twelve seconds on
// a busy machine.)
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "game/drawing/Hud.h"
#include "robots/Robot.h"
#include "support/PlayerHands.h"
#include "support/ShippedGameFixture.h"

using namespace KIV;

namespace {

class UndoNoticeClockTest : public ShippedGameFixture {
protected:
    void SetUp() override
    {
        ShippedGameFixture::SetUp();
        mGame->CreateEditWindows();
    }
    // Whether the robot editor's HUD shows the notice of an undo.
    bool UndoNoticeShown() const
    {
        std::vector<HudText> texts;
        BuildRobotEditInfoTexts(mGame->GetEditRobot(), mGame->mRobotEdit.mMode, 1000.0f, texts);
        for (const HudText& t : texts)
            if (t.mText.find("UNDO APPLIED") != std::string::npos) return true;
        return false;
    }
};

TEST_F(UndoNoticeClockTest, TheNoticeOfAnUndoStaysFourSecondsOfTheClockOnFastAndSlowFrames)
{
    KIVGame& g = *mGame;
    PlayerHands hands(g);
    hands.Type({SDLK_F2});
    ASSERT_TRUE(g.mEditWindows.GetWindow(EditWindowManager::kRobotEditorIndex)->IsVisible());
    // Over the robot editor's panel, clear of its mode buttons: its keys are the editor's.
    hands.PointAt(480, 120);
    Robot* robot = g.GetEditRobot();
    ASSERT_NE(robot, nullptr);
    for (uint32_t frameMs : {20u, 250u}) {
        SCOPED_TRACE(std::to_string(frameMs) + " ms a frame");
        hands.Frames(5000 / frameMs + 1, frameMs);
        ASSERT_FALSE(UndoNoticeShown()) << "the last case's notice is gone";
        robot->ObjectSetName(frameMs == 20u ? "renamed" : "renamed again");
        // Ctrl+Z: down in one frame of 20 ms, up in the next.
        hands.Type({SDLK_LCTRL, SDLK_z});
        ASSERT_TRUE(UndoNoticeShown()) << "Ctrl+Z took back the renaming";
        uint32_t shownMs = 40;
        while (shownMs + frameMs < 3700) {
            hands.Frame(frameMs);
            shownMs += frameMs;
        }
        EXPECT_TRUE(UndoNoticeShown()) << "gone after " << shownMs << " ms";
        while (shownMs < 4300) {
            hands.Frame(frameMs);
            shownMs += frameMs;
        }
        EXPECT_FALSE(UndoNoticeShown()) << "still shown after " << shownMs << " ms";
    }
}

} // namespace
