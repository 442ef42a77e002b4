#include "game/scene_editor/SelectionCommands.h"
#include "editor/EditWindow.h"
#include "base/TextFormat.h"
#include "game/scene/KIVGame.h"
#include "game/scene_editor/SceneSelection.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/terrain/BendObject.h"
#include "physics/toys/Toy.h"
#include "robots/Robot.h"

namespace KIV {

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
const ColorRGBA kWhite(255, 255, 255, 255);
const ColorRGBA kNoFog(255, 255, 255, 0);

const DrawState* CurrentDrawState(Scene& scene)
{
    const BendObject* o = STO(scene);
    return o ? &o->mTexturedShape.mDrawState : nullptr;
}

template <typename Change>
void ForEachMarked(Scene& scene, Change change)
{
    for (BendObject* o : scene.mTerrainObjects)
        if (o->mEditSelected) change(*o);
}

// A draw setting changed: the object's drawing data must be made again.
template <typename Change>
void ChangeDrawing(Scene& scene, Change change)
{
    ForEachMarked(scene, [&](BendObject& o) {
        change(o);
        o.mEditCounter = 0;
    });
}

void RefreshCollisions(Scene& scene)
{
    scene.RebuildTerrainCollisionEntries();
    scene.RebuildGridDisplay();
}

void RefreshGeometry(Scene& scene)
{
    scene.AssignLightsToTerrain();
    RefreshCollisions(scene);
}

using Frames = BendObject::Frames;

// Every marked piece's shape changed in the frames given, then the refresh.
template <typename Change>
void ChangeShapes(Scene& scene, Frames frames, Change change)
{
    ForEachMarked(scene, [&](BendObject& o) { change(o, frames); });
    RefreshGeometry(scene);
}

// Whether the designer made the call: a mode page's snippet (the terrain
// page's Shape buttons), not the Lua console, nor a robot's script, which
// runs in the steps, outside every page's snippet.
bool IsDesignersCall(const KIVGame& game)
{
    const EditWindow* window = game.mPageBridge.GetCurrentWindow();
    return window && window->GetKind() == EditWindow::kEditModePage;
}

// The designer shapes the level, as with a drag in terrain mode: the level's
// start changes too, and Ctrl+Z there takes the change back, naming it by the
// caption. Anyone else's change is play's, which the next level reset takes back.
template <typename Change>
void ChangeShapes(KIVGame& game, const std::string& caption, Change change)
{
    if (!IsDesignersCall(game)) return ChangeShapes(game, Frames::kCurrent, change);
    game.mSceneEditor.EditSelectedTerrain(caption, [&] { ChangeShapes(game, Frames::kWithStart, change); });
}

// A number of the calls as the caption shows it: as typed, no trailing zeros.
std::string Number(float value) { return FloatToText(3, value, false); }

auto Rotation(float degrees)
{
    return [=](BendObject& o, Frames frames) { o.Rotate(degrees * kRadiansPerDegree, frames); };
}
auto Scaling(float percentX, float percentY)
{
    return [=](BendObject& o, Frames frames) { o.ScaleXY(percentX * 0.01f, percentY * 0.01f, frames); };
}
auto Shift(float x, float y)
{
    return [=](BendObject& o, Frames frames) { o.Move(VectorF(x, y), frames); };
}
// A new fragment grid is the level's start whoever sets it: the polygon is built anew for it.
auto Fragments(int32_t columns, int32_t rows)
{
    return [=](BendObject& o, Frames) { o.SetFragments(columns, rows); };
}
void DefaultFragments(BendObject& o, Frames) { o.SetDefaultFragments(); }

} // namespace

BendObject* STO(Scene& scene)
{
    // The list's current index points at a piece from the moment the level is
    // loaded, and stays when a click beside every piece unmarks them all: only
    // a marked piece is the one the page shows, so that what the page reads is
    // what its fields change, and a page with none says so.
    BendObject* o = scene.mTerrainObjects.GetSelected();
    return o && o->mEditSelected ? o : nullptr;
}

void ST_SetDensity(KIVGame& game, float density)
{
    if (Toy* toy = SelectedToy(game)) toy->SetDensityWithinBounds(density);
}

IntervalF ST_GetDensityBounds(KIVGame& game)
{
    const Toy* toy = SelectedToy(game);
    return toy ? toy->GetDensityBounds() : IntervalF();
}

int32_t STO_GetLayer(Scene& scene)
{
    const BendObject* o = STO(scene);
    return o ? o->GetLayer() : 0;
}

void STO_SetCollisions(Scene& scene, bool on)
{
    ForEachMarked(scene, [&](BendObject& o) { o.mCollisions = on ? 1 : 0; });
    RefreshCollisions(scene);
}
bool STO_GetCollisions(Scene& scene) { return STO(scene) && STO(scene)->mCollisions; }

void STO_SetPassDynamics(Scene& scene, bool on)
{
    ForEachMarked(scene, [&](BendObject& o) { o.mPassDynamics = on ? 1 : 0; });
    RefreshCollisions(scene);
}
bool STO_GetPassDynamics(Scene& scene) { return STO(scene) && STO(scene)->mPassDynamics; }

void STO_SetPassParticles(Scene& scene, bool on)
{
    ForEachMarked(scene, [&](BendObject& o) { o.mPassParticles = on ? 1 : 0; });
    RefreshCollisions(scene);
}
bool STO_GetPassParticles(Scene& scene) { return STO(scene) && STO(scene)->mPassParticles; }

void STO_SetSlippery(Scene& scene, float slippery)
{
    ForEachMarked(scene, [&](BendObject& o) { o.mSlippery = slippery; });
    RefreshCollisions(scene);
}
float STO_GetSlippery(Scene& scene) { return STO(scene) ? STO(scene)->mSlippery : 0.0f; }

void STO_SetFillColor(Scene& scene, const ColorRGBA& colour)
{
    ForEachMarked(scene, [&](BendObject& o) { o.SetFillColor(colour); });
}
ColorRGBA STO_GetFillColor(Scene& scene) { return STO(scene) ? STO(scene)->GetFillColor() : kWhite; }

void STO_SetFogColor(Scene& scene, const ColorRGBA& colour)
{
    ChangeDrawing(scene, [&](BendObject& o) { o.SetFogColor(colour); });
}
ColorRGBA STO_GetFogColor(Scene& scene) { return STO(scene) ? STO(scene)->GetFogColor() : kNoFog; }

void STO_SetBlender(Scene& scene, int32_t blender)
{
    ChangeDrawing(scene, [&](BendObject& o) { o.SetBlender(blender); });
}
int32_t STO_GetBlender(Scene& scene) { return CurrentDrawState(scene) ? CurrentDrawState(scene)->mBlender : 0; }

void STO_SetTexColorOp(Scene& scene, int32_t op)
{
    ChangeDrawing(scene, [&](BendObject& o) { o.SetTexColorOp(op); });
}
int32_t STO_GetTexColorOp(Scene& scene) { return CurrentDrawState(scene) ? CurrentDrawState(scene)->mTexColorOp : 0; }

void STO_SetAlphaExtrude(Scene& scene, int32_t value)
{
    ChangeDrawing(scene, [&](BendObject& o) { o.SetAlphaExtrude(value); });
}
int32_t STO_GetAlphaExtrude(Scene& scene)
{
    return CurrentDrawState(scene) ? CurrentDrawState(scene)->mAlphaExtrude : 0;
}

void STO_SetLighted(Scene& scene, bool lighted)
{
    ChangeDrawing(scene, [&](BendObject& o) { o.SetLighted(lighted); });
    scene.AssignLightsToTerrain();
}
bool STO_GetLighted(Scene& scene) { return CurrentDrawState(scene) ? CurrentDrawState(scene)->mLighted != 0 : true; }

void STO_SetDefaultMaterial(Scene& scene)
{
    ChangeDrawing(scene, [&](BendObject& o) {
        o.SetBlender(0);
        o.SetTexColorOp(0);
        o.SetFillColor(kWhite);
        o.SetFogColor(kNoFog);
        o.SetAlphaExtrude(0);
        o.SetLighted(true);
    });
    scene.AssignLightsToTerrain();
}

void STO_Rotate(KIVGame& game, float degrees)
{
    ChangeShapes(game, "Rotate " + Number(degrees) + " degrees", Rotation(degrees));
}

void STO_Scale(KIVGame& game, float percent)
{
    ChangeShapes(game, "Scale " + Number(percent) + "%", Scaling(percent, percent));
}

void STO_ScaleXY(KIVGame& game, float percentX, float percentY)
{
    ChangeShapes(game, "Scale " + Number(percentX) + "% x " + Number(percentY) + "%", Scaling(percentX, percentY));
}

void STO_MoveXY(KIVGame& game, float x, float y)
{
    ChangeShapes(game, "Move by (" + Number(x) + ", " + Number(y) + ")", Shift(x, y));
}

void STO_SetFragments(KIVGame& game, int32_t columns, int32_t rows)
{
    ChangeShapes(game, "Fragments " + IntToText(columns) + " x " + IntToText(rows), Fragments(columns, rows));
}

void STO_SetDefaultFragments(KIVGame& game) { ChangeShapes(game, "Default fragments", DefaultFragments); }

std::string SPS_GetWhere(KIVGame& game)
{
    const SceneEditor& editor = game.mSceneEditor;
    switch (editor.mParticleMaterialMode) {
    case 3: return "dent particles of selected material";
    case 4: return "entry hole particles of selected material";
    case 5: return "exit hole particles of selected material";
    default: break;
    }
    if (editor.mParticleMaterialMode > 0) return "particles of selected material";
    return editor.mParticlesInRobotBuilder ? "particles in robot builder" : "particles in simulation";
}


std::string SPS_GetLinkedToyName(KIVGame& game)
{
    const ParticleSystem* system = SelectedParticleSystem(game);
    return system && system->mLinkedToy ? system->mLinkedToy->GetName().GetInString() : "";
}

std::string SPS_GetLinkedRobotName(KIVGame& game)
{
    const ParticleSystem* system = SelectedParticleSystem(game);
    return system && system->mLinkedRobot ? system->mLinkedRobot->GetName() : "";
}

void MakeNewPhotoForRobot(KIVGame& game, Robot* robot)
{
    game.mSceneEditor.mPhotoRequest.Request(robot);
}

} // namespace KIV
