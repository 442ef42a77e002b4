/*
 * Finds the selected particle system's layer and draws its marker and a yellow box round its
 * particles in that layer's view. Draw frees the last outline first, so GetOutline reflects only
 * this frame's system.
 */
#include "game/drawing/SelectedParticlesOverlay.h"
#include "game/scene/KIVGame.h"
#include "game/scene_editor/SceneSelection.h"
#include "physics/particles/ParticleSystem.h"
#include "render/Renderer.h"

namespace KIV {

namespace {
constexpr int32_t kLineList = 1;
// The selection's yellow, a little see-through so the particles show inside.
constexpr ColorRGBA kOutlineColour{255, 255, 0, 160};
} // namespace

int32_t SelectedParticlesOverlay::FindLayerOf(const KIVGame& game, const ParticleSystem* system)
{
    const LayerList& layers = game.mLayers;
    for (int32_t i = 0; i < layers.GetLayerCount(); ++i)
        if (layers.GetLayerAt(i)->mParticleSystems.Contains(const_cast<ParticleSystem*>(system))) return i;
    return -1;
}

void SelectedParticlesOverlay::BuildOutline(ParticleSystem& system)
{
    mCorners.Clear();
    if (system.GetParticleCount() > 0) {
        const RectF& b = system.GetBounds();
        // Each of the four edges takes two points, eight in all. (k + 1) % 4 closes the box, so
        // edge 3 runs from corner 3 back to corner 0.
        const VectorF corners[4] = {{b.x1, b.y1}, {b.x2, b.y1}, {b.x2, b.y2}, {b.x1, b.y2}};
        for (int32_t k = 0; k < 4; ++k) {
            mCorners.PushBack(corners[k]);
            mCorners.PushBack(corners[(k + 1) % 4]);
        }
    }
    // With no particles or a failed init, the outline is freed, so it reads as empty.
    if (mCorners.Count() == 0 || !mOutline.InitPoints(kLineList, mCorners, kOutlineColour)) mOutline.Free();
}

void SelectedParticlesOverlay::Draw(Renderer& renderer, KIVGame& game)
{
    mOutline.Free();
    // Drawn only in edit mode with the particles tool active.
    if (game.mGameMode || game.mEditMode != kEditModeParticles) return;
    ParticleSystem* system = SelectedParticleSystem(game);
    const int32_t position = system ? FindLayerOf(game, system) : -1;
    if (position < 0) return;
    const DepthLayer& layer = *game.mLayers.GetLayerAt(position);
    // The layer's parallax view keeps the marker and box over the particles drawn in that layer.
    renderer.SetView(RectF(layer.mViewMin.mX, layer.mViewMin.mY, layer.mViewMax.mX, layer.mViewMax.mY), 0.0f);
    system->Draw(true);
    renderer.DrawShapeWireframe(system->mMarkerShape);
    BuildOutline(*system);
    if (mOutline.mPoints.Count() > 0) renderer.DrawShapeWireframe(mOutline);
}

} // namespace KIV
