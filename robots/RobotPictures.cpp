/*
 * Draws a robot on its own: its particle systems behind the plane of play, its toys' textured
 * pictures, the systems in front, then optional wire overlays. DrawRobot sets that order, and
 * SaveRobotPhoto uses it to render one framed picture into a file through meshes it creates and
 * frees.
 */
#include "robots/RobotPictures.h"
#include "physics/particles/ParticleMeshes.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/toys/Toy.h"
#include "physics/world/DrawOptions.h"
#include "physics/toys/ToyRenderGeometry.h"
#include "render/Renderer.h"
#include "robots/Robot.h"
#include "robots/RobotBounds.h"

namespace KIV {

namespace {
// The plane of play, where the toys are: systems of a lower layer lie behind them.
constexpr int32_t kToyLayer = 0;

// With behind true only systems of a layer below 0 are drawn, otherwise those of layer 0 and
// above; null entries are skipped.
void DrawParticleSystems(Renderer& renderer, const Robot& robot, ParticleMeshes& particles, bool behind)
{
    for (ParticleSystem* system : robot.GetParticleSystems())
        if (system && (system->mLayer < kToyLayer) == behind) particles.Draw(renderer, *system);
}

void Wire(Renderer& renderer, Shape* shape)
{
    // Absent or pointless shapes draw nothing.
    if (shape && shape->mPoints.Count() > 0) renderer.DrawShapeWireframe(*shape);
}
} // namespace

void DrawRobotPictures(Renderer& renderer, const Robot& robot)
{
    // The robot builder's toys are never stepped nor drawn by the scene: their
    // pictures are laid out here, where they stand now, with no debug passes.
    DrawOptions picturesOnly;
    picturesOnly.mTestVisible = 0;
    for (Toy* toy : robot.GetToys()) {
        BuildToyRenderGeometry(*toy, picturesOnly);
        Shape& picture = toy->mShapes[kToyShapeTextured];
        // A toy whose textured shape built no points is left out.
        if (picture.mPoints.Count() == 0) continue;
        if (picture.mTexture) renderer.UploadTextureIfPending(picture.mTexture);
        renderer.DrawShape(picture, false, 255, true);
    }
}

void DrawRobot(Renderer& renderer, const Robot& robot, ParticleMeshes& particles, const RobotWires* wires)
{
    DrawParticleSystems(renderer, robot, particles, true);
    DrawRobotPictures(renderer, robot);
    DrawParticleSystems(renderer, robot, particles, false);
    if (!wires) return;
    // With mHighlightedToy at -1, or out of range, no outline is skipped here and none is redrawn
    // below.
    if (wires->mToyOutlines)
        for (int32_t i = 0; i < wires->mToyOutlines->Count(); ++i)
            if (i != wires->mHighlightedToy) Wire(renderer, (*wires->mToyOutlines)[i]);
    if (wires->mSecondOutlines)
        for (Shape* shape : *wires->mSecondOutlines) Wire(renderer, shape);
    // Drawn last among the outlines so the highlighted one lies over the second set.
    if (wires->mToyOutlines && wires->mHighlightedToy >= 0 && wires->mHighlightedToy < wires->mToyOutlines->Count())
        Wire(renderer, (*wires->mToyOutlines)[wires->mHighlightedToy]);
    for (Shape* shape : wires->mMarks) Wire(renderer, shape);
}

bool SaveRobotPhoto(Renderer& renderer, const Robot& robot, const std::string& path)
{
    // Without a valid context nothing is drawn and false is returned.
    if (!renderer.IsContextValid()) return false;
    ParticleMeshes particles;
    const bool saved =
        renderer.SaveThumbnail(GetRobotBounds(robot), [&](Renderer& r) { DrawRobot(r, robot, particles); }, path);
    // The meshes are freed whether or not the picture was saved.
    particles.Release(renderer);
    return saved;
}

} // namespace KIV
