/*
 * Binds Scene to scripts and gives it the editor's selection, material, terrain-object and
 * robot-editor commands as free functions whose first parameter is the scene. Scripts reach the
 * scene through the "scene" global, which is the game object cast to Scene. Every wrapper here
 * casts back to KIVGame to reach the game's members and the selection functions that take the
 * game. The cast holds only while the Scene is the base part of a KIVGame; with a Scene of any
 * other kind, each of these calls would be undefined.
 */
#include <luabind/luabind.hpp>
#include "game/scene/KIVGame.h"
#include "game/scene_editor/SceneSelection.h"
#include "game/script/ScriptScopes.h"
#include "game/scene_editor/SelectionCommands.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/toys/Toy.h"
#include "script/ScriptRef.h"

namespace KIV {

namespace {
// Scripts see the scene only as the leading part of the game object.
DrawOptions& GetDrawOptions(Scene& scene)
{
    // mDrawOptions is a member of KIVGame, not of Scene, hence the downcast.
    return static_cast<KIVGame&>(scene).mDrawOptions;
}

// The selected toy, joint and particle system are each wrapped as the selection functions return
// them. The ST_GetWhyNone, SJ_GetWhyNone and SPS_GetWhyNone bindings ask the game for the matching
// WhyNo result.
ScriptRef<Toy> ST(Scene& scene) { return ScriptRef<Toy>(SelectedToy(static_cast<KIVGame&>(scene))); }
ScriptRef<Joint> SJ(Scene& scene) { return ScriptRef<Joint>(SelectedJoint(static_cast<KIVGame&>(scene))); }
ScriptRef<ParticleSystem> SPS(Scene& scene)
{
    return ScriptRef<ParticleSystem>(SelectedParticleSystem(static_cast<KIVGame&>(scene)));
}

// It has a name of its own because a function STO(Scene&) already exists and an overload cannot
// differ from it by return type alone; scripts still call it STO.
ScriptRef<BendObject> SelectedTerrainObject(Scene& scene)
{
    return ScriptRef<BendObject>(STO(scene));
}

// The material the editor's material pages work on.
ScriptRef<Material> SM(Scene& scene) { return ScriptRef<Material>(EditedMaterial(static_cast<KIVGame&>(scene))); }
// The location text depends on the selected toy and on whether mToyClickPick is non-zero, both
// read at the moment of the call.
std::string EditedMaterialWhere(Scene& scene)
{
    Toy* toy = SelectedToy(static_cast<KIVGame&>(scene));
    return scene.mDefaultMaterials.GetEditedWhere(toy, scene.mToyClickPick != 0);
}
// Copy and paste both hand mDefaultMaterials whatever EditedMaterial returns at the time of each
// call.
void CopySelectedMaterial(Scene& scene)
{
    scene.mDefaultMaterials.CopyMaterial(EditedMaterial(static_cast<KIVGame&>(scene)));
}
void PasteMaterialToSelected(Scene& scene)
{
    scene.mDefaultMaterials.PasteMaterial(EditedMaterial(static_cast<KIVGame&>(scene)));
}
void SaveMaterials(Scene& scene) { static_cast<KIVGame&>(scene).SaveMaterials(); }

// These wrappers forward to mDefaultMaterials unchanged so that luabind can bind them as Scene
// methods; indices and names pass through with no check here.
int32_t GetDefaultMaterialsCount(Scene& s) { return s.mDefaultMaterials.GetDefaultMaterialsCount(); }
std::string GetDefaultMaterialsListArray(Scene& s) { return s.mDefaultMaterials.GetDefaultMaterialsListArray(); }
int32_t GetSelectedDefaultMaterialIndex(Scene& s) { return s.mDefaultMaterials.GetSelectedDefaultMaterialIndex(); }
int32_t GetDefaultMaterialIndexByName(Scene& s, const FastName& name)
{
    return s.mDefaultMaterials.GetDefaultMaterialIndexByName(name);
}
FastName GetDefaultMaterialNameByIndex(Scene& s, int32_t i) { return s.mDefaultMaterials.GetDefaultMaterialNameByIndex(i); }
void SelectDefaultMaterial(Scene& s, int32_t i) { s.mDefaultMaterials.SelectDefaultMaterial(i); }
void SelectObjectMaterial(Scene& s) { s.mDefaultMaterials.SelectObjectMaterial(); }
void AddDefaultMaterial(Scene& s) { s.mDefaultMaterials.AddDefaultMaterial(); }
void DelDefaultMaterial(Scene& s) { s.mDefaultMaterials.DelDefaultMaterial(); }

// Points at the game's own mScenario member, so it refers to the same scenario for as long as the
// game lives.
ScriptRef<Scenario> TheScenario(Scene& scene) { return ScriptRef<Scenario>(&static_cast<KIVGame&>(scene).mScenario); }

// The robot being edited, seen as a robot and as its definition: one object, two classes to scripts.
ScriptRef<Robot> EditRobot(Scene& scene) { return ScriptRef<Robot>(static_cast<KIVGame&>(scene).GetEditRobot()); }
// The ScriptRef<RobotDef> gets GetEditRobot's result by implicit conversion, so the edit robot's
// pointer type must convert to RobotDef*.
ScriptRef<RobotDef> EditRobotDef(Scene& scene)
{
    return ScriptRef<RobotDef>(static_cast<KIVGame&>(scene).GetEditRobot());
}
// The robot editor's commands: the scene is the leading part of the game, which keeps the edit robot.
KIVGame& Game(Scene& scene) { return static_cast<KIVGame&>(scene); }
// Each replacing command also takes a force flag: the form a page's confirmation sends.
void ClearRobotForEditing(Scene& s) { Game(s).ClearRobotForEditing(); }
// Registered under the same script name as the plain form; luabind chooses by argument count, so a
// call with a trailing boolean reaches the forced version.
void ClearRobotForEditingForced(Scene& s, bool force) { Game(s).ClearRobotForEditing(force); }
// The file name is taken by value, so each script call copies the string it passes.
void LoadRobotForEditing(Scene& s, std::string file) { Game(s).LoadRobotForEditing(file); }
void LoadRobotForEditingForced(Scene& s, std::string file, bool force) { Game(s).LoadRobotForEditing(file, force); }
void LoadRobotDefCurrentVersion(Scene& s) { Game(s).LoadRobotDefCurrentVersion(); }
void LoadRobotDefCurrentVersionForced(Scene& s, bool force) { Game(s).LoadRobotDefCurrentVersion(force); }
void LoadRobotDefPrevVersionSelected(Scene& s) { Game(s).LoadRobotDefPrevVersionSelected(); }
void LoadRobotDefPrevVersionSelectedForced(Scene& s, bool force) { Game(s).LoadRobotDefPrevVersionSelected(force); }
// Scripts that ignore the result keep working; the robot page's Save takes the photo only of a saved robot.
bool SaveRobot(Scene& s) { return Game(s).SaveRobot(); }
void RobotUndoNow(Scene& s) { Game(s).RobotUndoNow(); }
void RobotRedoNow(Scene& s) { Game(s).RobotRedoNow(); }
// The caption is copied on each call and passed to the game unchanged.
void RobotUndoAutoSave(Scene& s, std::string caption) { Game(s).RobotUndoAutoSave(caption); }
// Starting and ending a series are separate bindings; nothing here pairs them, so the script must.
void RobotUndoAutoSaveStartSerie(Scene& s, std::string caption) { Game(s).RobotUndoAutoSaveStartSerie(caption); }
void RobotUndoAutoSaveEndSerie(Scene& s) { Game(s).RobotUndoAutoSaveEndSerie(); }
void EditRobotSetObjectPosByTexture(Scene& s) { Game(s).EditRobotSetObjectPosByTexture(); }
// Both selection calls return the game's boolean straight to the script.
bool SelectEditRobotToy(Scene& s) { return Game(s).SelectEditRobotToy(); }
bool SelectEditRobotParticles(Scene& s) { return Game(s).SelectEditRobotParticles(); }
// The robot editor's mode: objects, joints, particle systems or poses.
void SetRobotEditingWhat(Scene& s, int32_t what)
{
    // Any value outside 0 to kModeCount - 1 becomes 0. With what = -1 or what = kModeCount the
    // mode is 0, while what = 1 is kept as 1.
    Game(s).mRobotEdit.mMode = what >= 0 && what < RobotEditState::kModeCount ? what : 0;
}
// The gun and robot arrive as raw pointers converted from script values and are passed on as they
// are.
void GunShot_Test2(Scene& s, Toy* gun, Robot* robot) { Game(s).GunShot_Test2(gun, robot); }
} // namespace

// Returned as one scope and joined into the API chain ahead of EdyBuilder and KIVGame.
luabind::scope ScriptScopeScene()
{
    using namespace luabind;
    // Functions that take a Scene are bound by address, so the STO_ getters and setters bound
    // directly take a first parameter that a Scene converts to. Those that take the game are
    // wrapped in a captureless lambda that passes Game(s), made a function pointer by unary plus.
    // The paired robot commands rely on luabind picking by argument count.
    return class_<Scene>("Scene")
        .def("GetDrawOptions", &GetDrawOptions)
        .def("SetRobotEditingWhat", &SetRobotEditingWhat)
        .def("SelectEditRobotParticles", &SelectEditRobotParticles)
        .def("CopySelectedParticleSystemProps", +[](Scene& s) { CopySelectedParticleSystemProps(Game(s)); })
        .def("PasteParticleSystemPropsToSelected", +[](Scene& s) { PasteParticleSystemPropsToSelected(Game(s)); })
        .def("ST", &ST)
        .def("SJ", &SJ)
        .def("SPS", &SPS)
        .def("STO", &SelectedTerrainObject)
        .def("ST_GetWhyNone", +[](Scene& s) { return WhyNoToy(Game(s)); })
        .def("ST_SetDensity", +[](Scene& s, float density) { ST_SetDensity(Game(s), density); })
        .def("ST_GetDensityBounds", +[](Scene& s) { return ST_GetDensityBounds(Game(s)); })
        .def("SJ_GetWhyNone", +[](Scene& s) { return WhyNoJoint(Game(s)); })
        .def("SPS_GetWhyNone", +[](Scene& s) { return WhyNoParticleSystem(Game(s)); })
        .def("SCN", &TheScenario)
        .def("SM", &SM)
        .def("SM_GetWhere", &EditedMaterialWhere)
        .def("GetDefaultMaterialsCount", &GetDefaultMaterialsCount)
        .def("GetDefaultMaterialsListArray", &GetDefaultMaterialsListArray)
        .def("GetSelectedDefaultMaterialIndex", &GetSelectedDefaultMaterialIndex)
        .def("GetDefaultMaterialIndexByName", &GetDefaultMaterialIndexByName)
        .def("GetDefaultMaterialNameByIndex", &GetDefaultMaterialNameByIndex)
        .def("SelectDefaultMaterial", &SelectDefaultMaterial)
        .def("SelectObjectMaterial", &SelectObjectMaterial)
        .def("AddDefaultMaterial", &AddDefaultMaterial)
        .def("DelDefaultMaterial", &DelDefaultMaterial)
        .def("CopySelectedMaterial", &CopySelectedMaterial)
        .def("PasteMaterialToSelected", &PasteMaterialToSelected)
        .def("SaveMaterials", &SaveMaterials)
        .def("GetEditRobot", &EditRobot)
        .def("GetEditRobotDef", &EditRobotDef)
        .def("STO_GetLayer", &STO_GetLayer)
        .def("STO_SetCollisions", &STO_SetCollisions)
        .def("STO_GetCollisions", &STO_GetCollisions)
        .def("STO_SetPassDynamics", &STO_SetPassDynamics)
        .def("STO_GetPassDynamics", &STO_GetPassDynamics)
        .def("STO_SetPassParticles", &STO_SetPassParticles)
        .def("STO_GetPassParticles", &STO_GetPassParticles)
        .def("STO_SetSlippery", &STO_SetSlippery)
        .def("STO_GetSlippery", &STO_GetSlippery)
        .def("STO_SetFillColor", &STO_SetFillColor)
        .def("STO_GetFillColor", &STO_GetFillColor)
        .def("STO_SetFogColor", &STO_SetFogColor)
        .def("STO_GetFogColor", &STO_GetFogColor)
        .def("STO_SetBlender", &STO_SetBlender)
        .def("STO_GetBlender", &STO_GetBlender)
        .def("STO_SetTexColorOp", &STO_SetTexColorOp)
        .def("STO_GetTexColorOp", &STO_GetTexColorOp)
        .def("STO_SetAlphaExtrude", &STO_SetAlphaExtrude)
        .def("STO_GetAlphaExtrude", &STO_GetAlphaExtrude)
        .def("STO_SetLighted", &STO_SetLighted)
        .def("STO_GetLighted", &STO_GetLighted)
        .def("STO_SetDefaultMaterial", &STO_SetDefaultMaterial)
        .def("STO_Rotate", +[](Scene& s, float degrees) { STO_Rotate(Game(s), degrees); })
        .def("STO_Scale", +[](Scene& s, float percent) { STO_Scale(Game(s), percent); })
        .def("STO_ScaleXY", +[](Scene& s, float x, float y) { STO_ScaleXY(Game(s), x, y); })
        .def("STO_MoveXY", +[](Scene& s, float x, float y) { STO_MoveXY(Game(s), x, y); })
        .def("STO_SetFragments", +[](Scene& s, int32_t columns, int32_t rows) { STO_SetFragments(Game(s), columns, rows); })
        .def("STO_SetDefaultFragments", +[](Scene& s) { STO_SetDefaultFragments(Game(s)); })
        .def("SPS_GetWhere", +[](Scene& s) { return SPS_GetWhere(Game(s)); })
        .def("SPS_GetLinkedToyName", +[](Scene& s) { return SPS_GetLinkedToyName(Game(s)); })
        .def("SPS_GetLinkedRobotName", +[](Scene& s) { return SPS_GetLinkedRobotName(Game(s)); })
        .def("MakeNewPhotoForRobot", +[](Scene& s, Robot* robot) { MakeNewPhotoForRobot(Game(s), robot); })
        .def("ClearRobotForEditing", &ClearRobotForEditing)
        .def("ClearRobotForEditing", &ClearRobotForEditingForced)
        .def("LoadRobotForEditing", &LoadRobotForEditing)
        .def("LoadRobotForEditing", &LoadRobotForEditingForced)
        .def("LoadRobotDefCurrentVersion", &LoadRobotDefCurrentVersion)
        .def("LoadRobotDefCurrentVersion", &LoadRobotDefCurrentVersionForced)
        .def("LoadRobotDefPrevVersionSelected", &LoadRobotDefPrevVersionSelected)
        .def("LoadRobotDefPrevVersionSelected", &LoadRobotDefPrevVersionSelectedForced)
        .def("SaveRobot", &SaveRobot)
        .def("RobotUndoNow", &RobotUndoNow)
        .def("RobotRedoNow", &RobotRedoNow)
        .def("RobotUndoAutoSave", &RobotUndoAutoSave)
        .def("RobotUndoAutoSaveStartSerie", &RobotUndoAutoSaveStartSerie)
        .def("RobotUndoAutoSaveEndSerie", &RobotUndoAutoSaveEndSerie)
        .def("EditRobotSetObjectPosByTexture", &EditRobotSetObjectPosByTexture)
        .def("SelectEditRobotToy", &SelectEditRobotToy)
        .def("GunShot_Test2", &GunShot_Test2);
}

} // namespace KIV
