#include "game/drawing/ScenePass.h"
#include <algorithm>
#include "base/Notices.h"
#include "base/Statistics.h"
#include "base/TextFormat.h"
#include "game/drawing/GhostTrail.h"
#include "game/drawing/Hud.h"
#include "game/drawing/RobotSelectionDrawing.h"
#include "game/scene/KIVGame.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/world/GameSettings.h"
#include "physics/toys/Toy.h"
#include "physics/toys/ToyRenderGeometry.h"
#include "render/BitmapFont.h"
#include "render/TextureLib.h"

namespace KIV {

namespace {
// Plain white, tinted to the band's colour.
const char* const kOverPagesBandPicture = "Editor\\white.png";

// A picture reaches the GL context on the first draw that needs it.
void Draw(Renderer& renderer, Shape& shape, bool lightingOff)
{
    if (shape.mTexture) renderer.UploadTextureIfPending(shape.mTexture);
    renderer.DrawShape(shape, false, 255, lightingOff);
}
} // namespace

void ScenePass::DrawScene(Renderer& renderer, bool screenOverlays)
{
    if (!mGame.mDrawOptions.mDoRenderScene) return;
    LayerList& layers = mGame.mLayers;
    PrepareToys();
    mOverlays.Prepare(mGame);
    mParticles.Begin();
    // The toys have a layer of their own just behind the plane of play: the terrain of that
    // layer and of the plane lies over them, so a toy pressed into the ground sinks out of
    // sight instead of covering it. Without that layer they lead the plane of play.
    const int32_t toyLayer = layers.LayerExists(kToyLayer) ? kToyLayer : 0;
    for (int32_t i = 0; i < layers.GetLayerCount(); ++i) {
        DepthLayer* layer = layers.GetLayerAt(i);
        const int32_t depth = layers.GetMinIndex() + i;
        renderer.SetView(RectF(layer->mViewMin.mX, layer->mViewMin.mY, layer->mViewMax.mX, layer->mViewMax.mY), 0.0f);
        if (depth == toyLayer) DrawToys(renderer);
        DrawLayerTerrain(renderer, i);
        DrawLayerParticles(renderer, i);
        // Pools are traced against the plane of play's terrain and cover the toys in them; the
        // toys' debug drawings and the robots' brackets lie over everything of that plane.
        if (depth == 0) {
            DrawWater(renderer);
            mOverlays.DrawToyOverlays(renderer, mGame, mVisibleToys);
            DrawRobotBrackets(renderer, mGame);
        }
    }
    // The debug frames lie over every layer, so a front layer never hides them.
    for (int32_t i = 0; i < layers.GetLayerCount(); ++i) mOverlays.DrawTerrainObjectOverlays(renderer, mGame, i);
    mSelectedParticles.Draw(renderer, mGame);
    mOverlays.DrawTerrainAndGrid(renderer, mGame);
    if (screenOverlays) DrawOverlays(renderer);
    // The edit windows lie over the HUD: where they overlap, the page is what the player reads.
    mEditWindows.Draw(renderer, mGame);
    // Over them, the notices that found no room beside them: what just happened is read whole.
    if (screenOverlays) DrawOverPages(renderer);
}

void ScenePass::DrawLayerTerrain(Renderer& renderer, int32_t position)
{
    for (BendObject* o : mGame.mLayers.GetLayerAt(position)->mTerrainObjects)
        Draw(renderer, o->mTexturedShape, false);
}

void ScenePass::DrawLayerParticles(Renderer& renderer, int32_t position)
{
    for (ParticleSystem* system : mGame.mLayers.GetLayerAt(position)->mParticleSystems)
        mParticles.Draw(renderer, *system);
}

void ScenePass::PrepareToys()
{
    Array<Toy*>& toys = mVisibleToys;
    toys.Clear();
    for (Toy* toy : mGame.mToys) toys.PushBack(toy);
    BuildToyRenderGeometryParallel(toys.Data(), toys.Count(), mGame.mDrawOptions,
                                   gSettings->mParallelismEnabled != 0);
    // A toy outside the view keeps last frame's shapes: only the visible ones are drawn.
    int32_t kept = 0;
    for (Toy* toy : toys)
        if (toy->mVisible) toys[kept++] = toy;
    toys.SetCount(kept);
}

void ScenePass::DrawToys(Renderer& renderer)
{
    for (Toy* toy : mVisibleToys) {
        Shape& picture = toy->mShapes[kToyShapeTextured];
        if (picture.mPoints.Count() == 0) continue;
        {
            const SelectionBlink blink(*toy, picture);
            Draw(renderer, picture, false);
        }
        // A fast toy trails faded copies of itself.
        const GhostTrail trail = ComputeGhostTrail(*toy);
        if (trail.mCount > 0)
            renderer.DrawGhostCopies(picture, toy->GetPosition(), trail.mTurn, trail.mMotion, trail.mCount);
    }
}

void ScenePass::DrawWater(Renderer& renderer)
{
    for (Water* water : mGame.mWaters)
        if (water->mSurfaceShape.mTriangles.Count() > 0) Draw(renderer, water->mSurfaceShape, false);
}

void ScenePass::DrawOverlays(Renderer& renderer)
{
    float w = float(renderer.GetWindowWidth()), h = float(renderer.GetWindowHeight());
    if (w <= 0.0f || h <= 0.0f) return;
    renderer.SetView(RectF(0.0f, 0.0f, w, h), 0.0f);
    // With every edit window hidden, edit mode tells how to bring them back.
    BuildHudTexts(mGame, w, h, !mGame.mEditWindows.IsAnyShown(), mHudTexts);
    // The statistics table's white lines would be lost over the pale sky.
    DrawHudBands(renderer, mHudBands, false);
    if (LayOutHudTexts(mTextShape, mHudTexts)) Draw(renderer, mTextShape, true);
}

void ScenePass::DrawHudBands(Renderer& renderer, std::vector<Shape>& shapes, bool overPages)
{
    const std::vector<RectF> bands = GetHudBands(mHudTexts, overPages);
    if (shapes.size() < bands.size()) shapes.resize(bands.size());
    Texture* white = mGame.mTextureLib ? mGame.mTextureLib->GetTexture(kOverPagesBandPicture) : nullptr;
    for (size_t i = 0; i < bands.size(); ++i)
        if (shapes[i].InitTexturedQuad(white, ColorRGBA(16, 18, 22, 240), bands[i])) Draw(renderer, shapes[i], true);
}

void ScenePass::DrawOverPages(Renderer& renderer)
{
    if (std::none_of(mHudTexts.begin(), mHudTexts.end(), [](const HudText& t) { return t.mOverPages; })) return;
    const float w = float(renderer.GetWindowWidth()), h = float(renderer.GetWindowHeight());
    renderer.SetView(RectF(0.0f, 0.0f, w, h), 0.0f);
    // A dark band under the letters keeps them apart from the page's own text beneath.
    DrawHudBands(renderer, mOverPagesBands, true);
    if (LayOutHudTexts(mOverPagesText, mHudTexts, true)) Draw(renderer, mOverPagesText, true);
}

} // namespace KIV
