#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "game/scene/ViewCamera.h"

using namespace KIV;

TEST(ViewCamera, TimeIsSpentInFiveMillisecondSlices)
{
    ViewCamera c;
    c.mZoom = c.mTargetZoom = 1.0f;
    c.mTargetPosition = c.mPosition + VectorF(100.0f, 0.0f);
    c.Update(4);
    EXPECT_EQ(c.mPosition.mX, 1500.0f);
    c.Update(1);
    EXPECT_NEAR(c.mPosition.mX, 1503.3f, 1e-3f);
}

TEST(ViewCamera, ZoomClampsBrakesAndArrives)
{
    ViewCamera c;
    c.mTargetZoom = 40.0f;
    c.Update(5);
    EXPECT_EQ(c.mTargetZoom, 32.0f);

    ViewCamera d;
    d.mZoom = 1.0f;
    d.mTargetZoom = 1.001f;
    d.Update(5);
    EXPECT_EQ(d.mZoom, 1.001f);
    EXPECT_EQ(d.mZoomRate, 0.0f);

    ViewCamera e;
    e.mZoom = 0.5f;
    e.mTargetZoom = 2.0f;
    for (int i = 0; i < 2000; ++i) e.Update(5);
    EXPECT_EQ(e.mZoom, 2.0f);
}

TEST(ViewCamera, CloseTargetSnapsOnlyWhenZoomedOut)
{
    struct { float zoom; bool snaps; } cases[] = {{0.3f, false}, {0.2f, false}, {0.31f, true}};
    for (auto& k : cases) {
        ViewCamera c;
        c.mZoom = c.mTargetZoom = k.zoom;
        c.mTargetPosition = c.mPosition + VectorF(0.5f, 0.0f);
        c.Update(5);
        EXPECT_EQ(c.mTargetPosition == c.mPosition, k.snaps) << k.zoom;
    }
}

// A robot thrown out of the world by a huge push hands the camera targets that
// are not numbers; the view must stay usable and follow the next real target.
// While the camera still knows where it is, it stays there: a jump to where
// the camera opens would throw the player's view across the world.
TEST(ViewCamera, ATargetThatIsNotANumberDoesNotLoseTheView)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const VectorF where(300.0f, -40.0f);
    ASSERT_NE(where, ViewCamera::kOpeningPosition);
    struct { VectorF badTarget; bool positionLostToo; } cases[] = {
        {{nan, 0.0f}, false}, {{0.0f, inf}, false}, {{-inf, nan}, false}, {{nan, nan}, true}, {{5.0f, 5.0f}, true}};
    for (auto& k : cases) {
        ViewCamera c;
        c.mZoom = c.mTargetZoom = 1.0f;
        c.mTargetPosition = k.badTarget;
        c.mPosition = k.positionLostToo ? VectorF(nan, 1.0f) : where;
        c.Update(50);
        EXPECT_TRUE(std::isfinite(c.mPosition.mX) && std::isfinite(c.mPosition.mY)) << k.badTarget.mX;
        if (!k.positionLostToo) {
            EXPECT_EQ(c.mPosition, where) << k.badTarget.mX;
        }
        c.mTargetPosition = VectorF(2000.0f, 300.0f);
        for (int i = 0; i < 4000; ++i) c.Update(5);
        EXPECT_NEAR(c.mPosition.mX, 2000.0f, 1.0f) << k.badTarget.mX;
        EXPECT_NEAR(c.mPosition.mY, 300.0f, 1.0f) << k.badTarget.mX;
    }
}

TEST(ViewCamera, ViewRectKeepsAConstantArea)
{
    ViewCamera c;
    c.mZoom = 1.0f;
    c.mPosition = {0, 0};
    RectF r = c.GetViewRect();
    EXPECT_NEAR(r.x2 - r.x1, 1600.0f, 1.0f);
    EXPECT_NEAR(r.y2 - r.y1, 900.0f, 1.0f);
    c.SetScreenSize(0, 0); // a minimised window shows nothing instead of dividing by zero
    r = c.GetViewRect();
    EXPECT_EQ(r.x1, 0.0f);
    EXPECT_EQ(r.x2, 0.0f);
}
