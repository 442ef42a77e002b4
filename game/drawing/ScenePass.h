#pragma once
#include <vector>
#include "render/Renderer.h"
#include "base/Array.h"
#include "render/Shape.h"
#include "game/drawing/DebugOverlays.h"
#include "game/drawing/EditWindowPass.h"
#include "game/drawing/Hud.h"
#include "game/drawing/SelectedParticlesOverlay.h"
#include "physics/particles/ParticleMeshes.h"

namespace KIV {

class KIVGame;
class Toy;

// The scene part of a rendered frame: the depth layers from the back to the
// front, each with its own parallax view, the toys in the layer behind the
// plane of play, the pools in that plane, then the screen overlays.
class ScenePass : public FramePass {
public:
    // The depth layer the toys are drawn in, before that layer's terrain.
    static constexpr int32_t kToyLayer = -1;

    explicit ScenePass(KIVGame& game) : mGame(game) {}
    void DrawScene(Renderer& renderer, bool screenOverlays) override;

    Shape mTextShape;
    // The notices drawn over the edit windows, on a band of their own.
    Shape mOverPagesText;
    // The bands under the lines over the pages, and under the lines below them that ask for one.
    std::vector<Shape> mOverPagesBands;
    std::vector<Shape> mHudBands;
    DebugOverlays mOverlays;
    EditWindowPass mEditWindows;
    SelectedParticlesOverlay mSelectedParticles;

private:
    void DrawLayerTerrain(Renderer& renderer, int32_t position);
    // The toys' pictures and debug shapes are built before any layer is drawn.
    void PrepareToys();
    void DrawToys(Renderer& renderer);
    void DrawWater(Renderer& renderer);
    // The particle systems of a layer, each into a mesh of the pool below.
    void DrawLayerParticles(Renderer& renderer, int32_t position);
    void DrawOverlays(Renderer& renderer);
    void DrawOverPages(Renderer& renderer);
    void DrawHudBands(Renderer& renderer, std::vector<Shape>& shapes, bool overPages);

    KIVGame& mGame;
    Array<Toy*> mVisibleToys;
    ParticleMeshes mParticles;
    std::vector<HudText> mHudTexts; // reused from frame to frame
};

} // namespace KIV
