/*
 * Checks the small value types and helpers: float and int vectors, rounding and angle wrapping,
 * the fixed-length FastName, colour blending and packing, point lists, and rectangles. Each test
 * sets up values directly and compares results, mostly at edge cases such as zero-length vectors,
 * ties, empty lists, out-of-range floats and rectangles whose corners are reversed.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "base/Color.h"
#include "base/FastName.h"
#include "base/PointList.h"
#include "base/Rect.h"
#include "base/Vector.h"

using namespace KIV;

TEST(VectorF, NormalizeGivesZeroVectorTheXAxis)
{
    // A zero vector has no direction, so normalizing gives the x axis at the requested length; a
    // vector as short as 1e-30 still normalizes to length 1.
    VectorF v;
    v.Normalize(5.0f);
    EXPECT_EQ(v, VectorF(5.0f, 0.0f));
    VectorF w;
    w.NormalizeInPlace();
    EXPECT_EQ(w, VectorF(1.0f, 0.0f));
    VectorF tiny(1e-30f, 0.0f);
    tiny.NormalizeInPlace();
    EXPECT_FLOAT_EQ(tiny.mX, 1.0f);
}

TEST(VectorF, RotateAndGetRotatedTurnOppositeWays)
{
    // Turned by a quarter turn, +x goes to -y clockwise and to +y otherwise.
    VectorF v(1.0f, 0.0f);
    VectorF cw = v.GetRotatedClockwise(kPi / 2);
    VectorF ccw = v.GetRotated(kPi / 2);
    EXPECT_NEAR(cw.mY, -1.0f, 1e-6f);
    EXPECT_NEAR(ccw.mY, 1.0f, 1e-6f);
}

TEST(VectorF, AngularLerpTakesTheShorterWay)
{
    VectorF r = VectorF::AngularLerp({1, 0}, {0, -1}, 0.5f, false);
    // Clockwise by 45 degrees in the math sense: y goes negative.
    EXPECT_NEAR(r.mX, 0.70710677f, 1e-6f);
    EXPECT_NEAR(r.mY, -0.70710677f, 1e-6f);
    // With the flag set the length is blended as well: lengths 1 and 3 give 2 halfway, and t of 0
    // and 1 give the ends exactly.
    EXPECT_EQ(VectorF::AngularLerp({1, 0}, {0, 3}, 0.0f, true), VectorF(1, 0));
    EXPECT_EQ(VectorF::AngularLerp({1, 0}, {0, 3}, 1.0f, true), VectorF(0, 3));
    VectorF half = VectorF::AngularLerp({1, 0}, {0, 3}, 0.5f, true);
    EXPECT_NEAR(half.GetLength(), 2.0f, 1e-5f);
}

TEST(Scalars, RoundWrapAndRatio)
{
    // Beyond the int range and for NaN the cast itself would be undefined: the ends and 0 instead.
    const float inf = std::numeric_limits<float>::infinity();
    // Halves round away from zero: 2.5 gives 3, -2.5 gives -3.
    struct { float x; int expected; } rounds[] = {{2.5f, 3},       {-2.5f, -3},         {-0.4f, 0},
                                                  {0.0f, 0},       {0.49f, 0},          {std::nanf(""), 0},
                                                  {3.0e9f, INT32_MAX}, {-3.0e9f, INT32_MIN}, {inf, INT32_MAX},
                                                  {-inf, INT32_MIN}, {2147483520.0f, 2147483520},
                                                  {-2147483648.0f, INT32_MIN}};
    for (auto& c : rounds) EXPECT_EQ(RoundToInt(c.x), c.expected) << c.x;
    // The range is half open, so -0.5 wraps to 2π - 0.5 and 2π itself wraps to 0.
    EXPECT_FLOAT_EQ(WrapAngle(-0.5f, 0.0f, kTwoPi), kTwoPi - 0.5f);
    EXPECT_FLOAT_EQ(WrapAngle(kTwoPi, 0.0f, kTwoPi), 0.0f);
    // The first value over the second is clamped to [0, 1]; a zero divisor gives 0.
    EXPECT_EQ(GetClampedRatio({5, 0}), 0.0f);
    EXPECT_EQ(GetClampedRatio({7, 5}), 1.0f);
    EXPECT_EQ(GetClampedRatio({1, 4}), 0.25f);
}

TEST(VectorI, MoveTowardsAndLength)
{
    VectorI p(0, 10);
    // A quarter of the way from (0, 10) to (10, 0) is (2.5, 7.5).
    p.MoveTowards({10, 0}, 0.25f);
    EXPECT_EQ(p, VectorI(3, 8)); // 2.5 rounds away from zero, 7.5 too
    EXPECT_EQ(VectorI(3, 4).GetLengthRounded(), 5);
    // Division truncates toward zero: -3 / 2 gives -1.
    EXPECT_EQ(VectorI(7, -3) / 2, VectorI(3, -1));
}

TEST(FastName, CutsComparesAndClears)
{
    FastName n;
    // Only the first 16 characters are kept.
    n.SetByString("abcdefghijklmnopqrst");
    EXPECT_EQ(n.GetInString(), "abcdefghijklmnop");
    FastName ab("ab"), abcd("abcd");
    // A name matches text that begins with its characters, case included; empty text always
    // matches, and text longer than the name matches only when the name is full at 16 characters.
    struct { const FastName* name; const char* text; bool expected; } cases[] = {
        {&ab, "", true}, {&ab, "abc", false}, {&abcd, "ab", true}, {&ab, "aB", false}, {&n, "abcdefghijklmnopXYZ", true}};
    for (auto& c : cases) EXPECT_EQ(c.name->FirstCharactersEqual(c.text), c.expected) << c.text;
    n.SetNull();
    EXPECT_EQ(n.GetInString(), "");
    EXPECT_EQ(n, FastName());
}

TEST(ColorRGBA, LerpTruncatesTheStep)
{
    ColorRGBA from(200, 200, 0, 255), to(100, 100, 255, 0);
    // The step is truncated before it is added: red moves by 100 × 0.333 = 33.3, cut to 33, giving
    // 167, and blue moves 84.9, cut to 84.
    EXPECT_EQ(ColorRGBA::Lerp(from, to, 0.5f).mRed, 150);
    EXPECT_EQ(ColorRGBA::Lerp(from, to, 0.333f).mRed, 167);
    EXPECT_EQ(ColorRGBA::Lerp(from, to, 0.333f).mBlue, 84);
    ColorRGBA c = from;
    c.LerpTowards(to.Pack(), 1.0f);
    EXPECT_EQ(c, to);
    // Red packs into the lowest byte and alpha into the highest.
    EXPECT_EQ(ColorRGBA(1, 2, 3, 4).Pack(), 0x04030201u);
}

TEST(PointList, NearestBoundsAndDirections)
{
    VectorF pts[] = {{1, 0}, {-1, 0}, {0, 5}};
    EXPECT_EQ(FindNearestPointIndex(pts, 3, {0, 0}), 0); // equal distances: the lower index
    EXPECT_EQ(FindNearestPointIndex(pts, 0, {0, 0}), -1);
    EXPECT_EQ(FindNearestPointIndex(pts, 1, {9, 9}), 0);
    RectF out(7, 7, 7, 7);
    // An empty list leaves the given rectangle untouched and returns false.
    EXPECT_FALSE(ComputePointsBounds(pts, 0, out));
    EXPECT_EQ(out, RectF(7, 7, 7, 7));
    EXPECT_EQ(GetPointsBounds(pts, 0), RectF());
    EXPECT_EQ(GetPointsBounds(pts, 3), RectF(-1, 0, 1, 5));
    EXPECT_EQ(AveragePoints(pts, 0), VectorF());
    EXPECT_EQ(SumPoints(pts, 3), VectorF(0, 5));
    // a = +x, b = +y: cross(a, b) > 0, so "between" is the outer side.
    EXPECT_TRUE(IsDirectionBetween({-1, -1}, {1, 0}, {0, 1}));
    EXPECT_FALSE(IsDirectionBetween({1, 1}, {1, 0}, {0, 1}));
}

TEST(Rect, NormalizeIncludeAndIntersect)
{
    // Corners given in reverse make an empty rectangle; normalizing swaps them into order.
    RectF r(5, 6, 1, 2);
    EXPECT_EQ(r.GetNormalized(), RectF(1, 2, 5, 6));
    EXPECT_TRUE(r.IsEmpty());
    RectF a(0, 0, 1, 1);
    a.Include(RectF(2, -1, 3, 0));
    EXPECT_EQ(a, RectF(0, -1, 3, 1));
    RectI i(0, 0, 10, 10);
    i.Intersect(RectI(5, -5, 20, 7));
    EXPECT_EQ(i, RectI(5, 0, 10, 7));
}
