// The drawing operations, recorded without a GL context and checked as bytes.
#include <gtest/gtest.h>
#include <cmath>
#include "render/Renderer.h"
#include "render/Shape.h"
#include "render/Texture.h"
#include "render/TextureLib.h"
#include "support/CommandStream.h"
#include "support/PictureFolder.h"
#include "support/TempFolder.h"

using namespace KIV;

namespace {

// A renderer with a window size but no context, its buffer reset as a frame starts.
class RecordFixture : public ::testing::Test {
protected:
    // Each test starts from an 800 × 600 window whose view covers the whole window, so a rectangle
    // with any x past 800 is off screen.
    void SetUp() override
    {
        mRenderer.SetWindowSize(800, 600);
        mRenderer.ResetDrawBuffer();
        mRenderer.SetView(RectF(0, 0, 800, 600), 0.0f);
        // Anything that the reset or the view setting recorded is dropped, so opcode lists and
        // counts in the tests see only their own commands.
        Buffer().Clear();
    }
    // Returns the renderer's own buffer by reference, so Clear here empties what DrawShape and
    // SetLights record into.
    RenderCommandBuffer& Buffer() { return mRenderer.GetDrawBuffer(); }
    // Keeps only the draw-indexed commands, decoded and in recorded order; scissor, blend, wash
    // and other state commands are skipped.
    std::vector<DrawIndexedPayload> Draws()
    {
        std::vector<DrawIndexedPayload> draws;
        for (const RecordedCommand& c : SplitCommands(Buffer()))
            if (c.mOpcode == kOpDrawIndexed) draws.push_back(c.As<DrawIndexedPayload>());
        return draws;
    }

    Renderer mRenderer;
};

// One quad per section at the given x positions, each its own draw group.
void MakeSections(Shape& s, const std::vector<float>& xs, const std::vector<uint8_t>& sameLights)
{
    // Section i owns points 4i to 4i + 3, the corners (x, 0), (x + 10, 0), (x + 10, 10), (x, 10),
    // so each quad is 10 units square.
    Array<VectorF> points;
    for (float x : xs)
        for (VectorF p : {VectorF{x, 0}, VectorF{x + 10, 0}, VectorF{x + 10, 10}, VectorF{x, 10}}) points.PushBack(p);
    ASSERT_TRUE(s.InitPoints(3, points, ColorRGBA(255, 255, 255, 255)));
    // Triangles and groups are emptied so the only ones left are the ones built below.
    s.mTriangles.Clear();
    s.mDrawGroups.Free();
    for (size_t i = 0; i < xs.size(); ++i) {
        // For x values {0, 900, 20}, the third section (i = 2) gets base 8 and triangles (8, 9,
        // 10) and (10, 11, 8).
        const uint16_t b = uint16_t(4 * i);
        s.mTriangles.PushBack({b, uint16_t(b + 1), uint16_t(b + 2)});
        s.mTriangles.PushBack({uint16_t(b + 2), uint16_t(b + 3), b});
        DrawGroup g;
        g.mRect = RectF(xs[i], 0, xs[i] + 10, 10);
        // Each triangle takes three indices, so group i begins at index 6i. Section 2 begins at
        // index 12, which is the first index the first test case expects.
        g.mFirstTriangle = int32_t(2 * i);
        g.mTriangleCount = 2;
        g.mSameLights = sameLights[i];
        s.mDrawGroups.PushBack(g);
    }
}

} // namespace

// The rectangle is 100 wide and 50 high, and its y is turned into a row counted from the bottom of
// the 600-row window.
TEST_F(RecordFixture, ScissorCountsRowsFromTheBottom)
{
    // The formula holds: 600 - (70 - 20) - 20 = 530.
    mRenderer.SetScissor(RectI(10, 20, 110, 70));
    // Clearing records a second scissor command whose 16-byte payload is all zeros.
    mRenderer.ClearScissor();
    const auto cmds = SplitCommands(Buffer());
    ASSERT_EQ(cmds.size(), 2u);
    ASSERT_EQ(cmds[0].mOpcode, kOpScissor);
    const ScissorPayload p = cmds[0].As<ScissorPayload>();
    EXPECT_EQ(p.mX, 10);
    EXPECT_EQ(p.mY, 530);
    EXPECT_EQ(p.mWidth, 100);
    EXPECT_EQ(p.mHeight, 50);
    EXPECT_EQ(cmds[1].mPayload, std::vector<uint8_t>(16, 0));
}

TEST_F(RecordFixture, VisibleSectionsFormRunsOfOneDrawEach)
{
    struct Case {
        const char* name;
        std::vector<float> xs;
        std::vector<uint8_t> same;
        std::vector<std::pair<int32_t, int32_t>> draws;  // first index, index count
    };
    // A section at x = 900 lies outside the 0 to 800 view and breaks the run. A group with
    // mSameLights 0 starts a new draw and the next group joins it, giving (0, 6) then (6, 12).
    // Three alike sections give one draw of 18 indices.
    const std::vector<Case> cases = {
        {"middle off screen", {0, 900, 20}, {1, 1, 1}, {{0, 6}, {12, 6}}},
        {"all visible and alike", {0, 20, 40}, {1, 1, 1}, {{0, 18}}},
        {"lights differ in the middle", {0, 20, 40}, {1, 0, 1}, {{0, 6}, {6, 12}}},
        {"none visible", {900, 920, 940}, {1, 1, 1}, {}},
    };
    for (const Case& c : cases) {
        Shape s;
        MakeSections(s, c.xs, c.same);
        // Cleared for each case, so Draws sees only this shape's commands.
        Buffer().Clear();
        mRenderer.DrawShape(s, false, 255, false);
        const auto draws = Draws();
        ASSERT_EQ(draws.size(), c.draws.size()) << c.name;
        for (size_t i = 0; i < draws.size(); ++i) {
            EXPECT_EQ(draws[i].mFirstIndex, c.draws[i].first) << c.name;
            EXPECT_EQ(draws[i].mIndexCount, c.draws[i].second) << c.name;
            // Every draw names the mesh that the renderer gave the shape.
            EXPECT_EQ(draws[i].mMesh, uint32_t(s.mMeshIndex)) << c.name;
        }
    }
}

// A shape whose bounds only meet the view's edge still counts as visible.
TEST_F(RecordFixture, ViewTouchingTheBoundsStillDraws)
{
    Shape s;
    MakeSections(s, {800}, {1});  // bounds (800, 0)-(810, 10), the view ends at x = 800
    mRenderer.DrawShape(s, false, 255, false);
    EXPECT_EQ(Draws().size(), 1u);
}

TEST_F(RecordFixture, ShapeDrawRecordsMeshStateWashAndLightingOff)
{
    Shape s;
    MakeSections(s, {0}, {1});
    mRenderer.DrawShape(s, true, 100, true);
    const auto cmds = SplitCommands(Buffer());
    // The first state after the frame's reset records its blend and environment.
    ASSERT_EQ(Opcodes(Buffer()), (std::vector<uint8_t>{kOpVertexArrays, kOpBlend, kOpAlphaTest, kOpTexEnv,
                                                       kOpColorWash, kOpDrawIndexed}));
    // With alpha 100 the wash is recorded as white with 100 in its last byte.
    EXPECT_EQ(cmds[4].mPayload, (std::vector<uint8_t>{255, 255, 255, 100}));
    EXPECT_EQ(cmds[5].As<DrawIndexedPayload>().mWireframe, 1);
    // The points were handed over once; the next draw copies only the draw state.
    EXPECT_FALSE(s.mPointsChanged);
    // The triangle flag is cleared along with the points flag.
    EXPECT_FALSE(s.mTrianglesChanged);
}

TEST_F(RecordFixture, TriangleShapeWithMismatchedListsIsNotDrawn)
{
    Shape s;
    MakeSections(s, {0}, {1});
    // With four points but three colours the lists no longer match. MarkChanged makes the renderer
    // look at them again, so DrawShape returns false and records no draw.
    s.mColors.Resize(3);  // four points, three colours
    s.MarkChanged();
    EXPECT_FALSE(mRenderer.DrawShape(s, false, 255, false));
    EXPECT_EQ(Draws().size(), 0u);
}

TEST_F(RecordFixture, NineLightsTakeEightSlotsAndBoundLightsKeepTheirs)
{
    LightSource lights[9];
    const LightSource* list[9];
    for (int i = 0; i < 9; ++i) {
        // Light i sits at x = 10i, so the light in slot 3 has 30 as its first position component.
        lights[i].mPosition = {float(10 * i), 5.0f};
        lights[i].mHeight = -2.0f;
        lights[i].mDiffuse = {0.5f, 0.25f, 1.0f, 0.0f};
        list[i] = &lights[i];
    }
    ASSERT_TRUE(mRenderer.SetLights(list, 9));
    // Only eight slots exist: the ninth light gets neither an enable nor a setup command.
    EXPECT_EQ(CountOpcode(Buffer(), kOpLightEnable), 8);
    EXPECT_EQ(CountOpcode(Buffer(), kOpLightSetup), 8);
    // Slots are filled in list order, so slot i holds lights[i].
    for (int slot = 0; slot < 8; ++slot) EXPECT_EQ(mRenderer.GetLightSlot(slot).mLight, &lights[slot]);
    for (const RecordedCommand& c : SplitCommands(Buffer()))
        if (c.mOpcode == kOpLightSetup && c.As<LightSetupPayload>().mSlot == 3) {
            const LightSetupPayload p = c.As<LightSetupPayload>();
            EXPECT_EQ(p.mPosition[0], 30.0f);
            EXPECT_FLOAT_EQ(p.mPosition[2], -8.8f);
            EXPECT_EQ(p.mPosition[3], 1.0f);
            EXPECT_EQ(p.mDiffuse[1], 0.25f);
        }

    // Two of them again: no new setup, the other six slots are switched off.
    Buffer().Clear();
    // Lights 4 and 1 already sit in slots 4 and 1. They are set up again with no command, and only
    // the six other slots record a switch-off.
    const LightSource* two[2] = {&lights[4], &lights[1]};
    ASSERT_TRUE(mRenderer.SetLights(two, 2));
    EXPECT_EQ(CountOpcode(Buffer(), kOpLightSetup), 0);
    EXPECT_EQ(CountOpcode(Buffer(), kOpLightEnable), 6);

    Buffer().Clear();
    // An empty list switches off the two slots that were still on. A negative count is refused and
    // returns false.
    ASSERT_TRUE(mRenderer.SetLights(nullptr, 0));
    EXPECT_EQ(CountOpcode(Buffer(), kOpLightEnable), 2);
    EXPECT_FALSE(mRenderer.SetLights(nullptr, -1));
}

TEST(GhostCopies, CountGrowsWithSpeedAndIsCapped)
{
    struct Case {
        float turn, motion;
        int32_t copies;
    };
    // The count rises with the size of the turn whatever its sign: 15.4 gives 5 and −15.6 gives 6.
    // Motion of 2000 gives 10, huge values stop at kMaxGhostCopies, and NaN gives 0.
    for (Case c : {Case{0, 0, 0}, Case{10.4f, 0, 0}, Case{15.4f, 0, 5}, Case{-15.6f, 0, 6}, Case{0, 2000, 10},
                   Case{1e9f, 0, kMaxGhostCopies}, Case{0, 1e30f, kMaxGhostCopies}, Case{NAN, 0, 0}})
        EXPECT_EQ(ComputeGhostCopyCount(c.turn, c.motion), c.copies) << c.turn << " " << c.motion;
}

TEST_F(RecordFixture, GhostCopiesAreFramedByRotatedDrawsAndFade)
{
    Shape s;
    MakeSections(s, {0}, {1});
    // Two copies pivot on (5, 5). Each copy is wrapped in a rotated draw with the pivot and a
    // closing rotated draw with 20 zero bytes, which makes four in all.
    mRenderer.DrawGhostCopies(s, {5, 5}, 0.2f, {30, 0}, 2);
    std::vector<RecordedCommand> rotated;
    std::vector<std::vector<uint8_t>> washes;
    for (const RecordedCommand& c : SplitCommands(Buffer())) {
        if (c.mOpcode == kOpRotatedDraw) rotated.push_back(c);
        if (c.mOpcode == kOpColorWash) washes.push_back(c.mPayload);
    }
    ASSERT_EQ(rotated.size(), 4u);
    EXPECT_EQ(rotated[0].As<RotatedDrawPayload>().mPivotX, 5.0f);
    EXPECT_EQ(rotated[1].mPayload, std::vector<uint8_t>(20, 0));
    // The wash alpha fades from 100 for the first copy to 50 for the second.
    EXPECT_EQ(washes, (std::vector<std::vector<uint8_t>>{{255, 255, 255, 100}, {255, 255, 255, 50}}));
}

// Without a context nothing can be read back: the frame is neither written nor counted as captured,
// where a file of whatever the buffer held would otherwise stand as the frame.
TEST_F(RecordFixture, CaptureWithoutReadBackWritesNoFile)
{
    TempFolder folder;
    FrameRequest frame;
    frame.mCaptureFileName = folder.PathOf("frame.jpg");
    // The frame itself still succeeds; only the capture is reported as failed.
    EXPECT_TRUE(mRenderer.RenderFrame(frame));
    EXPECT_FALSE(mRenderer.GetLastCaptureOk());
    EXPECT_FALSE(folder.Exists("frame.jpg"));
    // Reading back a frame needs a context, so the call fails here.
    EXPECT_FALSE(mRenderer.ReadBackAndSwap(800, 600, true, false));
}

TEST_F(RecordFixture, ParticleDrawsBeyondSixteenBitIndicesAreSplit)
{
    int32_t meshIndex = -1;
    RenderMesh* mesh = mRenderer.GetPooledMesh(meshIndex);
    ASSERT_NE(mesh, nullptr);
    // With 16384 particles in a batch, the first draw covers vertices 0 to 65535, and the other
    // 3616 particles are drawn from base vertex 65536.
    const int32_t particles = 20000;
    ASSERT_TRUE(mesh->mVertices.Resize(particles * kQuadParticleVertices));
    ASSERT_TRUE(mRenderer.DrawParticleMesh(meshIndex, kQuadParticleVertices, particles, nullptr));
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].mBaseVertex, 0);
    EXPECT_EQ(draws[0].mIndexCount, 16384 * 6);
    EXPECT_EQ(draws[1].mBaseVertex, 65536);
    EXPECT_EQ(draws[1].mIndexCount, (particles - 16384) * 6);
    // One batch of indices serves every batch, and none of them wraps.
    ASSERT_EQ(mesh->mIndices.Count(), 16384 * 2);
    EXPECT_EQ(mesh->mIndices.Last().mC, 65534);
    EXPECT_EQ(mesh->mParticleCapacity, particles);

    // Fans: five triangles per particle around vertex v.
    RenderMesh fan;
    // For two particles the fans give ten triangles. Triangle 9 is the second particle's fifth:
    // around vertex 6, it closes from 11 back to 7.
    ASSERT_TRUE(fan.BuildFanIndices(2));
    ASSERT_EQ(fan.mIndices.Count(), 10);
    EXPECT_EQ(fan.mIndices[9].mA, 6);
    EXPECT_EQ(fan.mIndices[9].mB, 11);
    EXPECT_EQ(fan.mIndices[9].mC, 7);
}

TEST_F(RecordFixture, DestroyedShapesHandTheirMeshesBack)
{
    int32_t first = -1;
    {
        Shape s;
        MakeSections(s, {0}, {1});
        // Drawing gives the shape a pooled mesh. Destroying the shape at the end of this scope
        // hands that mesh back to the pool.
        mRenderer.DrawShape(s, false, 255, false);
        first = s.mMeshIndex;
        ASSERT_GE(first, 0);
    }
    Shape next;
    MakeSections(next, {0}, {1});
    mRenderer.DrawShape(next, false, 255, false);
    // The returned mesh is handed out again, so the pool never grows past one.
    EXPECT_EQ(next.mMeshIndex, first);
    EXPECT_EQ(mRenderer.GetPools().mMeshes.Count(), 1);

    // A copy draws through a mesh of its own.
    Shape copy(next);
    mRenderer.DrawShape(copy, false, 255, false);
    EXPECT_NE(copy.mMeshIndex, next.mMeshIndex);
}

class UploadFixture : public PictureFolderTest {
protected:
    void SetUp() override
    {
        PictureFolderTest::SetUp();
        mRenderer.SetWindowSize(800, 600);
        mRenderer.ResetDrawBuffer();
        mRenderer.SetView(RectF(0, 0, 800, 600), 0.0f);
        // The window and view are set as in RecordFixture, and the buffer is emptied before each
        // test.
        mRenderer.GetDrawBuffer().Clear();
    }
    Renderer mRenderer;
};

TEST_F(UploadFixture, FileTextureUploadsOnFirstUseAndAfterAStamp)
{
    TestPicture picture(4, 4);
    picture.FillRect(0, 0, 4, 4, 200, 10, 10, 255);
    Write("red.png", picture);
    std::string root = mFolder.Path();
    root.pop_back();
    TextureLib lib(root);
    Texture* t = lib.GetTexture("red.png");
    ASSERT_NE(t, nullptr);
    RenderCommandBuffer& b = mRenderer.GetDrawBuffer();

    // A file texture uploads on first use. The command's first four bytes hold the pool index of
    // the new record, which is still marked pending.
    EXPECT_TRUE(mRenderer.UploadTextureIfPending(t));
    ASSERT_EQ(Opcodes(b), (std::vector<uint8_t>{kOpUploadTexture}));
    const TextureUpload* record = mRenderer.FindUpload(t);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(SplitCommands(b)[0].As<uint32_t>(), uint32_t(record->mPoolIndex));
    EXPECT_EQ(record->mWidth, 4);
    EXPECT_EQ(record->mBytesPerPixel, 4);
    EXPECT_EQ(record->mUploadPending, 1);

    b.Clear();
    // Once recorded, asking again returns true but records nothing until the texture is stamped.
    // The upload then clears the stamp.
    EXPECT_TRUE(mRenderer.UploadTextureIfPending(t));
    EXPECT_EQ(b.GetCommandCount(), 0);
    t->mStamped = true;
    EXPECT_TRUE(mRenderer.UploadTextureIfPending(t));
    EXPECT_EQ(b.GetCommandCount(), 1);
    EXPECT_FALSE(t->mStamped);

    // A textured quad binds the record with the texture's mapping.
    b.Clear();
    Shape quad;
    ASSERT_TRUE(quad.InitTexturedQuad(t, ColorRGBA(255, 255, 255, 255), RectF(0, 0, 10, 10)));
    mRenderer.DrawShape(quad, false, 255, false);
    bool bound = false;
    for (const RecordedCommand& c : SplitCommands(b))
        if (c.mOpcode == kOpBindTexture) {
            bound = true;
            // The bind names the upload record and copies the texture's mapping.
            EXPECT_EQ(c.As<BindTexturePayload>().mUpload, uint32_t(record->mPoolIndex));
            EXPECT_EQ(c.As<BindTexturePayload>().mMapping, t->mMapping);
        }
    EXPECT_TRUE(bound);

    // After the context goes, the old handle names an emptied record: the texture uploads afresh.
    mRenderer.Shutdown();
    EXPECT_EQ(mRenderer.FindUpload(t), nullptr);
    b.Clear();
    EXPECT_TRUE(mRenderer.UploadTextureIfPending(t));
    EXPECT_EQ(b.GetCommandCount(), 1);
    EXPECT_EQ(mRenderer.GetPools().mTextures.Count(), 1);  // the emptied record serves again
}

TEST_F(UploadFixture, GeneratedTextureUploadsOnlyNewPixels)
{
    Texture t;
    ASSERT_TRUE(t.InitBlank(VectorI(4, 4)));
    RenderCommandBuffer& b = mRenderer.GetDrawBuffer();
    // A blank generated texture has nothing to upload: false, and no command.
    EXPECT_FALSE(mRenderer.UploadTextureIfPending(&t));
    EXPECT_EQ(b.GetCommandCount(), 0);
    t.mOwnPixelsChanged = true;
    // Only a change to its own pixels uploads, and the flag is cleared afterwards. The next call
    // is false again, and a null texture is refused.
    EXPECT_TRUE(mRenderer.UploadTextureIfPending(&t));
    EXPECT_EQ(Opcodes(b), (std::vector<uint8_t>{kOpUploadTexture}));
    EXPECT_FALSE(t.mOwnPixelsChanged);
    EXPECT_FALSE(mRenderer.UploadTextureIfPending(&t));
    EXPECT_EQ(b.GetCommandCount(), 1);
    EXPECT_FALSE(mRenderer.UploadTextureIfPending(nullptr));

    // Releasing drops the texture's upload record.
    mRenderer.ReleaseTexture(t);
    EXPECT_EQ(mRenderer.FindUpload(&t), nullptr);
}
