// The spatial grid under a pile of toys: the queries the step makes per toy
// point and per outline edge, and the per-step update of every toy's entries;
// and the shading of its terrain cells for the debug drawing.
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>
#include "base/Random.h"
#include "physics/world/Scene.h"
#include "physics/grid/SpatialGrid.h"
#include "physics/toys/Toy.h"
#include "scenes/Scenes.h"

using namespace KIV;

namespace {

// A walled world with a pile of 20 x 20 boxes, columns x rows of them.
std::unique_ptr<Scene> MakePile(int32_t columns, int32_t rows)
{
    auto scene = std::make_unique<Scene>();
    Scenes::MakeWalledWorld(*scene, {0, 0, 4000, 2000});
    Scenes::AddBoxPile(*scene, columns, rows, {20, 20}, {100, 1955});
    return scene;
}

void BM_GridSegmentQuery(benchmark::State& state)
{
    auto scene = MakePile(static_cast<int32_t>(state.range(0)), 10);
    SpatialGrid& grid = scene->GetGrid();
    // The paths of every outline point over one step: short segments.
    std::vector<GridSegmentQuery> queries;
    Random random;
    for (Toy* toy : scene->GetToys())
        for (int32_t i = 0; i < toy->GetOutlinePointCount(); ++i) {
            GridSegmentQuery q;
            q.mFrom = toy->mOutline[i];
            q.mTo = q.mFrom + VectorF(random.NextFloatInRange(-3, 3), random.NextFloatInRange(-3, 3));
            q.mExcludedToy = toy;
            queries.push_back(q);
        }
    GridSegmentHit hit;
    for (auto _ : state)
        for (const GridSegmentQuery& q : queries) benchmark::DoNotOptimize(grid.QuerySegment(q, grid.GetQueryContext(), hit));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(queries.size()));
}
BENCHMARK(BM_GridSegmentQuery)->Arg(10)->Arg(50);

void BM_GridCrossingEvents(benchmark::State& state)
{
    auto scene = MakePile(static_cast<int32_t>(state.range(0)), 10);
    SpatialGrid& grid = scene->GetGrid();
    for (auto _ : state)
        for (Toy* toy : scene->GetToys()) benchmark::DoNotOptimize(grid.CollectToyCrossings(*toy, grid.GetQueryContext()));
    state.SetItemsProcessed(state.iterations() * scene->GetToyCount());
}
BENCHMARK(BM_GridCrossingEvents)->Arg(10)->Arg(50);

void BM_GridUpdateToys(benchmark::State& state)
{
    auto scene = MakePile(static_cast<int32_t>(state.range(0)), 10);
    SpatialGrid& grid = scene->GetGrid();
    float shift = 0.5f;
    for (auto _ : state) {
        shift = -shift;  // every toy moves a little, as in a step
        for (Toy* toy : scene->GetToys()) {
            for (VectorF& p : toy->mOutline) p.mX += shift;
            grid.UpdateToy(*toy);
        }
    }
    state.SetItemsProcessed(state.iterations() * scene->GetToyCount());
}
BENCHMARK(BM_GridUpdateToys)->Arg(10)->Arg(50);

// The grid's display after a terrain edit: every cell of a world of the shipped scene's size
// is looked at, and the cells of its walls are marked.
void BM_GridCellShapes(benchmark::State& state)
{
    auto scene = std::make_unique<Scene>();
    Scenes::MakeWalledWorld(*scene, {-8000, -4000, 8000, 4000});
    PtrArray<Shape> shapes(4);
    for (auto _ : state) benchmark::DoNotOptimize(scene->GetGrid().BuildCellShapes(shapes));
    int64_t cells = 0;
    for (const Shape* s : shapes) cells += s->mPoints.Count() / 4;
    state.counters["grid cells"] = scene->GetGrid().GetCellCount();
    state.counters["marked cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_GridCellShapes)->Unit(benchmark::kMillisecond);

// The grid's display built into shapes of its own, as the loading screen
// builds it once the scene is read: the walls of a world of the shipped
// scene's size (they mark about as many cells as its terrain, 8000), and
// with static posts standing in it, enough cells for several shapes.
void BM_GridCellShapesFirstBuild(benchmark::State& state)
{
    const int32_t posts = static_cast<int32_t>(state.range(0));
    auto scene = std::make_unique<Scene>();
    Scenes::MakeWalledWorld(*scene, {-8000, -4000, 8000, 4000});
    for (int32_t i = 0; i < posts; ++i) {
        const float x = -7500.0f + 600.0f * float(i % 25), y = -3500.0f + 600.0f * float(i / 25);
        Scenes::AddStaticBox(*scene, {x, y, x + 200.0f, y + 200.0f});
    }
    int64_t cells = 0;
    for (auto _ : state) {
        PtrArray<Shape> shapes(4);
        benchmark::DoNotOptimize(scene->GetGrid().BuildCellShapes(shapes));
        state.PauseTiming();
        cells = 0;
        for (const Shape* s : shapes) cells += s->mPoints.Count() / 4;
        shapes.DeleteAll();
        state.ResumeTiming();
    }
    state.counters["marked cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_GridCellShapesFirstBuild)->Arg(0)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
