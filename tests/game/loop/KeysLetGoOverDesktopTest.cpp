// Keys held over the scene and let go over a page's desktop window, where
// the keyboard follows the pointer when no window manager runs: the game
// hears no release, and SDL's key state learns of it only once the pointer
// comes back. On slow frames the robot fired and walked on all that while.
// Played through the window system's events, the keyboard's own state and
// the game's frames, a quarter of a second each.
#include <gtest/gtest.h>
#include <vector>
#include "support/PlayerHands.h"
#include "support/ShippedGameFixture.h"

using namespace KIV;

namespace {

constexpr uint32_t kSlowFrameMs = 250;

class KeysOverDesktopTest : public ShippedGameFixture {
protected:
    int32_t FramesDown(int32_t from, KeyTriple InputFrame::*key) const
    {
        int32_t count = 0;
        for (int32_t i = from; i < mGame->mRecordedFrames.Count(); ++i) count += (mGame->mRecordedFrames[i].*key).mIsDown;
        return count;
    }
};

TEST_F(KeysOverDesktopTest, AKeyLetGoOverADesktopWindowIsLetGoForTheRobotAtOnce)
{
    struct Case {
        const char* what;
        std::vector<SDLKey> keys;
        std::vector<KeyTriple InputFrame::*> controls;
    };
    const Case cases[] = {
        {"Return fires", {SDLK_RETURN}, {&InputFrame::mFire}},
        {"D walks", {SDLK_d}, {&InputFrame::mD}},
        {"Return and A", {SDLK_RETURN, SDLK_a}, {&InputFrame::mFire, &InputFrame::mA}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KIVGame& g = *mGame;
        g.ResetLevel(false);
        PlayerHands hands(g);
        hands.PointAt(512, 300);
        ASSERT_TRUE(g.mRecording);
        const int32_t start = g.mRecordedFrames.Count();
        for (SDLKey key : c.keys) hands.KeyDown(key);
        hands.Frames(2, kSlowFrameMs);
        hands.PointerToDesktopWindow();
        hands.Frames(2, kSlowFrameMs);
        for (auto control : c.controls) ASSERT_GT(FramesDown(start, control), 0) << "held over the desktop window";
        for (SDLKey key : c.keys) hands.KeyUpOverDesktopWindow(key);
        const int32_t letGo = g.mRecordedFrames.Count();
        hands.Frames(4, kSlowFrameMs);
        ASSERT_GT(g.mRecordedFrames.Count(), letGo);
        for (auto control : c.controls) EXPECT_EQ(FramesDown(letGo, control), 0) << "still held after the let-go";
        EXPECT_EQ(g.mInput.GetKeyboard(0)->GetHeldKeys().Count(), 0);
        hands.PointerBackOnGame();
        hands.Frame(kSlowFrameMs);
    }
}

} // namespace
