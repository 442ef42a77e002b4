/*
 * Keeps a uniform grid of world cells with two stores, one for terrain outline edges and one for
 * toy outline edges. In each store an object owns a chain of nodes, one per edge, and each node is
 * linked into every cell its edge's range covers. Per-node side tables (mStaticSegments,
 * mToyEntries) are indexed by node and grown to the store's node capacity, so every chain
 * allocation is followed by a sync. Queries walk the cells a segment or rectangle covers; when
 * more than one cell is walked, a GridQueryContext stamp marks nodes already seen so each edge is
 * tested once per walk. SetupCells must succeed before anything is inserted. Rebuild relinks
 * terrain, reinserts toys and refills each toy's crossing contacts.
 */
#include "physics/grid/SpatialGrid.h"
#include <algorithm>
#include <cmath>
#include "physics/geometry/SegmentIntersection.h"
#include "physics/grid/ToyMovePlan.h"
#include "physics/toys/Toy.h"
#include "render/Shape.h"

namespace KIV {

namespace {

// The right-angle turn used for contact levers: point velocity = w * lever - v.
VectorF TurnedLever(const VectorF& point, const VectorF& centre)
{
    VectorF r = point - centre;
    // Rotates r by a quarter turn: r = (3, 1) gives (−1, 3).
    return {-r.mY, r.mX};
}

RectF SegmentBox(const VectorF& a, const VectorF& b)
{
    // The box's minimum corner comes first, whatever the direction of the segment.
    return {std::min(a.mX, b.mX), std::min(a.mY, b.mY), std::max(a.mX, b.mX), std::max(a.mY, b.mY)};
}

// Events of one edge in ascending order along it; stable, so crossings at the
// same position keep the order in which the cells were walked.
void SortEventsAlongEdge(ContactRecord* events, int32_t count)
{
    // An insertion sort: each record moves left past earlier records whose mEdgeT is strictly
    // larger.
    for (int32_t i = 1; i < count; ++i) {
        ContactRecord e = events[i];
        int32_t j = i - 1;
        while (j >= 0 && events[j].mEdgeT > e.mEdgeT) {
            events[j + 1] = events[j];
            --j;
        }
        events[j + 1] = e;
    }
}

} // namespace

// Starts a new visit mark for a walk. When the counter is unset (≤ 0) or has reached INT32_MAX,
// every stamp table is zeroed and counting restarts at 1. That keeps a stale mark from ever
// equalling the live stamp, and a zero entry always reads as unvisited.
int32_t GridQueryContext::Advance()
{
    if (mStamp <= 0 || mStamp == INT32_MAX) {
        for (std::vector<int32_t>& s : mStamps) std::fill(s.begin(), s.end(), 0);
        mStamp = 1;
    } else {
        ++mStamp;
    }
    return mStamp;
}

// Returns true when the node was already marked in this walk, and otherwise marks it. Store 0
// holds terrain nodes and store 1 toy nodes. The table grows to node * 2 + 64 zeroed entries, so
// node 100 in a 64-entry table grows it to 264.
bool GridQueryContext::CheckAndMark(int32_t store, int32_t node)
{
    std::vector<int32_t>& stamps = mStamps[store];
    if (node >= static_cast<int32_t>(stamps.size())) stamps.resize(static_cast<size_t>(node) * 2 + 64, 0);
    if (stamps[node] == mStamp) return true;
    stamps[node] = mStamp;
    return false;
}

int32_t GridQueryContext::GetNodeStamp(int32_t store, int32_t node) const
{
    const std::vector<int32_t>& stamps = mStamps[store];
    // Nodes past the table read as 0, the same as never marked.
    return node < static_cast<int32_t>(stamps.size()) ? stamps[node] : 0;
}

// Reserves one context up front, so context 0 exists before any query.
SpatialGrid::SpatialGrid() { ReserveQueryContexts(1); }

SpatialGrid::~SpatialGrid() = default;

// Only ever adds contexts. Each one is held by unique_ptr, so growing the vector does not move the
// contexts already handed out.
void SpatialGrid::ReserveQueryContexts(int32_t count)
{
    while (static_cast<int32_t>(mContexts.size()) < count) mContexts.push_back(std::make_unique<GridQueryContext>());
}

bool SpatialGrid::SetupCells(const RectF& world)
{
    GridLayout layout;
    // mLayout is replaced only after both stores and both side tables are ready.
    if (!layout.Setup(world, kCellSize, kMaxCells)) return false;
    // The tables start modest and double on demand; a world-sized start
    // would cost hundreds of megabytes on large maps.
    const int32_t capacity = std::min(layout.mCellCount, 65536);
    if (!mStatic.Init(layout.mCellCount, capacity) || !mToys.Init(layout.mCellCount, capacity)) return false;
    if (!mStaticSegments.Resize(mStatic.GetNodeCapacity()) || !mToyEntries.Resize(mToys.GetNodeCapacity()))
        return false;
    // Every record starts in its default state, so no slot reads as in use until it is written.
    for (StaticSegment& s : mStaticSegments) s = StaticSegment{};
    for (ToyEdgeEntry& e : mToyEntries) e = ToyEdgeEntry{};
    mLayout = layout;
    return true;
}

// ---- terrain edges ----

void SpatialGrid::LinkStaticNode(int32_t node)
{
    // Links the node into every cell of its edge's range. An edge whose range cannot be found
    // stays unlinked and is never seen by a query.
    const StaticSegment& s = mStaticSegments[node];
    CellRange r;
    if (!GetCellRange(s.mStart, s.mEnd, r)) return;
    for (int32_t row = r.mRow0; row <= r.mRow1; ++row)
        for (int32_t column = r.mColumn0; column <= r.mColumn1; ++column)
            mStatic.AddCellEntry(node, GetCellIndex(column, row));
}

void SpatialGrid::WriteStaticSegments(int32_t slot, const StaticOutline& outline)
{
    // The chain must hold exactly outline.mCount nodes. The walk counts edges by following the
    // chain and reads outline.mPoints[edge] for each.
    const int32_t n = outline.mCount;
    int32_t edge = 0;
    for (int32_t node = mStatic.GetObject(slot).mFirstNode; node >= 0; node = mStatic.GetNode(node).mNext, ++edge) {
        // A reversed outline runs its edges backwards: with n = 4, edge 0 goes from point 0 to
        // point 3, and edge 2 from point 2 to point 1.
        int32_t next = outline.mReversed ? (edge == 0 ? n - 1 : edge - 1) : (edge + 1 == n ? 0 : edge + 1);
        StaticSegment& s = mStaticSegments[node];
        s.mStart = outline.mPoints[edge];
        s.mEnd = outline.mPoints[next];
        s.mBox = SegmentBox(s.mStart, s.mEnd);
        s.mInUse = 1;
        s.mDisabled = 0;
        // The outline's pass flags are stored inverted, as collide flags.
        s.mCollidesWithToys = outline.mPassDynamics ? 0 : 1;
        s.mCollidesWithParticles = outline.mPassParticles ? 0 : 1;
        s.mDirection = s.mEnd - s.mStart;
        s.mDirection.NormalizeInPlace();
        // The normal is the direction turned clockwise in maths axes: direction (1, 0) gives
        // normal (0, −1).
        s.mNormal = {s.mDirection.mY, -s.mDirection.mX};
        s.mNormalAngle = std::atan2(s.mNormal.mY, s.mNormal.mX);
        s.mSlippery = outline.mSlippery;
        s.mOwner = outline.mOwner;
        s.mEdgeIndex = edge;
        s.mSlot = slot;
        LinkStaticNode(node);
    }
}

namespace {

// Keeps a per-node side table as long as the store's node table.
template <typename T>
bool SyncSideTable(Array<T>& table, int32_t capacity)
{
    // Only grows the table. Entries up to the old count are kept and new ones are reset, so a
    // count of 100 grown to a capacity of 256 resets entries 100..255.
    int32_t old = table.Count();
    if (old >= capacity) return true;
    if (!table.Resize(capacity)) return false;
    for (int32_t i = old; i < capacity; ++i) table[i] = T{};
    return true;
}

} // namespace

// Returns the new slot, or −1. The grid must be set up, and the outline needs points and at least
// 3 of them. If the chain or the side table cannot be made, the slot is released again.
int32_t SpatialGrid::InsertStaticEntry(const StaticOutline& outline)
{
    if (!IsSetUp() || !outline.mPoints || outline.mCount < 3) return -1;
    int32_t slot = mStatic.Alloc(0);
    if (slot < 0) return -1;
    if (mStatic.AllocateChain(slot, outline.mCount) < 0 ||
        !SyncSideTable(mStaticSegments, mStatic.GetNodeCapacity())) {
        mStatic.Release(slot);
        return -1;
    }
    WriteStaticSegments(slot, outline);
    return slot;
}

// With the same edge count the chain is kept and only its cell links are dropped before rewriting.
// A different count clears the old records and allocates a fresh chain. A failure there returns
// false with the slot still allocated.
bool SpatialGrid::UpdateStaticEntry(int32_t slot, const StaticOutline& outline)
{
    if (!mStatic.IsObjectInUse(slot) || !outline.mPoints || outline.mCount < 3) return false;
    if (mStatic.GetObject(slot).mNodeCount != outline.mCount) {
        for (int32_t node = mStatic.GetObject(slot).mFirstNode; node >= 0; node = mStatic.GetNode(node).mNext)
            mStaticSegments[node] = StaticSegment{};
        mStatic.ReleaseChain(slot);
        if (mStatic.AllocateChain(slot, outline.mCount) < 0 ||
            !SyncSideTable(mStaticSegments, mStatic.GetNodeCapacity()))
            return false;
    } else {
        mStatic.RemoveCellEntries(slot);
    }
    WriteStaticSegments(slot, outline);
    return true;
}

bool SpatialGrid::ReleaseStaticEntry(int32_t slot)
{
    if (!mStatic.IsObjectInUse(slot)) return false;
    // Records are reset before the release, so a stale node later reads as not in use and
    // SkipStatic passes it over.
    for (int32_t node = mStatic.GetObject(slot).mFirstNode; node >= 0; node = mStatic.GetNode(node).mNext)
        mStaticSegments[node] = StaticSegment{};
    return mStatic.Release(slot);
}

void SpatialGrid::ClearStatic()
{
    mStatic.Clear();
    for (StaticSegment& s : mStaticSegments) s = StaticSegment{};
}

// Wraps the arguments in an outline; every other outline field keeps its default.
int32_t SpatialGrid::InsertStaticPolygon(const VectorF* points, int32_t count, const void* owner, float slippery)
{
    StaticOutline outline;
    outline.mPoints = points;
    outline.mCount = count;
    outline.mOwner = owner;
    outline.mSlippery = slippery;
    return InsertStaticEntry(outline);
}

bool SpatialGrid::SetStaticEntryDisabled(int32_t slot, bool disabled)
{
    if (!mStatic.IsObjectInUse(slot)) return false;
    // Disabled segments are skipped by SkipStatic and SegmentTouchesStatic. QueryRect checks only
    // mInUse, so it still returns them.
    for (int32_t node = mStatic.GetObject(slot).mFirstNode; node >= 0; node = mStatic.GetNode(node).mNext)
        mStaticSegments[node].mDisabled = disabled ? 1 : 0;
    mStatic.TouchObjectCells(slot);
    return true;
}

// ---- toy outline edges ----

void SpatialGrid::LinkToyNode(int32_t node, const VectorF* points, int32_t count)
{
    // The node stands for the edge from outline point mPoint to the next point, wrapping at the
    // end. A point outside the outline leaves the node unlinked.
    int32_t i = mToyEntries[node].mPoint;
    if (i < 0 || i >= count) return;
    CellRange r;
    if (!GetCellRange(points[i], points[i + 1 == count ? 0 : i + 1], r)) return;
    // A single cell takes one direct link. The loop below would give the same result.
    if (r.IsSingleCell()) {
        mToys.AddCellEntry(node, GetCellIndex(r.mColumn0, r.mRow0));
        return;
    }
    for (int32_t row = r.mRow0; row <= r.mRow1; ++row)
        for (int32_t column = r.mColumn0; column <= r.mColumn1; ++column)
            mToys.AddCellEntry(node, GetCellIndex(column, row));
}

bool SpatialGrid::InsertToy(Toy& toy)
{
    const int32_t n = toy.mOutline.Count();
    // Refuses a toy whose recorded mGridSlot is already in use in the toy store.
    if (!IsSetUp() || n < 3 || mToys.IsObjectInUse(toy.mGridSlot)) return false;
    int32_t slot = mToys.Alloc(toy.mSlotIndex);
    if (slot < 0) return false;
    if (mToys.AllocateChain(slot, n) < 0 || !SyncSideTable(mToyEntries, mToys.GetNodeCapacity())) {
        mToys.Release(slot);
        return false;
    }
    int32_t point = 0;
    // Node k of the chain stands for the edge that starts at outline point k.
    for (int32_t node = mToys.GetObject(slot).mFirstNode; node >= 0; node = mToys.GetNode(node).mNext, ++point) {
        mToyEntries[node] = ToyEdgeEntry{point, &toy};
        LinkToyNode(node, toy.mOutline.Data(), n);
    }
    toy.mGridSlot = slot;
    toy.mGridEntryCount = n;
    return true;
}

// Beyond the slot being in use, the first node's entry must point back at this toy. That catches a
// stale mGridSlot now held by another toy.
bool SpatialGrid::HoldsToy(const Toy& toy) const
{
    const int32_t slot = toy.mGridSlot;
    return mToys.IsObjectInUse(slot) && mToyEntries[mToys.GetObject(slot).mFirstNode].mToy == &toy;
}

// Must only be called for a slot the toy holds. On failure the slot is released and the toy is
// detached from the grid. The new entries are not linked into cells; UpdateToy does that next.
bool SpatialGrid::ReshapeToyChain(Toy& toy)
{
    const int32_t slot = toy.mGridSlot;
    const int32_t n = toy.mOutline.Count();
    for (int32_t node = mToys.GetObject(slot).mFirstNode; node >= 0; node = mToys.GetNode(node).mNext)
        mToyEntries[node] = ToyEdgeEntry{};
    mToys.ReleaseChain(slot);
    if (mToys.AllocateChain(slot, n) < 0 || !SyncSideTable(mToyEntries, mToys.GetNodeCapacity())) {
        mToys.Release(slot);
        toy.mGridSlot = -1;
        toy.mGridEntryCount = 0;
        return false;
    }
    int32_t point = 0;
    for (int32_t node = mToys.GetObject(slot).mFirstNode; node >= 0; node = mToys.GetNode(node).mNext, ++point)
        mToyEntries[node] = ToyEdgeEntry{point, &toy};
    toy.mGridEntryCount = n;
    return true;
}

bool SpatialGrid::UpdateToy(Toy& toy)
{
    if (!HoldsToy(toy)) return false;
    const int32_t slot = toy.mGridSlot;
    const int32_t n = toy.mOutline.Count();
    if (n < 3) return false;
    // The outline changed its point count: the chain is made anew.
    if (mToys.GetObject(slot).mNodeCount != n && !ReshapeToyChain(toy)) return false;
    // Every node is unlinked from its cells and relinked from the current outline, whether or not
    // the chain was just made anew.
    for (int32_t node = mToys.GetObject(slot).mFirstNode; node >= 0; node = mToys.GetNode(node).mNext) {
        mToys.RemoveNodeCellEntries(node);
        LinkToyNode(node, toy.mOutline.Data(), n);
    }
    return true;
}

bool SpatialGrid::ReleaseToy(Toy& toy)
{
    // The toy's grid fields are cleared before the ownership check, so the toy ends detached even
    // when the slot turns out not to be its own.
    const int32_t slot = toy.mGridSlot;
    toy.mGridSlot = -1;
    toy.mGridEntryCount = 0;
    if (!mToys.IsObjectInUse(slot) || mToyEntries[mToys.GetObject(slot).mFirstNode].mToy != &toy) return false;
    for (int32_t node = mToys.GetObject(slot).mFirstNode; node >= 0; node = mToys.GetNode(node).mNext)
        mToyEntries[node] = ToyEdgeEntry{};
    return mToys.Release(slot);
}

bool SpatialGrid::Rebuild(Toy* const* toys, int32_t count)
{
    if (!IsSetUp()) return false;
    // Terrain edges keep their records; only their cell links are made anew.
    for (int32_t slot = mStatic.GetUsedTail(); slot >= 0; slot = mStatic.GetObject(slot).mPrev) {
        mStatic.RemoveCellEntries(slot);
        for (int32_t node = mStatic.GetObject(slot).mFirstNode; node >= 0; node = mStatic.GetNode(node).mNext)
            LinkStaticNode(node);
    }
    mToys.Clear();
    for (ToyEdgeEntry& e : mToyEntries) e = ToyEdgeEntry{};
    bool ok = true;
    // A failed insert clears ok but does not stop the loop. Writing the call first, before && ok,
    // keeps it from being skipped once ok is false.
    for (int32_t i = 0; i < count; ++i) {
        if (!toys[i]) continue;
        toys[i]->mGridSlot = -1;
        toys[i]->mGridEntryCount = 0;
        if (toys[i]->mOutline.Count() >= 3) ok = InsertToy(*toys[i]) && ok;
    }
    GridQueryContext& context = GetQueryContext(0);
    for (int32_t i = 0; i < count; ++i)
        if (toys[i]) ok = CollectToyCrossings(*toys[i], context) >= 0 && ok;
    return ok;
}

// ---- queries ----

bool SpatialGrid::SkipToy(const Toy* candidate, const Toy* querying, const Robot* excludedRobot) const
{
    // Skips null, the querying toy itself, and any candidate whose mPairFlags entry for the
    // querier's slot is 0. It also skips toys owned by the excluded robot. With no querier, only
    // the null and robot tests apply.
    if (!candidate || candidate == querying) return true;
    if (querying && querying->mSlotIndex >= 0 && querying->mSlotIndex < Toy::kMaxToys &&
        candidate->mPairFlags[querying->mSlotIndex] == 0)
        return true;
    return excludedRobot && candidate->mOwningRobot == excludedRobot;
}

bool SpatialGrid::SkipStatic(const StaticSegment& s, GridMover mover, const void* excludedOwner,
                             int32_t excludedSlot) const
{
    // Checks run from the unused or disabled state, to the excluded owner or slot, to the kind of
    // mover: toys skip edges without mCollidesWithToys, and particles skip edges without
    // mCollidesWithParticles.
    if (!s.mInUse || s.mDisabled) return true;
    if (excludedOwner && s.mOwner == excludedOwner) return true;
    if (excludedSlot >= 0 && s.mSlot == excludedSlot) return true;
    if (mover == GridMover::kToy && !s.mCollidesWithToys) return true;
    return mover == GridMover::kParticle && !s.mCollidesWithParticles;
}

namespace {

// The outline edge a toy entry stands for; false when the outline no longer has that point.
bool ToyEdge(const ToyEdgeEntry& e, VectorF& a, VectorF& b)
{
    // A null toy counts as having no points, so its entry always yields false.
    const int32_t n = e.mToy ? e.mToy->mOutline.Count() : 0;
    if (e.mPoint < 0 || e.mPoint >= n) return false;
    a = e.mToy->mOutline[e.mPoint];
    b = e.mToy->mOutline[e.mPoint + 1 == n ? 0 : e.mPoint + 1];
    return true;
}

} // namespace

bool SpatialGrid::BeginWalk(const VectorF& a, const VectorF& b, GridQueryContext& context, CellRange& range,
                            bool& stamped) const
{
    // When the segment maps to no cell range, nothing is walked and false is returned.
    if (!GetCellRange(a, b, range)) return false;
    context.NoteRead(range);
    // One cell lists every segment once: only a walk over several cells stamps.
    stamped = !range.IsSingleCell();
    if (stamped) context.Advance();
    return true;
}

// Visits each entry of the cell's terrain list. On a stamped walk, nodes already marked in store 0
// are skipped. Returns false as soon as visit does, which stops the walk.
template <typename Visit>
bool SpatialGrid::ForEachStatic(int32_t cell, bool stamped, GridQueryContext& context, Visit&& visit) const
{
    for (int32_t e = mStatic.GetCellHead(cell); e >= 0; e = mStatic.GetEntry(e).mNextInCell) {
        const int32_t node = mStatic.GetEntry(e).mNode;
        if (stamped && context.CheckAndMark(0, node)) continue;
        if (!visit(node, mStaticSegments[node])) return false;
    }
    return true;
}

// The same visit as ForEachStatic, for the toy-edge list and store 1.
template <typename Visit>
bool SpatialGrid::ForEachToyEdge(int32_t cell, bool stamped, GridQueryContext& context, Visit&& visit) const
{
    for (int32_t e = mToys.GetCellHead(cell); e >= 0; e = mToys.GetEntry(e).mNextInCell) {
        const int32_t node = mToys.GetEntry(e).mNode;
        if (stamped && context.CheckAndMark(1, node)) continue;
        if (!visit(node, mToyEntries[node])) return false;
    }
    return true;
}

// Walks the range row by row. Returns false when a visit stops it early.
template <typename Visit>
bool SpatialGrid::ForEachCell(const CellRange& r, Visit&& visit) const
{
    for (int32_t row = r.mRow0; row <= r.mRow1; ++row)
        for (int32_t column = r.mColumn0; column <= r.mColumn1; ++column)
            if (!visit(GetCellIndex(column, row))) return false;
    return true;
}

namespace {

void TakeHit(GridSegmentHit& hit, const VectorF& x, float t, int32_t segment, Toy* toy, int32_t point)
{
    // Records the nearest hit so far. Terrain hits carry a segment and a null toy; toy hits carry
    // segment −1 and the toy's point.
    hit.mT = t;
    hit.mPoint = x;
    hit.mStaticSegment = segment;
    hit.mToy = toy;
    hit.mToyPoint = point;
}

// A segment query's test of one terrain edge that its filters pass.
void TestStaticCandidate(const GridSegmentQuery& q, const VectorF& start, const VectorF& end, const VectorF& direction,
                         int32_t node, GridSegmentHit& hit)
{
    // Outlines wind clockwise on screen: an edge is hit from the side of its
    // normal (d.y, -d.x), where Cross(d, p - start) < 0.
    if (Cross(direction, q.mFrom - start) >= 0.0f) {
        // Not hit from behind; crossing it tells that the start lies inside.
        if (q.mReportInside && SegmentsIntersect(q.mFrom, q.mTo, start, end)) hit.mInside = true;
        return;
    }
    VectorF x;
    float t;
    // Only a crossing nearer than the current best replaces it.
    if (SegmentsIntersectAt(q.mFrom, q.mTo, start, end, x, t) && t < hit.mT) TakeHit(hit, x, t, node, nullptr, -1);
}

// A segment query's test of one toy edge a..b that its filters pass.
void TestToyEdgeCandidate(const GridSegmentQuery& q, const VectorF& a, const VectorF& b, Toy* toy, int32_t point,
                          GridSegmentHit& hit)
{
    // The same outer-side rule as for terrain edges, but a crossing from behind is simply ignored:
    // toy edges give no inside report.
    if (Cross(b - a, q.mFrom - a) >= 0.0f) return;
    VectorF x;
    float t;
    if (SegmentsIntersectAt(q.mFrom, q.mTo, a, b, x, t) && t < hit.mT) TakeHit(hit, x, t, -1, toy, point);
}

// Whether two queries' filters pass the same candidates.
bool SameFilters(const GridSegmentQuery& a, const GridSegmentQuery& b)
{
    // Compares only the fields that decide which candidates pass. The end points and mReportInside
    // are not compared.
    return a.mTestStatic == b.mTestStatic && a.mTestToys == b.mTestToys && a.mMover == b.mMover &&
           a.mExcludedToy == b.mExcludedToy && a.mExcludedRobot == b.mExcludedRobot &&
           a.mExcludedOwner == b.mExcludedOwner && a.mExcludedSlot == b.mExcludedSlot;
}

} // namespace

// Walks every cell of the segment's range and tests each terrain and toy edge its filters pass,
// keeping the smallest t. Each visitor returns true, so the whole range is always walked and the
// result does not depend on the order of cells. Returns whether a hit lies within the segment (t ≤
// 1).
bool SpatialGrid::QuerySegment(const GridSegmentQuery& q, GridQueryContext& context, GridSegmentHit& hit) const
{
    hit = GridSegmentHit{};
    CellRange r;
    bool stamped;
    if (!BeginWalk(q.mFrom, q.mTo, context, r, stamped)) return false;
    ForEachCell(r, [&](int32_t cell) {
        if (q.mTestStatic)
            ForEachStatic(cell, stamped, context, [&](int32_t node, const StaticSegment& s) {
                if (!SkipStatic(s, q.mMover, q.mExcludedOwner, q.mExcludedSlot))
                    TestStaticCandidate(q, s.mStart, s.mEnd, s.mDirection, node, hit);
                return true;
            });
        if (q.mTestToys)
            ForEachToyEdge(cell, stamped, context, [&](int32_t, const ToyEdgeEntry& entry) {
                VectorF a, b;
                if (!SkipToy(entry.mToy, q.mExcludedToy, q.mExcludedRobot) && ToyEdge(entry, a, b))
                    TestToyEdgeCandidate(q, a, b, entry.mToy, entry.mPoint, hit);
                return true;
            });
        return true;
    });
    return hit.mT <= 1.0f;
}

// Copies the filtered candidates of one cell into the context's gather, together with the cell's
// span measured from the layout origin. The range r must cover a single cell. The walk is
// unstamped because one cell lists each edge only once.
void SpatialGrid::GatherCell(const GridSegmentQuery& q, const CellRange& r, GridQueryContext& context) const
{
    const int32_t cell = GetCellIndex(r.mColumn0, r.mRow0);
    context.NoteRead(r);
    GridCellGather& g = context.Gather();
    // A point lies in column c when c <= offset / size < c + 1. With a
    // power-of-two size the quotient is the offset scaled exactly, so the
    // offset itself can be compared with c * size and (c + 1) * size, which
    // are whole and exact: the same answer as the cell range, without it.
    g.mLowX = g.mHighX = g.mLowY = g.mHighY = 0.0f;
    // With no inverse cell size the span stays [0, 0). WithinGatheredCell then always fails, and
    // the next query gathers again.
    if (mLayout.mInverseCellSize != 0.0f) {
        const float size = static_cast<float>(mLayout.mCellSize);
        g.mLowX = static_cast<float>(r.mColumn0) * size;
        g.mHighX = g.mLowX + size;
        g.mLowY = static_cast<float>(r.mRow0) * size;
        g.mHighY = g.mLowY + size;
    }
    g.mStatics.clear();
    g.mToyEdges.clear();
    if (q.mTestStatic)
        ForEachStatic(cell, false, context, [&](int32_t node, const StaticSegment& s) {
            if (!SkipStatic(s, q.mMover, q.mExcludedOwner, q.mExcludedSlot))
                g.mStatics.push_back({s.mStart, s.mEnd, s.mDirection, node});
            return true;
        });
    if (q.mTestToys)
        ForEachToyEdge(cell, false, context, [&](int32_t, const ToyEdgeEntry& entry) {
            VectorF a, b;
            if (!SkipToy(entry.mToy, q.mExcludedToy, q.mExcludedRobot) && ToyEdge(entry, a, b))
                g.mToyEdges.push_back({a, b, entry.mToy, entry.mPoint});
            return true;
        });
    g.mCell = cell;
}

namespace {

// Whether both ends of the segment lie within the copied cell's span.
bool WithinGatheredCell(const GridCellGather& g, const GridLayout& layout, const VectorF& a, const VectorF& b)
{
    // Both ends are measured from the layout origin and tested against the half-open span. With a
    // cell size of 64, column 2 accepts x offsets in [128, 192).
    const float x0 = static_cast<float>(layout.mX0), y0 = static_cast<float>(layout.mY0);
    const float ax = a.mX - x0, ay = a.mY - y0, bx = b.mX - x0, by = b.mY - y0;
    // Not-a-number fails every comparison and so is never within.
    return ax >= g.mLowX && ax < g.mHighX && bx >= g.mLowX && bx < g.mHighX && ay >= g.mLowY && ay < g.mHighY &&
           by >= g.mLowY && by < g.mHighY;
}

} // namespace

// Reuses one cell's copied candidates while consecutive queries keep the same filters and stay
// inside that cell. A change of filters drops the copy by setting mCell to −1.
bool SpatialGrid::QuerySegmentInRun(const GridSegmentQuery& q, GridQueryContext& context, GridSegmentHit& hit) const
{
    GridCellGather& g = context.Gather();
    if (!SameFilters(q, g.mFilters)) {
        g.mFilters = q;
        g.mCell = -1;
    }
    // The inside report tests edges the copies leave out: it takes the plain walk.
    if (q.mReportInside) return QuerySegment(q, context, hit);
    CellRange r;
    int32_t cell = g.mCell;
    if (cell < 0 || !WithinGatheredCell(g, mLayout, q.mFrom, q.mTo)) {
        // Walks over several cells stamp: those take the plain walk too.
        if (!GetCellRange(q.mFrom, q.mTo, r) || !r.IsSingleCell()) return QuerySegment(q, context, hit);
        cell = GetCellIndex(r.mColumn0, r.mRow0);
    }
    hit = GridSegmentHit{};
    // r is set only on the path that computed cell. On the cached path g.mCell already equals
    // cell, so GatherCell is not reached with r unset.
    if (g.mCell != cell) GatherCell(q, r, context);
    for (const GatheredStatic& s : g.mStatics) TestStaticCandidate(q, s.mStart, s.mEnd, s.mDirection, s.mNode, hit);
    for (const GatheredToyEdge& e : g.mToyEdges) TestToyEdgeCandidate(q, e.mA, e.mB, e.mToy, e.mPoint, hit);
    return hit.mT <= 1.0f;
}

// Finds the nearest crossing of the segment with this toy's edges alone, with no facing test. On a
// hit, point is overwritten with the crossing and true is returned.
bool SpatialGrid::SegmentHitsToy(VectorF& point, const VectorF& end, const Toy& toy, GridQueryContext& context) const
{
    CellRange r;
    bool stamped;
    if (!BeginWalk(point, end, context, r, stamped)) return false;
    // Starting at 2, best is beaten by any real crossing. Results past 1 are then rejected below.
    float best = 2.0f;
    VectorF bestPoint;
    ForEachCell(r, [&](int32_t cell) {
        return ForEachToyEdge(cell, stamped, context, [&](int32_t, const ToyEdgeEntry& entry) {
            VectorF a, b, x;
            float t;
            if (entry.mToy == &toy && ToyEdge(entry, a, b) && SegmentsIntersectAt(point, end, a, b, x, t) && t < best) {
                best = t;
                bestPoint = x;
            }
            return true;
        });
    });
    if (best > 1.0f) return false;
    point = bestPoint;
    return true;
}

// Returns true at the first in-use, enabled terrain edge the segment crosses. The visitor returns
// false to stop, so a walk that did not complete means a touch. No owner or mover filter applies
// here.
bool SpatialGrid::SegmentTouchesStatic(const VectorF& a, const VectorF& b, GridQueryContext& context) const
{
    CellRange r;
    bool stamped;
    if (!BeginWalk(a, b, context, r, stamped)) return false;
    const bool walkedAll = ForEachCell(r, [&](int32_t cell) {
        return ForEachStatic(cell, stamped, context, [&](int32_t, const StaticSegment& s) {
            return !(s.mInUse && !s.mDisabled && SegmentsIntersect(a, b, s.mStart, s.mEnd));
        });
    });
    return !walkedAll;
}

// For each edge of the polygon, or of the toy's outline when points is null, appends a
// ContactRecord for every crossing with terrain and other toys' edges. The records are sorted
// along that edge by mEdgeT. Returns the number appended, 0 for fewer than 2 points, or −1 when
// the list cannot grow; records already appended stay in place.
int32_t SpatialGrid::CollectCrossingEvents(const Toy& toy, const VectorF* points, int32_t count,
                                           Array<ContactRecord>& events, const CrossingFilter& filter,
                                           GridQueryContext& context) const
{
    if (!points) {
        points = toy.mOutline.Data();
        count = toy.mOutline.Count();
    }
    if (!points || count < 2) return 0;
    const int32_t start = events.Count();
    for (int32_t i = 0; i < count; ++i) {
        const VectorF a = points[i];
        const VectorF b = points[i + 1 == count ? 0 : i + 1];
        CellRange r;
        bool stamped;
        if (!BeginWalk(a, b, context, r, stamped)) continue;
        const int32_t first = events.Count();
        ContactRecord c;
        c.mEdgeIndex = i;
        c.mEdgeVector = b - a;
        const bool complete = ForEachCell(r, [&](int32_t cell) {
            if (filter.mTestStatic &&
                !ForEachStatic(cell, stamped, context, [&](int32_t node, const StaticSegment& s) {
                    if (SkipStatic(s, GridMover::kToy, filter.mExcludedOwner)) return true;
                    if (!SegmentsIntersectAt(a, b, s.mStart, s.mEnd, c.mPoint, c.mEdgeT)) return true;
                    c.mStaticSegment = node;
                    c.mStaticOwner = s.mOwner;
                    c.mPartnerToy = nullptr;
                    c.mPartnerPoint = -1;
                    // mEntering is 1 when the toy edge starts on the terrain edge's outer side,
                    // the side its normal points to.
                    c.mEntering = Cross(s.mDirection, a - s.mStart) < 0.0f ? 1 : 0;
                    c.mNormal = s.mNormal;
                    // Restitution is stored as −(1 + e), so a toy value of 0.3 gives −1.3.
                    c.mRestitution = -(1.0f + toy.mRestitutionWithTerrain);
                    c.mMorph = toy.mSlippery;
                    // Left at 0 for terrain. Toy pairs store the sum of both toys' inverse masses.
                    c.mInverseMassSum = 0.0f;
                    c.mLever = TurnedLever(c.mPoint, toy.mPosition);
                    c.mPartnerLever = VectorF{};
                    return events.PushBack(c);
                }))
                return false;
            if (filter.mTestToys &&
                !ForEachToyEdge(cell, stamped, context, [&](int32_t, const ToyEdgeEntry& entry) {
                    VectorF pa, pb;
                    if (SkipToy(entry.mToy, &toy, filter.mExcludedRobot) || !ToyEdge(entry, pa, pb)) return true;
                    if (!SegmentsIntersectAt(a, b, pa, pb, c.mPoint, c.mEdgeT)) return true;
                    const Toy& other = *entry.mToy;
                    VectorF d = pb - pa;
                    c.mEntering = Cross(d, a - pa) < 0.0f ? 1 : 0;
                    // Normalised only after the entering test. The sign of the cross product does
                    // not depend on the length.
                    d.NormalizeInPlace();
                    c.mStaticSegment = -1;
                    c.mStaticOwner = nullptr;
                    c.mPartnerToy = entry.mToy;
                    c.mPartnerPoint = entry.mPoint;
                    c.mNormal = {d.mY, -d.mX};
                    c.mMorph = std::max(toy.mSlippery, other.mSlippery);
                    // The slipperier morph and the lower restitution win: restitutions of 0.2 and
                    // 0.5 give −1.2.
                    c.mRestitution = -(1.0f + std::min(toy.mRestitution, other.mRestitution));
                    c.mInverseMassSum = toy.mInverseMass + other.mInverseMass;
                    c.mLever = TurnedLever(c.mPoint, toy.mPosition);
                    c.mPartnerLever = TurnedLever(c.mPoint, other.mPosition);
                    return events.PushBack(c);
                }))
                return false;
            return true;
        });
        if (!complete) return -1;  // the event list could not grow
        // Only the records of the current edge, from first onward, are sorted.
        SortEventsAlongEdge(events.Data() + first, events.Count() - first);
    }
    return events.Count() - start;
}

int32_t SpatialGrid::CollectToyCrossings(Toy& toy, GridQueryContext& context) const
{
    // The toy's contact list is cleared and refilled from its own outline. Other toys are tested
    // only when mDontBounceOffToys is 0.
    toy.mLineContacts.Clear();
    CrossingFilter filter;
    filter.mTestToys = toy.mDontBounceOffToys == 0;
    filter.mExcludedRobot = toy.mDontBounceOffRobotLinked ? toy.mOwningRobot : nullptr;
    return CollectCrossingEvents(toy, nullptr, 0, toy.mLineContacts, filter, context);
}

// Appends to whichever output arrays are non-null, without clearing them first. The walk is always
// stamped, so an edge listed in several cells is returned once. Candidates are chosen by box
// overlap alone: disabled terrain, any owner and any toy are included.
void SpatialGrid::QueryRect(const RectF& rect, GridQueryContext& context, Array<int32_t>* staticSegments,
                            Array<ToyEdgeEntry>* toyEdges) const
{
    const RectF box = rect.GetNormalized();
    CellRange r;
    if (!GetCellRange({box.x1, box.y1}, {box.x2, box.y2}, r)) return;
    context.NoteRead(r);
    context.Advance();
    ForEachCell(r, [&](int32_t cell) {
        if (staticSegments)
            ForEachStatic(cell, true, context, [&](int32_t node, const StaticSegment& s) {
                if (s.mInUse && s.mBox.Overlaps(box)) staticSegments->PushBack(node);
                return true;
            });
        if (toyEdges)
            ForEachToyEdge(cell, true, context, [&](int32_t, const ToyEdgeEntry& entry) {
                VectorF a, b;
                if (ToyEdge(entry, a, b) && SegmentBox(a, b).Overlaps(box)) toyEdges->PushBack(entry);
                return true;
            });
        return true;
    });
}

// Gives one pointer per partner: the terrain owner for terrain contacts, and the partner toy
// otherwise.
const void* SpatialGrid::GetPartnerIdentity(const ContactRecord& contact)
{
    if (contact.mStaticSegment >= 0) return contact.mStaticOwner;
    return contact.mPartnerToy;
}

// Clears lines, then draws the grid over the cells the rectangle covers. Columns 2..4 give 4
// vertical lines at the boundaries of columns 2 to 5, and rows are handled the same way.
void SpatialGrid::BuildDebugLines(const RectF& rect, Array<GridDebugLine>& lines) const
{
    lines.Clear();
    const RectF box = rect.GetNormalized();
    CellRange r;
    if (!GetCellRange({box.x1, box.y1}, {box.x2, box.y2}, r)) return;
    const int32_t x0 = mLayout.mX0, y0 = mLayout.mY0;
    const float left = static_cast<float>(x0 + r.mColumn0 * kCellSize);
    const float right = static_cast<float>(x0 + (r.mColumn1 + 1) * kCellSize);
    const float top = static_cast<float>(y0 + r.mRow0 * kCellSize);
    const float bottom = static_cast<float>(y0 + (r.mRow1 + 1) * kCellSize);
    for (int32_t column = r.mColumn0; column <= r.mColumn1 + 1; ++column) {
        const float x = static_cast<float>(x0 + column * kCellSize);
        lines.PushBack({{x, top}, {x, bottom}, ColorRGBA(100, 100, 255, 255)});
    }
    for (int32_t row = r.mRow0; row <= r.mRow1 + 1; ++row) {
        const float y = static_cast<float>(y0 + row * kCellSize);
        lines.PushBack({{left, y}, {right, y}, ColorRGBA(55, 155, 55, 255)});
    }
}

// Draws one quad per terrain cell that has at least one entry, batched into shapes of at most
// kCellsPerShape quads. Existing shapes are reused in order, new ones are appended as needed, and
// leftovers are deleted. Returns false at once if a shape cannot be appended, leaving the current
// shape unfinished.
bool SpatialGrid::BuildCellShapes(PtrArray<Shape>& shapes) const
{
    const uint32_t colour = kTerrainCellColour.Pack();
    const VectorF noTexture[4] = {};
    // The culling groups are as large as the grid line's spacing shows at a glance.
    constexpr float kGroupSize = 32.0f * kCellSize;
    int32_t used = 0;
    Shape* shape = nullptr;
    const auto finish = [&]() {
        if (!shape) return true;
        shape->RecomputeBounds();
        shape->MarkChanged();
        return shape->BuildDrawGroups(shape->mTriangles, kGroupSize);
    };
    bool ok = true;
    const int32_t cells = mLayout.IsSetUp() ? mStatic.GetCellCount() : 0;
    for (int32_t cell = 0; cell < cells && ok; ++cell) {
        if (mStatic.GetCellHead(cell) < 0) continue;
        // A new shape is begun when there is none yet or when four more points would pass 4 *
        // kCellsPerShape.
        if (!shape || shape->mPoints.Count() + 4 > 4 * kCellsPerShape) {
            ok = finish();
            if (used == shapes.Count() && !shapes.AppendNew()) return false;
            shape = shapes[used++];
            shape->ResetToTexture(nullptr);
        }
        // Splitting the index this way needs a power-of-two column count: with 64 columns (shift
        // 6), cell 130 is column 2, row 2.
        const int32_t column = cell & (mLayout.mColumns - 1);
        const int32_t row = cell >> mLayout.mColumnShift;
        const float x = static_cast<float>(mLayout.mX0 + column * kCellSize);
        const float y = static_cast<float>(mLayout.mY0 + row * kCellSize);
        ok = shape->AppendQuad(RectF(x, y, x + kCellSize, y + kCellSize), colour, noTexture);
    }
    ok = ok && finish();
    while (shapes.Count() > used) shapes.DeleteAt(shapes.Count() - 1);
    return ok;
}

} // namespace KIV
