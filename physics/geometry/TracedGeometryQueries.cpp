/*
 * Holds queries and guarded edits on a triangulated body whose first mOutlineCount points form its
 * outline ring. A point move is applied first and then checked against every neighbouring inner
 * edge, outline edge and triangle, using stored rest lengths and areas; any failed check puts the
 * point back. Other methods carry positions between the rest, snapshot and current point sets by
 * barycentric weights, pick texture-space points from mScaledPoints, and look for nearly flat
 * triangles at the outline. The free functions test a point against an outline through its nearest
 * horizontal crossing and cast a long ray against an outline's edges.
 */
#include "base/MathUtil.h"
#include "base/PointList.h"
#include "physics/geometry/GeometryHelpers.h"
#include "physics/geometry/SegmentIntersection.h"
#include "physics/geometry/TracedGeometry.h"

namespace KIV {

namespace {

// A ray long enough to leave any body.
constexpr float kRayLength = 1000000.0f;

// Returned by the texture-space queries below whenever they have no triangle or scaled point to
// use.
const VectorF kNoTexturePoint(0.5f, 0.5f);

// Copies the corner indices in A, B, C order so callers can address corners as 0..2 and rotate
// them with modulo 3.
void GetCorners(const IndexTriangle& t, int32_t out[3])
{
    out[0] = t.mA;
    out[1] = t.mB;
    out[2] = t.mC;
}

} // namespace

// Sums, for each triangle, its unsigned area times (|a|² + |b|² + |c|² + a·b + a·c + b·c), which
// is six times that triangle's polar moment about the origin. Dividing by 6 and multiplying by
// mass / area (the density) gives the body's moment.
float TracedGeometry::ComputeMomentOfInertia(float area, float mass) const
{
    // The negated comparisons also reject NaN, not only zero and negative values.
    if (!(area > 0.0f) || !(mass > 0.0f)) return 0.0f;
    // Polar moment about the local origin, which is the centre of mass.
    float sum = 0.0f;
    for (const IndexTriangle& t : mTriangles) {
        const VectorF& a = mPoints[t.mA];
        const VectorF& b = mPoints[t.mB];
        const VectorF& c = mPoints[t.mC];
        // AbsF makes the area independent of the triangle's winding.
        const float triangleArea = AbsF(Cross(b - a, c - a)) * 0.5f;
        sum += triangleArea * (a.GetLengthSquared() + b.GetLengthSquared() + c.GetLengthSquared() + Dot(a, b) +
                               Dot(a, c) + Dot(b, c));
    }
    // For a unit right triangle (0,0), (1,0), (0,1) with mass 0.5 and area 0.5: sum = 0.5 * 2 = 1,
    // result = 0.5 / 3 * 1 ≈ 0.167.
    return mass / (6.0f * area) * sum;
}

// Moves the point first so that every check below reads the new position. An index out of range is
// refused and nothing changes. Any later failure restores the old position through undo.
bool TracedGeometry::TryMovePointWithin(int32_t point, const VectorF& offset, float maxAreaFactor)
{
    if (point < 0 || point >= mPoints.Count()) return false;
    const VectorF old = mPoints[point];
    mPoints[point] = old + offset;
    // Captures point and old by reference, and returns false so that each failing check can end
    // with return undo().
    const auto undo = [&]() {
        mPoints[point] = old;
        return false;
    };
    // The ratio is the new length over the rest length, taken from the stored inverse. A rest
    // length of 10 (inverse 0.1) and a new length of 12 give 1.2.
    const auto ratioOk = [](float length, float invRest) {
        const float ratio = length * invRest;
        return ratio >= kMinEdgeRatio && ratio <= kMaxEdgeRatio;
    };

    for (int32_t node = FirstPointEdgeNode(point); node >= 0; node = NextPointEdgeNode(node)) {
        const int32_t e = mPointEdgeEntries[node];
        const float length = (mPoints[mInnerEdges[e].mB] - mPoints[mInnerEdges[e].mA]).GetLength();
        // Edges beyond mInnerEdgeInvLengths have no rest length, so they skip the ratio test.
        if (e < mInnerEdgeInvLengths.Count() && !ratioOk(length, mInnerEdgeInvLengths[e])) return undo();
    }
    // Outline edge i runs from point i to point i + 1, wrapping at the end. The test only runs
    // when a rest length exists for every outline edge.
    if (point < mOutlineCount && mOutlineEdgeInvLengths.Count() >= mOutlineCount) {
        // With 5 outline points, point 0 has next 1 and prev 4. Its incoming edge is edge 4, so
        // mOutlineEdgeInvLengths[prev] holds that edge's rest length.
        const int32_t next = point + 1 < mOutlineCount ? point + 1 : 0;
        const int32_t prev = point > 0 ? point - 1 : mOutlineCount - 1;
        if (!ratioOk((mPoints[next] - mPoints[point]).GetLength(), mOutlineEdgeInvLengths[point]) ||
            !ratioOk((mPoints[point] - mPoints[prev]).GetLength(), mOutlineEdgeInvLengths[prev]))
            return undo();
    }
    for (int32_t node = FirstPointTriangleNode(point); node >= 0; node = NextPointTriangleNode(node)) {
        const int32_t t = mPointTriangleEntries[node];
        const IndexTriangle& tri = mTriangles[t];
        const VectorF& a = mPoints[tri.mA];
        const float cross = Cross(mPoints[tri.mB] - a, mPoints[tri.mC] - a);
        // A zero or negative cross product means the triangle is flat or turned over. That is
        // refused even where no rest area is stored.
        if (cross <= 0.0f) return undo();
        if (t < mTriangleAreas.Count()) {
            const float area = cross * 0.5f;
            const float rest = mTriangleAreas[t];
            // The area may fall to kMinAreaFactor times its rest value and grow to the caller's
            // maxAreaFactor times it. This upper factor is the only thing that differs between the
            // plastic and elastic variants.
            if (area < kMinAreaFactor * rest || area > maxAreaFactor * rest) return undo();
        }
    }
    return true;
}

// Points flagged in mCorePointFlags refuse plastic moves. Points beyond that table are treated as
// not core.
bool TracedGeometry::TryMovePoint(int32_t point, const VectorF& offset)
{
    if (point < 0 || point >= mPoints.Count()) return false;
    if (point < mCorePointFlags.Count() && mCorePointFlags[point]) return false;
    return TryMovePointWithin(point, offset, kPlasticMaxAreaFactor);
}

// Ignores core flags and allows growth up to the elastic area factor.
bool TracedGeometry::TryMovePointElastic(int32_t point, const VectorF& offset)
{
    return TryMovePointWithin(point, offset, kElasticMaxAreaFactor);
}

bool TracedGeometry::PushNearestPoint(const VectorF& position, const VectorF& offset)
{
    const int32_t point = FindNearestPointIndex(mPoints.Data(), mPoints.Count(), position);
    if (point < 0) return false;
    // A refused offset is retried smaller: (8, 0) may pass as (4, 0), (2, 0) or (1, 0).
    const float fractions[4] = {1.0f, 0.5f, 0.25f, 0.125f};
    for (float f : fractions) {
        const VectorF step = offset * f;
        // An accepted push moves the point by twice the step; the second
        // move is guarded too, so it can never turn a triangle over.
        if (TryMovePoint(point, step)) {
            TryMovePoint(point, step);
            // Returns true even when the second move is refused, in which case the point has moved
            // by a single step.
            return true;
        }
    }
    return false;
}

// Finds the first triangle that contains the point in the `from` set and expresses the point in
// that triangle's weights. The same weights are then applied to the triangle's current corners.
// The point comes back unchanged when the sets differ in size, no triangle contains it, or every
// containing triangle is flat.
VectorF TracedGeometry::MapPointBetweenShapes(const Array<VectorF>& from, const VectorF& point) const
{
    if (from.Count() != mPoints.Count()) return point;
    for (const IndexTriangle& t : mTriangles) {
        const VectorF& a = from[t.mA];
        const VectorF& b = from[t.mB];
        const VectorF& c = from[t.mC];
        if (!IsPointInTriangle(point, a, b, c)) continue;
        const float d = Cross(b - a, c - a);
        if (d == 0.0f) continue;
        // From p = a + wb(b − a) + wc(c − a), crossing with (c − a) isolates wb, and crossing with
        // (b − a) isolates wc. A point at the midpoint of a–b gives wb = 0.5 and wc = 0, so it
        // maps to the midpoint of the current a–b.
        const float wb = Cross(point - a, c - a) / d;
        const float wc = Cross(b - a, point - a) / d;
        const VectorF& a2 = mPoints[t.mA];
        return a2 + (mPoints[t.mB] - a2) * wb + (mPoints[t.mC] - a2) * wc;
    }
    return point;
}

VectorF TracedGeometry::MapRestPointToCurrent(const VectorF& point) const
{
    return MapPointBetweenShapes(mRestPoints, point);
}

VectorF TracedGeometry::MapSnapshotPointToCurrent(const VectorF& point) const
{
    return MapPointBetweenShapes(mSnapshotPoints, point);
}

// Works in texture space. r1 picks q along a–b, then r2 moves from c toward q: r2 = 0 gives c, and
// r2 = 1 gives a point on edge a–b.
VectorF TracedGeometry::RandomPointInTriangle(int32_t triangle, Random& generator) const
{
    const IndexTriangle& t = mTriangles[triangle];
    // The largest corner index lets a single bound check cover all three corners.
    const int32_t largest = t.mA > t.mB ? (t.mA > t.mC ? t.mA : t.mC) : (t.mB > t.mC ? t.mB : t.mC);
    // Texture points are made after the build; without them there is no place to give.
    if (largest >= mScaledPoints.Count()) return kNoTexturePoint;
    const VectorF& a = mScaledPoints[t.mA];
    const VectorF& b = mScaledPoints[t.mB];
    const VectorF& c = mScaledPoints[t.mC];
    const float r1 = generator.NextFloat();
    const float r2 = generator.NextFloat();
    const VectorF q = a + (b - a) * r1;
    return c + (q - c) * r2;
}

VectorF TracedGeometry::RandomPointInMesh(int32_t pointIndex, Random& generator) const
{
    if (mPoints.Count() < 1) return kNoTexturePoint;
    // Clamps the index into range: −3 becomes 0, and 50 becomes 19 on a 20-point body.
    const int32_t point = pointIndex < 0 ? 0 : (pointIndex >= mPoints.Count() ? mPoints.Count() - 1 : pointIndex);
    int32_t node = FirstPointTriangleNode(point);
    if (node < 0) return kNoTexturePoint;
    // Takes the point's first triangle, or on a true NextBool its second one when there is one.
    if (generator.NextBool() && NextPointTriangleNode(node) >= 0) node = NextPointTriangleNode(node);
    return RandomPointInTriangle(mPointTriangleEntries[node], generator);
}

VectorF TracedGeometry::RandomScaledPointNear(float x, float y, Random& generator) const
{
    const int32_t count = mPoints.Count();
    if (count < 1) return kNoTexturePoint;
    const VectorF p(x, y);
    int32_t best = 0;
    float bestDistance = (mPoints[0] - p).GetLengthSquared();
    // Scans down from the last point with a strict <. Among equally near points the highest index
    // is met first and kept, except that point 0 wins every tie.
    for (int32_t i = count - 1; i >= 1; --i) {
        const float d = (mPoints[i] - p).GetLengthSquared();
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    const int32_t node = FirstPointTriangleNode(best);
    if (node < 0) return kNoTexturePoint;
    return RandomPointInTriangle(mPointTriangleEntries[node], generator);
}

// Returns the texture-space centroid of triangle 0. It gives the zero vector when there are no
// triangles or the scaled points do not reach its corners.
VectorF TracedGeometry::GetInnerPoint() const
{
    if (mTriangles.Count() < 1) return VectorF();
    const IndexTriangle& t = mTriangles[0];
    const int32_t largest = t.mA > t.mB ? (t.mA > t.mC ? t.mA : t.mC) : (t.mB > t.mC ? t.mB : t.mC);
    if (largest >= mScaledPoints.Count()) return VectorF();
    return (mScaledPoints[t.mA] + mScaledPoints[t.mB] + mScaledPoints[t.mC]) * 0.33333334f;
}

// For each outline point i, examines the triangles around i whose other two corners lie next to i
// along the outline. That means a consecutive outline pair among (i−2, i−1), (i−1, i+1) and (i+1,
// i+2), or a single outline corner that is i's direct neighbour. A corner whose perpendicular foot
// on the opposite side is closer than √0.5 marks the triangle as a sliver, and its index is
// returned. Returns −1 when none is found, including when there is no outline.
int32_t TracedGeometry::FindSliverTriangle() const
{
    const int32_t n = mOutlineCount;
    // Wraps negative indices as well as large ones: with n = 5, wrap(−2) = 3 and wrap(6) = 1.
    const auto wrap = [n](int32_t i) { return ((i % n) + n) % n; };
    for (int32_t i = 0; i < n; ++i) {
        const int32_t before2 = wrap(i - 2), before = wrap(i - 1), after = wrap(i + 1), after2 = wrap(i + 2);
        for (int32_t node = FirstPointTriangleNode(i); node >= 0; node = NextPointTriangleNode(node)) {
            const int32_t t = mPointTriangleEntries[node];
            int32_t c[3];
            GetCorners(mTriangles[t], c);
            // Finds which slot holds i; x and y are then the other two corners in winding order.
            const int32_t slot = c[0] == i ? 0 : (c[1] == i ? 1 : 2);
            const int32_t x = c[(slot + 1) % 3], y = c[(slot + 2) % 3];
            const bool xOutline = x < n, yOutline = y < n;
            bool examine = false;
            if (xOutline && yOutline) {
                const auto pairIs = [&](int32_t p, int32_t q) { return (x == p && y == q) || (x == q && y == p); };
                examine = pairIs(before2, before) || pairIs(before, after) || pairIs(after, after2);
            } else if (xOutline != yOutline) {
                const int32_t o = xOutline ? x : y;
                examine = o == before || o == after;
            }
            if (!examine) continue;
            VectorF feet[3];
            bool formed = true;
            for (int32_t k = 0; k < 3 && formed; ++k)
                formed = FootOfPerpendicular(mPoints[c[k]], mPoints[c[(k + 1) % 3]], mPoints[c[(k + 2) % 3]], feet[k]);
            // Triangles for which some foot cannot be formed are passed over rather than reported.
            if (!formed) continue;
            for (int32_t k = 0; k < 3; ++k)
                if ((feet[k] - mPoints[c[k]]).GetLengthSquared() < 0.5f) return t;
        }
    }
    return -1;
}

// Scans every triangle in order and returns the first that contains the point, or −1. Triangles
// with a corner index past mPoints are skipped.
int32_t TracedGeometry::FindTriangleContaining(const VectorF& point) const
{
    const int32_t n = mPoints.Count();
    for (int32_t t = 0; t < mTriangles.Count(); ++t) {
        const IndexTriangle& tri = mTriangles[t];
        if (tri.mA >= n || tri.mB >= n || tri.mC >= n) continue;
        if (IsPointInTriangle(point, mPoints[tri.mA], mPoints[tri.mB], mPoints[tri.mC])) return t;
    }
    return -1;
}

// Maps a current position into texture space. Outside the outline it returns the scaled position
// of the nearest outline point. Inside, it transfers the point through whichever triangle around
// the nearest point contains it, and falls back to that point's scaled position when none does.
VectorF TracedGeometry::ClosestInsideTexturePoint(const VectorF& p) const
{
    // A scaled point is needed for every current point before any lookup below may index
    // mScaledPoints.
    if (mScaledPoints.Count() < mPoints.Count()) return kNoTexturePoint;
    if (!IsPointInPolygon(mPoints.Data(), mOutlineCount, p)) {
        const int32_t k = FindNearestPointIndex(mPoints.Data(), mOutlineCount, p);
        return k >= 0 ? mScaledPoints[k] : kNoTexturePoint;
    }
    const int32_t nearest = FindNearestPointIndex(mPoints.Data(), mPoints.Count(), p);
    if (nearest < 0) return kNoTexturePoint;
    for (int32_t node = FirstPointTriangleNode(nearest); node >= 0; node = NextPointTriangleNode(node)) {
        const IndexTriangle& t = mTriangles[mPointTriangleEntries[node]];
        if (!IsPointInTriangle(p, mPoints[t.mA], mPoints[t.mB], mPoints[t.mC])) continue;
        return TransferPointBetweenTriangles(p, mPoints[t.mA], mPoints[t.mB], mPoints[t.mC], mScaledPoints[t.mA],
                                             mScaledPoints[t.mB], mScaledPoints[t.mC]);
    }
    return mScaledPoints[nearest];
}

bool IsPointInPolygon(const VectorF* points, int32_t count, const VectorF& p)
{
    if (count < 3) return false;
    bool found = false;
    float bestDistance = 0.0f, bestX = 0.0f;
    bool bestRunsDown = false;
    float twiceArea = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        const VectorF& a = points[i];
        const VectorF& b = points[i + 1 < count ? i + 1 : 0];
        // Sums the shoelace terms, so twiceArea ends as twice the signed area and its sign tells
        // the outline's winding.
        twiceArea += Cross(a, b);
        float x;
        if (!CrossesHorizontalLine(a, b, p.mY, x)) continue;
        const float distance = AbsF(x - p.mX);
        // Keeps the crossing nearest to p horizontally. The strict < lets the earliest of equally
        // near edges win.
        if (!found || distance < bestDistance) {
            found = true;
            bestDistance = distance;
            bestX = x;
            bestRunsDown = a.mY < b.mY;
        }
    }
    if (!found) return false;
    // Outlines run clockwise on screen: their right side runs down, their left
    // side up. A mirrored outline runs the other way round.
    const bool inside = bestX - p.mX > 0.0f ? bestRunsDown : !bestRunsDown;
    // A negative signed area marks the mirrored winding, and the answer is flipped for it.
    return twiceArea < 0.0f ? !inside : inside;
}

// Finds the nearest crossing of the ray with the outline's edges, writing it to hit and returning
// true. Edges facing the wrong way are skipped: with fromBehind only edges where Cross(ray, b − a)
// > 0 are tested, otherwise only those where it is ≤ 0. When nothing is crossed, hit is left as it
// was.
bool RayHitOutline(const VectorF* points, int32_t count, const VectorF& origin, const VectorF& direction,
                   VectorF& hit, bool fromBehind)
{
    VectorF ray = direction;
    // Stretches the direction to kRayLength so that the segment test from origin to end stands in
    // for a ray test.
    ray.Normalize(kRayLength);
    const VectorF end = origin + ray;
    bool found = false;
    float bestT = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        const VectorF& a = points[i];
        const VectorF& b = points[i + 1 < count ? i + 1 : 0];
        const float facing = Cross(ray, b - a);
        if (fromBehind ? facing <= 0.0f : facing > 0.0f) continue;
        VectorF x;
        float t;
        // t runs along the ray segment, so the smallest t is the crossing nearest the origin.
        if (SegmentsIntersectAt(origin, end, a, b, x, t) && (!found || t < bestT)) {
            found = true;
            bestT = t;
            hit = x;
        }
    }
    return found;
}

} // namespace KIV
