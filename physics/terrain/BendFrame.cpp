/*
 * Shapes a four-sided frame of cubic Bezier curves and derives a grid of bent points from it.
 * Edits such as setting the sides, resizing the grid, translating, dragging handles, scaling,
 * rotating, assigning and lerping only set mChanged. GetGridPoint then rebuilds mCurves on demand
 * through RebuildCurves. The rebuild builds one curve per row or per column, blending the opposite
 * sides' ends and control vectors. BendFrameAnimation steps through a looping list of key frames
 * and lerps a target frame between the current pair with cosine easing.
 */
#include "physics/terrain/BendFrame.h"
#include <cmath>
#include <cstring>

namespace KIV {

VectorF CubicBezier::Evaluate(float t) const
{
    // These are the Bernstein weights. At t = 0.5 they are 1/8, 3/8, 3/8 and 1/8, so the inner
    // points pull the midpoint three times as hard as the ends do.
    const float s = 1.0f - t;
    const float b0 = s * s * s;
    const float b1 = 3.0f * s * s * t;
    const float b2 = 3.0f * s * t * t;
    const float b3 = t * t * t;
    const VectorF p1 = GetStartInner();
    const VectorF p2 = GetEndInner();
    return {mStart.mX * b0 + p1.mX * b1 + p2.mX * b2 + mEnd.mX * b3,
            mStart.mY * b0 + p1.mY * b1 + p2.mY * b2 + mEnd.mY * b3};
}

BendFrame::BendFrame() : mColumns(0), mRows(0), mCurves(1), mCurvesByRow(0), mChanged(1) {}

void BendFrame::SetFromRect(float x1, float y1, float x2, float y2)
{
    const VectorF corners[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    for (int32_t k = 0; k < 4; ++k) {
        CubicBezier& side = mSides[k];
        side.mStart = corners[k];
        // Side k ends where side k + 1 starts; & 3 wraps side 3 back to corner 0.
        side.mEnd = corners[(k + 1) & 3];
        // For a top side from (0, 0) to (30, 0), the start vector is (10, 0) and the end vector is
        // (−10, 0), which puts the inner points at x = 10 and x = 20.
        const VectorF third = (side.mEnd - side.mStart) / 3.0f;
        side.mStartVector = third;
        side.mEndVector = -third;
    }
    mChanged = 1;
}

bool BendFrame::SetGridSize(int32_t columns, int32_t rows)
{
    if (columns < 1 || rows < 1) return false;
    // An unchanged size keeps mChanged as it is, so cached curves are not rebuilt.
    if (columns == mColumns && rows == mRows) return true;
    mColumns = columns;
    mRows = rows;
    mChanged = 1;
    return true;
}

void BendFrame::Translate(const VectorF& offset)
{
    for (CubicBezier& side : mSides) {
        side.mStart += offset;
        side.mEnd += offset;
    }
    mChanged = 1;
}

void BendFrame::Assign(const BendFrame& from)
{
    // mCurves is not copied; setting mChanged makes this frame rebuild its own curves on next use.
    for (int32_t k = 0; k < 4; ++k) mSides[k] = from.mSides[k];
    mColumns = from.mColumns;
    mRows = from.mRows;
    mCurvesByRow = from.mCurvesByRow;
    mChanged = 1;
}

bool BendFrame::HasSameShape(const BendFrame& other) const
{
    // Because the sides are compared bit by bit, 0.0 and −0.0 count as different values.
    static_assert(sizeof(CubicBezier) == 8 * sizeof(float), "sides compared as their bits hold no padding");
    return mColumns == other.mColumns && mRows == other.mRows &&
           std::memcmp(mSides, other.mSides, sizeof mSides) == 0;
}

bool BendFrame::RebuildCurves()
{
    if (mColumns < 1 || mRows < 1) return false;
    // Curves follow the longer axis: 4 columns by 2 rows gives one curve per row, 3 curves in all
    // at t = 0, 0.5 and 1.
    mCurvesByRow = mRows <= mColumns ? 1 : 0;
    const int32_t lines = mCurvesByRow ? mRows : mColumns;
    // One more curve than grid cells, so that both boundary lines exist. A failed resize leaves
    // mChanged set, and the next call tries again.
    if (!mCurves.Resize(lines + 1)) return false;
    const CubicBezier& top = mSides[0];
    const CubicBezier& right = mSides[1];
    const CubicBezier& bottom = mSides[2];
    const CubicBezier& left = mSides[3];
    for (int32_t i = 0; i <= lines; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(lines);
        const float s = 1.0f - t;
        CubicBezier& curve = mCurves[i];
        if (mCurvesByRow) {
            // Left to right, from the top side down to the bottom side.
            curve.mStart = left.Evaluate(s);
            // The left side runs from corner 3 up to corner 0, so Evaluate(s) reaches the top left
            // corner at t = 0. The right side runs from corner 1 down to corner 2, so it takes t
            // directly.
            curve.mEnd = right.Evaluate(t);
            // At t = 0 the row uses the top side's vectors. At t = 1 it uses the bottom side's
            // vectors swapped, because the bottom side runs right to left.
            curve.mStartVector = VectorF::AngularLerp(top.mStartVector, bottom.mEndVector, t, true);
            curve.mEndVector = VectorF::AngularLerp(top.mEndVector, bottom.mStartVector, t, true);
        } else {
            // Top to bottom, from the left side across to the right side.
            curve.mStart = top.Evaluate(t);
            // The bottom side runs from corner 2 to corner 3, so s keeps this column's end below
            // its start.
            curve.mEnd = bottom.Evaluate(s);
            curve.mStartVector = VectorF::AngularLerp(left.mEndVector, right.mStartVector, t, true);
            curve.mEndVector = VectorF::AngularLerp(left.mStartVector, right.mEndVector, t, true);
        }
    }
    mChanged = 0;
    return true;
}

bool BendFrame::GetGridPoint(int32_t column, int32_t row, VectorF& point)
{
    // The upper bounds are inclusive: a 4 × 2 grid has 5 × 3 points.
    if (column < 0 || row < 0 || column > mColumns || row > mRows) return false;
    // The curves are rebuilt lazily, here and only when an edit has marked the frame changed.
    if (mChanged && !RebuildCurves()) return false;
    if (mCurvesByRow) {
        // For row curves, the column index is the parameter: column 2 of 4 evaluates the row's
        // curve at t = 0.5.
        point = mCurves[row].Evaluate(static_cast<float>(column) / static_cast<float>(mColumns));
    } else {
        point = mCurves[column].Evaluate(static_cast<float>(row) / static_cast<float>(mRows));
    }
    return true;
}

VectorF BendFrame::GetHandlePoint(int32_t handle) const
{
    if (handle >= 8) return mSides[handle - 8].mStart;
    // For example, handle 5 is side 2's end inner point.
    const CubicBezier& side = mSides[handle >> 1];
    return (handle & 1) ? side.GetEndInner() : side.GetStartInner();
}

int32_t BendFrame::FindNearestFrameHandle(const VectorF& point, float radius) const
{
    // Squared distances are compared with the squared radius, which avoids a square root.
    const float limit = radius * radius;
    // Ties keep the lower handle: a later one wins only when strictly nearer.
    auto nearestIn = [&](int32_t first, int32_t end) {
        int32_t best = -1;
        float bestDistance = 0.0f;
        for (int32_t h = first; h < end; ++h) {
            const float d = (GetHandlePoint(h) - point).GetLengthSquared();
            if (best < 0 || d < bestDistance) {
                best = h;
                bestDistance = d;
            }
        }
        // A best distance equal to the radius counts as a miss.
        return bestDistance < limit ? best : -1;
    };
    const int32_t control = nearestIn(0, 8);
    if (control >= 0) return control;
    return nearestIn(8, kHandleCount);
}

bool BendFrame::ApplyHandleDrag(int32_t handle, const VectorF& drag)
{
    if (handle < 0 || handle >= kHandleCount || drag.IsZero()) return false;
    if (handle < 8) {
        CubicBezier& side = mSides[handle >> 1];
        // A control drag changes only the relative vector, which moves the inner point by the same
        // amount.
        if (handle & 1) side.mEndVector += drag;
        else side.mStartVector += drag;
    } else {
        const int32_t corner = handle - 8;
        mSides[corner].mStart += drag;
        // Dragging corner 0 moves side 0's start and copies it onto side 3's end; the relative
        // control vectors come along with both.
        mSides[(corner + 3) & 3].mEnd = mSides[corner].mStart;
    }
    mChanged = 1;
    return true;
}

VectorF BendFrame::GetCentre() const
{
    VectorF sum;
    // Each corner is counted once, through the start of the side that leaves it.
    for (const CubicBezier& side : mSides) sum += side.mStart;
    return sum / 4.0f;
}

void BendFrame::ScaleAbout(const VectorF& scale, const VectorF& centre)
{
    for (CubicBezier& side : mSides) {
        // The scale is applied per axis, so (2, 1) stretches the frame horizontally about the
        // centre.
        side.mStart = centre + (side.mStart - centre) * scale;
        side.mEnd = centre + (side.mEnd - centre) * scale;
        side.mStartVector = side.mStartVector * scale;
        side.mEndVector = side.mEndVector * scale;
    }
    mChanged = 1;
}

void BendFrame::RotateAbout(float angle, const VectorF& centre)
{
    for (CubicBezier& side : mSides) {
        side.mStart = centre + (side.mStart - centre).GetRotatedClockwise(angle);
        side.mEnd = centre + (side.mEnd - centre).GetRotatedClockwise(angle);
        // The control vectors are relative, so they only turn and need no centre.
        side.mStartVector.Rotate(angle);
        side.mEndVector.Rotate(angle);
    }
    mChanged = 1;
}

void BendFrame::Lerp(const BendFrame& a, const BendFrame& b, float t)
{
    for (int32_t k = 0; k < 4; ++k) {
        const CubicBezier& sa = a.mSides[k];
        const CubicBezier& sb = b.mSides[k];
        CubicBezier& side = mSides[k];
        side.mStart = sa.mStart + (sb.mStart - sa.mStart) * t;
        side.mEnd = sa.mEnd + (sb.mEnd - sa.mEnd) * t;
        // Ends blend in a straight line; control vectors go through AngularLerp, whose final
        // argument is true in every call in this file.
        side.mStartVector = VectorF::AngularLerp(sa.mStartVector, sb.mStartVector, t, true);
        side.mEndVector = VectorF::AngularLerp(sa.mEndVector, sb.mEndVector, t, true);
    }
    mChanged = 1;
}

BendFrameAnimation::BendFrameAnimation()
{
    // The key-frame array grows one slot at a time.
    mKeyFrames.SetGrowBy(1);
    Reset();
}

void BendFrameAnimation::Reset()
{
    mKeyFrames.DeleteAll();
    mScratch = BendFrame();
    mStepCounter = 0;
    // The first blend lasts 60 steps; later blends draw their length from 150 to 250.
    mDuration = 60;
    mFromKey = 0;
    mToKey = 1;
    mDurationMin = 150;
    mDurationMax = 250;
    mRandom = Random();
}

void BendFrameAnimation::Advance()
{
    const int32_t count = mKeyFrames.Count();
    if (count == 0) return;
    // The counter stops at mDuration, so the last key pair stays reached until the switch.
    if (mStepCounter < mDuration) ++mStepCounter;
    if (mStepCounter < mDuration) return;
    // Both keys move on together and wrap: with 3 keys, from-key 2 becomes 0.
    mFromKey = (mFromKey + 1) % count;
    mToKey = (mToKey + 1) % count;
    // The counter starts at 1, not 0, so the new blend begins one step in.
    mStepCounter = 1;
    const float r = mRandom.NextFloat();
    // For example, r = 0.5 gives 150 + 100 × 0.5 = 200 steps.
    mDuration = mDurationMin + static_cast<int32_t>(static_cast<float>(mDurationMax - mDurationMin) * r);
}

float BendFrameAnimation::GetBlendFactor() const
{
    // Through the unsigned casts, a negative counter or duration becomes a very large value; a
    // negative counter then reads as finished, giving 1.
    const uint32_t done = static_cast<uint32_t>(mStepCounter);
    const uint32_t total = static_cast<uint32_t>(mDuration);
    if (total == 0) return 0.0f;
    if (done >= total) return 1.0f;
    const float x = static_cast<float>(done) / static_cast<float>(total);
    if (x == 0.0f) return 0.0f;
    // Cosine easing: x = 0.25 gives about 0.146 and x = 0.5 gives 0.5, so the blend starts and
    // ends slowly.
    return (1.0f - std::cos(kPi * x)) * 0.5f;
}

bool BendFrameAnimation::Apply(BendFrame& frame)
{
    const int32_t count = mKeyFrames.Count();
    if (count == 0) return false;
    // Keys may have been deleted by the editor since the pair was chosen.
    mFromKey = mFromKey < 0 ? 0 : (mFromKey >= count ? count - 1 : mFromKey);
    mToKey = mToKey < 0 ? 0 : (mToKey >= count ? count - 1 : mToKey);
    // With a single key, both indices clamp to 0 and the frame takes that key's shape.
    frame.Lerp(*mKeyFrames[mFromKey], *mKeyFrames[mToKey], GetBlendFactor());
    return true;
}

} // namespace KIV
