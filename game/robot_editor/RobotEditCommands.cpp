// What the robot editor's pages ask of the scene: the edit robot loaded,
// emptied, saved, taken back and forth through its undo history and its
// previous versions, and the general part pages kept on its parts.
#include "base/FileUtils.h"
#include "base/MemoryStream.h"
#include "base/Notices.h"
#include "base/Platform.h"
#include "base/TextFormat.h"
#include "editor/PageCalls.h"
#include "game/scene/KIVGame.h"
#include "game/scene_editor/SceneSelection.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/toys/Toy.h"
#include "robots/EditRobotReplaceGuard.h"
#include "robots/RobotFiles.h"

namespace KIV {

namespace {
template <typename T, typename Id>
int32_t FindLastWithId(const PtrArray<T>& list, int32_t id, Id idOf)
{
    for (int32_t i = list.Count() - 1; i >= 0; --i)
        if (idOf(*list[i]) == id) return i;
    return -1;
}
} // namespace

bool KIVGame::MayReplaceEditRobot(bool force, const std::string& forcedSnippet)
{
    if (KIV::MayReplaceEditRobot(GetEditRobot(), force)) return true;
    // Outside a page's snippet there is no page to ask, and nothing is queued.
    mPageBridge.QueueForCurrent(
        PageCalls::ConfirmForced("The robot being edited has unsaved changes. Discard them?", forcedSnippet));
    return false;
}

bool KIVGame::ClearRobotForEditing(bool force)
{
    if (!MayReplaceEditRobot(force, "scene:ClearRobotForEditing(true)")) return false;
    mEditRobots.RemoveRobot(GetEditRobot());
    mEditRobots.AddRobot("", VectorF());
    return true;
}

bool KIVGame::LoadRobotForEditing(const std::string& file, bool force)
{
    // Percent-encoded, the name is a safe Lua literal whatever it holds.
    const std::string forced = "scene:LoadRobotForEditing(kiv:UnEscapeString('" + PercentEncodeText(file) + "'), true)";
    if (!MayReplaceEditRobot(force, forced)) return false;
    // Read before the edit robot goes: a file that cannot be had leaves the
    // robot being edited, and its undo history, as they were.
    MemoryStream stream;
    if (!ReadRobotFile(mEditRobots.GetDataRoot(), file, stream)) return false;
    mEditRobots.RemoveRobot(GetEditRobot());
    if (!mEditRobots.AddRobotFromStream(stream, VectorF())) return false;
    // The particle page turns to the loaded robot's chosen link at once, so
    // its list, its blocks, the marker and the drag all name that system.
    SelectEditRobotParticles();
    return true;
}

void KIVGame::LoadRobotDefCurrentVersion(bool force)
{
    Robot* robot = GetEditRobot();
    if (!robot || !MayReplaceEditRobot(force, "scene:LoadRobotDefCurrentVersion(true)")) return;
    LoadRobotForEditing(robot->GetFileName() + ".robot", true);
}

void KIVGame::LoadRobotDefPrevVersionSelected(bool force)
{
    Robot* robot = GetEditRobot();
    if (!robot) return;
    robot->RefreshPrevVersions();
    const std::string version = robot->GetSelectedPrevVersion();
    if (version.empty() || !MayReplaceEditRobot(force, "scene:LoadRobotDefPrevVersionSelected(true)")) return;
    // The list holds the backups' paths; the file is named within the robots folder.
    if (!LoadRobotForEditing("backups\\" + GetPathFileName(version), true)) return;
    robot = GetEditRobot();
    // Saving now makes the previous version the current file again.
    robot->RecordChange("previous version load");
    robot->GetUndoHistory().Clear();
}

bool KIVGame::SaveRobot()
{
    static const std::string kNotSaved = "Robot not saved: ";
    Robot* robot = GetEditRobot();
    if (!robot) return false;
    // A robot is filed under its name: without one there is nowhere to write it.
    if (robot->GetName().empty()) {
        ReportNotice(kNotSaved + "it has no name to file it under (type one into Name on the robot page)");
        return false;
    }
    if (!SaveRobotFile(*robot)) return false;
    // The refusals of earlier tries would go on telling of a robot that is now on disk.
    const std::string file = ToOsPath("Robots\\" + robot->GetFileName() + ".robot");
    Notices().Withdraw(kNotSaved);
    Notices().Withdraw("could not save robot \"" + robot->GetName() + "\":");
    Notices().Withdraw("could not save robot file " + file + ":");
    ReportNotice("Robot \"" + robot->GetName() + "\" saved as " + file);
    return true;
}

void KIVGame::RobotUndoNow()
{
    Robot* robot = GetEditRobot();
    if (!robot || !mEditRobots.RestoreStep(*robot, false)) return;
    SelectEditRobotParts();
}

void KIVGame::RobotRedoNow()
{
    Robot* robot = GetEditRobot();
    if (!robot || !mEditRobots.RestoreStep(*robot, true)) return;
    SelectEditRobotParts();
}

bool KIVGame::IsEditingEditRobotPart()
{
    const Robot* robot = GetEditRobot();
    if (!robot) return false;
    // The pages edit the builder's part only while it is the pick: a toy or a
    // joint clicked in the scene since then is no part of the robot.
    const Toy* pickedToy = mToyClickPick ? SelectedToy(*this) : nullptr;
    switch (mEditMode) {
    case kEditModeObject: return pickedToy && pickedToy->mOwningRobot == robot;
    case kEditModeJoint: {
        const Joint* joint = mJointClickPick ? SelectedJoint(*this) : nullptr;
        return joint && joint->mRobot == robot;
    }
    case kEditModeParticles: {
        // Only the builder's own pick: a material's templates are no part of the robot.
        if (!mSceneEditor.mParticlesInRobotBuilder || mSceneEditor.mParticleMaterialMode > 0) return false;
        const ParticleSystem* system = SelectedParticleSystem(*this);
        return system && system->mLinkedRobot == robot;
    }
    case kEditModeTests:
        // The material page on a part's own material: the robot file keeps it
        // with the part, so its edits are the robot's as much as the toy page's.
        return pickedToy && pickedToy->mOwningRobot == robot && !mDefaultMaterials.IsDefaultMaterialInUse() &&
               !pickedToy->GetUseDefaultMaterial() && pickedToy->mOwnMaterial;
    default: return false;
    }
}

void KIVGame::RobotUndoAutoSave(const std::string& caption)
{
    if (IsEditingEditRobotPart()) GetEditRobot()->RecordChange(caption);
}

void KIVGame::RobotUndoAutoSaveStartSerie(const std::string& caption)
{
    if (IsEditingEditRobotPart()) GetEditRobot()->StartUndoSerie(caption);
}

void KIVGame::RobotUndoAutoSaveEndSerie()
{
    if (Robot* robot = GetEditRobot()) robot->EndUndoSerie();
}

void KIVGame::EditRobotSetObjectPosByTexture()
{
    Robot* robot = GetEditRobot();
    if (!robot) return;
    const int32_t index = robot->GetObjectSelectedIndex();
    Toy* toy = index >= 0 ? robot->GetToy(index) : nullptr;
    if (!toy) return;
    robot->StartUndoSerie("object position by texture");
    robot->ObjectSetPosX(toy->mPictureExtent.mX);
    robot->ObjectSetPosY(toy->mPictureExtent.mY);
    robot->EndUndoSerie();
}

bool KIVGame::SelectEditRobotToy()
{
    const Robot* robot = GetEditRobot();
    const ObjectDef* object = robot ? robot->Objects().GetSelected() : nullptr;
    if (!object) return false;
    // The pages turn to the chosen part even when it built nothing (its
    // picture is missing, or it is new): they then say so and edit nothing,
    // rather than go on editing the toy of the part chosen before.
    mToyClickPick = 1;
    const int32_t i = FindLastWithId(mEditToys, object->mBuiltToyId, [](const Toy& t) { return t.mSlotIndex; });
    if (i < 0) return false;
    mEditToys.Select(i);
    return true;
}

bool KIVGame::SelectEditRobotJoint()
{
    const Robot* robot = GetEditRobot();
    const JointDef* entry = robot ? robot->Joints().GetSelected() : nullptr;
    if (!entry) return false;
    mJointClickPick = 1;
    const int32_t i =
        FindLastWithId(mEditJoints.mJoints, entry->mBuiltJointId, [](const Joint& j) { return j.mFirstIndex; });
    if (i < 0) return false;
    mEditJoints.mJoints.Select(i);
    return true;
}

bool KIVGame::SelectEditRobotParticles()
{
    const Robot* robot = GetEditRobot();
    const ParticlesDef* link = robot ? robot->ParticleLinks().GetSelected() : nullptr;
    if (!link) return false;
    // The particle page shows the robot builder's system, not a material's template.
    mSceneEditor.mParticlesInRobotBuilder = true;
    mSceneEditor.mParticleMaterialMode = 0;
    mMaterialParticleEditNumber = 0;
    const int32_t i = FindLastWithId(mEditParticleSystems.mSystems, link->mBuiltSystemId,
                                     [](const ParticleSystem& s) { return s.mPoolIndex; });
    if (i < 0) return false;
    mEditParticleSystems.mSystems.Select(i);
    return true;
}

void KIVGame::SelectEditRobotParts()
{
    SelectEditRobotToy();
    SelectEditRobotJoint();
    SelectEditRobotParticles();
}

} // namespace KIV
