#include "robots/Robot.h"
#include <algorithm>
#include <vector>
#include "base/FileUtils.h"
#include "base/TextFormat.h"
#include "physics/joints/Joint.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/toys/Toy.h"
#include "robots/RobotFiles.h"

namespace KIV {

namespace {

template <typename T>
T* FindLastByName(const Array<T*>& list, const FastName& name)
{
    for (int32_t i = list.Count() - 1; i >= 0; --i)
        if (list[i]->GetName() == name) return list[i];
    return nullptr;
}

template <typename T>
T* AtIndex(const Array<T*>& list, int index)
{
    return index >= 0 && index < list.Count() ? list[index] : nullptr;
}

} // namespace

Robot::Robot() : mToys(1), mJoints(1), mParticleSystems(1), mDataRoot(GetDataRootDirectory())
{
    SetUndoOwner(this);
}

// Parts outlive their robot in the scene's lists; they must not point at it afterwards.
Robot::~Robot() { ReleaseParts(); }

bool Robot::AddToy(Toy* toy)
{
    if (!toy) return false;
    if (mToys.Contains(toy)) return true;
    if (!mToys.PushBack(toy)) return false;
    toy->mOwningRobot = this;
    return true;
}

bool Robot::AddJoint(Joint* joint)
{
    if (!joint) return false;
    if (mJoints.Contains(joint)) return true;
    if (!mJoints.PushBack(joint)) return false;
    joint->mRobot = this;
    return true;
}

bool Robot::AddParticleSystem(ParticleSystem* system)
{
    if (!system) return false;
    if (mParticleSystems.Contains(system)) return true;
    if (!mParticleSystems.PushBack(system)) return false;
    system->mLinkedRobot = this;
    return true;
}

bool Robot::RemoveParticleSystem(ParticleSystem* system)
{
    if (!mParticleSystems.RemoveValue(system)) return false;
    system->mLinkedRobot = nullptr;
    return true;
}

ParticleSystem* Robot::GetParticlesByName(const std::string& name) const
{
    const std::string wanted = FastName(name).GetInString();
    for (int32_t i = mParticleSystems.Count() - 1; i >= 0; --i)
        if (mParticleSystems[i]->GetName() == wanted) return mParticleSystems[i];
    return nullptr;
}

ParticleSystem* Robot::GetParticleSystem(int32_t index) const { return AtIndex(mParticleSystems, index); }

VectorF Robot::GetPosition() const { return mToys.Count() > 0 ? mToys[0]->GetPosition() : VectorF(); }

bool Robot::RemoveToy(Toy* toy)
{
    if (!mToys.RemoveValue(toy)) return false;
    toy->mOwningRobot = nullptr;
    return true;
}

bool Robot::RemoveJoint(Joint* joint)
{
    if (!mJoints.RemoveValue(joint)) return false;
    joint->mRobot = nullptr;
    return true;
}

void Robot::ReleaseParts()
{
    for (ParticleSystem* p : mParticleSystems) p->mLinkedRobot = nullptr;
    for (Joint* j : mJoints) j->mRobot = nullptr;
    for (Toy* t : mToys) t->mOwningRobot = nullptr;
    ClearPartLists();
}

void Robot::ClearPartLists()
{
    mToys.Free();
    mJoints.Free();
    mParticleSystems.Free();
}

Toy* Robot::GetToy(const int& index) const { return AtIndex(mToys, index); }
Toy* Robot::FindToyByName(const FastName& name) const { return FindLastByName(mToys, name); }
Toy* Robot::GetToyByName(const std::string& name) const { return FindLastByName(mToys, FastName(name)); }
Joint* Robot::GetJoint(const int& index) const { return AtIndex(mJoints, index); }
Joint* Robot::GetJointByName(const std::string& name) const { return FindLastByName(mJoints, FastName(name)); }

bool Robot::NeedsRebuild(const RobotDef& definition) const
{
    // Each object against the toy it built. An object that built none (its
    // picture missing, or new) needs no toy traced again: an update makes the
    // toys it lacks. Counting the toys against the objects would trace every
    // toy of a robot with a part missing anew at every update, and tracing
    // gives a toy its build density again.
    for (const ObjectDef* o : definition.Objects()) {
        const Toy* built = nullptr;
        for (const Toy* t : mToys)
            if (o->mBuiltToyId >= 0 && t->mSlotIndex == o->mBuiltToyId) built = t;
        if (!built) continue;
        const Toy& t = *built;
        // A toy's picture is its own instance of the object's picture: the
        // name up to the instance's "|" is the reference it was built from.
        const std::string picture = t.GetMainTextureName();
        const std::string reference = picture.substr(0, picture.find('|'));
        if (t.mName != o->mName || reference != GetTextureReference(*o) || (t.mCircleShape != 0) != o->mCircleShape ||
            (t.mMaster != 0) != o->mMaster || !(t.mScale == o->mScale))
            return true;
    }
    return false;
}

void Robot::SetDead()
{
    mDead = true;
    for (Toy* t : mToys) t->SetBalancer(false);
    for (ParticleSystem* p : mParticleSystems) p->SwitchOFFParticleEmitting();
}

namespace {

// Entry i's part: the part whose id is the entry's built id, null where the
// entry built none (a part whose picture is missing, a joint without its
// first toy). Each part answers one entry at most.
template <typename Part, typename Entry, typename PartId, typename BuiltId>
std::vector<Part*> MatchEntries(const Array<Part*>& parts, const PtrArray<Entry>& entries, PartId partId,
                                BuiltId builtId)
{
    std::vector<Part*> byEntry(static_cast<size_t>(entries.Count()), nullptr);
    for (int32_t i = 0; i < entries.Count(); ++i) {
        const int32_t id = builtId(*entries[i]);
        if (id < 0) continue;
        for (Part* part : parts)
            if (partId(*part) == id && std::find(byEntry.begin(), byEntry.end(), part) == byEntry.end()) {
                byEntry[static_cast<size_t>(i)] = part;
                break;
            }
    }
    return byEntry;
}

// The parts in the order of the entries that built them; parts no entry
// built keep their order after them. An entry that built nothing takes no
// place, so a missing part never makes the parts after it trade places.
template <typename Part>
void PutInEntryOrder(Array<Part*>& parts, const std::vector<Part*>& byEntry)
{
    std::vector<Part*> ordered;
    for (Part* part : byEntry)
        if (part) ordered.push_back(part);
    for (Part* part : parts)
        if (std::find(ordered.begin(), ordered.end(), part) == ordered.end()) ordered.push_back(part);
    for (int32_t i = 0; i < parts.Count(); ++i) parts[i] = ordered[static_cast<size_t>(i)];
}

} // namespace

std::vector<Toy*> Robot::ToysByObject() const
{
    return MatchEntries(mToys, Objects(), [](const Toy& t) { return t.mSlotIndex; },
                        [](const ObjectDef& o) { return o.mBuiltToyId; });
}

std::vector<Joint*> Robot::JointsByEntry() const
{
    return MatchEntries(mJoints, Joints(), [](const Joint& j) { return j.mFirstIndex; },
                        [](const JointDef& d) { return d.mBuiltJointId; });
}

std::vector<ParticleSystem*> Robot::ParticleSystemsByLink() const
{
    return MatchEntries(mParticleSystems, ParticleLinks(), [](const ParticleSystem& p) { return p.mPoolIndex; },
                        [](const ParticlesDef& l) { return l.mBuiltSystemId; });
}

void Robot::ReorderParts()
{
    PutInEntryOrder(mToys, ToysByObject());
    PutInEntryOrder(mJoints, JointsByEntry());
    PutInEntryOrder(mParticleSystems, ParticleSystemsByLink());
}

std::string Robot::GetFileName() const { return PercentEncodeText(GetName()); }

void Robot::RecordChange(const std::string& caption)
{
    if (!mSeriesActive) {
        mUndoCaption = caption;
        mUndo.Push(*this);
    }
    mChanged = true;
}

void Robot::RecordChangeNeedingRebuild(const std::string& caption)
{
    SetRebuildNeeded();
    RecordChange(caption);
}

void Robot::StartUndoSerie(const std::string& caption)
{
    if (mSeriesActive) return;
    mUndoCaption = mSeriesCaption = caption;
    mSeriesActive = true;
    OpenSeriesStep();
}

void Robot::EndUndoSerie()
{
    mSeriesActive = false;
    SettleSeries();
}

void Robot::OpenSeriesStep()
{
    mChangedBeforeSeries = mChanged;
    mUndo.PushTentative(*this);
}

void Robot::SettleSeries()
{
    const MemoryStream* start = mUndo.GetTentative();
    if (!start) return;
    // Written with the series' caption, as its step was: equal bytes are an equal robot.
    MemoryStream now;
    const bool same = WriteToStream(now) && now.GetSize() == start->GetSize() &&
                      std::equal(now.GetData(), now.GetData() + now.GetSize(), start->GetData());
    if (!same) {
        mUndo.KeepTentative();
        return;
    }
    mUndo.TakeBackTentative();
    // The setters the series ran marked the robot changed; a robot as saved stays so.
    if (!mChangedBeforeSeries) mChanged = false;
}

bool Robot::Restore(MemoryStream* step, const char* noticePrefix, const Rebuild& rebuild)
{
    if (!step) return false;
    step->SetPosition(0);
    ReleaseParts();
    ReadFromStream(*step);
    if (rebuild) rebuild(*this);
    ReadStateFromStream(*step);
    SetNotice(noticePrefix + mUndoCaption);
    mChanged = true;
    // A series still open (a wheel turn, a colour pick) goes on from the
    // state put back, still under its own caption.
    if (mSeriesActive) {
        mUndoCaption = mSeriesCaption;
        OpenSeriesStep();
    }
    return true;
}

// What an open series changed so far is a step of its own first, so the
// undo takes that back before anything older.
bool Robot::ApplyUndo(const Rebuild& rebuild)
{
    SettleSeries();
    return Restore(mUndo.TakeUndoStep(*this), "UNDO APPLIED > ", rebuild);
}

bool Robot::ApplyRedo(const Rebuild& rebuild)
{
    SettleSeries();
    return Restore(mUndo.TakeRedoStep(), "REDO APPLIED > ", rebuild);
}

void Robot::SetNotice(const std::string& text)
{
    if (text.empty()) return;
    mNoticeText = text;
    mNoticeTimer = 0;
    mNoticeDuration = kNoticeMilliseconds;
}

void Robot::AdvanceNotice(int32_t milliseconds)
{
    if (mNoticeTimer < mNoticeDuration) mNoticeTimer += milliseconds;
}

void Robot::RefreshPrevVersions()
{
    mPrevVersions.SetCapacity(0, 0);
    Array<uint64_t> times;
    ListDirectoryFilesWithTimes(GetRobotBackupsFolder(mDataRoot), GetFileName() + ".*.robot", mPrevVersions, &times);
    if (mPrevVersionSelected == -1) mPrevVersionSelected = mPrevVersions.Count() - 1;
    ClampPrevVersionSelection();
}

void Robot::ClampPrevVersionSelection()
{
    if (mPrevVersionSelected >= mPrevVersions.Count()) mPrevVersionSelected = mPrevVersions.Count() - 1;
    if (mPrevVersionSelected < 0) mPrevVersionSelected = 0;
}

void Robot::SelectPrevVersion(int index)
{
    mPrevVersionSelected = index;
    ClampPrevVersionSelection();
}

std::string Robot::GetSelectedPrevVersion() const
{
    if (mPrevVersionSelected < 0 || mPrevVersionSelected >= mPrevVersions.Count()) return "";
    return mPrevVersions[mPrevVersionSelected];
}

std::string Robot::GetPrevVersionsListArray()
{
    RefreshPrevVersions();
    const std::string prefix = GetFileName() + ".";
    const std::string suffix = ".robot";
    std::string js = "[";
    for (int32_t i = 0; i < mPrevVersions.Count(); ++i) {
        std::string name = mPrevVersions[i];
        size_t slash = name.find_last_of("\\/");
        if (slash != std::string::npos) name = name.substr(slash + 1);
        // Only the date stamp between the robot's name and the extension is shown.
        if (name.size() >= prefix.size() + suffix.size())
            name = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        AppendJsArrayItem(js, name);
    }
    CloseJsArrayText(js);
    return js;
}

} // namespace KIV
