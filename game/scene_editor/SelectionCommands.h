#pragma once
#include <cstdint>
#include <string>
#include "base/Color.h"
#include "base/Interval.h"

namespace KIV {

class BendObject;
class KIVGame;
class ParticleSystem;
class Robot;
class Scene;

// The editor pages' commands on the scene editor's selection, as scripts call
// them on the scene. Setters change every marked terrain object and end with
// the refresh their change needs, even when nothing is marked; getters read
// the current object, and give fixed defaults while it is not marked: the
// page then says no piece is selected, and its fields change nothing.
BendObject* STO(Scene& scene);
int32_t STO_GetLayer(Scene& scene);
void STO_SetCollisions(Scene& scene, bool on);
bool STO_GetCollisions(Scene& scene);
void STO_SetPassDynamics(Scene& scene, bool on);
bool STO_GetPassDynamics(Scene& scene);
void STO_SetPassParticles(Scene& scene, bool on);
bool STO_GetPassParticles(Scene& scene);
void STO_SetSlippery(Scene& scene, float slippery);
float STO_GetSlippery(Scene& scene);
void STO_SetFillColor(Scene& scene, const ColorRGBA& colour);
ColorRGBA STO_GetFillColor(Scene& scene);
void STO_SetFogColor(Scene& scene, const ColorRGBA& colour);
ColorRGBA STO_GetFogColor(Scene& scene);
void STO_SetBlender(Scene& scene, int32_t blender);
int32_t STO_GetBlender(Scene& scene);
void STO_SetTexColorOp(Scene& scene, int32_t op);
int32_t STO_GetTexColorOp(Scene& scene);
void STO_SetAlphaExtrude(Scene& scene, int32_t value);
int32_t STO_GetAlphaExtrude(Scene& scene);
void STO_SetLighted(Scene& scene, bool lighted);
bool STO_GetLighted(Scene& scene);
void STO_SetDefaultMaterial(Scene& scene);
// The shape commands, as scripts and pages reach them in the game: who made
// the call decides what it changes. Made by a mode page's own snippet (the
// terrain page's Shape buttons) they are the designer's, as a drag in terrain
// mode is: the level's start changes with the piece, so a level reset and a
// save keep it, and terrain mode's Ctrl+Z takes it back, naming it (refused
// while F10 replays). Made by a script (a robot's, the level's, the Lua
// console's) they change the frame drawn alone, which the next level reset
// takes back; a new fragment grid is the level's start whoever sets it.
void STO_Rotate(KIVGame& game, float degrees);
void STO_Scale(KIVGame& game, float percent);
void STO_ScaleXY(KIVGame& game, float percentX, float percentY);
void STO_MoveXY(KIVGame& game, float x, float y);
void STO_SetFragments(KIVGame& game, int32_t columns, int32_t rows);
void STO_SetDefaultFragments(KIVGame& game);

// The toy page's Density, kept within what the selected toy's thickness
// allows: a value outside is brought to the nearest bound, with a notice.
// These, and the particle-system commands below, read the editor's selection,
// which only the game has: they take the game, not the scene.
void ST_SetDensity(KIVGame& game, float density);
IntervalF ST_GetDensityBounds(KIVGame& game);

// The particle-system page's list ("particles in simulation" and the like).
std::string SPS_GetWhere(KIVGame& game);
std::string SPS_GetLinkedToyName(KIVGame& game);
std::string SPS_GetLinkedRobotName(KIVGame& game);
void MakeNewPhotoForRobot(KIVGame& game, Robot* robot);
// The selected system's settings through the scene editor's clipboard; a
// paste keeps the target's layer, place and link, and before any copy does nothing.
void CopySelectedParticleSystemProps(KIVGame& game);
void PasteParticleSystemPropsToSelected(KIVGame& game);

} // namespace KIV
