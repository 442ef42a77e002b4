#include "base/InputDevices.h"
#include "base/Notices.h"
#include "base/Platform.h"
#include "game/loop/GameKeys.h"
#include "game/scene/KIVGame.h"
#include "game/scene/TerrainOrder.h"
#include "game/scene_editor/SceneEditor.h"
#include "game/scene_editor/SelectionCommands.h"
#include "physics/terrain/BendObject.h"
#include "render/TextureLib.h"

namespace KIV {

namespace {

// A copy laid exactly over its source would not be seen: it lands this far
// to the right, in its layer's units.
const VectorF kDuplicateOffset(100.0f, 0.0f);

// The designer shapes the level: a drag moves where a level reset puts the piece.
constexpr BendObject::Frames kEditorEdit = BendObject::Frames::kWithStart;

// A key press this frame with exactly these keys; with repeat, a held key's repeats count too.
bool KeyCommand(const InputDevices& in, uint32_t modifiers, int32_t key, bool repeat = false)
{
    if (IsCombo(in, ComboWhen::kPressed, modifiers, key)) return true;
    return repeat && in.IsKeyPressedOrRepeated(0, key) && IsCombo(in, ComboWhen::kHeld, modifiers, key);
}

enum class TerrainCommand : uint8_t {
    kNone,
    kInsert,
    kDuplicate,
    kDelete,
    kNextPicture,
    kPreviousPicture,
    kLayerBack,
    kLayerForward,
    kDrawnFirst,  // the back of its layer
    kDrawnLast,   // its front
    kCollisionsOff,
    kCollisionsOn,
    kUndo,
    kRedo,
};

// The key command of this frame: one a frame, the first that applies.
TerrainCommand ReadTerrainCommand(const InputDevices& in)
{
    struct Binding {
        uint32_t modifiers;
        int32_t key;
        bool repeat;
        TerrainCommand command;
    };
    static constexpr Binding kBindings[] = {
        {kNoMod, Key::kInsert, false, TerrainCommand::kInsert},
        {kCtrl, Key::kInsert, false, TerrainCommand::kDuplicate},
        {kNoMod, Key::kDelete, false, TerrainCommand::kDelete},
        {kNoMod, Key::kPageUp, true, TerrainCommand::kNextPicture},
        {kNoMod, Key::kPageDown, true, TerrainCommand::kPreviousPicture},
        {kCtrl, Key::kHome, false, TerrainCommand::kLayerBack},
        {kCtrl, Key::kEnd, false, TerrainCommand::kLayerForward},
        {kNoMod, Key::kHome, false, TerrainCommand::kDrawnFirst},
        {kNoMod, Key::kEnd, false, TerrainCommand::kDrawnLast},
        {kNoMod, Key::kLeftBracket, false, TerrainCommand::kCollisionsOff},
        {kNoMod, Key::kRightBracket, false, TerrainCommand::kCollisionsOn},
        // A press takes one step however long it is held, as in the robot
        // editor: Z's repeats would go on past a step the press stopped at.
        {kCtrl, Key::Letter('z'), false, TerrainCommand::kUndo},
        {kCtrl | kShift, Key::Letter('z'), false, TerrainCommand::kRedo},
    };
    for (const Binding& b : kBindings)
        if (KeyCommand(in, b.modifiers, b.key, b.repeat)) return b.command;
    return TerrainCommand::kNone;
}

// What a drag of the tool is called in the undo notices.
const char* DragCaption(int32_t tool)
{
    switch (tool) {
    case kToolMove: return "move";
    case kToolRotate: return "turn";
    case kToolScale: return "scale";
    default: return "frame handle drag";
    }
}

} // namespace

bool SceneEditor::TerrainTakesEdits() const
{
    if (!mGame.mReplaying) return true;
    ReportNotice("the terrain is not edited during a replay, which shows the terrain its recording began with: F9 "
                 "starts the level again to edit it");
    return false;
}

void SceneEditor::EditSelectedTerrain(const std::string& caption, const std::function<void()>& change)
{
    if (!TerrainTakesEdits()) return;
    mTerrainEdits.BeginEdit(mGame.mTerrainObjects, caption);
    change();
    mTerrainEdits.EndEdit();
}

void SceneEditor::MakeCurrentTerrainObject(BendObject* object)
{
    // Marked and current both: the frame outlines it and the terrain page reads it.
    mGame.SelectOnlyTerrainObject(object);
    mGame.mTerrainObjects.SetSelectedIndex(mGame.mTerrainObjects.IndexOf(object));
}

bool SceneEditor::IsTerrainObjectInView(const BendObject& object) const
{
    const DepthLayer* layer = mGame.mLayers.GetLayer(object.GetLayer());
    if (!layer) return false;
    const RectF& box = object.mTexturedShape.mBounds;
    return box.x1 <= layer->mViewMax.mX && box.x2 >= layer->mViewMin.mX && box.y1 <= layer->mViewMax.mY &&
           box.y2 >= layer->mViewMin.mY;
}

void SceneEditor::RefreshAfterTerrainEdit()
{
    mGame.AssignLightsToTerrain();
    mGame.RebuildTerrainCollisionEntries();
    mGame.RebuildGridDisplay();
}

void SceneEditor::RefreshAfterLayerEdit()
{
    mGame.SortTerrainObjectsIntoLayers();
    mGame.RebuildLightGrid();
    RefreshAfterTerrainEdit();
}

void SceneEditor::MoveSelectedTerrain(const VectorF& viewMove)
{
    for (BendObject* o : mGame.mTerrainObjects)
        if (o->mEditSelected) o->Move(mGame.mLayers.ConvertVector(o->GetLayer(), viewMove), kEditorEdit);
}

void SceneEditor::RotateSelectedTerrain(float angle)
{
    for (BendObject* o : mGame.mTerrainObjects)
        if (o->mEditSelected) o->Rotate(angle, kEditorEdit);
}

void SceneEditor::ScaleSelectedTerrain(float factor)
{
    if (!(factor > 0.0f)) return;
    for (BendObject* o : mGame.mTerrainObjects)
        if (o->mEditSelected) o->ScaleXY(factor, factor, kEditorEdit);
}

void SceneEditor::GrabSelectedFrameHandles(const VectorF& mouseView)
{
    for (BendObject* o : mGame.mTerrainObjects) {
        if (!o->mEditSelected) continue;
        const DepthLayer* layer = mGame.mLayers.GetLayer(o->GetLayer());
        // The grab radius follows the layer's visible extent, so handles are as easy to hit at every zoom.
        const VectorF extent = layer ? layer->mViewMax - layer->mViewMin : VectorF();
        const float size = 0.01f * (extent.mX + extent.mY);
        o->mEditHandle = o->mFrame.FindNearestFrameHandle(mGame.mLayers.ConvertPoint(o->GetLayer(), mouseView), size);
    }
}

void SceneEditor::DragSelectedFrameHandles(const VectorF& viewMove)
{
    for (BendObject* o : mGame.mTerrainObjects) {
        if (o->mEditSelected && o->mEditHandle >= 0)
            o->DragHandle(o->mEditHandle, mGame.mLayers.ConvertVector(o->GetLayer(), viewMove), kEditorEdit);
    }
}

BendObject* SceneEditor::InsertTerrainObject(const VectorF& worldPoint)
{
    TextureLib* library = mGame.mTextureLib;
    if (!library) return nullptr;
    if (library->mSelectedName.empty()) {
        ReportNotice("No terrain object made: choose its picture in the texture library (F4) first");
        return nullptr;
    }
    BendObject* o = mGame.mTerrainObjects.AppendNew();
    if (!o) return nullptr;
    if (!o->SetTexture(*library, library->mSelectedName)) {
        mGame.mTerrainObjects.DeleteAt(mGame.mTerrainObjects.Count() - 1);
        ReportNotice("No terrain object made of " + ToOsPath("Textures\\" + library->mSelectedName) +
                     ": the picture could not be used");
        return nullptr;
    }
    o->PlaceCentreAt(worldPoint);
    MakeCurrentTerrainObject(o);
    mGame.mLayers.AddTerrainObject(o, o->GetLayer());
    // Shots striking the new piece throw shards of its picture at once, not from the next reset on.
    mGame.EnsureShardParticleSystem(o->GetTexture());
    return o;
}

BendObject* SceneEditor::DuplicateSelectedTerrain()
{
    BendObject* source = GetFirstSelectedTerrainObject();
    if (!source) return nullptr;
    BendObject* copy = mGame.mTerrainObjects.AppendNew();
    if (!copy) return nullptr;
    if (!copy->AssignFrom(*source, kDuplicateOffset)) {
        mGame.mTerrainObjects.DeleteAt(mGame.mTerrainObjects.Count() - 1);
        return nullptr;
    }
    MakeCurrentTerrainObject(copy);
    mGame.mLayers.AddTerrainObject(copy, copy->GetLayer());
    return copy;
}

bool SceneEditor::DeleteSelectedTerrain()
{
    BendObject* victim = GetFirstSelectedTerrainObject();
    if (!victim) return false;
    mGame.mLayers.RemoveTerrainObject(victim, victim->GetLayer());
    // The list's own deletion moves the current index down with the list, so
    // it never points past the end once the last object is gone.
    mGame.mTerrainObjects.DeleteAt(mGame.mTerrainObjects.IndexOf(victim));
    // The object now at the current index takes over only where the player
    // sees it: a further Delete must never remove a piece out of sight.
    BendObject* current = mGame.mTerrainObjects.GetSelected();
    if (current && IsTerrainObjectInView(*current))
        mGame.SelectOnlyTerrainObject(current);
    else
        mGame.mTerrainObjects.SetSelectedIndex(-1);
    return true;
}

bool SceneEditor::CycleSelectedTexture(bool forward)
{
    BendObject* o = GetFirstSelectedTerrainObject();
    if (!o || !mGame.mTextureLib || !o->CycleTexture(*mGame.mTextureLib, forward)) return false;
    // The new picture's shards, as for an inserted piece.
    mGame.EnsureShardParticleSystem(o->GetTexture());
    return true;
}

void SceneEditor::ShiftSelectedLayers(int32_t step)
{
    const int32_t lowest = mGame.mLayers.GetMinIndex(), highest = mGame.mLayers.GetMaxIndex();
    for (BendObject* o : mGame.mTerrainObjects) {
        if (!o->mEditSelected) continue;
        const int32_t layer = o->GetLayer() + step;
        if (layer >= lowest && layer <= highest) o->SetLayer(layer);
    }
}

bool SceneEditor::MoveSelectedToLayerEnd(bool toBack)
{
    BendObject* o = GetFirstSelectedTerrainObject();
    DepthLayer* layer = o ? mGame.mLayers.GetLayer(o->GetLayer()) : nullptr;
    if (!layer) return false;
    Array<BendObject*>& drawn = layer->mTerrainObjects;
    if (!(toBack ? drawn.MoveValueToBack(o) : drawn.MoveValueToFront(o))) return false;
    // The layers are sorted anew from the scene's list at every level reset and save.
    TakeLayerOrdersIntoList(mGame.mLayers, mGame.mTerrainObjects);
    return true;
}

void SceneEditor::RunTerrainActions(const InputDevices& in)
{
    const SceneEditFrame& f = mFrame;
    if (f.mMouseHere && mGame.mReplaying) {
        // Said at the press; the drag that follows picks and moves nothing.
        if (f.mPressed) TerrainTakesEdits();
    } else if (f.mMouseHere) {
        RunTerrainMouse();
    }
    if (!f.mKeysBlocked && f.mKeysHere) RunTerrainKeys(in);
}

void SceneEditor::RunTerrainMouse()
{
    const SceneEditFrame& f = mFrame;
    // Each drag of a tool is one step Ctrl+Z takes back, as the pieces were when the button went down.
    if (f.mTool != kToolSelect && f.mPressed) mTerrainEdits.BeginEdit(mGame.mTerrainObjects, DragCaption(f.mTool));
    switch (f.mTool) {
    case kToolSelect:
        if (f.mClicked) SelectTerrainObjectAt(f.mMouseView);
        break;
    case kToolMove:
        if (f.mHeld && f.mMoved) MoveSelectedTerrain(f.mMouseMove);
        break;
    case kToolRotate:
        if (f.mHeld && f.mMoved) RotateSelectedTerrain(f.mMouseMove.mX - f.mMouseMove.mY);
        break;
    case kToolScale:
        if (f.mHeld && f.mMoved) ScaleSelectedTerrain(1.0f + f.mMouseMove.mX - f.mMouseMove.mY);
        break;
    case kToolHandles:
        if (f.mPressed) GrabSelectedFrameHandles(f.mMouseView);
        if (f.mHeld && f.mMoved) DragSelectedFrameHandles(f.mMouseMove);
        break;
    default: break;
    }
    if (f.mTool != kToolSelect && f.mReleased) {
        mTerrainEdits.EndEdit();
        RefreshAfterTerrainEdit();
    }
}

void SceneEditor::RunTerrainKeys(const InputDevices& in)
{
    const TerrainCommand command = ReadTerrainCommand(in);
    if (command == TerrainCommand::kNone || !TerrainTakesEdits()) return;
    switch (command) {
    case TerrainCommand::kInsert:
        if (InsertTerrainObject(mFrame.mMouseWorld)) RefreshAfterTerrainEdit();
        break;
    case TerrainCommand::kDuplicate:
        if (DuplicateSelectedTerrain()) RefreshAfterTerrainEdit();
        break;
    case TerrainCommand::kDelete:
        if (DeleteSelectedTerrain()) RefreshAfterTerrainEdit();
        break;
    case TerrainCommand::kNextPicture:
    case TerrainCommand::kPreviousPicture:
        CycleSelectedTexture(command == TerrainCommand::kNextPicture);
        RefreshAfterTerrainEdit();
        break;
    case TerrainCommand::kLayerBack:
    case TerrainCommand::kLayerForward:
        ShiftSelectedLayers(command == TerrainCommand::kLayerBack ? -1 : 1);
        RefreshAfterLayerEdit();
        break;
    case TerrainCommand::kDrawnFirst:
    case TerrainCommand::kDrawnLast:
        MoveSelectedToLayerEnd(command == TerrainCommand::kDrawnLast);
        RefreshAfterTerrainEdit();
        break;
    case TerrainCommand::kCollisionsOff:
    case TerrainCommand::kCollisionsOn:
        STO_SetCollisions(mGame, command == TerrainCommand::kCollisionsOn);
        break;
    case TerrainCommand::kUndo:
    case TerrainCommand::kRedo: {
        const TerrainEditHistory::Outcome outcome =
            command == TerrainCommand::kUndo ? mTerrainEdits.Undo() : mTerrainEdits.Redo();
        if (outcome.mChanged) RefreshAfterTerrainEdit();
        ReportNotice(outcome.mNotice);
        break;
    }
    case TerrainCommand::kNone: break;
    }
}

} // namespace KIV
