// The shipped pond as a designer fills it again in water mode: Ctrl+Shift
// held with the mouse in the pond traces a pool whose surface lies at the
// mouse's height, wherever below the old surface the mouse points.
#include <gtest/gtest.h>
#include <SDL/SDL.h>
#include <algorithm>
#include <cmath>
#include "base/Notices.h"
#include "game/scene/ShippedScene.h"
#include "game/scene_editor/SceneEditor.h"
#include "physics/water/Water.h"
#include "support/PlayerHands.h"
#include "support/ShippedGameFixture.h"

using namespace KIV;

namespace {

class ShippedPondTest : public ShippedGameFixture {
protected:
    // The window point over a world point of the plane of play, as the last frame's view shows it.
    VectorI WindowPointOf(const VectorF& world) const
    {
        const DepthLayer* layer = mGame->mLayers.GetLayer(0);
        const VectorF f = (world - layer->mViewMin) / (layer->mViewMax - layer->mViewMin);
        return VectorI(int32_t(std::lround(f.mX * float(mGame->mWindowWidth))),
                       int32_t(std::lround(f.mY * float(mGame->mWindowHeight))));
    }
};

TEST_F(ShippedPondTest, APoolTracedFromBelowTheSurfaceLiesAtTheMousesHeight)
{
    PlayerHands hands(*mGame);
    hands.Tap(SDLK_F2);
    hands.Frame();
    hands.Tap(SDLK_9);
    hands.Frame();
    ASSERT_FALSE(mGame->mGameMode);
    ASSERT_EQ(mGame->mEditMode, kEditModeWater);
    ASSERT_EQ(mGame->mWaters.Count(), 1) << "the pond of the start-up content";
    const float surface = mGame->mWaters[0]->GetLevel();
    ASSERT_EQ(surface, ShippedScene::kPoolSeed.mY);

    // Between the bowl's sides (about 320 units apart at the surface, 200
    // near the floor at 1389), from just below the surface to near the floor.
    const VectorF seeds[] = {{-1000, 1300}, {-1100, 1320}, {-900, 1340}, {-1000, 1360}, {-950, 1375}, {-1040, 1382}};
    for (const VectorF& target : seeds) {
        SCOPED_TRACE(testing::Message() << "pointing at " << target.mX << ", " << target.mY);
        Notices().Clear();
        const VectorI at = WindowPointOf(target);
        hands.PointAt(at.mX, at.mY);
        hands.KeyDown(SDLK_LCTRL);
        hands.KeyDown(SDLK_LSHIFT);
        hands.Frame();
        hands.KeyUp(SDLK_LSHIFT);
        hands.KeyUp(SDLK_LCTRL);
        hands.Frame();

        ASSERT_EQ(mGame->mWaters.Count(), 1);
        const Water& pool = *mGame->mWaters[0];
        EXPECT_EQ(Notices().GetReportedCount(), 0) << Notices().GetLast();
        // The mouse's pixel, not the target itself: a pixel spans about a unit.
        EXPECT_NEAR(pool.mSeed.mX, target.mX, 3.0f);
        EXPECT_NEAR(pool.mSeed.mY, target.mY, 3.0f);
        ASSERT_FALSE(pool.IsEmpty());
        EXPECT_EQ(pool.GetLevel(), pool.mSeed.mY) << "the surface lies at the mouse's height";
        float left = pool.mOutline[0].mX, right = left, deepest = pool.GetLevel();
        for (const VectorF& p : pool.mOutline) {
            EXPECT_GE(p.mY, pool.GetLevel()) << "no water above the surface";
            left = std::min(left, p.mX);
            right = std::max(right, p.mX);
            deepest = std::max(deepest, p.mY);
        }
        // The pool fills the bowl at that height, not the world beyond it.
        EXPECT_LT(left, pool.mSeed.mX);
        EXPECT_GT(right, pool.mSeed.mX);
        EXPECT_GT(left, -1200.0f);
        EXPECT_LT(right, -800.0f);
        EXPECT_NEAR(deepest, 1395.0f, 10.0f) << "down to the bowl's floor";
        EXPECT_GT(pool.mGeometry.GetTriangleCount(), 0);
    }
}

} // namespace
