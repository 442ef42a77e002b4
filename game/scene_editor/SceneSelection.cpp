/*
 * Works out which toy, joint and particle system the editor pages act on, and turns an empty
 * answer into the message the page shows. Each selector goes through PickedOrSelected. While a
 * click-pick flag is set and an edit robot exists, the answer is what the robot builder built for
 * the robot's chosen entry, found by BuiltFor. Otherwise it is the scene list's own selection. The
 * pick flags live in the game and the scene editor, and are cleared here once the robot is gone.
 * So each WhyNo function calls its selector first and then reads the flags as that call left them.
 */
#include "game/scene_editor/SceneSelection.h"
#include "base/FileUtils.h"
#include "base/Platform.h"
#include "game/scene/KIVGame.h"
#include "physics/materials/Material.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/toys/Toy.h"

namespace KIV {

namespace {
// The material particle families the page switch names.
constexpr int32_t kDentFamily = 3, kEntryHoleFamily = 4, kExitHoleFamily = 5;

// What the robot builder built for a definition entry: the last of its list
// with the entry's id (a rebuild appends before it lets go of the old one).
template <typename T, typename Id>
T* BuiltFor(const PtrArray<T>& builderList, int32_t id, Id idOf)
{
    // A negative id means the entry built nothing, so the list is not searched.
    if (id < 0) return nullptr;
    // Searching from the end finds the newest build: with id 7 at indices 2 and 5, index 5 wins.
    for (int32_t i = builderList.Count() - 1; i >= 0; --i)
        if (idOf(*builderList[i]) == id) return builderList[i];
    return nullptr;
}

// The builder's part for the chosen entry (null when it built none) while
// the pick stands; the scene's selection once there is no robot to pick from.
template <typename T, typename Entry, typename Id>
T* PickedOrSelected(uint8_t& picked, const Robot* robot, const Entry* chosen, int32_t Entry::*builtId,
                    const PtrArray<T>& builderList, Id idOf, const PtrArray<T>& sceneList)
{
    if (picked) {
        if (robot) return chosen ? BuiltFor(builderList, chosen->*builtId, idOf) : nullptr;
        // Cleared through the reference, so the caller's flag stays dropped for later calls too.
        picked = 0;
    }
    return sceneList.GetSelected();
}

std::string Quoted(const FastName& name) { return "\"" + name.GetInString() + "\""; }
} // namespace

Toy* SelectedToy(KIVGame& game)
{
    const Robot* robot = game.GetEditRobot();
    // mToyClickPick is passed by reference, so a pick left without a robot is dropped in the game
    // itself.
    return PickedOrSelected(game.mToyClickPick, robot, robot ? robot->Objects().GetSelected() : nullptr,
                            &ObjectDef::mBuiltToyId, game.mEditToys, [](const Toy& t) { return t.mSlotIndex; },
                            game.mToys);
}

Joint* SelectedJoint(KIVGame& game)
{
    const Robot* robot = game.GetEditRobot();
    return PickedOrSelected(game.mJointClickPick, robot, robot ? robot->Joints().GetSelected() : nullptr,
                            &JointDef::mBuiltJointId, game.mEditJoints.mJoints,
                            [](const Joint& j) { return j.mFirstIndex; }, game.mJoints.mJoints);
}

// Goes through SelectedToy, so reading the edited material may also drop a stale toy pick.
Material* EditedMaterial(KIVGame& game) { return game.mDefaultMaterials.GetEdited(SelectedToy(game)); }

ParticleSystem* SelectedParticleSystem(KIVGame& game)
{
    SceneEditor& editor = game.mSceneEditor;
    const int32_t family = editor.mParticleMaterialMode;
    // Zero or below means no material family is being edited, so the robot builder or the scene
    // answers.
    if (family <= 0) {
        const Robot* robot = game.GetEditRobot();
        // A local byte copy of the editor's bool flag, written back after the call so a dropped
        // pick persists.
        uint8_t picked = editor.mParticlesInRobotBuilder ? 1 : 0;
        // The scene's own: the list the scene editor's click selects in.
        const PtrArray<ParticleSystem>& sceneList =
            editor.mParticleSystems ? *editor.mParticleSystems : game.mParticleSystems.mSystems;
        // The scene list is the editor's own list when it has one, otherwise the game's particle
        // systems.
        ParticleSystem* system = PickedOrSelected(
            picked, robot, robot ? robot->ParticleLinks().GetSelected() : nullptr, &ParticlesDef::mBuiltSystemId,
            game.mEditParticleSystems.mSystems, [](const ParticleSystem& s) { return s.mPoolIndex; }, sceneList);
        editor.mParticlesInRobotBuilder = picked != 0;
        return system;
    }
    // A positive family reads the edited material, and with no material there is no template.
    const Material* material = EditedMaterial(game);
    if (!material) return nullptr;
    switch (family) {
    case kDentFamily: return material->GetDentParticlesSelected();
    case kEntryHoleFamily: return material->GetEntryHoleParticlesSelected();
    case kExitHoleFamily: return material->GetExitHoleParticlesSelected();
    // Positive families other than 3, 4 and 5 have no template list here, so the answer is null.
    default: return nullptr;
    }
}

std::string WhyNoToy(KIVGame& game)
{
    // The selector runs first and may clear mToyClickPick, so the checks below see the flag as it
    // left it.
    if (SelectedToy(game)) return "";
    const Robot* robot = game.GetEditRobot();
    const ObjectDef* part = game.mToyClickPick && robot ? robot->Objects().GetSelected() : nullptr;
    if (!part) return game.mToyClickPick ? "No part of the robot being edited is chosen."
                                         : "No toy selected: click one in the scene.";
    // An empty texture is told apart from one that gave no toy, so the page names which case
    // applies.
    if (part->mTexture.empty())
        return "The part " + Quoted(part->mName) + " has no toy: it has no picture yet (Texture from library).";
    return "The part " + Quoted(part->mName) + " has no toy: its picture " + ToOsPath(part->mTexture) +
           " is missing or holds nothing.";
}

std::string WhyNoJoint(KIVGame& game)
{
    if (SelectedJoint(game)) return "";
    const Robot* robot = game.GetEditRobot();
    const JointDef* entry = game.mJointClickPick && robot ? robot->Joints().GetSelected() : nullptr;
    if (!entry) return game.mJointClickPick ? "No joint of the robot being edited is chosen."
                                            : "No joint selected: click near one in the scene.";
    // The entry exists, but BuiltFor found no joint built for it.
    return "The joint " + Quoted(entry->mName) + " joins nothing: a part it names has no toy.";
}

std::string WhyNoParticleSystem(KIVGame& game)
{
    if (SelectedParticleSystem(game)) return "";
    const SceneEditor& editor = game.mSceneEditor;
    // Checked before the robot pick, since a material family never consults the pick.
    if (editor.mParticleMaterialMode > 0) return "The material has no particle template chosen.";
    const Robot* robot = game.GetEditRobot();
    const ParticlesDef* link = editor.mParticlesInRobotBuilder && robot ? robot->ParticleLinks().GetSelected() : nullptr;
    if (!link) return editor.mParticlesInRobotBuilder ? "No particle link of the robot being edited is chosen."
                                                      : "No particle system selected: click one in the scene.";
    return "The particle link " + Quoted(link->mName) + " has no particle system yet.";
}

} // namespace KIV
