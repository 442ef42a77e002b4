// The drawing operations: visibility, pooled meshes and upload records, lights and scissor, all
// recorded into the drawing buffer without touching the GL.
#include "render/Renderer.h"
#include <algorithm>
#include <cmath>
#include "render/ImageFile.h"
#include "render/Shape.h"
#include "render/Texture.h"

namespace KIV {

// Holds the most recently constructed renderer; the destructor clears it only while it still
// points at that renderer, so destroying an older renderer leaves a newer one registered.
Renderer* gRenderer = nullptr;

// Takes the larger of the rounded turn and a hundredth of the motion, subtracts 10 and clamps to 0
// .. kMaxGhostCopies. For example, turn 3 and motion 2500 give max(3, 25) - 10 = 15 copies; motion
// 800 gives 8 - 10, which clamps to none.
int32_t ComputeGhostCopyCount(float turnPerStep, float motionPerStepLength)
{
    // Beyond any int range a NaN or a wild velocity would turn into garbage before the cap.
    const float turn = std::min(std::fabs(std::round(turnPerStep)), 1.0e6f);
    const float move = std::min(std::round(std::fabs(motionPerStepLength) * 0.01f), 1.0e6f);
    // A NaN passes through std::min unchanged because its comparison is false. These tests then
    // fail for it, so the result is no copies rather than an undefined cast.
    if (!(turn >= 0.0f) || !(move >= 0.0f)) return 0;
    // Both values are capped at 1e6 first, so the cast stays inside int32 range.
    const int32_t count = int32_t(std::max(turn, move)) - 10;
    return std::clamp(count, 0, kMaxGhostCopies);
}

Renderer::Renderer()
{
    gRenderer = this;
    mReadBackPixels.SetGrowBy(1);
    // Every slot starts unbound, unused and disabled. SetLights relies on this to know which
    // enable and setup commands have already been recorded.
    ClearLightSlots();
}

Renderer::~Renderer()
{
    if (mPicture) DeleteImageFile(mPicture);
    if (gRenderer == this) gRenderer = nullptr;
}

void Renderer::SetWindowSize(int32_t width, int32_t height)
{
    mWidth = width;
    mHeight = height;
    // The float copies feed SetScreenView, which builds a view of the whole window.
    mWidthF = float(width);
    mHeightF = float(height);
}

void Renderer::ClearLightSlots()
{
    for (LightSlot& slot : mLightSlots) slot = LightSlot{};
}

// The rect is kept for IsInView culling as well as recorded as a camera command. Later draws are
// therefore culled against the view they are actually drawn in.
void Renderer::SetView(const RectF& rect, float angle)
{
    mViewRect = rect;
    mViewAngle = angle;
    mDrawBuffer.SetCamera(rect, angle);
}

// The rect is shrunk about its centre by k = (half - 1) / half. For a rect 200 units tall, half is
// 100 and k is 0.99, so the camera gets half height 99 and its projection sees 100, the rect's
// true extent.
void Renderer::SetPixelExactView(const RectF& rect)
{
    const float half = (rect.y2 - rect.y1) * 0.5f;
    // This catches NaN, zero and negative heights, and halves of 1 or less, where k would be zero
    // or negative. Such rects fall back to the plain view.
    if (!(half > 1.0f)) {
        SetView(rect, 0.0f);
        return;
    }
    // The projection's w is the eye's height plus one: given a half height
    // one unit less, it spreads the rect over the viewport exactly.
    const float k = (half - 1.0f) / half;
    const VectorF c = rect.GetCenter();
    SetView(RectF(c.mX - (c.mX - rect.x1) * k, c.mY - (c.mY - rect.y1) * k, c.mX + (rect.x2 - c.mX) * k,
                  c.mY + (rect.y2 - c.mY) * k),
            0.0f);
}

void Renderer::SetScreenView()
{
    SetView(RectF(0.0f, 0.0f, mWidthF, mHeightF), 0.0f);
}

bool Renderer::IsInView(const RectF& rect) const
{
    // Touching edges count: a shape lying exactly along the view's border is still drawn.
    return rect.x1 <= mViewRect.x2 && mViewRect.x1 <= rect.x2 && rect.y1 <= mViewRect.y2 && mViewRect.y1 <= rect.y2;
}

// The slot table mirrors light commands already in the buffer. It is emptied together with the
// buffer's state reset; otherwise SetLights would skip enable and setup commands it believes were
// recorded.
void Renderer::ResetDrawBuffer()
{
    ClearLightSlots();
    mDrawBuffer.ResetState();
}

// ---------------------------------------------------------------------------------------------
// Pools

RenderMesh* Renderer::GetPooledMesh(int32_t& meshIndex)
{
    // A valid index returns its mesh untouched. Any other index, including -1 or one past the
    // pool, is replaced by a reused or new index.
    if (meshIndex >= 0 && meshIndex < mPools.mMeshes.Count()) return mPools.mMeshes[meshIndex];
    if (mFreeMeshes.Count() > 0) {
        meshIndex = mFreeMeshes.Last();
        mFreeMeshes.RemoveAt(mFreeMeshes.Count() - 1);
        RenderMesh* mesh = mPools.mMeshes[meshIndex];
        *mesh = RenderMesh{};
        return mesh;
    }
    RenderMesh* mesh = mPools.mMeshes.AppendNew();
    // On allocation failure the caller's index becomes -1 and null is returned.
    meshIndex = mesh ? mPools.mMeshes.Count() - 1 : -1;
    return mesh;
}

void Renderer::ReleaseMesh(int32_t meshIndex)
{
    // Out-of-range and already-freed indices are ignored. This keeps an index from sitting twice
    // on the free list, where one mesh would be handed to two owners.
    if (meshIndex < 0 || meshIndex >= mPools.mMeshes.Count() || mFreeMeshes.Contains(meshIndex)) return;
    mFreeMeshes.PushBack(meshIndex);
}

TextureUpload* Renderer::FindUpload(const Texture* texture) const
{
    if (!texture || !texture->mRendererHandle) return nullptr;
    // The handle is only trusted when this renderer's pool holds it for this very texture; a handle
    // that survived a context re-creation names a record that was emptied and may serve another.
    // Records live as long as the renderer, so one found in the set can be read.
    TextureUpload* record = texture->mRendererHandle;
    if (mUploadRecords.find(record) == mUploadRecords.end()) return nullptr;
    return record->mOwner == texture ? record : nullptr;
}

TextureUpload* Renderer::NewTextureUpload(const Texture* texture)
{
    // A freed record keeps its pool index and is already in mUploadRecords. Only a newly appended
    // record needs its index set and its registration.
    TextureUpload* record = nullptr;
    if (mFreeUploads.Count() > 0) {
        record = mPools.mTextures[mFreeUploads.Last()];
        mFreeUploads.RemoveAt(mFreeUploads.Count() - 1);
    }
    if (!record) {
        record = mPools.mTextures.AppendNew();
        if (!record) return nullptr;
        record->mPoolIndex = mPools.mTextures.Count() - 1;
        // Records are never removed from the set, which is why FindUpload may dereference any
        // handle it finds there.
        mUploadRecords.insert(record);
    }
    record->mOwner = texture;
    return record;
}

void Renderer::ReleaseTexture(const Texture& texture)
{
    // The texture's handle is left as it is. FindUpload rejects it from now on because the
    // record's owner is cleared or becomes another texture.
    TextureUpload* record = FindUpload(&texture);
    if (!record) return;
    // The record keeps its GL name for the next texture it serves; only the pixels go.
    record->mPixels.Free();
    record->mUploadPending = 0;
    record->mOwner = nullptr;
    mFreeUploads.PushBack(record->mPoolIndex);
}

bool Renderer::PrepareTextureUpload(Texture* texture)
{
    TextureUpload* record = FindUpload(texture);
    if (!record) {
        record = NewTextureUpload(texture);
        if (!record) return false;
        // The handle is set only when a new record is made; an existing record is already named by
        // it.
        texture->SetRendererHandle(record);
    }
    VectorI size;
    int32_t bpp = 0;
    const bool ok = texture->GetUploadPixels(record->mPixels, size, bpp);
    if (ok) {
        record->mWidth = size.mX;
        record->mHeight = size.mY;
        record->mBytesPerPixel = bpp;
        record->mRepeat = texture->mRepeat ? 1 : 0;
    }
    // On failure the record keeps its previous size fields but is no longer marked pending.
    record->mUploadPending = ok ? 1 : 0;
    return ok;
}

void Renderer::RecordUpload(const TextureUpload& record)
{
    // The command carries the record's 32-bit pool index, not its address.
    mDrawBuffer.RecordU32(kOpUploadTexture, uint32_t(record.mPoolIndex));
}

bool Renderer::UploadTextureIfPending(Texture* texture)
{
    if (!texture) return false;
    // Generated textures prepare and record an upload on every call. Other textures do so only
    // when they have no record yet or are stamped.
    if (texture->mGenerated) {
        if (!PrepareTextureUpload(texture)) return false;
        // After a successful prepare the texture's handle names a record it owns, so FindUpload
        // cannot return null here.
        RecordUpload(*FindUpload(texture));
        return true;
    }
    // The stamp is taken before the record check, so it is taken on every call for a texture that
    // is not generated.
    const bool stamped = texture->TakeStamped();
    if (FindUpload(texture) && !stamped) return true;
    if (!PrepareTextureUpload(texture)) return false;
    RecordUpload(*FindUpload(texture));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Shapes

bool Renderer::DrawShape(Shape& shape, bool wireframe, uint8_t alpha, bool lightingOff)
{
    if (!IsInView(shape.mBounds)) return false;

    // A shape without groups is drawn as one section over all its triangles.
    DrawGroup whole;
    const DrawGroup* groups = shape.mDrawGroups.Data();
    int32_t groupCount = shape.mDrawGroups.Count();
    if (groupCount == 0) {
        whole.mRect = shape.mBounds;
        whole.mTriangleCount = shape.mTriangles.Count();
        groups = &whole;
        groupCount = 1;
    }

    RenderMesh* mesh = nullptr;
    bool drew = false;
    int32_t runStart = -1;  // first group of the open run
    int32_t runEnd = 0;     // one past the run's last triangle
    // Closes the open run with one indexed draw from the run's first triangle up to end. The mesh,
    // texture and colour wash are set up only when the first non-empty run closes. A shape whose
    // groups are all out of view therefore records nothing and returns false.
    auto closeRun = [&](int32_t end) -> bool {
        if (runStart < 0) return true;
        const DrawGroup& first = groups[runStart];
        const int32_t triangles = end - first.mFirstTriangle;
        runStart = -1;
        if (triangles <= 0) return true;
        if (!mesh) {
            // A shape new to this pool must hand over everything, whatever its flags say.
            const bool fresh = shape.mMeshIndex < 0 || shape.mMeshIndex >= mPools.mMeshes.Count();
            mesh = GetPooledMesh(shape.mMeshIndex);
            if (fresh) shape.MarkChanged();
            if (!mesh || !mesh->UpdateFromShape(shape)) return false;
            mDrawBuffer.SetMesh(uint32_t(shape.mMeshIndex), mesh->mDrawState);
            if (lightingOff) mDrawBuffer.SetLighting(false);
            if (!wireframe && shape.mTexture) {
                const TextureUpload* record = FindUpload(shape.mTexture);
                if (record) mDrawBuffer.BindTexture(uint32_t(record->mPoolIndex), shape.mTexture->mMapping);
            }
            if (alpha != 255) mDrawBuffer.RecordColor(kOpColorWash, ColorRGBA(255, 255, 255, alpha));
        }
        // The run's lights come from its first group; the groups after it joined only because
        // their lights are the same.
        if (shape.mDrawState.mLighted) SetLights(first.mLights, first.mLightCount);
        // The first index is three per triangle. With groups covering triangles 0–10 and 10–25,
        // lit alike and both in view, the run draws 25 triangles from index 0.
        mDrawBuffer.DrawIndexed(mesh->mKind, 0, 3 * first.mFirstTriangle, triangles, wireframe,
                                uint32_t(shape.mMeshIndex));
        drew = true;
        return true;
    };

    for (int32_t i = 0; i < groupCount; ++i) {
        const DrawGroup& g = groups[i];
        // An out-of-view group ends the run, so no draw spans across it.
        if (!IsInView(g.mRect)) {
            if (!closeRun(runEnd)) return false;
            continue;
        }
        // A run goes on only through neighbouring triangles lit alike.
        const bool continues = runStart >= 0 && g.mSameLights && g.mFirstTriangle == runEnd;
        if (!continues) {
            if (!closeRun(runEnd)) return false;
            runStart = i;
        }
        runEnd = g.mFirstTriangle + g.mTriangleCount;
    }
    // The last run is still open when the loop ends.
    if (!closeRun(runEnd)) return false;
    return drew;
}

bool Renderer::DrawShapeWireframe(Shape& shape)
{
    if (!IsInView(shape.mBounds) || shape.mPoints.Count() == 0) return false;
    RenderMesh* mesh = GetPooledMesh(shape.mMeshIndex);
    if (!mesh || !mesh->UpdateFromPoints(shape)) return false;
    mDrawBuffer.SetMesh(uint32_t(shape.mMeshIndex), mesh->mDrawState);
    // Value-initialisation leaves mFirst and mSpare at 0, so the draw covers every point from the
    // first.
    DrawWireframePayload p{};
    p.mKind = mesh->mKind;
    p.mCount = shape.mPoints.Count();
    p.mOne = 1;
    mDrawBuffer.Record(kOpDrawWireframe, p);
    return true;
}

void Renderer::DrawGhostCopies(Shape& shape, const VectorF& pivot, float turnPerStep, const VectorF& motionPerStep,
                               int32_t count)
{
    count = std::min(count, kMaxGhostCopies);
    // With count 3, f is 0.25, 0.5 and 0.75, and the integer-divided alphas are 100, 67 and 34. A
    // count of zero or less draws nothing.
    for (int32_t k = 1; k <= count; ++k) {
        const float f = float(k) / float(count + 1);
        // The eye moves forward by the part of the step, so the copy shows where the toy was.
        mDrawBuffer.Record(kOpRotatedDraw,
                           RotatedDrawPayload{pivot.mX, pivot.mY, turnPerStep * f, motionPerStep.mX * f,
                                              motionPerStep.mY * f});
        DrawShape(shape, false, uint8_t(100 - 100 * (k - 1) / count), false);
        // The all-zero payload records no turn and no offset, so later draws are not displaced.
        mDrawBuffer.Record(kOpRotatedDraw, RotatedDrawPayload{});
    }
}

bool Renderer::DrawParticleMesh(int32_t& meshIndex, int32_t verticesPerParticle, int32_t particles, Texture* texture)
{
    if (particles <= 0 || (verticesPerParticle != kQuadParticleVertices && verticesPerParticle != kFanParticleVertices))
        return false;
    RenderMesh* mesh = GetPooledMesh(meshIndex);
    // The owner must already have written enough vertices; the mesh is not grown here.
    if (!mesh || mesh->mVertices.Count() < particles * verticesPerParticle) return false;
    const bool quads = verticesPerParticle == kQuadParticleVertices;
    // Indices are rebuilt only when the particle count changes from the one they were built for.
    if (mesh->mParticleCapacity != particles) {
        const bool built = quads ? mesh->BuildQuadIndices(particles) : mesh->BuildFanIndices(particles);
        if (!built) return false;
    }
    const int32_t trianglesPer = quads ? kQuadParticleTriangles : kFanParticleTriangles;
    const int32_t perBatch = ParticlesPerBatch(verticesPerParticle);
    mDrawBuffer.SetMesh(uint32_t(meshIndex), mesh->mDrawState);
    const TextureUpload* record = FindUpload(texture);
    if (record) mDrawBuffer.BindTexture(uint32_t(record->mPoolIndex), texture->mMapping);
    // Each batch moves the base vertex and reuses the same index range from index 0. The 16-bit
    // indices then never exceed one batch.
    for (int32_t first = 0; first < particles; first += perBatch) {
        const int32_t n = std::min(perBatch, particles - first);
        mDrawBuffer.DrawIndexed(mesh->mKind, first * verticesPerParticle, 0, n * trianglesPer, false,
                                uint32_t(meshIndex));
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Lights and scissor

int32_t Renderer::FindFreeLightSlot() const
{
    for (int32_t i = 0; i < kLightSlotCount; ++i)
        if (!mLightSlots[i].mUsed) return i;
    return -1;
}

// A count of 0 disables every enabled slot but keeps its bound light, so a later group can
// re-enable the slot without a setup command. Otherwise lights already bound keep their slot, new
// lights take free slots with a setup command, and slots enabled but unused are disabled.
bool Renderer::SetLights(const LightSource* const* lights, int32_t count)
{
    if (count < 0) return false;
    auto enable = [this](int32_t slot, bool on) {
        mDrawBuffer.Record(kOpLightEnable, LightEnablePayload{slot, uint8_t(on ? 1 : 0), {0, 0, 0}});
        mLightSlots[slot].mEnabled = on ? 1 : 0;
    };
    if (count == 0) {
        for (int32_t i = 0; i < kLightSlotCount; ++i)
            if (mLightSlots[i].mEnabled) enable(i, false);
        return true;
    }
    count = std::min(count, kMaxLightsPerGroup);
    // Clearing every mUsed flag lets FindFreeLightSlot hand out a slot whose old light is not
    // needed by this group.
    for (LightSlot& slot : mLightSlots) slot.mUsed = 0;
    const LightSource* pending[kMaxLightsPerGroup];
    int32_t pendingCount = 0;
    for (int32_t i = 0; i < count; ++i) {
        const LightSource* light = lights[i];
        if (!light) continue;
        int32_t bound = -1;
        for (int32_t s = 0; s < kLightSlotCount && bound < 0; ++s)
            if (mLightSlots[s].mLight == light) bound = s;
        if (bound < 0) {
            pending[pendingCount++] = light;
            continue;
        }
        mLightSlots[bound].mUsed = 1;
        if (!mLightSlots[bound].mEnabled) enable(bound, true);
    }
    for (int32_t i = 0; i < pendingCount; ++i) {
        const int32_t slot = FindFreeLightSlot();
        // Once all slots are taken, the remaining lights are dropped for this group.
        if (slot < 0) break;
        const LightSource* light = pending[i];
        mLightSlots[slot].mLight = light;
        mLightSlots[slot].mUsed = 1;
        if (!mLightSlots[slot].mEnabled) enable(slot, true);
        LightSetupPayload p{};
        p.mSlot = slot;
        p.mPosition[0] = light->mPosition.mX;
        p.mPosition[1] = light->mPosition.mY;
        // The height becomes a negative z whatever its sign. A w of 1 makes this a positional
        // light under GL's convention.
        p.mPosition[2] = -std::fabs(light->mHeight) * 4.4f;
        p.mPosition[3] = 1.0f;
        p.mDiffuse[0] = light->mDiffuse.mRed;
        p.mDiffuse[1] = light->mDiffuse.mGreen;
        p.mDiffuse[2] = light->mDiffuse.mBlue;
        p.mDiffuse[3] = light->mDiffuse.mAlpha;
        mDrawBuffer.Record(kOpLightSetup, p);
    }
    for (int32_t i = 0; i < kLightSlotCount; ++i)
        if (mLightSlots[i].mEnabled && !mLightSlots[i].mUsed) enable(i, false);
    return true;
}

void Renderer::SetScissor(const RectI& r)
{
    // For a window 600 high and the rect (10, 20)–(110, 70), this gives width 100, height 50 and a
    // GL y of 600 - 50 - 20 = 530.
    const int32_t width = r.mP2.mX - r.mP1.mX;
    const int32_t height = r.mP2.mY - r.mP1.mY;
    // GL counts scissor rows from the bottom of the window.
    mDrawBuffer.SetScissor(r.mP1.mX, mHeight - height - r.mP1.mY, width, height);
}

void Renderer::ClearScissor()
{
    mDrawBuffer.SetScissor(0, 0, 0, 0);
}

} // namespace KIV
