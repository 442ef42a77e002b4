// The editing operations of a robot definition: the robot as a whole, its
// objects, joints and particle-system links. Every setter records its undo
// step before it changes anything, and does nothing without a selection.
#include <cctype>
#include <utility>
#include "base/Notices.h"
#include "base/TextFormat.h"
#include "render/TextureLib.h"
#include "robots/RobotDef.h"

namespace KIV {

namespace {

// Caps the renaming loops in PasteObject and JointSetNameUnique; once all 999 tries are used up,
// the last candidate is stored even if another item already holds it.
constexpr int32_t kMaxNameTries = 999;

template <typename T>
std::string NamesJoined(const PtrArray<T>& list)
{
    // Joins the names with ", " in list order, so objects named arm and leg give "arm, leg"; an
    // empty list gives an empty string.
    std::string text;
    for (const T* item : list) {
        if (!text.empty()) text += ", ";
        text += item->mName.GetInString();
    }
    return text;
}

template <typename T>
std::string NamesArray(const PtrArray<T>& list)
{
    // Only the opening bracket is written here; each name goes in through AppendJsArrayItem, and
    // CloseJsArrayText finishes the text.
    std::string js = "[";
    for (const T* item : list) AppendJsArrayItem(js, item->mName.GetInString());
    CloseJsArrayText(js);
    return js;
}

template <typename T>
int32_t IndexOfName(const PtrArray<T>& list, const FastName& name)
{
    // The first match wins, so when two items share a name the lower index is returned; -1 means
    // no item has the name.
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list[i]->mName == name) return i;
    return -1;
}

} // namespace

// ---- the robot as a whole ----

void RobotDef::RecordUndoStructure(const std::string& caption)
{
    // Without an undo owner nothing is recorded and no rebuild is flagged. A structural change
    // flags the owner for a rebuild before its step is recorded.
    if (!mUndoOwner) return;
    mUndoOwner->SetRebuildNeeded();
    mUndoOwner->RecordChange(caption);
}

// Used for changes that need no rebuild, such as notes and the update script; only the step is
// recorded.
void RobotDef::RecordUndo(const std::string& caption)
{
    if (mUndoOwner) mUndoOwner->RecordChange(caption);
}

void RobotDef::StartUndoSerie(const std::string& caption)
{
    // Calls are paired with EndUndoSerie, as ScaleRobot does, so that several recordings form one
    // series.
    if (mUndoOwner) mUndoOwner->StartUndoSerie(caption);
}

void RobotDef::EndUndoSerie()
{
    if (mUndoOwner) mUndoOwner->EndUndoSerie();
}

std::string RobotDef::MakeNextName(const std::string& name)
{
    // An empty name numbers from scratch: "" gives "1".
    if (name.empty()) return "1";
    size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
    // No trailing digits, so numbering starts: "arm" gives "arm1".
    if (digits == name.size()) return name + "1";
    // Long digit runs would overflow any integer: count up in the text itself.
    std::string number = name.substr(digits);
    int32_t i = static_cast<int32_t>(number.size()) - 1;
    while (i >= 0 && number[static_cast<size_t>(i)] == '9') number[static_cast<size_t>(i--)] = '0';
    // Every digit was a 9, so a 1 goes in front: "a99" becomes "a100".
    if (i < 0) number.insert(number.begin(), '1');
    else ++number[static_cast<size_t>(i)];
    return name.substr(0, digits) + number;
}

void RobotDef::SetName(const std::string& name)
{
    // The FastName holds at most FastName::kLength characters. The caption and the stored name
    // both use this cut version, while the check below measures the text as it was typed.
    const FastName kept(name);
    RecordUndoStructure("robotdef: robot name <" + kept.GetInString() + ">");
    mName = kept;
    // The name is the robot's file name too: a builder must not save under a
    // name other than the one typed without knowing it.
    if (name.size() > size_t(FastName::kLength))
        ReportNotice("Robot name cut to its first " + IntToText(FastName::kLength) + " characters: \"" +
                     kept.GetInString() + "\" (a robot name holds no more)");
}

void RobotDef::SetNotes(const std::string& notes)
{
    // Notes only record an undo step; unlike the other robot settings, they flag no rebuild.
    RecordUndo("robotdef: robot notes");
    mNotes = notes;
}

void RobotDef::SetStartDead(bool dead)
{
    // Starting dead counts as a structural change, so a rebuild is flagged as well.
    RecordUndoStructure("robotdef: start dead");
    mStartDead = dead;
}

void RobotDef::SetScriptOnBuild(const std::string& encoded)
{
    // The script arrives percent-encoded. It is decoded before the comparison, so sending the same
    // script again records no undo step.
    std::string text = DecodePercentEscapes(encoded);
    if (text == mScriptOnBuild) return;
    RecordUndoStructure("robotdef: lua script on build");
    mScriptOnBuild = std::move(text);
}

void RobotDef::SetScriptOnUpdate(const std::string& encoded)
{
    // Same no-change check as the build script, but recorded with RecordUndo, so no rebuild is
    // flagged.
    std::string text = DecodePercentEscapes(encoded);
    if (text == mScriptOnUpdate) return;
    RecordUndo("robotdef: lua script on update");
    mScriptOnUpdate = std::move(text);
}

void RobotDef::ScaleRobot(float f)
{
    // Not a number (a page field holding none) is refused with zero and below.
    if (!(f > 0.0f)) {
        // The test is written as !(f > 0), so it also fails for NaN, which any direct comparison
        // rejects: a NaN factor ends here with 0 and negative factors.
        ReportNotice("Robot not scaled: the factor must be a number above 0");
        return;
    }
    // Every change below falls inside one series, so a single undo restores the scale and position
    // of all the objects and joints.
    StartUndoSerie("scale robot");
    // Inside the series this records no second step, but the robot counts as changed.
    RecordUndoStructure("scale robot");
    // Scale and position are multiplied together, so the layout grows about the origin: with f =
    // 2, an object at (1, 3) with scale (1, 1) moves to (2, 6) with scale (2, 2).
    for (ObjectDef* o : mObjects) {
        o->mScale = {o->mScale.mX * f, o->mScale.mY * f};
        o->mPosition = {o->mPosition.mX * f, o->mPosition.mY * f};
    }
    for (JointDef* j : mJoints) {
        // Anchors flagged as set by picture are left unchanged; only plain anchor coordinates are
        // scaled.
        if (!j->mAnchorAByPicture) j->mAnchorA = {j->mAnchorA.mX * f, j->mAnchorA.mY * f};
        if (!j->mAnchorBByPicture) j->mAnchorB = {j->mAnchorB.mX * f, j->mAnchorB.mY * f};
    }
    EndUndoSerie();
    // The rebuild is flagged once more after the series closes, whether or not an undo owner
    // exists.
    MarkRebuildNeeded();
}

template <typename T>
T* RobotDef::InsertAfterSelection(PtrArray<T>& list)
{
    int32_t sel = list.GetSelectedIndex();
    // Without a valid selection (for example -1) the item goes at the end; otherwise it goes right
    // after the selection: with 3 items and the selection at 1, it is inserted at 2.
    int32_t at = sel < 0 || sel >= list.Count() ? list.Count() : sel + 1;
    T* item = list.InsertNew(at);
    // The selection moves to the new item only when the insert succeeded.
    if (item) list.SetSelectedIndex(at);
    return item;
}

template <typename T>
void RobotDef::ShiftSelected(PtrArray<T>& list, bool up)
{
    int32_t sel = list.GetSelectedIndex();
    // Moving up swaps with the item before, moving down with the one after; a move past either end
    // changes nothing.
    int32_t target = up ? sel - 1 : sel + 1;
    if (target < 0 || target >= list.Count()) return;
    list.SwapAt(sel, target);
    list.SetSelectedIndex(target);
}

// ---- objects ----

void RobotDef::SelectObject(int index)
{
    // Changing the selection records no undo step, but it does flag a rebuild.
    MarkRebuildNeeded();
    mObjects.Select(index);
}

std::string RobotDef::GetObjectsList() const { return NamesJoined(mObjects); }
std::string RobotDef::GetObjectsListArray() const { return NamesArray(mObjects); }
int32_t RobotDef::FindObjectIndexByName(const FastName& name) const { return IndexOfName(mObjects, name); }

void RobotDef::AddObject()
{
    // The undo step is recorded before the insert, whatever its outcome.
    RecordUndoStructure("robotdef: add object");
    InsertAfterSelection(mObjects);
}

void RobotDef::DeleteSelectedObject()
{
    ObjectDef* o = SelectedObject();
    if (!o) return;
    // The caption holds the name of the object being deleted, read before it goes.
    RecordUndoStructure("robotdef: delete object <" + o->mName.GetInString() + ">");
    mObjects.DeleteAt(mObjects.GetSelectedIndex());
}

std::string RobotDef::GetTextureReference(const ObjectDef& o)
{
    // A crop is written into the reference only when both its width and height are above 0:
    // texture wheel with crop 0,0,32,32 gives "wheel:0,0,32,32". A zero or negative size gives the
    // plain texture name.
    if (o.mCropWidth > 0 && o.mCropHeight > 0)
        return o.mTexture + ":" + std::to_string(o.mCropX) + "," + std::to_string(o.mCropY) + "," +
               std::to_string(o.mCropWidth) + "," + std::to_string(o.mCropHeight);
    return o.mTexture;
}

// One undoable change of the selected object's field.
#define KIV_OBJECT_SETTER(Name, Type, Caption, Apply)                                                                \
    void RobotDef::Name(Type value)                                                                                  \
    {                                                                                                                \
        ObjectDef* o = SelectedObject();                                                                             \
        if (!o) return;                                                                                              \
        RecordUndoStructure(Caption);                                                                                \
        Apply;                                                                                                       \
    }

void RobotDef::ObjectSetName(const std::string& name)
{
    ObjectDef* o = SelectedObject();
    if (!o) return;
    // The caption carries the old name, since it is read before the new one is set.
    RecordUndoStructure("robotdef: object name <" + o->mName.GetInString() + ">");
    o->mName.SetByString(name);
}

void RobotDef::ObjectSetTextureFromLib()
{
    ObjectDef* o = SelectedObject();
    // Nothing is recorded when no texture library exists, or when the library's selection is
    // already this object's texture.
    if (!o || !gTextureLib || o->mTexture == gTextureLib->mSelectedName) return;
    RecordUndoStructure("robotdef: object texture");
    o->mTexture = gTextureLib->mSelectedName;
}

void RobotDef::ObjectSetTextureCrop(int x, int y, int width, int height)
{
    ObjectDef* o = SelectedObject();
    if (!o) return;
    // All four crop values change under one undo step, unlike the single-value setters below.
    RecordUndoStructure("robotdef: object texture crop rectangle");
    o->mCropX = x;
    o->mCropY = y;
    o->mCropWidth = width;
    o->mCropHeight = height;
}

// Each of these setters records a structural undo step even when the value is unchanged.
// ObjectSetScale puts the same value on both axes, so it replaces any scale that differs between x
// and y.
KIV_OBJECT_SETTER(ObjectSetTextureCropX, int, "robotdef: object texture crop rectangle (x)", o->mCropX = value)
KIV_OBJECT_SETTER(ObjectSetTextureCropY, int, "robotdef: object texture crop rectangle (y)", o->mCropY = value)
KIV_OBJECT_SETTER(ObjectSetTextureCropXX, int, "robotdef: object texture crop rectangle (width)", o->mCropWidth = value)
KIV_OBJECT_SETTER(ObjectSetTextureCropYY, int, "robotdef: object texture crop rectangle (height)",
                  o->mCropHeight = value)
KIV_OBJECT_SETTER(ObjectSetCircleShape, bool, "robotdef: object circle shape", o->mCircleShape = value)
KIV_OBJECT_SETTER(ObjectSetMaster, bool, "robotdef: master object", o->mMaster = value)
KIV_OBJECT_SETTER(ObjectSetPosX, float, "robotdef: object positon (x)", o->mPosition.mX = value)
KIV_OBJECT_SETTER(ObjectSetPosY, float, "robotdef: object position (y)", o->mPosition.mY = value)
KIV_OBJECT_SETTER(ObjectSetOrientation, float, "robotdef: object orientation", o->mOrientation = value)
KIV_OBJECT_SETTER(ObjectSetScale, float, "robotdef: object scale", o->mScale = VectorF(value, value))
#undef KIV_OBJECT_SETTER

std::string RobotDef::ObjectGetName() const
{
    const ObjectDef* o = SelectedObject();
    return o ? o->mName.GetInString() : "";
}
std::string RobotDef::ObjectGetTexture() const
{
    const ObjectDef* o = SelectedObject();
    return o ? GetTextureReference(*o) : "";
}
RectI RobotDef::ObjectGetTextureCrop() const
{
    const ObjectDef* o = SelectedObject();
    // With no object selected, a default RectI comes back.
    return o ? RectI(o->mCropX, o->mCropY, o->mCropWidth, o->mCropHeight) : RectI();
}
// These getters return false, 0 or a default vector when no object is selected, so a page can read
// them at any time.
bool RobotDef::ObjectGetCircleShape() const { return SelectedObject() && SelectedObject()->mCircleShape; }
bool RobotDef::ObjectGetMaster() const { return SelectedObject() && SelectedObject()->mMaster; }
float RobotDef::ObjectGetPosX() const { return SelectedObject() ? SelectedObject()->mPosition.mX : 0.0f; }
float RobotDef::ObjectGetPosY() const { return SelectedObject() ? SelectedObject()->mPosition.mY : 0.0f; }
float RobotDef::ObjectGetOrientation() const { return SelectedObject() ? SelectedObject()->mOrientation : 0.0f; }
VectorF RobotDef::ObjectGetScale() const { return SelectedObject() ? SelectedObject()->mScale : VectorF(); }

void RobotDef::ShiftSelectedObject(bool up)
{
    // The undo step is recorded before the move is tried.
    if (!SelectedObject()) return;
    RecordUndoStructure("robotdef: object order");
    ShiftSelected(mObjects, up);
}

void RobotDef::CopySelectedObject()
{
    const ObjectDef* o = SelectedObject();
    if (!o) return;
    // The whole object is copied by value. The clipboard keeps the copy after the original is
    // changed or deleted.
    mObjectClipboard = *o;
    // The copy becomes a toy of its own when built, with a new toy's
    // settings; sharing the original's toy would tie the two together.
    mObjectClipboard.mBuiltToyId = -1;
    mObjectClipboard.mKeptRecord.clear();
}

void RobotDef::PasteObject()
{
    // AddObject inserts after the selection and selects the new object, so SelectedObject below is
    // the new, empty object that the clipboard then overwrites.
    AddObject();
    ObjectDef* o = SelectedObject();
    if (!o) return;
    *o = mObjectClipboard;
    // The copy is a part of its own: the next build makes it a toy instead of
    // taking over the original's (the clipboard is open to scripts, so its id is not trusted).
    o->mBuiltToyId = -1;
    // Pasting always renames: the copy must not take the original's toy.
    o->mName.SetNull();
    // Numbering starts from the clipboard's name, so even a free name is changed: "arm" becomes
    // "arm1", and if "arm1" is taken, "arm2". The pasted object's own name was cleared, so it
    // cannot clash with itself.
    std::string name = mObjectClipboard.mName.GetInString();
    for (int32_t tries = 0; tries < kMaxNameTries; ++tries) {
        // Each candidate is passed through FastName, so the name tested is the cut version that
        // will be stored.
        name = FastName(MakeNextName(name)).GetInString();
        if (FindObjectIndexByName(FastName(name)) < 0) break;
    }
    // If every try was taken, the last candidate is stored anyway.
    o->mName.SetByString(name);
}

// ---- joints ----

void RobotDef::SelectJoint(int index)
{
    // Like SelectObject, this flags a rebuild without recording an undo step.
    MarkRebuildNeeded();
    mJoints.Select(index);
}

std::string RobotDef::GetJointsList() const { return NamesJoined(mJoints); }
std::string RobotDef::GetJointsListArray() const { return NamesArray(mJoints); }
int32_t RobotDef::FindJointIndexByName(const FastName& name) const { return IndexOfName(mJoints, name); }

void RobotDef::AddJoint()
{
    RecordUndoStructure("robotdef: add joint");
    JointDef* j = InsertAfterSelection(mJoints);
    if (!j) return;
    // The first joint has no other joint to copy its poses from, so it only gets its basic pose.
    if (mJoints.Count() == 1) {
        j->EnsureBasicPose();
        return;
    }
    // A new joint holds every pose of the robot, with the angles of a joint already there.
    const JointDef* model = mJoints[0] != j ? mJoints[0] : mJoints[1];
    j->mPoses = model->mPoses;
    j->mSelectedPose = model->mSelectedPose;
    // The copied "basic" carries the model's rest angle; the rest angle must
    // follow, or reading the robot back (an undo, a load) puts 0 into "basic".
    j->mAngle = model->mAngle;
    j->EnsureBasicPose();
}

void RobotDef::DeleteSelectedJoint()
{
    JointDef* j = SelectedJoint();
    if (!j) return;
    // The caption names the joint before it is removed.
    RecordUndoStructure("robotdef: delete joint <" + j->mName.GetInString() + ">");
    mJoints.DeleteAt(mJoints.GetSelectedIndex());
}

void RobotDef::JointSetName(const std::string& name)
{
    JointDef* j = SelectedJoint();
    if (!j) return;
    // The caption carries the old name, since it is read before the new one is set.
    RecordUndoStructure("robotdef: joint name +<" + j->mName.GetInString() + ">");
    j->mName.SetByString(name);
}

void RobotDef::JointSetNameUnique(const std::string& name)
{
    JointDef* j = SelectedJoint();
    if (!j) return;
    RecordUndoStructure("robotdef: joint name +<" + j->mName.GetInString() + ">");
    // The joint's own name is cleared first, and takenByAnother also skips its index, so keeping
    // its current name never counts as a clash.
    j->mName.SetNull();
    const int32_t self = mJoints.GetSelectedIndex();
    auto takenByAnother = [&](const std::string& candidate) {
        for (int32_t i = 0; i < mJoints.Count(); ++i)
            if (i != self && mJoints[i]->mName == FastName(candidate)) return true;
        return false;
    };
    // Unlike PasteObject, a name that no other joint holds is kept as typed; only a clash adds
    // numbers: "hip", taken, becomes "hip1".
    std::string candidate = FastName(name).GetInString();
    for (int32_t tries = 0; tries < kMaxNameTries && takenByAnother(candidate); ++tries)
        candidate = FastName(MakeNextName(candidate)).GetInString();
    j->mName.SetByString(candidate);
}

#define KIV_JOINT_SETTER(Name, Type, Caption, Apply)                                                                 \
    void RobotDef::Name(Type value)                                                                                  \
    {                                                                                                                \
        JointDef* j = SelectedJoint();                                                                               \
        if (!j) return;                                                                                              \
        RecordUndoStructure(Caption);                                                                                \
        Apply;                                                                                                       \
    }

// Object names are stored as text and not checked against the robot's objects. Every setter here
// records a structural undo step, even when nothing changes.
KIV_JOINT_SETTER(JointSetObjAName, const std::string&, "robotdef: joint object A name", j->mObjectA.SetByString(value))
KIV_JOINT_SETTER(JointSetObjBName, const std::string&, "robotdef: joint object B name", j->mObjectB.SetByString(value))
KIV_JOINT_SETTER(JointSetObjAPosX, float, "robotdef: joint object A position (x)", j->mAnchorA.mX = value)
KIV_JOINT_SETTER(JointSetObjAPosY, float, "robotdef: joint object A position (y)", j->mAnchorA.mY = value)
KIV_JOINT_SETTER(JointSetObjBPosX, float, "robotdef: joint object B position (x)", j->mAnchorB.mX = value)
KIV_JOINT_SETTER(JointSetObjBPosY, float, "robotdef: joint object B position (y)", j->mAnchorB.mY = value)
KIV_JOINT_SETTER(JointSetObjAByPic, bool, "robotdef: joint object A position relation", j->mAnchorAByPicture = value)
KIV_JOINT_SETTER(JointSetObjBByPic, bool, "robotdef: joint object B position relation", j->mAnchorBByPicture = value)
KIV_JOINT_SETTER(JointSetWorldJoint, bool, "robotdef: world joint", (j->mWorldJoint = value, j->mGearJoint = false))
KIV_JOINT_SETTER(JointSetGearJoint, bool, "robotdef: gear joint", (j->mGearJoint = value, j->mWorldJoint = false))
KIV_JOINT_SETTER(JointSetAngle, float, "robotdef: joint angle", (j->mAngle = value, j->EnsureBasicPose()))
#undef KIV_JOINT_SETTER

void RobotDef::JointSetObjANameBySel()
{
    JointDef* j = SelectedJoint();
    ObjectDef* o = SelectedObject();
    // Both a joint and an object must be selected; the joint then takes the object's current name.
    if (!j || !o) return;
    RecordUndoStructure("robotdef: joint object A name");
    j->mObjectA = o->mName;
}

void RobotDef::JointSetObjBNameBySel()
{
    JointDef* j = SelectedJoint();
    ObjectDef* o = SelectedObject();
    if (!j || !o) return;
    RecordUndoStructure("robotdef: joint object B name");
    j->mObjectB = o->mName;
}

// With no joint selected, these getters return an empty string, 0 or false.
std::string RobotDef::JointGetName() const { return SelectedJoint() ? SelectedJoint()->mName.GetInString() : ""; }
std::string RobotDef::JointGetObjAName() const
{
    return SelectedJoint() ? SelectedJoint()->mObjectA.GetInString() : "";
}
std::string RobotDef::JointGetObjBName() const
{
    return SelectedJoint() ? SelectedJoint()->mObjectB.GetInString() : "";
}
float RobotDef::JointGetObjAPosX() const { return SelectedJoint() ? SelectedJoint()->mAnchorA.mX : 0.0f; }
float RobotDef::JointGetObjAPosY() const { return SelectedJoint() ? SelectedJoint()->mAnchorA.mY : 0.0f; }
float RobotDef::JointGetObjBPosX() const { return SelectedJoint() ? SelectedJoint()->mAnchorB.mX : 0.0f; }
float RobotDef::JointGetObjBPosY() const { return SelectedJoint() ? SelectedJoint()->mAnchorB.mY : 0.0f; }
bool RobotDef::JointGetObjAByPic() const { return SelectedJoint() && SelectedJoint()->mAnchorAByPicture; }
bool RobotDef::JointGetObjBByPic() const { return SelectedJoint() && SelectedJoint()->mAnchorBByPicture; }
float RobotDef::JointGetAngle() const { return SelectedJoint() ? SelectedJoint()->mAngle : 0.0f; }
bool RobotDef::JointGetWorldJoint() const { return SelectedJoint() && SelectedJoint()->mWorldJoint; }
bool RobotDef::JointGetGearJoint() const { return SelectedJoint() && SelectedJoint()->mGearJoint; }

void RobotDef::ShiftSelectedJoint(bool up)
{
    // The undo step is recorded before the move is tried.
    if (!SelectedJoint()) return;
    RecordUndoStructure("robotdef: joints order");
    ShiftSelected(mJoints, up);
}

void RobotDef::CopySelectedJoint()
{
    const JointDef* j = SelectedJoint();
    if (!j) return;
    // As with objects, the copy gets no built joint id and no kept record, so a paste builds a
    // joint of its own.
    mJointClipboard = *j;
    mJointClipboard.mBuiltJointId = -1;
    mJointClipboard.mKeptRecord.clear();
}

void RobotDef::PasteJoint()
{
    // AddJoint records its own undo step and gives the new joint the model's poses, but all of
    // that is then overwritten by the clipboard copy.
    AddJoint();
    JointDef* j = SelectedJoint();
    if (!j) return;
    *j = mJointClipboard;
    j->mBuiltJointId = -1;
    // Every joint keeps "basic" first, even when pasted from a clipboard that was never filled.
    j->EnsureBasicPose();
    // The name goes through JointSetNameUnique, which records a second undo step; the clipboard's
    // name is kept if no other joint holds it.
    JointSetNameUnique(mJointClipboard.mName.GetInString());
}

bool RobotDef::IsObjectConnected(int32_t objectIndex) const
{
    // An index out of range counts as not connected.
    if (objectIndex < 0 || objectIndex >= mObjects.Count()) return false;
    const FastName& name = mObjects[objectIndex]->mName;
    for (const JointDef* j : mJoints)
        if (!j->mWorldJoint && !j->mGearJoint && (j->mObjectA == name || j->mObjectB == name)) return true;
    return false;
}

// ---- particle-system links ----

void RobotDef::SelectParticles(int index) { mParticleLinks.Select(index); }
// List text comes from the link names, in the same format as objects and joints.
std::string RobotDef::GetParticlesList() const { return NamesJoined(mParticleLinks); }
std::string RobotDef::GetParticlesListArray() const { return NamesArray(mParticleLinks); }

void RobotDef::AddParticles()
{
    RecordUndoStructure("robotdef: add particle system");
    // The undo step is recorded before the insert, and the new link is selected.
    InsertAfterSelection(mParticleLinks);
}

void RobotDef::DeleteSelectedParticles()
{
    RecordUndoStructure("robotdef: delete particle system");
    mParticleLinks.DeleteAt(mParticleLinks.GetSelectedIndex());
}

#define KIV_LINK_SETTER(Name, Type, Caption, Apply)                                                                  \
    void RobotDef::Name(Type value)                                                                                  \
    {                                                                                                                \
        ParticlesDef* l = SelectedLink();                                                                            \
        if (!l) return;                                                                                              \
        RecordUndoStructure(Caption);                                                                                \
        Apply;                                                                                                       \
    }

// Every link setter needs a selected link and records a structural undo step even when the value
// is unchanged. The link object's name is not checked against the robot's objects.
KIV_LINK_SETTER(ParticlesSetName, const std::string&, "robotdef: particle system name", l->mName.SetByString(value))
KIV_LINK_SETTER(ParticlesSetLinkObjName, const std::string&, "robotdef: particle system link object name",
                l->mLinkObject.SetByString(value))
KIV_LINK_SETTER(ParticlesSetLinkObjPosX, float, "robotdef: particle system link position (x)",
                l->mLinkPosition.mX = value)
KIV_LINK_SETTER(ParticlesSetLinkObjPosY, float, "robotdef: particle system link position (y)",
                l->mLinkPosition.mY = value)
KIV_LINK_SETTER(ParticlesSetLinkObjByPic, bool, "robotdef: particle system link position relation",
                l->mLinkByPicture = value)
KIV_LINK_SETTER(ParticlesSetLinkObjOrientation, float, "robotdef: particle system link orientation",
                l->mLinkOrientation = value)
KIV_LINK_SETTER(ParticlesSetLayer, int, "robotdef: particle system layer", l->mLayer = value)
#undef KIV_LINK_SETTER

std::string RobotDef::ParticlesGetName() const { return SelectedLink() ? SelectedLink()->mName.GetInString() : ""; }
std::string RobotDef::ParticlesGetLinkObjName() const
{
    return SelectedLink() ? SelectedLink()->mLinkObject.GetInString() : "";
}
// With no link selected, these getters return an empty string, 0 or false.
float RobotDef::ParticlesGetLinkObjPosX() const { return SelectedLink() ? SelectedLink()->mLinkPosition.mX : 0.0f; }
float RobotDef::ParticlesGetLinkObjPosY() const { return SelectedLink() ? SelectedLink()->mLinkPosition.mY : 0.0f; }
bool RobotDef::ParticlesGetLinkObjByPic() const { return SelectedLink() && SelectedLink()->mLinkByPicture; }
float RobotDef::ParticlesGetLinkObjOrientation() const
{
    return SelectedLink() ? SelectedLink()->mLinkOrientation : 0.0f;
}
// With no link selected, the layer reads as 0.
int RobotDef::ParticlesGetLayer() const { return SelectedLink() ? SelectedLink()->mLayer : 0; }

} // namespace KIV
