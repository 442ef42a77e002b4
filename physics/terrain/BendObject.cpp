/*
 * Lays a picture into the world as a bendable terrain piece. Each texture's cached fragment grid
 * supplies a triangle polygon over a lattice of grid vertices, and the frame places each vertex.
 * The picture's traced outline is carried through the placed triangles to give collision edges,
 * and five debug line shapes are rebuilt from the results. Setup runs in a fixed order:
 * BuildPolygon, then SetUpTexturedShape, then Rebuild, which places vertices before the outline
 * and debug shapes that read them. mFrame is the frame drawn and mSavedFrame the one a level reset
 * restores. Per-step work traces outlines serially, then steps objects in parallel with lookups
 * only.
 */
#include "physics/terrain/BendObject.h"
#include <algorithm>
#include "base/WorkTeam.h"
#include "physics/geometry/FragmentGrid.h"
#include "physics/grid/SpatialGrid.h"
#include "render/Texture.h"
#include "render/TextureLib.h"

namespace KIV {

namespace {

// Cell size handed to BuildDrawGroups when the textured polygon's triangles are grouped.
constexpr float kTexturedPolygonCellSize = 100.0f;
// One fragment per 32 texture pixels each way: a 256 by 96 picture gets an 8 by 3 grid.
constexpr int32_t kDefaultFragmentPixels = 32;
// Far more fragments than any picture has pixels to show: a size from a
// damaged record beyond this would only cost time.
constexpr int32_t kMaxFragmentsPerSide = 1024;
// Samples per frame side for the Bezier debug shape; the reserve below assumes four sides, 4 * 20
// + 1 = 81 points with the closing one.
constexpr int32_t kBezierSamplesPerSide = 20;
// Each arrow head stroke is this long and turned by plus and minus kArrowHeadAngle from the
// arrow's direction.
constexpr float kArrowHeadLength = 10.0f;
constexpr float kArrowHeadAngle = 2.7f;

constexpr ColorRGBA kVectorBorderColour(255, 255, 0, 255);
constexpr ColorRGBA kBoundBoxColour(255, 255, 255, 200);
constexpr ColorRGBA kTriangleBoxColour(255, 255, 255, 25);
constexpr ColorRGBA kBezierStartColour(200, 100, 100, 255);
constexpr ColorRGBA kBezierEndColour(200, 190, 190, 255);

// Every position placed at its frame grid point, last first. False, with the
// points kept, when a position lies outside the frame's grid.
bool PlaceGridPoints(Array<VectorF>& points, BendFrame& frame, const Array<VectorI>& positions)
{
    // The loop does not stop at the first miss, so every position that lies inside the grid is
    // still placed.
    bool all = true;
    // points must already hold positions.Count() entries; callers size it before calling.
    for (int32_t i = positions.Count() - 1; i >= 0; --i)
        if (!frame.GetGridPoint(positions[i].mX, positions[i].mY, points[i])) all = false;
    return all;
}

// The shape's bounds and draw-group rectangles follow its moved points.
void RefreshPlacedShape(Shape& shape)
{
    shape.mPointsChanged = true;
    shape.RecomputeDrawGroupBounds();
    shape.RecomputeBounds();
}

// Each segment is pushed as its own pair, so neighbouring segments repeat their shared point.
void AppendSegment(Array<VectorF>& points, const VectorF& a, const VectorF& b)
{
    points.PushBack(a);
    points.PushBack(b);
}

// Corner to inner point, then two head strokes back from the inner point.
void AppendArrow(Array<VectorF>& points, Array<uint32_t>& colours, const VectorF& corner, const VectorF& vector,
                 const ColorRGBA& colour)
{
    const VectorF inner = corner + vector;
    VectorF head = vector;
    head.Normalize(kArrowHeadLength);
    AppendSegment(points, corner, inner);
    AppendSegment(points, inner, inner + head.GetRotatedClockwise(kArrowHeadAngle));
    AppendSegment(points, inner, inner + head.GetRotatedClockwise(-kArrowHeadAngle));
    // Three segments make six points, and each point gets its own colour entry so both arrays stay
    // the same length.
    for (int32_t i = 0; i < 6; ++i) colours.PushBack(colour.Pack());
}

// A debug shape with nothing to show draws nothing, rather than its last geometry.
bool ClearWhenFailed(Shape& shape, bool built)
{
    if (!built) shape.FreeArrays();
    return built;
}

} // namespace

bool InitTexturedPolygon(Shape& shape, BendFrame& frame, const Array<VectorI>& positions,
                         const Array<IndexTriangle>& triangles, Texture* texture, int32_t width, int32_t height)
{
    // A zero width or height would divide by zero in the texture step below.
    if (!texture || width == 0 || height == 0) return false;
    // The positions are cells of a width by height grid; on a frame of another grid size they
    // would land on the wrong points.
    if (frame.GetColumns() != width || frame.GetRows() != height) return false;
    const int32_t n = positions.Count();
    // Triangle indices are 16 bits wide, so the vertex count must stay within what they can
    // address.
    if (n > kMaxIndexedPoints) return false;
    // Points are placed in a local array first, so any failure up to here leaves the shape
    // untouched.
    Array<VectorF> points(1);
    if (!points.Resize(n) || !PlaceGridPoints(points, frame, positions)) return false;

    shape.mKind = 3;
    shape.mPoints = points;
    shape.RecomputeBounds();
    // Grouping leaves the destination alone when there is nothing to group.
    shape.mTriangles.Clear();
    shape.BuildDrawGroups(triangles, kTexturedPolygonCellSize);
    shape.mTexture = texture;
    // Texture span per grid cell. With a span of (1, 1) and an 8 by 4 grid the step is (0.125,
    // 0.25), so position (2, 3) maps to origin + (0.25, 0.75).
    const VectorF step = texture->mSpan / VectorF(static_cast<float>(width), static_cast<float>(height));
    shape.mColors.Resize(n);
    shape.mTexCoords.Resize(n);
    for (int32_t i = 0; i < n; ++i) {
        // White is only a start value; SetUpTexturedShape overwrites it with the fill colour.
        shape.mColors[i] = 0xFFFFFFFFu;
        shape.mTexCoords[i] =
            texture->mTexCoordOrigin + IntPointToVectorF(positions[i]) * step;
    }
    RefreshPlacedShape(shape);
    shape.mTrianglesChanged = true;
    return true;
}

// mEditCounter starts at its cap, the value Step counts back up to after SetFillColor or
// SetLighted reset it to 0; the -1 fields mean no list index, static slot or held handle.
BendObject::BendObject()
    : mTexture(nullptr),
      mCurrentTexture(nullptr),
      mFragmentSize(1, 1),
      mVertexGrid(1),
      mVertexTexCoords(1),
      mTriangles(1),
      mTriangleIndex(1),
      mCollisions(1),
      mPassDynamics(0),
      mPassParticles(0),
      mLayer(0),
      mSlippery(0.0f),
      mTextureListIndex(-1),
      mEditCounter(kEditCounterCap),
      mEditCounterCap(kEditCounterCap),
      mStaticSlot(-1),
      mEditSelected(0),
      mEditHandle(-1)
{
}

BendObject::~BendObject() = default;

VectorI BendObject::GetDefaultFragmentSize(const Texture& texture)
{
    // Integer division, then clamped: a 100 by 20 texture gives (3, 1), because 20 / 32 is 0.
    return {std::max(1, texture.mTextureSize.mX / kDefaultFragmentPixels),
            std::max(1, texture.mTextureSize.mY / kDefaultFragmentPixels)};
}

bool BendObject::IsFragmentSizeUsable(int32_t columns, int32_t rows)
{
    // Each side must be between 1 and 1024 fragments.
    if (columns < 1 || rows < 1 || columns > kMaxFragmentsPerSide || rows > kMaxFragmentsPerSide) return false;
    // Every lattice point may become a vertex of the one textured shape.
    return (static_cast<int64_t>(columns) + 1) * (static_cast<int64_t>(rows) + 1) <= kMaxIndexedPoints;
}

bool BendObject::BuildPolygonFromGrid(const FragmentGrid& grid)
{
    // Clearing first means every failure below leaves an empty polygon rather than a partial one;
    // the triangle index copy is taken before the size checks.
    const int32_t columns = grid.mColumns, rows = grid.mRows;
    mVertexGrid.Clear();
    mVertexTexCoords.Clear();
    mTriangles.Clear();
    mTriangleIndex.Assign(grid.mTriangleIndex);
    // Two empty flags per cell. Flag 2n belongs to the triangle (c,r),(c+1,r+1),(c,r+1), and flag
    // 2n+1 to (c,r),(c+1,r),(c+1,r+1).
    if (!IsFragmentSizeUsable(columns, rows) || grid.mEmptyFlags.Count() < 2 * columns * rows) return false;
    Array<int32_t> table(1);
    const int32_t lattice = (columns + 1) * (rows + 1);
    // Lattice point to vertex number, with -1 for points no triangle has used yet; a point used
    // only by empty triangles never becomes a vertex.
    if (!table.Resize(lattice) || !table.FillMinusOne()) return false;
    // Room for every vertex and triangle at once: these arrays grow one
    // element at a time, and a large grid would reallocate on every append.
    if (!mVertexGrid.Reserve(lattice) || !mVertexTexCoords.Reserve(lattice) ||
        !mTriangles.Reserve(2 * columns * rows))
        return false;
    // mTexture is non-null here: BuildPolygon calls this only after getting a cache for it.
    const float width = static_cast<float>(mTexture->mTextureSize.mX);
    const float height = static_cast<float>(mTexture->mTextureSize.mY);

    // Vertices are numbered in order of first use, and each one is created once, however many
    // triangles share it.
    auto vertex = [&](int32_t c, int32_t r) -> uint16_t {
        int32_t& index = table[r * (columns + 1) + c];
        if (index < 0) {
            index = mVertexGrid.Count();
            mVertexGrid.PushBack(VectorI(c, r));
            // Rest position in picture pixels: with width 256 over 8 columns, column 3 sits at x =
            // 96.
            mVertexTexCoords.PushBack(VectorF(static_cast<float>(c) * width / static_cast<float>(columns),
                                              static_cast<float>(r) * height / static_cast<float>(rows)));
        }
        // The cast cannot wrap, because IsFragmentSizeUsable capped the lattice size at
        // kMaxIndexedPoints.
        return static_cast<uint16_t>(index);
    };
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            // Cells are numbered row by row, so n selects the cell's pair of flags.
            const int32_t n = r * columns + c;
            if (!grid.mEmptyFlags[2 * n]) {
                IndexTriangle t;
                t.mA = vertex(c, r);
                t.mB = vertex(c + 1, r + 1);
                t.mC = vertex(c, r + 1);
                mTriangles.PushBack(t);
            }
            if (!grid.mEmptyFlags[2 * n + 1]) {
                IndexTriangle t;
                t.mA = vertex(c, r);
                t.mB = vertex(c + 1, r);
                t.mC = vertex(c + 1, r + 1);
                mTriangles.PushBack(t);
            }
        }
    }
    return true;
}

bool BendObject::BuildPolygon(const VectorI& size)
{
    FragmentGrid* grid = nullptr;
    // Without a texture there is no cache, and the polygon is cleared below.
    FragmentCache* cache = mTexture ? GetFragmentCache(mTexture) : nullptr;
    if (cache && cache->GetOrBuild(mTexture->mImage, size, grid) && grid && BuildPolygonFromGrid(*grid)) return true;
    // A polygon of another grid size would be placed on the wrong grid points.
    mVertexGrid.Clear();
    mVertexTexCoords.Clear();
    mTriangles.Clear();
    mTriangleIndex.Clear();
    return false;
}

bool BendObject::SetUpTexturedShape()
{
    // Callers set the frame's grid size to mFragmentSize first; on a mismatch InitTexturedPolygon
    // refuses and the shape keeps its old contents.
    if (!InitTexturedPolygon(mTexturedShape, mFrame, mVertexGrid, mTriangles, mCurrentTexture, mFragmentSize.mX,
                             mFragmentSize.mY))
        return false;
    // The polygon starts white; a tint set earlier (or loaded) stays on the picture.
    const uint32_t fill = mTexturedShape.mDrawState.mFillColor.Pack();
    for (uint32_t& c : mTexturedShape.mColors) c = fill;
    return true;
}

bool BendObject::SetTexture(TextureLib& library, const std::string& fileName)
{
    Texture* texture = library.GetTexture(fileName);
    if (!texture) return false;
    mTexture = texture;
    mCurrentTexture = texture;
    mTextureFileName = fileName;
    // A new picture always starts at its default fragment size, whatever size the old picture had.
    mFragmentSize = GetDefaultFragmentSize(*texture);
    // The result is not checked: on failure the polygon is empty and the shape is set up with no
    // points.
    BuildPolygon(mFragmentSize);
    // Both frames are reset to the picture's rectangle at the origin, so the previous placement is
    // lost; CycleTexture restores the centre afterwards.
    mSavedFrame.SetFromRect(0.0f, 0.0f, static_cast<float>(texture->mTextureSize.mX),
                            static_cast<float>(texture->mTextureSize.mY));
    mSavedFrame.SetGridSize(mFragmentSize.mX, mFragmentSize.mY);
    mFrame.Assign(mSavedFrame);
    SetUpTexturedShape();
    Rebuild();
    return true;
}

bool BendObject::ReloadTexture(TextureLib& library)
{
    Texture* texture = library.GetTexture(mTextureFileName);
    if (!texture) return false;
    mTexture = texture;
    mCurrentTexture = texture;
    // A loaded frame brings the fragment size it was saved with.
    mFragmentSize = IsFragmentSizeUsable(mFrame.GetColumns(), mFrame.GetRows())
                        ? VectorI(mFrame.GetColumns(), mFrame.GetRows())
                        : GetDefaultFragmentSize(*texture);
    BuildPolygon(mFragmentSize);
    mFrame.SetGridSize(mFragmentSize.mX, mFragmentSize.mY);
    // The frame as it stands now also becomes the level start.
    mSavedFrame.Assign(mFrame);
    SetUpTexturedShape();
    Rebuild();
    return true;
}

bool BendObject::AssignFrom(const BendObject& other, const VectorF& offset)
{
    mTexture = other.mTexture;
    mCurrentTexture = other.mTexture;
    mTextureFileName = other.mTextureFileName;
    mFragmentSize = other.mFragmentSize;
    mVertexGrid.Assign(other.mVertexGrid);
    mVertexTexCoords.Assign(other.mVertexTexCoords);
    mTriangles.Assign(other.mTriangles);
    mTriangleIndex.Assign(other.mTriangleIndex);
    mLayer = other.mLayer;
    // The copy starts from the other object's drawn frame, not its saved one, shifted by offset.
    mSavedFrame.Assign(other.mFrame);
    mSavedFrame.Translate(offset);
    mFrame.Assign(mSavedFrame);
    // A copy does not continue the animation sequence of its original.
    mAnimation.mRandom = Random();
    SetUpTexturedShape();
    // SetUpTexturedShape has already placed the vertices, so only the outline and debug shapes
    // need rebuilding, not a full Rebuild.
    RebuildOutline(true);
    RebuildDebugShapes();
    return true;
}

template <typename Change>
void BendObject::ChangeFrames(Frames frames, Change change)
{
    // The drawn frame always changes; the saved frame changes only for kWithStart. One rebuild
    // follows both changes.
    change(mFrame);
    if (frames == Frames::kWithStart) change(mSavedFrame);
    Rebuild();
}

void BendObject::Move(const VectorF& offset, Frames frames)
{
    ChangeFrames(frames, [&](BendFrame& f) { f.Translate(offset); });
}

void BendObject::PlaceCentreAt(const VectorF& centre)
{
    // A centre at (50, 40) moved to (200, 100) is an offset of (150, 60).
    Move(centre - mFrame.GetCentre());
    // A level reset puts the piece back where it was placed, not where its picture's rectangle began.
    mSavedFrame.Assign(mFrame);
}

void BendObject::ScaleXY(float sx, float sy, Frames frames)
{
    // The negated form also refuses NaN, as well as zero and negative factors.
    if (!(sx > 0.0f && sy > 0.0f)) return;
    ChangeFrames(frames, [&](BendFrame& f) { f.ScaleAbout(VectorF(sx, sy), f.GetCentre()); });
}

void BendObject::Rotate(float angle, Frames frames)
{
    ChangeFrames(frames, [&](BendFrame& f) { f.RotateAbout(angle, f.GetCentre()); });
}

bool BendObject::DragHandle(int32_t handle, const VectorF& drag, Frames frames)
{
    if (!mFrame.ApplyHandleDrag(handle, drag)) return false;
    // The saved frame is dragged only when the drawn frame took the drag, and its own result is
    // ignored.
    if (frames == Frames::kWithStart) mSavedFrame.ApplyHandleDrag(handle, drag);
    Rebuild();
    return true;
}

bool BendObject::CycleTexture(TextureLib& library, bool forward)
{
    const StringArray& files = library.mCurrent.mFileNames;
    const int32_t index = files.IndexOf(mTextureFileName);
    // A name missing from the list is refused, and this check also guarantees count is at least 1
    // for the modulo.
    if (index < 0) return false;
    const int32_t count = files.Count();
    // The index wraps both ways: with 5 files, backward from 0 gives (0 + 5 - 1) % 5 = 4.
    const int32_t next = forward ? (index + 1) % count : (index + count - 1) % count;
    // Taken before SetTexture, which resets the frame to the picture's rectangle at the origin.
    const VectorF before = mFrame.GetCentre();
    if (!SetTexture(library, files[next])) return false;
    PlaceCentreAt(before);
    return true;
}

void BendObject::ApplyFragmentSize(const VectorI& size)
{
    mFragmentSize = size;
    BuildPolygon(size);
    // The frame's grid size is set before SetUpTexturedShape, whose size check would otherwise
    // fail.
    mFrame.SetGridSize(size.mX, size.mY);
    // The current frame, including any script changes, becomes the level start.
    mSavedFrame.Assign(mFrame);
    mSavedFrame.SetGridSize(size.mX, size.mY);
    SetUpTexturedShape();
    RebuildOutline(true);
    RebuildDebugShapes();
}

bool BendObject::SetFragments(int32_t columns, int32_t rows)
{
    if (!IsFragmentSizeUsable(columns, rows)) return false;
    ApplyFragmentSize(VectorI(columns, rows));
    return true;
}

bool BendObject::SetDefaultFragments()
{
    if (!mTexture) return false;
    ApplyFragmentSize(GetDefaultFragmentSize(*mTexture));
    return true;
}

void BendObject::SetFillColor(const ColorRGBA& colour)
{
    // Kept in the draw state so that SetUpTexturedShape can reapply it to a rebuilt polygon.
    mTexturedShape.mDrawState.mFillColor = colour;
    const uint32_t packed = colour.Pack();
    for (uint32_t& c : mTexturedShape.mColors) c = packed;
    mTexturedShape.mPointsChanged = true;
    // Restarts the count that Step raises one per step up to mEditCounterCap.
    mEditCounter = 0;
}

void BendObject::SetLighted(bool lighted)
{
    mTexturedShape.mDrawState.mLighted = lighted ? 1 : 0;
    mEditCounter = 0;
}

OutlineRecord* BendObject::FindTracedOutline(Texture* texture, bool mayTrace)
{
    if (!texture) return nullptr;
    // This object's own record is the template: its settings are the key.
    OutlineRecord* record = &mOutline;
    if (mayTrace) {
        // Tracing may create and fill the texture's cache, which is why it runs only when mayTrace
        // is set.
        OutlineCache* cache = GetOutlineCache(texture);
        if (!cache || !cache->GetOrTrace(texture->mImage, record, texture->mSourceRect)) return nullptr;
        return record;
    }
    // Looking up must not even create the cache: other objects may read the texture at the same time.
    const auto* cache = static_cast<const OutlineCache*>(texture->GetCacheOwner()->GetCache(kTextureOutlineCache));
    if (!cache || !cache->HasEntryFor(record)) return nullptr;
    return record;
}

bool BendObject::RebuildOutline(bool mayTrace)
{
    const OutlineRecord* traced = FindTracedOutline(mTexture, mayTrace);
    // A partly mapped outline would hold points that were never written: no edges rather than stray ones.
    if (!traced || !MapOutlineThroughGrid(mOutline, *traced, mTexture->mTextureSize, mFragmentSize, mTriangleIndex,
                                          mTriangles, mVertexTexCoords, mTexturedShape.mPoints)) {
        mOutline.mPoints.Clear();
        return false;
    }
    return true;
}

void BendObject::PlaceVertices()
{
    // The counts differ when the textured shape was not set up for this polygon; then nothing is
    // placed.
    if (mTexturedShape.mPoints.Count() != mVertexGrid.Count()) return;
    PlaceGridPoints(mTexturedShape.mPoints, mFrame, mVertexGrid);
    RefreshPlacedShape(mTexturedShape);
}

void BendObject::Rebuild(bool mayTrace)
{
    // Vertices first, then the outline that reads them, then the debug shapes, which read both the
    // outline and the shape's bounds.
    PlaceVertices();
    RebuildOutline(mayTrace);
    RebuildDebugShapes();
}

void BendObject::RebuildDebugShapes()
{
    BuildVectorBorderShape();
    BuildBoundBoxShape();
    BuildTriangleBoxesShape();
    BuildBeziersShape();
    BuildBezierVectorsShape();
}

bool BendObject::BuildVectorBorderShape()
{
    Shape& shape = mDebugShapes[kVectorBorderShape];
    const int32_t n = mOutline.mPoints.Count();
    if (n < 1) return ClearWhenFailed(shape, false);
    Array<VectorF> points(1);
    points.Reserve(n + 1);
    for (const VectorF& p : mOutline.mPoints) points.PushBack(p);
    // The first point is repeated to close the loop: n outline points make n + 1 strip points.
    points.PushBack(mOutline.mPoints[0]);
    return ClearWhenFailed(shape, shape.InitPoints(2, points, kVectorBorderColour));
}

bool BendObject::BuildBoundBoxShape()
{
    const RectF& b = mTexturedShape.mBounds;
    Array<VectorF> points(1);
    // Five corners, with the first repeated at the end to close the rectangle.
    for (const VectorF& p : {VectorF(b.x1, b.y1), VectorF(b.x2, b.y1), VectorF(b.x2, b.y2), VectorF(b.x1, b.y2),
                             VectorF(b.x1, b.y1)})
        points.PushBack(p);
    return mDebugShapes[kBoundBoxShape].InitPoints(2, points, kBoundBoxColour);
}

bool BendObject::BuildTriangleBoxesShape()
{
    const Shape& source = mTexturedShape;
    const int32_t pointCount = source.mPoints.Count();
    Array<VectorF> points(1);
    points.Reserve(8 * source.mTriangles.Count());
    for (const IndexTriangle& t : source.mTriangles) {
        // Triangles pointing past the placed points are skipped rather than read out of range.
        if (t.mA >= pointCount || t.mB >= pointCount || t.mC >= pointCount) continue;
        RectF box(source.mPoints[t.mA].mX, source.mPoints[t.mA].mY, source.mPoints[t.mA].mX,
                  source.mPoints[t.mA].mY);
        box.IncludePoint(source.mPoints[t.mB]);
        box.IncludePoint(source.mPoints[t.mC]);
        const VectorF corners[4] = {{box.x1, box.y1}, {box.x2, box.y1}, {box.x2, box.y2}, {box.x1, box.y2}};
        // (k + 1) & 3 wraps corner 3 back to corner 0, so each box takes 4 segments, which is 8
        // points.
        for (int32_t k = 0; k < 4; ++k) AppendSegment(points, corners[k], corners[(k + 1) & 3]);
    }
    Shape& shape = mDebugShapes[kTriangleBoxesShape];
    return ClearWhenFailed(shape, shape.InitPoints(1, points, kTriangleBoxColour));
}

bool BendObject::BuildBeziersShape()
{
    Array<VectorF> points(1);
    Array<uint32_t> colours(1);
    points.Reserve(4 * kBezierSamplesPerSide + 1);
    colours.Reserve(4 * kBezierSamplesPerSide + 1);
    for (const CubicBezier& side : mFrame.mSides) {
        for (int32_t j = 0; j < kBezierSamplesPerSide; ++j) {
            // t runs from 0 to 0.95 in steps of 0.05; t = 1 is not sampled.
            const float t = static_cast<float>(j) / static_cast<float>(kBezierSamplesPerSide);
            points.PushBack(side.Evaluate(t));
            colours.PushBack(ColorRGBA::Lerp(kBezierStartColour, kBezierEndColour, t).Pack());
        }
    }
    // A repeat of the very first sample closes the loop, in the start colour.
    points.PushBack(points[0]);
    colours.PushBack(kBezierStartColour.Pack());
    return mDebugShapes[kBeziersShape].InitColouredPoints(2, points, colours);
}

bool BendObject::BuildBezierVectorsShape()
{
    Array<VectorF> points(1);
    Array<uint32_t> colours(1);
    for (const CubicBezier& side : mFrame.mSides) {
        // Two arrows per side, one at each end, each pointing along that end's control vector.
        AppendArrow(points, colours, side.mStart, side.mStartVector, kBezierStartColour);
        AppendArrow(points, colours, side.mEnd, side.mEndVector, kBezierEndColour);
    }
    return mDebugShapes[kBezierVectorsShape].InitColouredPoints(1, points, colours);
}

VectorF BendObject::GetShardPointOnEdge(int32_t edge)
{
    // Lookup only, never tracing, so that parallel particle code can call it.
    const OutlineRecord* traced = FindTracedOutline(mCurrentTexture, false);
    if (!traced) return VectorF();
    const int32_t n = traced->mPoints.Count();
    if (edge < 0 || edge >= n) return VectorF();
    const VectorF a = traced->mPoints[edge];
    // The last edge wraps back to the first point.
    const VectorF b = traced->mPoints[edge + 1 == n ? 0 : edge + 1];
    const VectorF d = b - a;
    // The edge direction turned a quarter turn and made unit length gives the offset direction off
    // the edge.
    VectorF m(-d.mY, d.mX);
    m.NormalizeInPlace();
    // Two draws from mRandom per call; ResetToSavedFrame restarts the sequence, so the same calls
    // give the same points.
    const float t = mRandom.NextFloat();
    const float r = mRandom.NextFloatScaled(5.0f);
    const VectorF p = a + d * t + m * (1.0f + r);
    const Texture& texture = *mCurrentTexture;
    // Picture pixels to texture coordinates: with width 256, a span of 0.5 and a corner at 0.25, x
    // = 128 gives 0.5.
    return {p.mX / static_cast<float>(texture.mTextureSize.mX) * texture.mSpan.mX + texture.mCorners[0].mX,
            p.mY / static_cast<float>(texture.mTextureSize.mY) * texture.mSpan.mY + texture.mCorners[0].mY};
}

void BendObject::Step()
{
    if (mEditCounter < mEditCounterCap) ++mEditCounter;
    // Only animated objects change their frame here; the others only count edits.
    if (!mAnimation.HasKeyFrames()) return;
    mAnimation.Advance();
    mAnimation.Apply(mFrame);
    // No tracing, because steps may run in parallel and tracing writes the shared texture cache.
    Rebuild(false);
}

void BendObject::PrepareOutline()
{
    // Only animated objects rebuild during Step, so only they need the outline traced ahead of
    // time.
    if (mAnimation.HasKeyFrames()) FindTracedOutline(mTexture, true);
}

void BendObject::ResetToSavedFrame()
{
    // A fresh Random restarts the shard sequence.
    mRandom = Random();
    mFrame.Assign(mSavedFrame);
    mCurrentTexture = mTexture;
    Rebuild();
}

StaticOutline BendObject::GetStaticOutline() const
{
    StaticOutline outline;
    // Points into mOutline's own array, so an outline taken earlier must be fetched again after
    // any rebuild that changes that array.
    outline.mPoints = mOutline.mPoints.Data();
    outline.mCount = mOutline.mPoints.Count();
    outline.mReversed = false;  // traced outlines run clockwise on screen: normals face out
    outline.mPassDynamics = mPassDynamics != 0;
    outline.mPassParticles = mPassParticles != 0;
    outline.mSlippery = mSlippery;
    outline.mOwner = this;
    return outline;
}

void StepBendObjectsParallel(PtrArray<BendObject>& objects, bool parallel)
{
    const int32_t count = objects.Count();
    // Tracing writes the texture's cache, which objects of one picture share: never inside the loop.
    for (int32_t i = 0; i < count; ++i) objects[i]->PrepareOutline();
    WorkTeam::Shared().For(count, 256, parallel, [&](int32_t i, int32_t) { objects[i]->Step(); });
}

} // namespace KIV
