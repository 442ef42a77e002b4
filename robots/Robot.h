#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "base/Array.h"
#include "render/Shape.h"
#include "robots/ObjectScript.h"
#include "robots/RobotControls.h"
#include "robots/RobotDef.h"
#include "robots/RobotUndoHistory.h"

namespace KIV {

class Joint;
class MemoryStream;
class ParticleSystem;
class Toy;

// A live robot: the toys, joints and particle systems built from its own
// definition (the robot is its definition, extended), and for the robot being
// edited its undo history, file versions, notice and changed flag. The parts
// belong to the scene's lists; the robot only points at them.
class Robot final : public RobotDef, public RobotDefOwner {
public:
    static constexpr uint8_t kStreamVersion = 3;
    static constexpr uint8_t kStateVersion = 2;
    static constexpr int32_t kNoticeMilliseconds = 4000;

    Robot();
    ~Robot();

    // ---- parts ----
    bool AddToy(Toy* toy);
    bool AddJoint(Joint* joint);
    using RobotDef::AddJoint; // the definition's own, which adds a joint entry
    bool AddParticleSystem(ParticleSystem* system);
    bool RemoveToy(Toy* toy);
    bool RemoveJoint(Joint* joint);
    bool RemoveParticleSystem(ParticleSystem* system);
    ParticleSystem* GetParticlesByName(const std::string& name) const;
    ParticleSystem* GetParticleSystem(int32_t index) const;
    void ReleaseParts();
    void ClearPartLists();
    Toy* GetToy(const int& index) const;
    int GetToyCount() const { return mToys.Count(); }
    Toy* GetToyByName(const std::string& name) const;
    Toy* FindToyByName(const FastName& name) const;
    Toy* GetHeadToy() const { return GetToyByName("head"); }
    Joint* GetJoint(const int& index) const;
    int GetJointCount() const { return mJoints.Count(); }
    Joint* GetJointByName(const std::string& name) const;
    int32_t GetParticleSystemCount() const { return mParticleSystems.Count(); }

    // ---- parts that hang together (RobotAttachments.cpp) ----
    // The toy, its particle systems and, walking out through every joint,
    // each toy connected to it with the joints met and their systems join the
    // robot; nothing is listed twice, here or by two robots: what another
    // robot lists (met through a gear joint) stays with it.
    void AddToyWithAttachments(Toy* toy);
    // The same walk through the joints that are not gear joints: what it
    // meets leaves the robot (a toy without joints, with its systems only).
    void RemoveToyWithAttachments(Toy* toy);
    // What holds the robot together: its toy named "head"; a robot built
    // without one (the shipped spider's main toy is its "body") is held by
    // its first toy, the one its position is read from.
    Toy* GetCoreToy() const;
    // The replacement takes the toy's place in the list (toy i stays the toy
    // of object i) and the toy leaves; false when the toy is not listed or the
    // replacement is.
    bool ReplaceToy(Toy* toy, Toy* replacement);
    // Whether the definition's objects no longer match the built toys: for
    // some object, the toy it built has another name, picture, circle flag,
    // master flag or scale. Moves and turns alone need no new toys, nor do
    // objects that built none (an update builds them).
    bool NeedsRebuild(const RobotDef& definition) const;

    // ---- controls (the current robot's, copied from every step's input) ----
    void ApplyControls(const uint8_t (&inputFrame)[RobotControls::kFrameBytes])
    {
        mControls.CopyFromInputFrame(inputFrame);
    }
    const RobotControls& GetControls() const { return mControls; }
    bool KeyUp_Downed() const { return mControls.mUp.mDowned; }
    bool KeyUp_Down() const { return mControls.mUp.mDown; }
    bool KeyUp_Upped() const { return mControls.mUp.mUpped; }
    bool KeyDown_Downed() const { return mControls.mDown.mDowned; }
    bool KeyDown_Down() const { return mControls.mDown.mDown; }
    bool KeyDown_Upped() const { return mControls.mDown.mUpped; }
    bool KeyLeft_Downed() const { return mControls.mLeft.mDowned; }
    bool KeyLeft_Down() const { return mControls.mLeft.mDown; }
    bool KeyLeft_Upped() const { return mControls.mLeft.mUpped; }
    bool KeyRight_Downed() const { return mControls.mRight.mDowned; }
    bool KeyRight_Down() const { return mControls.mRight.mDown; }
    bool KeyRight_Upped() const { return mControls.mRight.mUpped; }
    bool KeyBrake_Downed() const { return mControls.mBrake.mDowned; }
    bool KeyBrake_Down() const { return mControls.mBrake.mDown; }
    bool KeyBrake_Upped() const { return mControls.mBrake.mUpped; }
    bool KeyAimUp_Downed() const { return mControls.mAimUp.mDowned; }
    bool KeyAimUp_Down() const { return mControls.mAimUp.mDown; }
    bool KeyAimUp_Upped() const { return mControls.mAimUp.mUpped; }
    bool KeyAimDown_Downed() const { return mControls.mAimDown.mDowned; }
    bool KeyAimDown_Down() const { return mControls.mAimDown.mDown; }
    bool KeyAimDown_Upped() const { return mControls.mAimDown.mUpped; }
    bool KeyShoot_Downed() const { return mControls.mShoot.mDowned; }
    bool KeyShoot_Down() const { return mControls.mShoot.mDown; }
    bool KeyShoot_Upped() const { return mControls.mShoot.mUpped; }
    VectorF KeyMousePos_Aim() const { return mControls.mAim; }

    // ---- the Update script's hands on the joints, chosen by name prefix ----
    void SetAngularSpringAnglesByPose(const std::string& prefix, const std::string& pose);
    void FadeAngularSpringAnglesByPose(const std::string& prefix, const std::string& pose, float seconds);
    void SetAngularSpringPowers(const std::string& prefix, float power);
    void SetAngularFrictions(const std::string& prefix, float friction);
    void MirrorPose(const std::string& prefix, const std::string& pose);
    void SetGearCramp(const std::string& prefix, bool on);
    void SetGearCrampWhenSpringsAtTarget(const std::string& prefix, bool on, float tolerance);
    // A joint's cramp settings into the lock of its solve.
    static void ApplyGearCramp(Joint& joint);
    // Turns a gun toy hanging on a base toy through a joint towards the aim.
    void GunAim1(VectorF aim, const std::string& gunToy, const std::string& baseToy, const std::string& joint,
                 float power);

    // ---- in play: where it stands, and which robot the player steers ----
    // Toy 0's position; (0, 0) without toys.
    VectorF GetPosition() const;
    // The corner brackets of its bounds: yellow round the robot the player
    // steers (`current`), white round the others.
    void BuildOutlineShape(bool current);
    Shape& GetOutlineShape() { return mOutlineShape; }
    // Steps since it was last selected; 0 once the flash has run out. Its
    // toys blink while it runs.
    int32_t mSelectionFlash = 0;

    bool IsDead() const { return mDead; }
    // The robot stops: its toys stop balancing and its particle systems stop emitting.
    void SetDead();
    void SetDeadFlag(bool dead) { mDead = dead; }
    // After a build: toy i belongs to object i, joint i to joint entry i,
    // particle system i to particle-system link i, counted over the entries
    // that built a part (an object whose picture is missing builds none).
    void ReorderParts();
    // Entry i's part, null where entry i built none.
    std::vector<Toy*> ToysByObject() const;
    std::vector<Joint*> JointsByEntry() const;
    std::vector<ParticleSystem*> ParticleSystemsByLink() const;
    const Array<Toy*>& GetToys() const { return mToys; }
    const Array<Joint*>& GetJoints() const { return mJoints; }
    const Array<ParticleSystem*>& GetParticleSystems() const { return mParticleSystems; }
    bool IsAlive() const { return !mDead; }
    // The name as its file is called: every byte but ASCII letters and digits percent-encoded.
    std::string GetFileName() const;

    // ---- the robot stream: one format for robot files and undo snapshots (RobotStream.cpp) ----
    // A robot built from its definition writes one state record per entry,
    // so record i stays entry i's: where the entry built no part, the record
    // it kept from the stream it was read from, else a stand-in.
    bool WriteToStream(MemoryStream& stream) const;
    // Clears the definition and reads it with the caption. A refused record
    // leaves the robot as it was (the definition is only cleared when the
    // record can be read).
    RecordRead ReadFromStream(MemoryStream& stream);
    // Restores the states of parts that already exist, each record into the
    // part of its entry; an entry that built no part now keeps its record
    // for the next write. Stops at a count larger than the robot's own.
    void ReadStateFromStream(MemoryStream& stream);
    // Each part built since its entry kept a record takes its settings from
    // it; the record goes.
    void ReadKeptPartRecords();

    // ---- editing state ----
    void SetRebuildNeeded() override { mRebuildNeeded = true; }
    bool GetRebuildNeeded() const { return mRebuildNeeded; }
    void ClearRebuildNeeded() { mRebuildNeeded = false; }
    void RecordChange(const std::string& caption) override;
    void RecordChangeNeedingRebuild(const std::string& caption);
    // A series that ends with the robot as it began leaves no step: a wheel
    // turn over a page that changed no value keeps the redo steps and the
    // caption of the last change.
    void StartUndoSerie(const std::string& caption) override;
    void EndUndoSerie() override;
    bool CanUndo() const { return mUndo.CanUndo(); }
    bool CanRedo() const { return mUndo.CanRedo(); }
    bool GetChanged() const { return mChanged; }
    void SetChanged(bool changed) { mChanged = changed; }
    // The caption of the change recorded last, which the robot stream keeps.
    const std::string& GetUndoCaption() const { return mUndoCaption; }
    // What Ctrl+Z would take back, "" when nothing: a loaded robot's caption
    // names a change of an earlier session, and an undo steps past the last one.
    const std::string& GetCaptionToUndo() const { return mUndo.GetCaptionToUndo(); }
    RobotUndoHistory& GetUndoHistory() { return mUndo; }

    // Puts a snapshot back: the definition and caption are read, `rebuild`
    // builds the parts from the definition, then their states are restored and
    // the notice says what was restored. False when there is no step.
    using Rebuild = std::function<void(Robot&)>;
    bool ApplyUndo(const Rebuild& rebuild);
    bool ApplyRedo(const Rebuild& rebuild);

    void SetNotice(const std::string& text);
    const std::string& GetNotice() const { return mNoticeText; }
    bool IsNoticeVisible() const { return mNoticeTimer < mNoticeDuration; }
    void AdvanceNotice(int32_t milliseconds);

    // The folder above "Robots\" where the robot's file lives; the program's data root unless set.
    const std::string& GetDataRoot() const { return mDataRoot; }
    void SetDataRoot(const std::string& root) { mDataRoot = root; }

    // ---- previous versions of the robot's file ----
    std::string GetPrevVersionsListArray();
    int GetPrevVersionSelectedIndex() const { return mPrevVersionSelected; }
    void SelectPrevVersion(int index);
    // The backup file name of the selected previous version, "" when none.
    std::string GetSelectedPrevVersion() const;
    void RefreshPrevVersions();

private:
    template <typename Action>
    void ForJointsWithPrefix(const std::string& prefix, Action action);
    bool Restore(MemoryStream* step, const char* noticePrefix, const Rebuild& rebuild);
    // The open series' step: the robot as it stands.
    void OpenSeriesStep();
    // The open series' step stays when the robot has changed since, else it goes.
    void SettleSeries();
    void ClampPrevVersionSelection();

    Array<Toy*> mToys;
    Array<Joint*> mJoints;
    Array<ParticleSystem*> mParticleSystems;
    bool mDead = false;
    RobotControls mControls;
    bool mChanged = false;
    bool mRebuildNeeded = true;
    bool mSeriesActive = false;
    // The open series' caption, and whether the robot counted as changed as it began.
    std::string mSeriesCaption;
    bool mChangedBeforeSeries = false;
    int32_t mNoticeTimer = 0;
    int32_t mNoticeDuration = 0;
    std::string mNoticeText;
    std::string mUndoCaption;
    StringArray mPrevVersions;
    int32_t mPrevVersionSelected = 0;
    RobotUndoHistory mUndo;
    std::string mDataRoot;
    Shape mOutlineShape;

public:
    // The robot's own name for scripts: a robot seen as a robot, apart from
    // the same object seen as its definition.
    ObjectHandle mScriptHandle;
    // The robot's place in the script templates: its object, its state
    // table, and the Build and Update functions of its kind.
    ObjectScript mScript;
    // The scenario entry the robot was made from (its serial, which no other
    // entry shares), or -1: a robot put in by hand or split off by a break.
    int32_t mStartEntrySerial = -1;
};

} // namespace KIV
