// The game window may open beneath the pointer. The window system then tells
// where the pointer is before the first frame, and the robot aims there from
// that frame on; a pointer the window has not heard of leaves the aim on the
// spot a little right of the centre until the mouse has moved a while.
#include <gtest/gtest.h>
#include <optional>
#include "support/GameFixture.h"
#include "support/PlayerHands.h"

using namespace KIV;

namespace {

class PointerAtStartTest : public GameFixture {
protected:
    // The aim of a new game once its view is set up (the first frame sets it
    // up), the pointer heard at a point of the window before the first frame
    // or not at all, and not moved since.
    VectorF FirstAim(std::optional<VectorI> heard)
    {
        MakeGame();
        KIVGame& g = *mGame;
        g.mInput.EnsureMouse(0);
        if (heard) {
            InputEvent motion;
            motion.mType = InputEvent::kMouseMotion;
            motion.mX = heard->mX;
            motion.mY = heard->mY;
            g.mInput.HandleEvent(motion);
        }
        PlayerHands hands(g); // its first frame
        hands.Frame();
        return g.mMouseWorld;
    }
};

TEST_F(PointerAtStartTest, TheGameAimsAtOnceWhereThePointerAlreadyIs)
{
    const VectorF unheard = FirstAim(std::nullopt);
    const VectorI spot{1024 * 4 / 7, 576 * 6 / 13}; // where an unheard pointer is taken to be
    EXPECT_EQ(FirstAim(spot), unheard) << "the same point aims the same";
    for (VectorI at : {VectorI{200, 150}, VectorI{900, 500}}) {
        SCOPED_TRACE(at.mX);
        const VectorF aim = FirstAim(at);
        EXPECT_NE(aim, unheard) << "the heard pointer aims elsewhere";
        // Left of the spot and higher (the world's y grows downwards), or right and lower.
        EXPECT_EQ(aim.mX < unheard.mX, at.mX < spot.mX);
        EXPECT_EQ(aim.mY < unheard.mY, at.mY < spot.mY);
    }
}

} // namespace
