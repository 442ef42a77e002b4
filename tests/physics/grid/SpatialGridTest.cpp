/*
 * Tests SpatialGrid, which files terrain edges and toy outline edges in two SlotList stores keyed
 * by the cells of a uniform grid, against brute-force answers computed over every edge. The
 * fixture sets up cells over kWorld, swaps in its own Statistics so that call and allocation
 * counters can be read, and queries through context 0. The setup tests cover cell counts and the
 * conversion of points and rectangles to cells. The query tests cover segment, rectangle, touch,
 * single-toy and crossing-event queries, and maintenance tests cover insert, update, release and
 * the cell display shapes. The last tests cover the stamp counter's wrap, parallel contexts, query
 * runs that copy a cell out between queries, and read records that tell whether the cells a set of
 * queries read have changed since.
 */
#include <gtest/gtest.h>
#include <climits>
#include <functional>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <vector>
#include "base/Random.h"
#include "base/Statistics.h"
#include "base/WorkTeam.h"
#include "physics/geometry/SegmentIntersection.h"
#include "physics/grid/SpatialGrid.h"
#include "physics/toys/Toy.h"
#include "render/Shape.h"

using namespace KIV;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
const RectF kWorld(0.0f, 0.0f, 2000.0f, 1500.0f);

VectorF RandomPoint(Random& r, float margin = 0.0f)
{
    // margin widens the box beyond the world, so queries can start or end off it.
    return {r.NextFloatInRange(kWorld.x1 - margin, kWorld.x2 + margin),
            r.NextFloatInRange(kWorld.y1 - margin, kWorld.y2 + margin)};
}

VectorF RandomOffset(Random& r, float length)
{
    return {r.NextFloatInRange(-length, length), r.NextFloatInRange(-length, length)};
}

// A toy that has only an outline: all the grid reads.
std::unique_ptr<Toy> MakeOutlineToy(const std::vector<VectorF>& points, int32_t slot)
{
    auto toy = std::make_unique<Toy>();
    for (const VectorF& p : points) toy->mOutline.PushBack(p);
    toy->mSlotIndex = slot;
    VectorF c;
    for (const VectorF& p : points) c += p;
    // The position is the mean of the points. mSlotIndex is the slot passed in, which the
    // pair-flag exclusions index by.
    toy->mPosition = c / static_cast<float>(points.size());
    return toy;
}

std::vector<VectorF> RandomTriangle(Random& r, float size)
{
    const VectorF a = RandomPoint(r);
    // Two offsets from one random point, with no winding enforced, so triangles of either winding
    // occur and edges are met from both sides.
    return {a, a + RandomOffset(r, size), a + RandomOffset(r, size)};
}

// Every live terrain record, read through the grid's own tables so the
// brute-force answers use the very same numbers.
std::vector<int32_t> AllStaticNodes(const SpatialGrid& grid)
{
    std::vector<int32_t> nodes;
    const SlotList& store = grid.GetStaticStore();
    // Each node of a terrain object is one edge, so its index is what GetStaticSegment takes.
    for (int32_t o = store.GetUsedTail(); o >= 0; o = store.GetObject(o).mPrev)
        for (int32_t n = store.GetObject(o).mFirstNode; n >= 0; n = store.GetNode(n).mNext) nodes.push_back(n);
    return nodes;
}

struct Edge {
    Toy* mToy;
    int32_t mPoint;
    VectorF mA, mB;
};

std::vector<Edge> AllToyEdges(const std::vector<std::unique_ptr<Toy>>& toys)
{
    std::vector<Edge> edges;
    for (const auto& t : toys) {
        const int32_t n = t->mOutline.Count();
        // Edge i runs from point i to the next, the last closing back to point 0, matching the
        // numbering the grid reports in mPoint.
        for (int32_t i = 0; i < n; ++i) edges.push_back({t.get(), i, t->mOutline[i], t->mOutline[(i + 1) % n]});
    }
    return edges;
}

RectF Box(const VectorF& a, const VectorF& b)
{
    return {std::min(a.mX, b.mX), std::min(a.mY, b.mY), std::max(a.mX, b.mX), std::max(a.mY, b.mY)};
}

// The cells an edge must occupy: the clamped rectangle of its end cells.
std::set<int32_t> ExpectedCells(const SpatialGrid& grid, const VectorF& a, const VectorF& b)
{
    std::set<int32_t> cells;
    CellRange r;
    // A segment wholly beside the grid, or with a NaN end, has no range and so no cells.
    if (!grid.GetCellRange(a, b, r)) return cells;
    for (int32_t row = r.mRow0; row <= r.mRow1; ++row)
        for (int32_t column = r.mColumn0; column <= r.mColumn1; ++column) cells.insert(grid.GetCellIndex(column, row));
    return cells;
}

// For every toy node: the cells that list it.
std::map<int32_t, std::set<int32_t>> ToyNodeCells(const SpatialGrid& grid)
{
    std::map<int32_t, std::set<int32_t>> cells;
    const SlotList& store = grid.GetToyStore();
    for (int32_t cell = 0; cell < grid.GetCellCount(); ++cell)
        for (int32_t e = store.GetCellHead(cell); e >= 0; e = store.GetEntry(e).mNextInCell)
            EXPECT_TRUE(cells[store.GetEntry(e).mNode].insert(cell).second) << "node listed twice in a cell";
    return cells;
}

// Every toy in the grid has exactly one entry per outline point, filed in
// exactly the cells of its current edge; nothing else is filed.
void ExpectToysConsistent(const SpatialGrid& grid, const std::vector<Toy*>& inGrid)
{
    std::map<int32_t, std::set<int32_t>> cells = ToyNodeCells(grid);
    const SlotList& store = grid.GetToyStore();
    std::set<int32_t> seenNodes;
    int32_t nodes = 0;
    for (Toy* toy : inGrid) {
        // mGridSlot must name a live object in the toy store for every toy said to be in the grid.
        ASSERT_TRUE(store.IsObjectInUse(toy->mGridSlot));
        const int32_t n = toy->mOutline.Count();
        EXPECT_EQ(toy->mGridEntryCount, n);
        std::set<int32_t> points;
        for (int32_t node = store.GetObject(toy->mGridSlot).mFirstNode; node >= 0; node = store.GetNode(node).mNext) {
            const ToyEdgeEntry& e = grid.GetToyEntry(node);
            ASSERT_EQ(e.mToy, toy);
            points.insert(e.mPoint);
            seenNodes.insert(node);
            ++nodes;
            // Each node's cells must be exactly those of the edge it now stands for, so a move
            // that left an old cell listed, or missed a new one, fails here.
            EXPECT_EQ(cells[node], ExpectedCells(grid, toy->mOutline[e.mPoint], toy->mOutline[(e.mPoint + 1) % n]));
        }
        // Together with the entry count, this requires one node per outline point with no point
        // repeated.
        EXPECT_EQ(static_cast<int32_t>(points.size()), n);
    }
    // With every in-grid toy's nodes counted, no other node may be in use, so released toys leave
    // nothing behind.
    EXPECT_EQ(nodes, store.GetUsedNodeCount());
    EXPECT_EQ(static_cast<int32_t>(inGrid.size()), store.GetUsedObjectCount());
    for (const auto& [node, c] : cells) {
        if (!c.empty()) {
            EXPECT_TRUE(seenNodes.count(node)) << "a cell still lists a released node";
        }
    }
}

class SpatialGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // gStatistics is global. Saving and restoring it keeps this fixture's counters from
        // leaking into other tests.
        mSavedStatistics = gStatistics;
        gStatistics = &mStatistics;
        ASSERT_TRUE(mGrid.SetupCells(kWorld));
    }
    void TearDown() override { gStatistics = mSavedStatistics; }

    void AddRandomTerrain(Random& r, int32_t triangles)
    {
        for (int32_t i = 0; i < triangles; ++i) {
            // Every tenth triangle is ten times larger, so some edges span many cells.
            const std::vector<VectorF> t = RandomTriangle(r, i % 10 == 0 ? 400.0f : 40.0f);
            // Three points, so each triangle adds three terrain edges.
            ASSERT_GE(mGrid.InsertStaticPolygon(t.data(), 3), 0);
        }
    }

    void AddRandomToys(Random& r, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i) {
            std::vector<VectorF> outline = RandomTriangle(r, 30.0f);
            // A fourth point near the third makes each toy a four-edge outline.
            outline.push_back(outline[2] + RandomOffset(r, 20.0f));
            mToys.push_back(MakeOutlineToy(outline, i));
            ASSERT_TRUE(mGrid.InsertToy(*mToys.back()));
        }
    }

    // Context 0 is the one the serial tests share; the parallel test reserves more.
    GridQueryContext& Context() { return mGrid.GetQueryContext(0); }

    Statistics mStatistics;
    Statistics* mSavedStatistics = nullptr;
    SpatialGrid mGrid;
    std::vector<std::unique_ptr<Toy>> mToys;
};

} // namespace

TEST(SpatialGridSetup, RejectsWorldsItCannotCoverAndKeepsTheOldGrid)
{
    SpatialGrid grid;
    ASSERT_TRUE(grid.SetupCells({0, 0, 100, 50}));
    const RectI bounds = grid.GetBounds();
    // NaN and infinite corners, an inverted x range and worlds too large to cover; after each
    // refusal the first grid's bounds must remain.
    const RectF bad[] = {{kNaN, 0, 10, 10}, {0, 0, kInf, 10}, {0, -kInf, 10, 10},
                         {10, 0, 0, 10},    {0, 0, 3e9f, 10}, {-2e6f, 0, 10, 10}};
    for (const RectF& r : bad) {
        EXPECT_FALSE(grid.SetupCells(r));
        EXPECT_EQ(grid.GetBounds(), bounds);
    }
}

TEST(SpatialGridSetup, CountsArePowersOfTwoAndTheMarginIsSplit)
{
    SpatialGrid grid;
    ASSERT_TRUE(grid.SetupCells({0, 0, 100, 50}));
    // 102 x 52 units -> 13 x 7 cells -> 16 x 8; 26 and 12 units of margin.
    EXPECT_EQ(grid.GetColumnCount(), 16);
    EXPECT_EQ(grid.GetRowCount(), 8);
    // 16 cells of 8 units make 128 units, from -14 to 114; 8 rows make 64, from -7 to 57.
    EXPECT_EQ(grid.GetBounds(), RectI(-14, -7, 114, 57));
}

TEST(SpatialGridSetup, CellOfAPointIsFlooredAndRangeCheckedBeforeConversion)
{
    SpatialGrid grid;
    ASSERT_TRUE(grid.SetupCells({0, 0, 100, 50}));  // x0 = -14, y0 = -7, 16 x 8 cells
    struct Case {
        VectorF mPoint;
        int32_t mCell;
    } const cases[] = {
        {{-14.0f, -7.0f}, 0},
        {{-6.0f, -7.0f}, 1},
        {{-6.5f, 1.0f}, 16},          // column 0 (floored), row 1
        {{-14.5f, 0.0f}, -1},         // left of the grid: truncation would say column 0
        {{0.0f, -7.25f}, -1},         // above the grid
        {{113.9f, 56.9f}, 8 * 16 - 1},
        {{114.0f, 0.0f}, -1},         // the far bound is outside
        {{kNaN, 0.0f}, -1},
        {{0.0f, kNaN}, -1},
        {{kInf, 0.0f}, -1},
        {{-kInf, 0.0f}, -1},
        {{1e30f, 1e30f}, -1},
        {{-3e38f, 0.0f}, -1},
        {{2147483648.0f, 0.0f}, -1},  // would overflow an int conversion
    };
    // Cells are 8 units wide: x -6 is one cell right of -14 and gives cell 1. (113.9, 56.9) is
    // column 15, row 7, so 7 * 16 + 15 = 127. Every point without a cell, however it misses, must
    // give -1.
    for (const Case& c : cases) EXPECT_EQ(grid.GetCellIndex(c.mPoint), c.mCell) << c.mPoint.mX << ", " << c.mPoint.mY;
}

TEST(SpatialGridSetup, CellRectanglesAreClampedToTheGrid)
{
    SpatialGrid grid;
    ASSERT_TRUE(grid.SetupCells({0, 0, 100, 50}));
    CellRange r;
    // A horizontal line at y 20 from -1e30 to 1e30 clamps to columns 0 to 15 in a single row.
    ASSERT_TRUE(grid.GetCellRange({-1e30f, 20.0f}, {1e30f, 20.0f}, r));
    EXPECT_EQ(r.mColumn0, 0);
    EXPECT_EQ(r.mColumn1, 15);
    EXPECT_EQ(r.mRow0, r.mRow1);
    // Both corners lie left of and above the grid, so no clamping brings the range onto it.
    EXPECT_FALSE(grid.GetCellRange({-1e30f, -5e29f}, {-1e29f, -1e29f}, r)) << "wholly beside the grid";
    EXPECT_FALSE(grid.GetCellRange({kNaN, 0.0f}, {10.0f, 10.0f}, r));
}

TEST_F(SpatialGridTest, TerrainSegmentQueriesMatchBruteForce)
{
    Random r;
    AddRandomTerrain(r, 1200);
    const std::vector<int32_t> nodes = AllStaticNodes(mGrid);
    // 1200 triangles of three edges each give 3600 nodes.
    ASSERT_EQ(nodes.size(), 3600u);
    int32_t hits = 0, inside = 0;
    for (int32_t q = 0; q < 3000; ++q) {
        const VectorF from = RandomPoint(r, 50.0f);
        // Reaches of 20, 200 and 1500 in turn give single-cell, few-cell and world-crossing walks.
        const float reach = q % 3 == 0 ? 20.0f : (q % 3 == 1 ? 200.0f : 1500.0f);
        GridSegmentQuery query;
        query.mFrom = from;
        query.mTo = from + RandomOffset(r, reach);
        query.mTestToys = false;
        query.mReportInside = true;

        // 2 lies beyond any t in [0, 1], so bestT <= 1 says whether brute force found a hit.
        float bestT = 2.0f;
        VectorF bestPoint;
        bool expectInside = false;
        for (int32_t n : nodes) {
            const StaticSegment& s = mGrid.GetStaticSegment(n);
            // If the start has a non-negative cross product against the edge, it lies behind the
            // edge or on its line. Such an edge never stops the query, but crossing it sets the
            // inside report.
            if (Cross(s.mDirection, query.mFrom - s.mStart) >= 0.0f) {
                expectInside = expectInside || SegmentsIntersect(query.mFrom, query.mTo, s.mStart, s.mEnd);
                continue;
            }
            VectorF x;
            float t;
            if (SegmentsIntersectAt(query.mFrom, query.mTo, s.mStart, s.mEnd, x, t) && t < bestT) {
                bestT = t;
                bestPoint = x;
            }
        }
        // Only the part of a query over the grid is searched.
        if (mGrid.GetCellIndex(query.mFrom) < 0 || mGrid.GetCellIndex(query.mTo) < 0) continue;
        GridSegmentHit hit;
        const bool found = mGrid.QuerySegment(query, Context(), hit);
        ASSERT_EQ(found, bestT <= 1.0f) << "query " << q;
        EXPECT_EQ(hit.mInside, expectInside) << "query " << q;
        inside += hit.mInside;
        if (!found) continue;
        ++hits;
        // Exact equality: the grid must test the same edges with the same arithmetic and keep the
        // smallest t.
        EXPECT_EQ(hit.mT, bestT);
        EXPECT_EQ(hit.mPoint, bestPoint);
        // The reported segment, intersected again, must give the same t, so the index names the
        // edge actually hit.
        const StaticSegment& s = mGrid.GetStaticSegment(hit.mStaticSegment);
        VectorF x;
        float t;
        ASSERT_TRUE(SegmentsIntersectAt(query.mFrom, query.mTo, s.mStart, s.mEnd, x, t));
        EXPECT_EQ(t, bestT);
    }
    EXPECT_GT(hits, 500);  // the test must exercise hits, not only misses
    EXPECT_GT(inside, 50);
}

TEST_F(SpatialGridTest, ToyEdgeQueriesMatchBruteForceWithEveryExclusion)
{
    Random r;
    AddRandomToys(r, 800);
    // Some toys refuse the querying toy, some belong to a robot.
    Robot* robot = reinterpret_cast<Robot*>(static_cast<uintptr_t>(0x1000));  // only compared, never read
    // mToys[3] was made with slot 3, so flag 3 is each toy's pairing with the querying toy; every
    // seventh toy refuses it.
    for (size_t i = 0; i < mToys.size(); i += 7) mToys[i]->mPairFlags[3] = 0;
    for (size_t i = 0; i < mToys.size(); i += 5) mToys[i]->mOwningRobot = robot;
    Toy* querying = mToys[3].get();
    const std::vector<Edge> edges = AllToyEdges(mToys);
    int32_t hits = 0;
    for (int32_t q = 0; q < 3000; ++q) {
        GridSegmentQuery query;
        query.mFrom = RandomPoint(r);
        query.mTo = query.mFrom + RandomOffset(r, q % 2 ? 30.0f : 300.0f);
        query.mTestStatic = false;
        // q % 2 and q % 3 together cycle through all four combinations of toy and robot exclusion
        // every six queries.
        query.mExcludedToy = q % 2 ? querying : nullptr;
        query.mExcludedRobot = q % 3 ? robot : nullptr;

        float bestT = 2.0f;
        VectorF bestPoint;
        for (const Edge& e : edges) {
            if (e.mToy == query.mExcludedToy) continue;
            // A toy's refusal counts only while a toy is excluded; with no querying toy, pair
            // flags are ignored.
            if (query.mExcludedToy && e.mToy->mPairFlags[3] == 0) continue;
            if (query.mExcludedRobot && e.mToy->mOwningRobot == query.mExcludedRobot) continue;
            // Toy edges, like terrain, stop a query only from the negative side; this query asks
            // for no inside report.
            if (Cross(e.mB - e.mA, query.mFrom - e.mA) >= 0.0f) continue;
            VectorF x;
            float t;
            if (SegmentsIntersectAt(query.mFrom, query.mTo, e.mA, e.mB, x, t) && t < bestT) {
                bestT = t;
                bestPoint = x;
            }
        }
        // mFrom is drawn inside the world, so only mTo can leave the grid.
        if (mGrid.GetCellIndex(query.mTo) < 0) continue;
        GridSegmentHit hit;
        ASSERT_EQ(mGrid.QuerySegment(query, Context(), hit), bestT <= 1.0f) << "query " << q;
        if (bestT > 1.0f) continue;
        ++hits;
        EXPECT_EQ(hit.mT, bestT);
        EXPECT_EQ(hit.mPoint, bestPoint);
        ASSERT_NE(hit.mToy, nullptr);
        EXPECT_NE(hit.mToy, query.mExcludedToy);
    }
    EXPECT_GT(hits, 500);
}

TEST_F(SpatialGridTest, RectangleQueriesReturnExactlyTheOverlappingSegments)
{
    Random r;
    AddRandomTerrain(r, 1000);
    AddRandomToys(r, 500);
    const std::vector<int32_t> nodes = AllStaticNodes(mGrid);
    const std::vector<Edge> edges = AllToyEdges(mToys);
    for (int32_t q = 0; q < 400; ++q) {
        // Within the world: the grid files nothing that lies wholly beside it.
        const VectorF a = RandomPoint(r);
        RectF rect = Box(a, a + RandomOffset(r, q % 2 ? 20.0f : 250.0f));
        rect = {std::max(rect.x1, kWorld.x1), std::max(rect.y1, kWorld.y1), std::min(rect.x2, kWorld.x2),
                std::min(rect.y2, kWorld.y2)};
        Array<int32_t> statics;
        Array<ToyEdgeEntry> toyEdges;
        mGrid.QueryRect(rect, Context(), &statics, &toyEdges);

        std::set<int32_t> expectStatic;
        for (int32_t n : nodes)
            if (mGrid.GetStaticSegment(n).mBox.Overlaps(rect)) expectStatic.insert(n);
        std::set<std::pair<Toy*, int32_t>> expectToy;
        for (const Edge& e : edges)
            if (Box(e.mA, e.mB).Overlaps(rect)) expectToy.insert({e.mToy, e.mPoint});

        std::set<int32_t> gotStatic(statics.begin(), statics.end());
        // A set smaller than the array would mean an edge listed in several cells was returned
        // once per cell.
        EXPECT_EQ(gotStatic.size(), static_cast<size_t>(statics.Count())) << "a segment reported twice";
        EXPECT_EQ(gotStatic, expectStatic);
        std::set<std::pair<Toy*, int32_t>> gotToy;
        for (const ToyEdgeEntry& e : toyEdges) gotToy.insert({e.mToy, e.mPoint});
        EXPECT_EQ(gotToy.size(), static_cast<size_t>(toyEdges.Count())) << "an edge reported twice";
        EXPECT_EQ(gotToy, expectToy);
    }
}

TEST_F(SpatialGridTest, TouchAndOneToyQueriesMatchBruteForce)
{
    Random r;
    AddRandomTerrain(r, 600);
    AddRandomToys(r, 300);
    const std::vector<int32_t> nodes = AllStaticNodes(mGrid);
    int32_t touches = 0, toyHits = 0;
    for (int32_t q = 0; q < 2000; ++q) {
        const VectorF a = RandomPoint(r);
        const VectorF b = a + RandomOffset(r, 120.0f);
        if (mGrid.GetCellIndex(b) < 0) continue;
        bool expectTouch = false;
        for (int32_t n : nodes)
            expectTouch = expectTouch || SegmentsIntersect(a, b, mGrid.GetStaticSegment(n).mStart, mGrid.GetStaticSegment(n).mEnd);
        EXPECT_EQ(mGrid.SegmentTouchesStatic(a, b, Context()), expectTouch);
        touches += expectTouch;

        const Toy& toy = *mToys[static_cast<size_t>(q) % mToys.size()];
        // from lies near the chosen toy's centre, so the path often meets its outline.
        const VectorF from = toy.mPosition + RandomOffset(r, 40.0f);
        const VectorF to = from + RandomOffset(r, 60.0f);
        float bestT = 2.0f;
        VectorF bestPoint;
        // Only this toy's edges, from either side, are counted; other toys and terrain do not
        // matter to SegmentHitsToy.
        for (int32_t i = 0; i < toy.mOutline.Count(); ++i) {
            VectorF x;
            float t;
            if (SegmentsIntersectAt(from, to, toy.mOutline[i], toy.mOutline[(i + 1) % toy.mOutline.Count()], x, t) && t < bestT) {
                bestT = t;
                bestPoint = x;
            }
        }
        // point goes in as the start and comes out as the hit point, or unchanged on a miss.
        VectorF point = from;
        if (mGrid.GetCellIndex(from) < 0 || mGrid.GetCellIndex(to) < 0) continue;
        ASSERT_EQ(mGrid.SegmentHitsToy(point, to, toy, Context()), bestT <= 1.0f);
        EXPECT_EQ(point, bestT <= 1.0f ? bestPoint : from);
        toyHits += bestT <= 1.0f;
    }
    EXPECT_GT(touches, 200);
    EXPECT_GT(toyHits, 200);
}

TEST_F(SpatialGridTest, CrossingEventsAreEveryCrossingOnceSortedAlongEachEdge)
{
    Random r;
    AddRandomTerrain(r, 800);
    AddRandomToys(r, 400);
    const std::vector<int32_t> nodes = AllStaticNodes(mGrid);
    const std::vector<Edge> edges = AllToyEdges(mToys);
    int32_t total = 0;
    for (size_t k = 0; k < mToys.size(); k += 3) {
        Toy& toy = *mToys[k];
        Array<ContactRecord> events;
        // The default filter must report every crossing with terrain or another toy, from either
        // side, just as the brute force below counts them.
        const int32_t count = mGrid.CollectCrossingEvents(toy, nullptr, 0, events, CrossingFilter{}, Context());
        ASSERT_EQ(count, events.Count());
        const int32_t n = toy.mOutline.Count();
        // Events come grouped by edge in outline order, so at advances one group per edge and must
        // end at the last event.
        int32_t at = 0;
        for (int32_t i = 0; i < n; ++i) {
            const VectorF a = toy.mOutline[i], b = toy.mOutline[(i + 1) % n];
            std::multiset<float> expect;
            for (int32_t s : nodes) {
                VectorF x;
                float t;
                if (SegmentsIntersectAt(a, b, mGrid.GetStaticSegment(s).mStart, mGrid.GetStaticSegment(s).mEnd, x, t))
                    expect.insert(t);
            }
            for (const Edge& e : edges) {
                VectorF x;
                float t;
                // The toy's own edges are left out; other toys' edges count from both sides.
                if (e.mToy != &toy && SegmentsIntersectAt(a, b, e.mA, e.mB, x, t)) expect.insert(t);
            }
            std::vector<float> got;
            for (; at < events.Count() && events[at].mEdgeIndex == i; ++at) got.push_back(events[at].mEdgeT);
            EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
            // A multiset, because two crossings on one edge may share a t.
            EXPECT_EQ(std::multiset<float>(got.begin(), got.end()), expect) << "toy " << k << " edge " << i;
            total += static_cast<int32_t>(got.size());
        }
        EXPECT_EQ(at, events.Count());
    }
    EXPECT_GT(total, 100);
}

TEST_F(SpatialGridTest, InsertUpdateAndReleaseKeepTheGridConsistent)
{
    Random r;
    AddRandomToys(r, 300);
    std::vector<Toy*> inGrid;
    for (const auto& t : mToys) inGrid.push_back(t.get());
    ExpectToysConsistent(mGrid, inGrid);

    for (int32_t round = 0; round < 20; ++round) {
        for (size_t i = 0; i < mToys.size(); ++i) {
            Toy& toy = *mToys[i];
            const int32_t action = r.NextInt(10);
            // Presence is read from the store, so the branch follows what the grid holds.
            const bool present = mGrid.GetToyStore().IsObjectInUse(toy.mGridSlot);
            // Action 0 releases and action 1 inserts an absent toy. Every other action, and action
            // 1 on a present toy, moves it. Action 0 on an absent toy does nothing.
            if (action == 0 && present) {
                EXPECT_TRUE(mGrid.ReleaseToy(toy));
                EXPECT_EQ(toy.mGridSlot, -1);
                EXPECT_EQ(toy.mGridEntryCount, 0);
                // A released toy has no slot, so an update must be refused rather than refile it.
                EXPECT_FALSE(mGrid.UpdateToy(toy)) << "an update of a toy not in the grid";
            } else if (action == 1 && !present) {
                EXPECT_TRUE(mGrid.InsertToy(toy));
            } else if (present) {
                // Moves of every size, some leaving the grid, and now and then a new point count.
                const VectorF move = RandomOffset(r, action == 2 ? 900.0f : 12.0f);
                for (VectorF& p : toy.mOutline) p += move;
                // Action 3 also appends a point, so the toy's entry count must follow its
                // outline's growth.
                if (action == 3) toy.mOutline.PushBack(toy.mOutline[0] + RandomOffset(r, 10.0f));
                EXPECT_TRUE(mGrid.UpdateToy(toy));
            }
        }
        inGrid.clear();
        for (const auto& t : mToys)
            if (t->mGridSlot >= 0) inGrid.push_back(t.get());
        ExpectToysConsistent(mGrid, inGrid);
    }
}

TEST_F(SpatialGridTest, InsertionRefusesWhatItCannotFile)
{
    auto two = MakeOutlineToy({{10, 10}, {20, 20}}, 0);
    // Two points make no closed outline, so the toy is refused and its slot stays -1.
    EXPECT_FALSE(mGrid.InsertToy(*two));
    EXPECT_EQ(two->mGridSlot, -1);
    auto toy = MakeOutlineToy({{10, 10}, {20, 10}, {20, 20}}, 1);
    ASSERT_TRUE(mGrid.InsertToy(*toy));
    EXPECT_FALSE(mGrid.InsertToy(*toy)) << "entered twice";
    EXPECT_EQ(mGrid.GetToyStore().GetUsedObjectCount(), 1);

    const VectorF line[2] = {{0, 0}, {5, 5}};
    // A two-point terrain outline is refused in the same way.
    EXPECT_EQ(mGrid.InsertStaticPolygon(line, 2), -1);
    // Slot -1 names no entry, so update and release both fail.
    EXPECT_FALSE(mGrid.UpdateStaticEntry(-1, StaticOutline{}));
    EXPECT_FALSE(mGrid.ReleaseStaticEntry(-1));
    // Edges with a point that is not a number are kept out of every cell; an
    // edge reaching to infinity is filed in the cells it covers on the grid.
    const VectorF bad[3] = {{kNaN, 0}, {10, 10}, {20, kInf}};
    const int32_t slot = mGrid.InsertStaticPolygon(bad, 3);
    ASSERT_GE(slot, 0);
    const std::set<int32_t> cells = ExpectedCells(mGrid, bad[1], bad[2]);
    // The middle edge runs from (10, 10) to infinite y, so clamped it spans every row from y 10 to
    // the grid's far edge. The other two edges each have a NaN end and add nothing, so that edge's
    // cells account for every entry.
    EXPECT_GT(cells.size(), 100u);
    EXPECT_EQ(mGrid.GetStaticStore().GetUsedEntryCount(), static_cast<int32_t>(cells.size()));
    EXPECT_TRUE(mGrid.ReleaseStaticEntry(slot));
    EXPECT_EQ(mGrid.GetStaticStore().GetUsedEntryCount(), 0);
}

TEST_F(SpatialGridTest, TerrainUpdatesMoveTheEdgesAndReleaseRemovesThem)
{
    // Clockwise on screen, as every outline: edges are hit from the outside.
    std::vector<VectorF> square = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
    const int32_t slot = mGrid.InsertStaticPolygon(square.data(), 4);
    ASSERT_GE(slot, 0);
    GridSegmentQuery q;
    q.mFrom = {150, 50};
    // A vertical query from y 50 to y 150 crosses the top edge at y 100 from outside.
    q.mTo = {150, 150};
    GridSegmentHit hit;
    ASSERT_TRUE(mGrid.QuerySegment(q, Context(), hit));
    EXPECT_EQ(hit.mPoint, VectorF(150, 100));

    for (VectorF& p : square) p += VectorF(0, 20);
    square.push_back(VectorF(50, 170));  // and one point more, off the top edge
    StaticOutline moved;
    moved.mPoints = square.data();
    moved.mCount = 5;
    // The update takes the new outline whole: five edges replace the old four.
    ASSERT_TRUE(mGrid.UpdateStaticEntry(slot, moved));
    ASSERT_TRUE(mGrid.QuerySegment(q, Context(), hit));
    // The square moved 20 in y, so the same query meets its top edge at y 120.
    EXPECT_EQ(hit.mPoint, VectorF(150, 120));
    // Five points make five edges and so five nodes.
    EXPECT_EQ(mGrid.GetStaticStore().GetUsedNodeCount(), 5);

    ASSERT_TRUE(mGrid.ReleaseStaticEntry(slot));
    EXPECT_FALSE(mGrid.QuerySegment(q, Context(), hit));
    EXPECT_EQ(mGrid.GetStaticStore().GetUsedEntryCount(), 0);
}

namespace {

// The cells that the squares of the grid's display cover, each square checked to be one
// whole cell in the display's colour.
std::set<int32_t> MarkedCells(const SpatialGrid& grid, const PtrArray<Shape>& shapes)
{
    std::set<int32_t> cells;
    // Each square is one cell on a side.
    const float side = static_cast<float>(SpatialGrid::kCellSize);
    for (const Shape* s : shapes) {
        EXPECT_EQ(s->mKind, 3);
        // Four points per square, drawn as two triangles.
        EXPECT_EQ(s->mTriangles.Count(), s->mPoints.Count() / 2);
        EXPECT_LE(s->mPoints.Count() / 4, SpatialGrid::kCellsPerShape);
        int32_t grouped = 0;
        for (const DrawGroup& g : s->mDrawGroups) grouped += g.mTriangleCount;
        EXPECT_EQ(grouped, s->mTriangles.Count()) << "every square is in a group the renderer culls";
        for (int32_t i = 0; i + 3 < s->mPoints.Count(); i += 4) {
            const VectorF corner = s->mPoints[i];
            // The third point is the corner opposite the first, so the square spans exactly one
            // cell.
            EXPECT_EQ(s->mPoints[i + 2] - corner, VectorF(side, side));
            EXPECT_EQ(s->mColors[i], SpatialGrid::kTerrainCellColour.Pack());
            // The square's centre, half a cell in, identifies its cell without touching any
            // border.
            EXPECT_TRUE(cells.insert(grid.GetCellIndex(corner + VectorF(0.5f * side, 0.5f * side))).second)
                << "a cell marked twice";
        }
    }
    return cells;
}

} // namespace

// The grid's display marks exactly the cells its terrain edges are filed in, and no cell for
// a toy, over as many shapes as their 16-bit indices need; built again after the terrain
// changed, it keeps only the shapes it still needs.
TEST_F(SpatialGridTest, CellShapesMarkExactlyTheCellsOfTheTerrainEdges)
{
    Random r;
    AddRandomTerrain(r, 40);
    AddRandomToys(r, 30);
    // A diagonal across the whole world is filed in every cell: more than one shape holds.
    const VectorF wedge[3] = {{1.0f, 1.0f}, {1990.0f, 1490.0f}, {1.0f, 1490.0f}};
    ASSERT_GE(mGrid.InsertStaticPolygon(wedge, 3), 0);
    // The union of the cells of every terrain edge; toys add nothing to it.
    const auto terrainCells = [&]() {
        std::set<int32_t> cells;
        for (int32_t node : AllStaticNodes(mGrid)) {
            const StaticSegment& s = mGrid.GetStaticSegment(node);
            for (int32_t cell : ExpectedCells(mGrid, s.mStart, s.mEnd)) cells.insert(cell);
        }
        return cells;
    };

    PtrArray<Shape> shapes(4);
    ASSERT_TRUE(mGrid.BuildCellShapes(shapes));
    EXPECT_GT(shapes.Count(), 1);
    EXPECT_EQ(MarkedCells(mGrid, shapes), terrainCells());

    // ClearStatic removes all terrain but keeps the toys; the same shapes array is passed in
    // again.
    mGrid.ClearStatic();
    const VectorF square[4] = {{100, 100}, {140, 100}, {140, 130}, {100, 130}};
    ASSERT_GE(mGrid.InsertStaticPolygon(square, 4), 0);
    ASSERT_TRUE(mGrid.BuildCellShapes(shapes));
    // A 40 by 30 square covers few cells, so the rebuild keeps one of the earlier shapes.
    EXPECT_EQ(shapes.Count(), 1);
    EXPECT_EQ(MarkedCells(mGrid, shapes), terrainCells());

    mGrid.ClearStatic();
    ASSERT_TRUE(mGrid.BuildCellShapes(shapes));
    EXPECT_EQ(shapes.Count(), 0) << "no terrain, nothing marked";
}

// The display built into new shapes, as at the scene's first load, grows each shape's lists
// by doubling their room: the storage changes with the logarithm of the cells a shape marks,
// not once per cell.
TEST_F(SpatialGridTest, CellShapesGrowTheirListsByDoubling)
{
    Random r;
    for (int32_t triangles : {3, 60}) {
        SCOPED_TRACE(triangles);
        mGrid.ClearStatic();
        AddRandomTerrain(r, triangles);
        PtrArray<Shape> shapes(4);
        // Both counters are zeroed so that they count only this build's allocations.
        StatSetInt(kStatArrayAllocate, 0);
        StatSetInt(kStatArrayReallocate, 0);
        ASSERT_TRUE(mGrid.BuildCellShapes(shapes));
        int32_t quads = 0;
        for (const Shape* s : shapes) quads += s->mTriangles.Count() / 2;
        ASSERT_GT(quads, 100);
        // Points, colours, texture coordinates and triangles, each made and doubled up to the
        // most a shape holds (2^16 points), and the few lists of its draw groups.
        constexpr int32_t kChangesPerShape = 4 * (1 + 16) + 4;
        EXPECT_LE(StatGetInt(kStatArrayAllocate) + StatGetInt(kStatArrayReallocate), kChangesPerShape * shapes.Count())
            << quads << " cells in " << shapes.Count() << " shapes";
    }
}

// The cell whose list begins with the store's very first entry is marked too: the first edge
// entered, alone in the corner cell of its box.
TEST_F(SpatialGridTest, TheCellOfTheFirstTerrainEntryIsMarked)
{
    // The first edge runs from (10, 100) to (100, 10), so its box reaches the corner cell at (10,
    // 10). The other two edges lie on x 100 and y 100 and miss it, so entry 0 is the only entry in
    // that cell.
    const VectorF triangle[3] = {{10, 100}, {100, 10}, {100, 100}};
    ASSERT_GE(mGrid.InsertStaticPolygon(triangle, 3), 0);
    const int32_t corner = mGrid.GetCellIndex(VectorF(10, 10));
    ASSERT_EQ(mGrid.GetStaticStore().GetCellHead(corner), 0);
    PtrArray<Shape> shapes(4);
    ASSERT_TRUE(mGrid.BuildCellShapes(shapes));
    // Head index 0 is a real entry, not the -1 of an empty cell, so the cell must be marked.
    EXPECT_EQ(MarkedCells(mGrid, shapes).count(corner), 1u);
}

TEST_F(SpatialGridTest, QueryStampsSurviveWrapping)
{
    // A long wall listed in many cells must be tested once per query, also
    // across the wrap of the stamp counter.
    const VectorF wall[3] = {{100, 500}, {1900, 500}, {1000, 520}};
    // The third point lies 20 units from the long edge's midpoint, making a thin triangle whose
    // long edge spans about 225 columns.
    ASSERT_GE(mGrid.InsertStaticPolygon(wall, 3), 0);
    GridSegmentQuery q;
    q.mFrom = {150, 400};
    // The query crosses the wall, walking hundreds of cells that each list the wall's edges.
    q.mTo = {1850, 600};
    q.mReportInside = true;  // edges seen from behind are tested too
    // The first three stamps sit at the top of the counter. The fourth iteration keeps whatever
    // the previous query left, which is after the wrap.
    for (int32_t stamp : {INT32_MAX - 2, INT32_MAX - 1, INT32_MAX, 1}) {
        if (stamp != 1) Context().SetStamp(stamp);
        StatSetInt(kStatLineIntersectCalls, 0);
        GridSegmentHit hit;
        ASSERT_TRUE(mGrid.QuerySegment(q, Context(), hit));
        // Three edges mean three intersection calls: a stamp that failed across the wrap would
        // test the edges again in every cell.
        EXPECT_EQ(StatGetInt(kStatLineIntersectCalls), 3) << "each edge tested once at stamp " << stamp;
        EXPECT_GT(Context().GetStamp(), 0);
    }
    Context().SetStamp(INT32_MAX);
    // Advancing from INT32_MAX gives 1, so stamps stay positive.
    EXPECT_EQ(Context().Advance(), 1);
}

TEST_F(SpatialGridTest, AQueryWithinOneCellTestsOnlyThatCell)
{
    // A triangle inside one cell and one far away; a short query inside that
    // cell meets only the near one's edges.
    const VectorF corner(static_cast<float>(mGrid.GetBounds().mP1.mX + 16 * SpatialGrid::kCellSize),
                         static_cast<float>(mGrid.GetBounds().mP1.mY + 40 * SpatialGrid::kCellSize));
    // All three points lie within 6 units of the corner, inside one 8-unit cell.
    const VectorF near[3] = {corner + VectorF(1, 1), corner + VectorF(6, 1), corner + VectorF(3, 6)};
    const VectorF far[3] = {{801, 801}, {806, 801}, {803, 806}};
    ASSERT_GE(mGrid.InsertStaticPolygon(near, 3), 0);
    ASSERT_GE(mGrid.InsertStaticPolygon(far, 3), 0);
    GridSegmentQuery q;
    q.mFrom = corner + VectorF(0.5f, 3.0f);
    q.mTo = corner + VectorF(7.5f, 3.5f);
    q.mReportInside = true;
    CellRange range;
    ASSERT_TRUE(mGrid.GetCellRange(q.mFrom, q.mTo, range));
    ASSERT_TRUE(range.IsSingleCell());
    const int32_t stamp = Context().GetStamp();
    StatSetInt(kStatLineIntersectCalls, 0);
    GridSegmentHit hit;
    EXPECT_TRUE(mGrid.QuerySegment(q, Context(), hit));
    // Only the near triangle's three edges are tested; the far one at (800, 800) shares no cell
    // with the query.
    EXPECT_EQ(StatGetInt(kStatLineIntersectCalls), 3);
    EXPECT_EQ(Context().GetStamp(), stamp) << "the one-cell path needs no stamp";
}

TEST_F(SpatialGridTest, ParallelQueriesWithTheirOwnContextsMatchSerialOnes)
{
    Random r;
    AddRandomTerrain(r, 800);
    AddRandomToys(r, 400);
    std::vector<GridSegmentQuery> queries(4000);
    for (GridSegmentQuery& q : queries) {
        q.mFrom = RandomPoint(r);
        q.mTo = q.mFrom + RandomOffset(r, 300.0f);
    }
    std::vector<GridSegmentHit> serial(queries.size()), parallel(queries.size());
    // The serial answers come first, all through context 0.
    for (size_t i = 0; i < queries.size(); ++i) mGrid.QuerySegment(queries[i], Context(), serial[i]);
    WorkTeam team(4);
    // One context per thread, so no two threads share stamps or scratch state.
    mGrid.ReserveQueryContexts(team.GetThreadCount());
    team.For(static_cast<int32_t>(queries.size()), 8, true, [&](int32_t i, int32_t thread) {
        mGrid.QuerySegment(queries[static_cast<size_t>(i)], mGrid.GetQueryContext(thread),
                           parallel[static_cast<size_t>(i)]);
    });
    for (size_t i = 0; i < queries.size(); ++i) {
        // Exact equality: the parallel order must not change any answer.
        EXPECT_EQ(parallel[i].mT, serial[i].mT);
        EXPECT_EQ(parallel[i].mPoint, serial[i].mPoint);
        EXPECT_EQ(parallel[i].mToy, serial[i].mToy);
        EXPECT_EQ(parallel[i].mStaticSegment, serial[i].mStaticSegment);
    }
}

namespace {

// Round outlines of many short edges, as the run's main users have: the
// paths of neighbouring points meet the same cells again and again.
std::vector<VectorF> RoundOutline(const VectorF& centre, float radius, int32_t points)
{
    std::vector<VectorF> outline;
    for (int32_t i = 0; i < points; ++i) {
        // Clockwise on screen, as the grid's toys wind.
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(points);
        outline.push_back(centre + VectorF(radius * std::cos(a), radius * std::sin(a)));
    }
    return outline;
}

void ExpectSameHit(bool gotRun, const GridSegmentHit& run, bool gotPlain, const GridSegmentHit& plain,
                   const char* name, size_t query)
{
    // Compares every field of the hit, including the inside report, and names the case and query
    // index in each message.
    EXPECT_EQ(gotRun, gotPlain) << name << " query " << query;
    EXPECT_EQ(run.mT, plain.mT) << name << " query " << query;
    EXPECT_EQ(run.mPoint, plain.mPoint) << name << " query " << query;
    EXPECT_EQ(run.mStaticSegment, plain.mStaticSegment) << name << " query " << query;
    EXPECT_EQ(run.mToy, plain.mToy) << name << " query " << query;
    EXPECT_EQ(run.mToyPoint, plain.mToyPoint) << name << " query " << query;
    EXPECT_EQ(run.mInside, plain.mInside) << name << " query " << query;
}

} // namespace

TEST_F(SpatialGridTest, QueryRunsAnswerAsSingleQueries)
{
    Random r;
    AddRandomTerrain(r, 600);
    AddRandomToys(r, 300);
    // Round toys crowded into one corner, where cells list many edges of several toys.
    std::vector<Toy*> round;
    // 60 round toys, radius 6 to 30 with 40 to 99 points each, in slots from 300 up so they do not
    // collide with the random toys' slots 0 to 299.
    for (int32_t i = 0; i < 60; ++i) {
        const VectorF centre(r.NextFloatInRange(100.0f, 300.0f), r.NextFloatInRange(100.0f, 300.0f));
        mToys.push_back(MakeOutlineToy(RoundOutline(centre, r.NextFloatInRange(6.0f, 30.0f), 40 + i), 300 + i));
        ASSERT_TRUE(mGrid.InsertToy(*mToys.back()));
        round.push_back(mToys.back().get());
    }
    Robot* robot = reinterpret_cast<Robot*>(static_cast<uintptr_t>(0x1000));  // only compared, never read
    for (size_t i = 0; i < mToys.size(); i += 5) mToys[i]->mOwningRobot = robot;
    // A zero pair flag at round[0]'s slot makes every seventh toy refuse the first round toy,
    // which kFiltersChange sometimes excludes.
    for (size_t i = 0; i < mToys.size(); i += 7) mToys[i]->mPairFlags[round[0]->mSlotIndex] = 0;
    int placeholder = 0;
    // A local's address, used only as the excluded owner in kFiltersChange.
    const void* owner = &placeholder;

    // Each case is one run: its queries in order, as a toy's step would ask them.
    enum class Kind {
        kOutlinePaths,
        kLongPaths,
        kFiltersChange,
        kTwoCellsInTurn,
        kOffTheGrid,
        kInsideReports,
        kOnCellBorders
    };
    // The grid's corner: cell borders lie a whole number of cells from it.
    const VectorF corner(static_cast<float>(mGrid.GetBounds().mP1.mX), static_cast<float>(mGrid.GetBounds().mP1.mY));
    const float cellSize = static_cast<float>(SpatialGrid::kCellSize);
    auto onBorder = [&](float v, float origin, int32_t ulps) {
        // The nearest border to v, moved ulps floats up or down. With origin o and 8-unit cells, v
        // = o + 13 gives o + 16, and ulps 1 gives the next float above it.
        float b = origin + std::round((v - origin) / cellSize) * cellSize;
        for (; ulps > 0; --ulps) b = std::nextafter(b, kInf);
        for (; ulps < 0; ++ulps) b = std::nextafter(b, -kInf);
        return b;
    };
    // Terrain edges lying on row borders, listed only in the cells below
    // them: a path that ends on such a border meets them in the next row.
    for (float y = 96.0f; y < 310.0f; y += 2.0f * cellSize) {
        const float b = onBorder(y, corner.mY, 0);
        const VectorF below[3] = {{60.0f, b}, {340.0f, b}, {200.0f, b + 3.0f}};
        const VectorF above[3] = {{340.0f, b + cellSize}, {60.0f, b + cellSize}, {200.0f, b + cellSize + 3.0f}};
        ASSERT_GE(mGrid.InsertStaticPolygon(below, 3), 0);
        ASSERT_GE(mGrid.InsertStaticPolygon(above, 3), 0);
    }
    struct Case {
        const char* name;
        Kind kind;
    };
    const Case cases[] = {
        {"each point's short path, outline order", Kind::kOutlinePaths},
        {"paths leaving their cells among short ones", Kind::kLongPaths},
        {"the filters change within one cell", Kind::kFiltersChange},
        {"two cells in turn", Kind::kTwoCellsInTurn},
        {"ends off the grid or not numbers", Kind::kOffTheGrid},
        {"inside reports among plain queries", Kind::kInsideReports},
        {"ends on cell borders and a hair either side", Kind::kOnCellBorders},
    };
    int32_t toyHits = 0, terrainHits = 0;
    for (const Case& c : cases) {
        int32_t copied = 0;
        for (Toy* toy : round) {
            std::vector<GridSegmentQuery> queries;
            const int32_t n = toy->mOutline.Count();
            // Points in reverse order, each path at most 1.5 units long, as neighbouring points
            // would ask in one step.
            for (int32_t i = n - 1; i >= 0; --i) {
                GridSegmentQuery q;
                q.mFrom = toy->mOutline[i];
                q.mTo = q.mFrom + RandomOffset(r, 1.5f);
                q.mMover = GridMover::kToy;
                q.mExcludedToy = toy;
                switch (c.kind) {
                case Kind::kOutlinePaths:
                    q.mExcludedRobot = toy->mOwningRobot;
                    break;
                case Kind::kLongPaths:
                    // Every third path reaches up to 24 units, three cells, among the short ones.
                    if (i % 3 == 0) q.mTo = q.mFrom + RandomOffset(r, 24.0f);
                    break;
                case Kind::kFiltersChange: {
                    // Every few points, so that copies are made before the filters change.
                    const int32_t j = i / 3;
                    // The filters change every third point, so a cell copied under one set of
                    // filters must still give correct answers under another.
                    q.mExcludedToy = j % 2 ? toy : round[0];
                    q.mExcludedRobot = j % 3 ? robot : nullptr;
                    q.mTestToys = j % 5 != 0;
                    q.mTestStatic = j % 7 != 0;
                    q.mMover = j % 4 ? GridMover::kToy : GridMover::kParticle;
                    q.mExcludedOwner = j % 6 ? nullptr : owner;
                    q.mExcludedSlot = j % 8 ? -1 : 3;
                    break;
                }
                case Kind::kTwoCellsInTurn:
                    // (i / 2) % 2 alternates every two queries between point i and the point half
                    // the outline away, so the run switches between cells back and forth.
                    q.mFrom = toy->mOutline[(i / 2) % 2 ? i : (i + n / 2) % n];
                    q.mTo = q.mFrom + RandomOffset(r, 1.0f);
                    break;
                case Kind::kOffTheGrid: {
                    // Ends 50 units outside the world on either side, and some NaN or infinite
                    // ends; each must get the plain query's answer.
                    const float far = i % 2 ? -50.0f : kWorld.x2 + 50.0f;
                    if (i % 4 == 0) q.mTo = {far, q.mFrom.mY};
                    if (i % 4 == 1) q.mFrom = {far, q.mFrom.mY};
                    if (i % 9 == 0) q.mTo = {kNaN, q.mFrom.mY};
                    if (i % 11 == 0) q.mFrom = {q.mFrom.mX, kInf};
                    break;
                }
                case Kind::kInsideReports:
                    // A third of the queries ask for inside reports.
                    q.mReportInside = i % 3 == 0;
                    break;
                case Kind::kOnCellBorders:
                    // i % 3 moves x onto a column border -1, 0 or +1 float away, or leaves it
                    // alone when 2; i % 4 does the same for the end's row border, leaving it alone
                    // when 3.
                    if (i % 3 != 2) q.mFrom.mX = onBorder(q.mFrom.mX, corner.mX, i % 3 - 1);
                    if (i % 4 != 3) q.mTo.mY = onBorder(q.mTo.mY, corner.mY, i % 4 - 1);
                    break;
                }
                queries.push_back(q);
            }
            // A new run for each toy, on the same context that the plain queries use.
            GridQueryRun run(mGrid, Context());
            for (size_t k = 0; k < queries.size(); ++k) {
                GridSegmentHit a, b;
                const bool gotRun = run.QuerySegment(queries[k], a);
                // A plain query on the same context between the run's queries must not disturb it.
                const bool gotPlain = mGrid.QuerySegment(queries[k], Context(), b);
                ExpectSameHit(gotRun, a, gotPlain, b, c.name, k);
                toyHits += gotRun && a.mToy ? 1 : 0;
                terrainHits += gotRun && a.mStaticSegment >= 0 ? 1 : 0;
            }
            // Gather().mCell is non-negative after a run that copied a cell out; more than 10 of
            // the 60 toys must do so in each case.
            copied += Context().Gather().mCell >= 0 ? 1 : 0;
        }
        EXPECT_GT(copied, 10) << c.name << ": the copies must be exercised, not only the plain walk";
    }
    EXPECT_GT(toyHits, 200);
    EXPECT_GT(terrainHits, 200);
}

TEST(SpatialGridQueryRun, ANewRunSeesWhatChangedInTheGridSinceTheLastRun)
{
    // Toy 0 with terrain just inside it, which its points' inward paths
    // cross; toy 1 far away until a change brings it.
    struct World {
        SpatialGrid grid;
        std::vector<std::unique_ptr<Toy>> toys;
        int32_t terrain = -1;
        World()
        {
            EXPECT_TRUE(grid.SetupCells(kWorld));
            toys.push_back(MakeOutlineToy(RoundOutline({400, 400}, 20.0f, 60), 0));
            toys.push_back(MakeOutlineToy(RoundOutline({1400, 400}, 20.0f, 60), 1));
            for (const auto& t : toys) EXPECT_TRUE(grid.InsertToy(*t));
            // A 30-point circle of radius 18.5, inside toy 0's outline of radius 20.
            terrain = grid.InsertStaticPolygon(RoundOutline({400, 400}, 18.5f, 30).data(), 30);
        }
        GridSegmentQuery Path(int32_t i) const
        {
            GridSegmentQuery q;
            q.mFrom = toys[0]->mOutline[i];
            // 10% of the way to the centre: from radius 20 to radius 18, crossing the terrain
            // circle at 18.5.
            q.mTo = q.mFrom - (q.mFrom - VectorF(400, 400)) * 0.1f;
            q.mMover = GridMover::kToy;
            q.mExcludedToy = toys[0].get();
            return q;
        }
    };
    auto moveIn = [](World& w) {
        // Toy 1's centre moves from (1400, 400) to (399.5, 400.25), almost over toy 0.
        for (VectorF& p : w.toys[1]->mOutline) p += VectorF(-1000.5f, 0.25f);
        return w.grid.UpdateToy(*w.toys[1]);
    };
    struct Change {
        const char* name;
        std::function<bool(World&)> apply;
    };
    const Change changes[] = {
        {"a toy moved into the cells", moveIn},
        {"that toy's outline bent in place",
         [&](World& w) {
             if (!moveIn(w)) return false;
             // Every second point shifts, so the outline changes shape in the same cells.
             for (int32_t i = 0; i < w.toys[1]->mOutline.Count(); i += 2) w.toys[1]->mOutline[i] += VectorF(0.75f, -0.5f);
             return w.grid.UpdateToy(*w.toys[1]);
         }},
        {"the terrain there switched off", [](World& w) { return w.grid.SetStaticEntryDisabled(w.terrain, true); }},
    };
    for (const Change& c : changes) {
        // A path within one cell whose answer the change alters, found with plain queries.
        int32_t probe = -1;
        {
            // Two fresh worlds, only one of them changed; comparing plain queries finds a
            // single-cell path whose hit differs.
            World before, after;
            ASSERT_TRUE(c.apply(after)) << c.name;
            for (int32_t i = 0; i < before.toys[0]->mOutline.Count() && probe < 0; ++i) {
                CellRange range;
                const GridSegmentQuery q = before.Path(i);
                if (!before.grid.GetCellRange(q.mFrom, q.mTo, range) || !range.IsSingleCell()) continue;
                GridSegmentHit a, b;
                before.grid.QuerySegment(q, before.grid.GetQueryContext(), a);
                after.grid.QuerySegment(q, after.grid.GetQueryContext(), b);
                if (a.mToy != b.mToy || a.mStaticSegment != b.mStaticSegment) probe = i;
            }
        }
        ASSERT_GE(probe, 0) << c.name << " must change what some path hits";
        // One run copies the probe's cell out; the grid changes; the next run
        // asks the same paths and must answer as plain queries do.
        World w;
        GridQueryContext& context = w.grid.GetQueryContext();
        const GridSegmentQuery q = w.Path(probe);
        GridSegmentHit hit;
        {
            // Two queries in one run, so the probe's cell is copied into the context; the Gather
            // assertion below confirms it.
            GridQueryRun run(w.grid, context);
            run.QuerySegment(q, hit);
            run.QuerySegment(q, hit);
        }
        ASSERT_GE(context.Gather().mCell, 0);
        ASSERT_TRUE(c.apply(w)) << c.name;
        // A new run on the same context after the change must not answer from the earlier copy.
        GridQueryRun run(w.grid, context);
        for (int32_t k = 0; k < 2; ++k) {
            GridSegmentHit plain;
            const bool gotRun = run.QuerySegment(q, hit);
            ExpectSameHit(gotRun, hit, w.grid.QuerySegment(q, context, plain), plain, c.name, static_cast<size_t>(k));
        }
    }
}

TEST(SpatialGridReadRecord, HoldsUntilACellItReadChanges)
{
    // Toy 0's points' paths read the cells around it; toy 1 and a second
    // piece of terrain lie far away until a change brings them.
    struct World {
        SpatialGrid grid;
        std::vector<std::unique_ptr<Toy>> toys;
        int32_t near = -1;
        int32_t far = -1;
        World()
        {
            EXPECT_TRUE(grid.SetupCells(kWorld));
            toys.push_back(MakeOutlineToy(RoundOutline({400, 400}, 20.0f, 60), 0));
            toys.push_back(MakeOutlineToy(RoundOutline({1400, 400}, 20.0f, 60), 1));
            for (const auto& t : toys) EXPECT_TRUE(grid.InsertToy(*t));
            near = grid.InsertStaticPolygon(RoundOutline({400, 400}, 18.5f, 30).data(), 30);
            far = grid.InsertStaticPolygon(RoundOutline({1400, 1400}, 18.5f, 30).data(), 30);
        }
        // Every point's inward path: the first half's through a query run,
        // which copies their cells out, the rest's with plain walks, some
        // of those reaching the centre over several cells.
        static float Reach(int32_t i, int32_t n) { return i >= n / 2 && i % 7 == 0 ? 1.0f : 0.1f; }
        // With 60 points, paths 35, 42, 49 and 56 go the whole 20 units to the centre over several
        // 8-unit cells; all others go 2 units.
        void Query(GridQueryContext& context)
        {
            GridQueryRun run(grid, context);
            const Toy& toy = *toys[0];
            for (int32_t i = 0; i < toy.mOutline.Count(); ++i) {
                GridSegmentQuery q;
                q.mFrom = toy.mOutline[i];
                q.mTo = q.mFrom - (q.mFrom - VectorF(400, 400)) * Reach(i, toy.mOutline.Count());
                q.mMover = GridMover::kToy;
                q.mExcludedToy = &toy;
                GridSegmentHit hit;
                if (i < toy.mOutline.Count() / 2)
                    run.QuerySegment(q, hit);
                else
                    grid.QuerySegment(q, context, hit);
            }
        }
    };
    auto shift = [](World& w, int32_t toy, const VectorF& by) {
        for (VectorF& p : w.toys[static_cast<size_t>(toy)]->mOutline) p += by;
        return w.grid.UpdateToy(*w.toys[static_cast<size_t>(toy)]);
    };
    struct Change {
        const char* name;
        std::function<bool(World&)> apply;
        bool holds;
    };
    const Change changes[] = {
        {"nothing", [](World&) { return true; }, true},
        {"a toy moved far from the cells", [&](World& w) { return shift(w, 1, {0.0f, 300.0f}); }, true},
        {"terrain far away switched off", [](World& w) { return w.grid.SetStaticEntryDisabled(w.far, true); }, true},
        {"a toy moved into the cells", [&](World& w) { return shift(w, 1, {-1000.5f, 0.25f}); }, false},
        {"the terrain there switched off", [](World& w) { return w.grid.SetStaticEntryDisabled(w.near, true); }, false},
        {"the terrain there reshaped",
         [](World& w) {
             StaticOutline outline;
             const std::vector<VectorF> points = RoundOutline({400, 400}, 17.0f, 30);
             outline.mPoints = points.data();
             outline.mCount = 30;
             return w.grid.UpdateStaticEntry(w.near, outline);
         },
         false},
        {"the terrain there released", [](World& w) { return w.grid.ReleaseStaticEntry(w.near); }, false},
        {"the reading toy relinked", [&](World& w) { return shift(w, 0, {0.5f, 0.0f}); }, false},
        {"the grid set up anew", [](World& w) { return w.grid.SetupCells(kWorld); }, false},
    };
    {
        // A run's query within one cell reads the cell it copies out, though no walk covers it.
        World w;
        GridQueryContext& context = w.grid.GetQueryContext();
        GridReadLog log;
        // Reads are logged only while the log is set, and it is cleared before the log goes out of
        // scope.
        context.SetReadLog(&log);
        GridQueryRun run(w.grid, context);
        GridSegmentQuery q;
        q.mFrom = VectorF(400.5f, 400.5f);
        // Both ends lie within a quarter unit of (400.5, 400.5), in one cell.
        q.mTo = VectorF(400.75f, 400.25f);
        GridSegmentHit hit;
        run.QuerySegment(q, hit);
        context.SetReadLog(nullptr);
        // One range, the copied cell, although the query itself needed no walk.
        ASSERT_EQ(log.mRanges.Count(), 1);
        EXPECT_TRUE(log.mRanges[0].IsSingleCell());
        EXPECT_EQ(w.grid.GetCellIndex(log.mRanges[0].mColumn0, log.mRanges[0].mRow0), w.grid.GetCellIndex(q.mFrom));
    }
    for (const Change& c : changes) {
        World w;
        GridQueryContext& context = w.grid.GetQueryContext();
        GridReadLog log;
        context.SetReadLog(&log);
        w.Query(context);
        context.SetReadLog(nullptr);
        // The record lists every cell the paths' walks cover, each once.
        std::set<int32_t> walked;
        const Toy& toy = *w.toys[0];
        for (int32_t i = 0; i < toy.mOutline.Count(); ++i) {
            const VectorF from = toy.mOutline[i];
            const std::set<int32_t> cells =
                ExpectedCells(w.grid, from, from - (from - VectorF(400, 400)) * World::Reach(i, toy.mOutline.Count()));
            walked.insert(cells.begin(), cells.end());
        }
        GridReadRecord record;
        // Keep builds the record from the logged ranges against this grid.
        ASSERT_TRUE(record.Keep(w.grid, log)) << c.name;
        EXPECT_EQ(std::set<int32_t>(record.Cells().begin(), record.Cells().end()), walked) << c.name;
        // Equal counts mean no cell is kept twice.
        EXPECT_EQ(record.Cells().Count(), static_cast<int32_t>(walked.size())) << c.name;
        ASSERT_TRUE(c.apply(w)) << c.name;
        // Holds must be true after the first three changes and false after the rest.
        EXPECT_EQ(record.Holds(w.grid), c.holds) << c.name;
    }
}
