/*
 * Tests the window frame geometry. ComputeFrameHover takes a page rect, whether frame buttons
 * exist and a pointer position. It reports whether the pointer is on the title bar, its drag part,
 * one of its three buttons, and which resize zone it is in. ResizeStepForZone turns a pointer move
 * in a zone into width and height changes plus position shifts. A table of named cases pins each
 * boundary pixel.
 */
#include <gtest/gtest.h>

#include "editor/FrameZones.h"

using namespace KIV;

namespace {

// Page area (100, 100) 300 x 200: title bar y 85..99, x2 = 400, y2 = 300.
struct HoverCase {
    const char* mName;
    int32_t mX, mY;
    // Passed as ComputeFrameHover's buttons flag. When false no resize zone is reported, but the
    // title bar buttons still hover.
    bool mButtons;
    bool mTitle, mDrag, mMax, mOwn, mClose;
    ResizeZone mZone;
};

// From x2 = 400: close covers 385 to 399, maximise 369 to 384, own-window 353 to 368, and the drag
// part lies left of that. x = 400 is outside the title bar and in the top-right zone. Edges reach
// 20 pixels out on the left (80 counts, 79 does not), while 420 on the right and 320 below are
// already out. Corners span 15 pixels along each side, as at y 285 and x 385 and 115.
const HoverCase kHoverCases[] = {
    {"inside the page", 200, 200, true, false, false, false, false, false, ResizeZone::None},
    {"title bar drag part", 200, 90, true, true, true, false, false, false, ResizeZone::None},
    {"title bar left end", 100, 90, true, true, true, false, false, false, ResizeZone::None},
    {"just past title bar right end", 400, 90, true, false, false, false, false, false, ResizeZone::TopRight},
    {"close button at x2 - 15", 385, 90, true, true, false, false, false, true, ResizeZone::None},
    {"maximise button at x2 - 16", 384, 90, true, true, false, true, false, false, ResizeZone::None},
    {"maximise button at x2 - 31", 369, 90, true, true, false, true, false, false, ResizeZone::None},
    {"own-window button at x2 - 32", 368, 90, true, true, false, false, true, false, ResizeZone::None},
    {"own-window button at x2 - 47", 353, 90, true, true, false, false, true, false, ResizeZone::None},
    {"drag part at x2 - 48", 352, 90, true, true, true, false, false, false, ResizeZone::None},
    {"row at the title bar top is neither", 200, 84, true, false, false, false, false, false, ResizeZone::None},
    {"page top row is not title", 200, 100, true, false, false, false, false, false, ResizeZone::None},
    {"bottom-right beside", 402, 285, true, false, false, false, false, false, ResizeZone::BottomRight},
    {"bottom-right below", 385, 302, true, false, false, false, false, false, ResizeZone::BottomRight},
    {"bottom-left beside", 97, 285, true, false, false, false, false, false, ResizeZone::BottomLeft},
    {"bottom-left below", 115, 302, true, false, false, false, false, false, ResizeZone::BottomLeft},
    {"top-left beside", 97, 95, true, false, false, false, false, false, ResizeZone::TopLeft},
    {"top-left above", 115, 82, true, false, false, false, false, false, ResizeZone::TopLeft},
    {"top-right beside", 402, 95, true, false, false, false, false, false, ResizeZone::TopRight},
    {"top-right above", 385, 82, true, false, false, false, false, false, ResizeZone::TopRight},
    {"top edge", 200, 82, true, false, false, false, false, false, ResizeZone::TopEdge},
    {"bottom edge", 200, 302, true, false, false, false, false, false, ResizeZone::BottomEdge},
    {"left edge", 97, 200, true, false, false, false, false, false, ResizeZone::LeftEdge},
    {"right edge", 402, 200, true, false, false, false, false, false, ResizeZone::RightEdge},
    {"left edge at the reach", 80, 200, true, false, false, false, false, false, ResizeZone::LeftEdge},
    {"far left of the left edge", 79, 200, true, false, false, false, false, false, ResizeZone::None},
    {"far right of the right edge", 420, 200, true, false, false, false, false, false, ResizeZone::None},
    {"far above the top edge", 200, 63, true, false, false, false, false, false, ResizeZone::None},
    {"far below the bottom edge", 200, 320, true, false, false, false, false, false, ResizeZone::None},
    {"far beyond the bottom-right corner", 500, 400, true, false, false, false, false, false, ResizeZone::None},
    {"no zones without buttons", 402, 285, false, false, false, false, false, false, ResizeZone::None},
    {"title buttons hover without frame buttons", 390, 90, false, true, false, false, false, true, ResizeZone::None},
};

} // namespace

TEST(FrameZones, HoverTableForEveryPart)
{
    for (const HoverCase& c : kHoverCases) {
        SCOPED_TRACE(c.mName);
        // The rect from the note above: x 100, y 100, 300 wide, 200 high.
        const FrameHover h = ComputeFrameHover(100, 100, 300, 200, c.mButtons, c.mX, c.mY);
        EXPECT_EQ(h.mTitleBar, c.mTitle);
        EXPECT_EQ(h.mDragPart, c.mDrag);
        EXPECT_EQ(h.mMaximise, c.mMax);
        EXPECT_EQ(h.mOwnWindow, c.mOwn);
        EXPECT_EQ(h.mClose, c.mClose);
        EXPECT_EQ(h.mZone, c.mZone);
    }
}

TEST(FrameZones, EachZoneKeepsItsOppositeSideFixed)
{
    struct Case {
        ResizeZone mZone;
        ResizeStep mExpected;
    };
    // A zone on the left or top turns a move into a shift by that amount and a size change of the
    // opposite sign. For example, for LeftEdge a move of 7 gives width -7 and x shift +7, so the
    // right side stays fixed. Right and bottom zones only grow.
    const Case cases[] = {
        {ResizeZone::BottomRight, {7, 5, 0, 0}}, {ResizeZone::BottomLeft, {-7, 5, 7, 0}},
        {ResizeZone::TopRight, {7, -5, 0, 5}},   {ResizeZone::TopLeft, {-7, -5, 7, 5}},
        {ResizeZone::LeftEdge, {-7, 0, 7, 0}},   {ResizeZone::RightEdge, {7, 0, 0, 0}},
        {ResizeZone::TopEdge, {0, -5, 0, 5}},    {ResizeZone::BottomEdge, {0, 5, 0, 0}},
        {ResizeZone::None, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mZone));
        // A pointer move of 7 across and 5 down.
        const ResizeStep s = ResizeStepForZone(c.mZone, 7, 5);
        EXPECT_EQ(s.mWidthChange, c.mExpected.mWidthChange);
        EXPECT_EQ(s.mHeightChange, c.mExpected.mHeightChange);
        EXPECT_EQ(s.mXShift, c.mExpected.mXShift);
        EXPECT_EQ(s.mYShift, c.mExpected.mYShift);
    }
}
