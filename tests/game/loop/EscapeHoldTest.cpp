// Escape held for about a second ends the game, by the clock: the same second
// at any physics frequency, in quick frames or slow ones, in play or in a
// replay. Let go earlier, the next hold starts from nothing.
#include <gtest/gtest.h>
#include "support/GameFixture.h"
#include "support/PlayerHands.h"

using namespace KIV;

namespace {

TEST_F(GameFixture, EscapeHeldForASecondOfTheClockQuits)
{
    struct Case {
        const char* what;
        int32_t frequency;
        uint32_t frameMs;
        bool replay;
    };
    const Case cases[] = {
        {"210 steps a second", 210, 20, false},
        {"1000 steps a second", 1000, 20, false},
        {"30 steps a second", 30, 20, false},
        {"slow frames", 210, 250, false},
        {"slow frames in a replay", 210, 250, true},
        {"1000 steps a second in a replay", 1000, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeGame();
        KIVGame& g = *mGame;
        g.SetPhysicsFrequency(c.frequency);
        PlayerHands hands(g);
        if (c.replay) {
            hands.Frames(10);
            hands.Type({SDLK_F10});
            ASSERT_TRUE(g.mReplaying);
        }
        // Let go before the second is up: nothing, and the next hold starts afresh.
        hands.KeyDown(SDLK_ESCAPE);
        uint32_t held = 0;
        for (; held + c.frameMs < 1000; held += c.frameMs) hands.Frame(c.frameMs);
        hands.KeyUp(SDLK_ESCAPE);
        hands.Frame(c.frameMs);
        ASSERT_FALSE(g.mQuit) << "let go after " << held << " ms";
        hands.KeyDown(SDLK_ESCAPE);
        hands.Frame(c.frameMs);
        held = 0;
        while (!g.mQuit && held < 5000) {
            hands.Frame(c.frameMs);
            held += c.frameMs;
        }
        EXPECT_TRUE(g.mQuit);
        EXPECT_GE(held, 1000u);
        EXPECT_LT(held, 1000u + c.frameMs);
    }
}

} // namespace

// Over the help, Escape is the help's: held there for seconds it ends
// nothing, and let go it closes the help. Once the help is gone, a hold
// counts its second from nothing.
TEST_F(GameFixture, EscapeHeldWhileTheHelpIsShownClosesItInsteadOfQuitting)
{
    KIVGame& g = *mGame;
    g.CreateEditWindows();
    const EditWindow* help = g.mEditWindows.GetWindow(EditWindowManager::kHelpIndex);
    PlayerHands hands(g);
    hands.Type({SDLK_F1});
    ASSERT_TRUE(help->IsVisible());
    hands.KeyDown(SDLK_ESCAPE);
    hands.Frames(150); // three seconds
    EXPECT_FALSE(g.mQuit) << "held over the help";
    EXPECT_TRUE(help->IsVisible()) << "the help goes when Escape is let go";
    hands.KeyUp(SDLK_ESCAPE);
    hands.Frame();
    EXPECT_FALSE(help->IsVisible());
    EXPECT_FALSE(g.mQuit);
    hands.KeyDown(SDLK_ESCAPE);
    hands.Frames(45);
    EXPECT_FALSE(g.mQuit) << "the hold over the help counts nothing towards this one";
    hands.Frames(10);
    EXPECT_TRUE(g.mQuit);
}
