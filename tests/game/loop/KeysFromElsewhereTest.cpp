// A key pressed over another window (a page's desktop window) and let go over
// the game: the game hears only its release, which was no key of the game's.
// It ends no command a while after the command's own keys were let go.
#include <gtest/gtest.h>
#include <functional>
#include <vector>
#include "support/GameFixture.h"
#include "support/PlayerHands.h"

using namespace KIV;

TEST_F(GameFixture, AReleaseWhosePressWentElsewhereEndsNoCommandAgain)
{
    KIVGame& g = *mGame;
    g.CreateEditWindows();
    const EditWindow* help = g.mEditWindows.GetWindow(EditWindowManager::kHelpIndex);
    struct Case {
        const char* what;
        std::vector<SDLKey> command;
        SDLKey pressedElsewhere;
        std::function<bool()> actedAgain;
    };
    int32_t frameIndex = 0;
    int32_t notices = 0;
    const auto levelRestarted = [&] { return g.mFrameIndex <= frameIndex; };
    // Ctrl+F10 replays the run and saves the recording, with a notice.
    const auto savedAgain = [&] { return Notices().GetReportedCount() != notices; };
    const Case cases[] = {
        {"F9, then A", {SDLK_F9}, SDLK_a, levelRestarted},
        {"F9, then F9", {SDLK_F9}, SDLK_F9, levelRestarted},
        {"F1, then Escape", {SDLK_F1}, SDLK_ESCAPE, [&] { return !help->IsVisible(); }},
        {"Ctrl+F10, then A", {SDLK_LCTRL, SDLK_F10}, SDLK_a, savedAgain},
    };
    PlayerHands hands(g);
    hands.PointAt(40, 540);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (SDLKey key : c.command) hands.KeyDown(key);
        hands.Frame();
        for (auto key = c.command.rbegin(); key != c.command.rend(); ++key) hands.KeyUp(*key);
        hands.Frames(20);
        frameIndex = g.mFrameIndex;
        notices = Notices().GetReportedCount();
        ASSERT_GT(frameIndex, 0);
        hands.KeyUp(c.pressedElsewhere);
        hands.Frames(3);
        EXPECT_FALSE(c.actedAgain());
        if (help->IsVisible()) hands.Type({SDLK_F1});
    }
}
