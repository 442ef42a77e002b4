/*
 * Checks that GridLayout's cell lookup puts every coordinate in the cell a plain float division
 * would. This holds both for power-of-two cell sizes, which multiply by a stored reciprocal, and
 * for other sizes, which divide. Each test sets up a layout with Setup and then reads its origin,
 * counts and reciprocal fields directly. CellCoordinate is called once per axis, with that axis's
 * origin and count.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "base/Random.h"
#include "physics/grid/GridLayout.h"

using namespace KIV;

namespace {

// The cell a coordinate falls in as the division has always given it.
int32_t CellByDivision(float v, int32_t origin, int32_t count, int32_t cellSize)
{
    // The offset from the origin in cell units. Both range checks run on the float before any
    // conversion, so a coordinate before the origin gives -1 and one at or past the far edge gives
    // count, however large it is.
    const float c = (v - static_cast<float>(origin)) / static_cast<float>(cellSize);
    if (c < 0.0f) return -1;
    if (c >= static_cast<float>(count)) return count;
    // Truncation equals flooring here because c is known to be at least zero.
    return static_cast<int32_t>(c);
}

// The largest float below v, so a case one step short of a border lands where the subtraction from
// the origin may round either way.
float Below(float v) { return std::nextafter(v, -std::numeric_limits<float>::infinity()); }

} // namespace

TEST(GridLayout, CellOfACoordinateMatchesTheDivisionAtEveryBoundary)
{
    // Power-of-two sizes take the reciprocal, the others the division; both
    // must put every coordinate in the cell the division puts it in.
    const int32_t sizes[] = {1, 6, 8, 12, 256, 1024};
    for (const int32_t size : sizes) {
        GridLayout layout;
        ASSERT_TRUE(layout.Setup({-3000.0f, -70.5f, 5000.0f, 900.0f}, size, int64_t(1) << 40)) << size;
        const float x0 = static_cast<float>(layout.mX0);
        const float cell = static_cast<float>(size);
        const float farEdge = x0 + cell * static_cast<float>(layout.mColumns);
        struct Case {
            float v;
            // -2: whatever the division gives, where the subtraction rounds
            int32_t column;
        };
        // Every case must agree with CellByDivision. The cases with a fixed column also pin that
        // column: for every size, x0 + cell - 0.25 must be column 0 and x0 + cell must be column
        // 1.
        const Case cases[] = {
            {x0, 0},
            {Below(x0), -1},
            {x0 - 0.5f, -1},
            {x0 + cell, 1},
            {x0 + cell - 0.25f, 0},
            {Below(x0 + cell), -2},
            {x0 + 3.0f * cell, 3},
            {x0 + 3.0f * cell - 0.25f, 2},
            {Below(x0 + 3.0f * cell), -2},
            {farEdge, layout.mColumns},
            {farEdge - 0.25f, layout.mColumns - 1},
            {Below(farEdge), -2},
            {0.0f, -2},
            {-0.0f, -2},
            {-1.0f, -2},
            {-2999.999f, -2},
            {std::numeric_limits<float>::denorm_min(), -2},
            {-std::numeric_limits<float>::denorm_min(), -2},
            {-GridLayout::kMaxCoordinate, -1},
            {GridLayout::kMaxCoordinate, layout.mColumns},
            {std::numeric_limits<float>::infinity(), layout.mColumns},
            {-std::numeric_limits<float>::infinity(), -1},
        };
        for (const Case& c : cases) {
            // -99 is outside every valid answer, so a call that reported success without writing
            // the column would fail the comparison.
            int32_t column = -99;
            ASSERT_TRUE(layout.CellCoordinate(c.v, layout.mX0, layout.mColumns, column));
            EXPECT_EQ(column, CellByDivision(c.v, layout.mX0, layout.mColumns, size)) << size << " at " << c.v;
            if (c.column != -2) {
                EXPECT_EQ(column, c.column) << size << " at " << c.v;
            }
        }
        int32_t untouched = 7;
        // NaN fails both range checks in either direction, so it has no cell and the call must
        // refuse it.
        EXPECT_FALSE(layout.CellCoordinate(std::numeric_limits<float>::quiet_NaN(), layout.mX0, layout.mColumns,
                                           untouched));

        // Coordinates of every magnitude and both signs, and quarter-unit
        // steps, where the product and the quotient would part if they could.
        Random random;
        // Even i steps through quarter units from x0 - 500 (i/2 - 2000 = -2000) up to x0 +
        // 1999.75. Odd i draws random coordinates spread about zero. Each value is checked on both
        // axes, against that axis's origin and count.
        for (int32_t i = 0; i < 20000; ++i) {
            const float v = i % 2 ? random.NextFloatScaled(16000.0f) - 8000.0f
                                  : x0 + 0.25f * static_cast<float>(i / 2 - 2000);
            int32_t column = -99, row = -99;
            ASSERT_TRUE(layout.CellCoordinate(v, layout.mX0, layout.mColumns, column));
            ASSERT_TRUE(layout.CellCoordinate(v, layout.mY0, layout.mRows, row));
            ASSERT_EQ(column, CellByDivision(v, layout.mX0, layout.mColumns, size)) << size << " at " << v;
            ASSERT_EQ(row, CellByDivision(v, layout.mY0, layout.mRows, size)) << size << " at " << v;
        }
    }
}

TEST(GridLayout, OnlyPowerOfTwoCellSizesTakeTheReciprocal)
{
    // Power-of-two sizes must store the exact reciprocal, e.g. 0.125 for 8. Every other size
    // stores 0 and divides instead.
    const struct {
        int32_t size;
        float inverse;
    } cases[] = {{1, 1.0f}, {8, 0.125f}, {256, 1.0f / 256.0f}, {6, 0.0f}, {12, 0.0f}, {1000, 0.0f}};
    for (const auto& c : cases) {
        GridLayout layout;
        ASSERT_TRUE(layout.Setup({0.0f, 0.0f, 100.0f, 100.0f}, c.size, int64_t(1) << 20));
        EXPECT_EQ(layout.mInverseCellSize, c.inverse) << c.size;
    }
}
