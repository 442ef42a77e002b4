#include "game/scene_editor/SceneEditor.h"
#include <cmath>
#include "base/InputDevices.h"
#include "base/MemoryStream.h"
#include "base/Notices.h"
#include "base/TextFormat.h"
#include "game/loop/GameKeys.h"
#include "game/scene/KIVGame.h"
#include "game/pages/PageMethods.h"
#include "game/scene_editor/SceneSelection.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/toys/Toy.h"
#include "render/TextureLib.h"
#include "robots/ParticleLinkPlace.h"
#include "robots/Robot.h"

namespace KIV {

namespace {

bool IsCtrlDown(const InputDevices& in) { return in.IsKeyDown(0, Key::kLCtrl) || in.IsKeyDown(0, Key::kRCtrl); }
bool IsShiftDown(const InputDevices& in) { return in.IsKeyDown(0, Key::kLShift) || in.IsKeyDown(0, Key::kRShift); }

// The tool the held keys choose in each mode.
int32_t ChooseTool(const InputDevices& in, int32_t mode)
{
    const bool ctrl = IsCtrlDown(in);
    const bool shift = IsShiftDown(in);
    auto byModifiers = [&] { return ctrl ? (shift ? kToolScale : kToolRotate) : (shift ? kToolMove : kToolSelect); };
    switch (mode) {
    case kEditModeTerrain:
        if (in.IsKeyDown(0, Key::kTab) || in.IsKeyDown(0, Key::kReturn)) return kToolHandles;
        return byModifiers();
    case kEditModeParticles: return byModifiers();
    case kEditModeObject: return ctrl && !shift ? kToolScale : kToolSelect;
    case kEditModeWater: return ctrl && shift ? kToolMove : kToolSelect;
    case kEditModeScenario:
        if (shift && !ctrl) return kToolMove;
        return IsCombo(in, ComboWhen::kHeld, kNoMod, Key::Letter('i')) ? kToolRotate : kToolSelect;
    default: return kToolSelect;
    }
}

} // namespace

void SceneEditor::SampleEditInput(const InputDevices& in, const VectorI& mouse, const VectorI& windowSize)
{
    SceneEditFrame& f = mFrame;
    f.mPressed = in.IsMouseButtonPressed(0, 1);
    f.mHeld = in.IsMouseButtonDown(0, 1) || f.mPressed;
    f.mReleased = in.IsMouseButtonReleased(0, 1);
    f.mClicked = in.IsMouseButtonClicked(0, 1);
    if (windowSize.mX > 0 && windowSize.mY > 0) {
        const VectorF size(float(windowSize.mX), float(windowSize.mY));
        f.mMouseView = VectorF(float(mouse.mX), float(mouse.mY)) / size;
        const VectorI change = mHasLastMouse ? mouse - mLastMouse : VectorI();
        f.mMouseMove = VectorF(float(change.mX), float(change.mY)) / size;
    }
    mLastMouse = mouse;
    mHasLastMouse = true;
    f.mMoved = f.mMouseMove.mX != 0.0f || f.mMouseMove.mY != 0.0f;
    f.mMouseWorld = mGame.mLayers.ConvertPoint(0, f.mMouseView);
    f.mMouseHere = mGame.DoesSceneHaveTheMouse();
    f.mKeysHere = mGame.DoesGameHaveTheKeys();

    const int32_t mode = mGame.mEditMode;
    // A drag keeps the tool it started with: pressing Ctrl during a Shift
    // move must not turn the move into a rotation halfway.
    f.mKeysBlocked = (mode == kEditModeTerrain || mode == kEditModeParticles) && (f.mHeld || f.mReleased);
    if (f.mKeysBlocked) return;
    f.mTool = ChooseTool(in, mode);
    // Digits typed while a window holds the keys are its page's own.
    if (!f.mKeysHere) return;
    for (int32_t digit = 0; digit <= 9; ++digit) {
        if (!IsCombo(in, ComboWhen::kPressed, kNoMod, '0' + digit)) continue;
        const int32_t chosen = digit == 0 ? kEditModeScenario : digit - 1;
        if (chosen != mGame.mEditMode) {
            PageMethods::SwitchEditMode(mGame, chosen);
            f.mTool = kToolSelect;
        }
        // The mode's own page comes with it, in place of the one shown; the
        // digit of the mode edited brings back its page that F3 hid.
        mGame.ShowModePage(chosen);
    }
}

void SceneEditor::RunEditActions(const InputDevices& in)
{
    const SceneEditFrame& f = mFrame;
    switch (mGame.mEditMode) {
    case kEditModeTerrain: RunTerrainActions(in); break;
    case kEditModeRobot:
        if (f.mKeysHere && IsCombo(in, ComboWhen::kPressed, kNoMod, Key::kInsert)) InsertEditRobotCopy();
        break;
    case kEditModeObject: RunObjectActions(in); break;
    case kEditModeJoint:
        if (f.mMouseHere && f.mClicked) {
            const int32_t joint = mGame.PickJointAt(f.mMouseWorld);
            if (joint >= 0) {
                mGame.mJoints.mJoints.SetSelectedIndex(joint);
                mGame.mJointClickPick = 0;
            }
        }
        break;
    case kEditModeParticles:
        if (f.mMouseHere) RunParticleActions();
        break;
    case kEditModeWater:
        // The pool follows the mouse while both keys are held, traced anew from each point.
        if (f.mKeysHere && f.mMouseHere && IsCtrlDown(in) && IsShiftDown(in)) TraceWater(f.mMouseWorld);
        else mWaterFailureTold = false;
        break;
    case kEditModeScenario: RunScenarioActions(in); break;
    default: break;
    }
}

void SceneEditor::RunObjectActions(const InputDevices& in)
{
    const SceneEditFrame& f = mFrame;
    if (f.mKeysHere && IsCombo(in, ComboWhen::kPressed, kNoMod, Key::kInsert) && mGame.mTextureLib &&
        !mGame.mTextureLib->mSelectedName.empty())
        mGame.AddToy(mGame.mTextureLib->mSelectedName, f.mMouseWorld, 0.0f, 1.0f, "toy");
    if (!f.mMouseHere) return;
    if (f.mClicked && f.mTool == kToolSelect) mGame.SelectToyAt(f.mMouseWorld);
    // Ctrl with a press paints damage into the picture of the toy under the mouse.
    if (f.mPressed && IsCtrlDown(in)) {
        const int32_t toy = mGame.PickToyAt(f.mMouseWorld);
        if (toy >= 0) mGame.mToys[toy]->AddDamageDecal(f.mMouseWorld);
    }
}

int32_t SceneEditor::GetParticleSystemLayer(const ParticleSystem* system) const
{
    const LayerList& layers = mGame.mLayers;
    for (int32_t i = 0; i < layers.GetLayerCount(); ++i)
        if (layers.GetLayerAt(i)->mParticleSystems.Contains(const_cast<ParticleSystem*>(system)))
            return layers.GetMinIndex() + i;
    return 0;
}

namespace {

// What a particle-mode drag changes, as the robot's undo step names it.
const char* ParticleDragCaption(int32_t tool)
{
    switch (tool) {
    case kToolMove: return "particle system: position";
    case kToolRotate: return "particle system: direction";
    case kToolScale: return "particle system: line";
    default: return nullptr;
    }
}

} // namespace

// A part of the robot being built, edited while the robot editor's pick is
// the part the page shows: its file keeps what the drag changes, so the drag
// leaves the robot unsaved, and is one undo step taken before its first change.
void SceneEditor::MarkRobotPartDrag(const char* caption)
{
    if (!caption || !mGame.IsEditingEditRobotPart()) return;
    Robot* robot = mGame.GetEditRobot();
    robot->StartUndoSerie(caption);
    robot->RecordChange(caption);
    mRobotPartDragged = true;
}

void SceneEditor::EndRobotPartDrag()
{
    if (!mRobotPartDragged) return;
    mRobotPartDragged = false;
    if (Robot* robot = mGame.GetEditRobot()) robot->EndUndoSerie();
}

void SceneEditor::RunParticleActions()
{
    const SceneEditFrame& f = mFrame;
    if (f.mClicked && f.mTool == kToolSelect) {
        SelectParticleSystemAt(f.mMouseWorld);
        return;
    }
    // The system the particle page edits and the marker shows: the robot
    // editor's chosen link, not the builder list's place, which a new link
    // does not move.
    ParticleSystem* system = SelectedParticleSystem(mGame);
    if (!f.mHeld) EndRobotPartDrag();
    if (!system || !f.mHeld || !f.mMoved) return;
    const VectorF move = mGame.mLayers.ConvertVector(GetParticleSystemLayer(system), f.mMouseMove);
    if (mGame.IsEditingEditRobotPart()) {
        DragEditRobotLink(*system, move);
        return;
    }
    switch (f.mTool) {
    case kToolMove: {
        const VectorF p = system->GetPosition() + move;
        system->SetPositionX(p.mX);
        system->SetPositionY(p.mY);
        break;
    }
    case kToolRotate: system->SetStartMoveVector(system->UpdateLinkDirection() + move); break;
    case kToolScale: {
        const VectorF line = system->GetLine() + move;
        system->SetLineX(line.mX);
        system->SetLineY(line.mY);
        break;
    }
    default: break;
    }
}

// Every build puts a system of the robot being built where its link says and
// aims it the link's way, so a drag changes what the robot keeps: the link's
// place, the link's direction (the system's own start direction where the
// link is on no toy) with the system's start speed, and the system's line.
void SceneEditor::DragEditRobotLink(ParticleSystem& system, const VectorF& move)
{
    Robot& robot = *mGame.GetEditRobot();
    const ParticlesDef* link = robot.ParticleLinks().GetSelected();
    const char* caption = ParticleDragCaption(mFrame.mTool);
    if (!link || !caption) return;
    MarkRobotPartDrag(caption);
    switch (mFrame.mTool) {
    case kToolMove: {
        const VectorF place = LinkPlaceAt(robot, *link, system.FollowLink() + move, VectorF());
        robot.ParticlesSetLinkObjPosX(place.mX);
        robot.ParticlesSetLinkObjPosY(place.mY);
        break;
    }
    case kToolRotate: {
        const VectorF aim = system.UpdateLinkDirection() + move;
        // A direction d starts the particles along (cos d, -sin d): the
        // engine's turn of a vector is clockwise.
        const float direction = std::atan2(-aim.mY, aim.mX);
        system.SetStartSpeed(aim.GetLength());
        if (system.mLinkedToy) robot.ParticlesSetLinkObjOrientation(LinkDirectionFor(robot, *link, direction));
        else system.SetStartDirection(direction);
        break;
    }
    case kToolScale: {
        const VectorF line = system.GetLine() + move;
        system.SetLineX(line.mX);
        system.SetLineY(line.mY);
        break;
    }
    default: break;
    }
    // At once, not at the robot editor's next rebuild: the page and the
    // marker show the system where the robot now keeps it.
    FixSystemToLink(robot, *link, system, VectorF());
}

void SceneEditor::RunScenarioActions(const InputDevices& in)
{
    const SceneEditFrame& f = mFrame;
    Scenario& scenario = mGame.mScenario;
    if (!f.mMouseHere || !((f.mTool == kToolMove && f.mHeld) || f.mTool == kToolRotate)) mStartEdgeTold = false;
    if (f.mMouseHere) RunScenarioMouse();
    if (!f.mKeysHere) return;
    if (IsCombo(in, ComboWhen::kPressed, kNoMod, Key::kDelete)) scenario.DeleteSelectedRobot();
    // The robot chosen in the robot library starts at the mouse.
    const std::string& chosen = mGame.mRobotLibrary.GetSelected();
    if (IsCombo(in, ComboWhen::kPressed, kNoMod, Key::kInsert) && !chosen.empty()) {
        scenario.AddRobot(chosen);
        scenario.SetSelectedRobotPosition(f.mMouseWorld);
    }
}

void SceneEditor::RunScenarioMouse()
{
    const SceneEditFrame& f = mFrame;
    Scenario& scenario = mGame.mScenario;
    if (f.mPressed && f.mTool == kToolSelect) {
        bool picked = SelectRobotAt(f.mMouseWorld);
        // One robot alone is never taken by its box: its toys still pick it.
        if (!picked && mGame.SelectToyAt(f.mMouseWorld)) {
            const Toy* toy = mGame.mToys.GetSelected();
            picked = toy && toy->mOwningRobot && SelectRobot(toy->mOwningRobot);
        }
        // The robots in play and the start list part ways as entries are
        // added or deleted, files go missing and joints break: a robot picks
        // the entry it was made from, or none.
        const Robot* robot = picked ? mGame.mRobots.GetCurrentRobot() : nullptr;
        if (robot) scenario.SelectRobotBySerial(robot->mStartEntrySerial);
    }
    // Led past the world's edge, the start stops there, said once a drag or a hold of I.
    auto lead = [&](const VectorF& to) {
        if (scenario.LeadSelectedStart(to, !mStartEdgeTold)) mStartEdgeTold = true;
    };
    if (f.mTool == kToolMove && f.mHeld && f.mMoved)
        lead(scenario.GetSelectedRobotPosition() + mGame.mLayers.ConvertVector(0, f.mMouseMove));
    if (f.mTool == kToolRotate) lead(f.mMouseWorld);
}

void SceneEditor::TraceWater(const VectorF& seed)
{
    // Traced apart first: where no pool forms, the pool that was there stays, and
    // the designer is told why rather than left with nothing.
    if (!mWaterTrace) mWaterTrace = std::make_unique<Water>();
    if (!mWaterTrace->Rebuild(&mGame, seed)) {
        if (!mWaterFailureTold)
            ReportNotice("no pool traced from " + FloatToText(1, seed.mX, false) + ", " +
                         FloatToText(1, seed.mY, false) + ": " + mWaterTrace->GetFailure() +
                         (mGame.mWaters.Count() > 0 ? "; the pool that was there stays" : ""));
        mWaterFailureTold = true;
        return;
    }
    mWaterFailureTold = false;
    WaterList& waters = mGame.mWaters;
    if (!waters.Append(mWaterTrace.get())) return;
    mWaterTrace.release();
    if (waters.Count() == 1) return;
    waters.SwapAt(0, waters.Count() - 1);
    mWaterTrace.reset(waters.Detach(waters.Count() - 1));
}

void SceneEditor::InsertEditRobotCopy()
{
    Robot* edited = mGame.GetEditRobot();
    if (!edited) return;
    MemoryStream stream;
    if (!edited->WriteToStream(stream) || !stream.SetPosition(0)) return;
    // As a robot loaded from its file: declared for its scripts and its Build
    // run, so that its Update drives it from the next step on.
    mGame.mRobots.AddRobotFromStream(stream, mFrame.mMouseWorld);
}

void KIVGame::SceneEditInput()
{
    // A window under the mouse takes the clicks, the window a key went down in
    // the keys; the scene gets the rest, and a drag begun on a window is the
    // window's however far it goes.
    mSceneEditor.SampleEditInput(mInput, mMousePosition, VectorI(mWindowWidth, mWindowHeight));
    if (mEditMode == kEditModeTests) return;
    mSceneEditor.RunEditActions(mInput);
}

} // namespace KIV
