#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "base/Array.h"
#include "base/HandleTable.h"
#include "base/Rect.h"
#include "base/Vector.h"

namespace KIV {

class MemoryStream;

// One robot a scene starts with: the robot file's name without extension and
// where it is placed.
struct RobotStartEntry {
    std::string mRobotName;
    float mStartX = 0.0f;
    float mStartY = 0.0f;
    // Which entry this is while the game runs (never stored): robots made from
    // it know it by this, whatever the entries before it become.
    int32_t mSerial = -1;
};

// The robots a scene starts with. Stored as the last block of the scene file
// and edited from the scene editor.
class Scenario {
public:
    static constexpr uint8_t kBlockVersion = 1;
    static constexpr uint8_t kEntryVersion = 1;
    static constexpr int32_t kMaxEntries = 512; // the scene's robot slots

    Scenario() { mEntries.SetGrowBy(32); }

    void Clear();
    bool GetChanged() const { return mChanged; }
    void SetSavedOK() { mChanged = false; }

    void AddRobot(const std::string& name);
    void SelectRobot(int32_t index) { mEntries.Select(index); }
    // Selects the entry of that serial, or none when it is gone.
    void SelectRobotBySerial(int32_t serial);
    int32_t GetRobotSelectedIndex() const { return mEntries.GetSelectedIndex(); }
    int32_t GetRobotsCount() const { return mEntries.Count(); }
    std::string GetRobotsListArray() const;
    const RobotStartEntry* GetEntry(int32_t index) const
    {
        return index >= 0 && index < mEntries.Count() ? mEntries[index] : nullptr;
    }

    // Where a robot may start: inside the world the scene's physics holds
    // (asked for at each change, as the world is set up after the scenario is
    // made). A start outside it, or no number, is refused with a notice and
    // the entry keeps its place: the robot would fall through an empty sky.
    // With no world given, any finite place.
    void SetWorldLookup(std::function<RectF()> lookup) { mWorldLookup = std::move(lookup); }
    // Empty for a start inside the world; else why it is not, as a notice
    // goes on after the place it names.
    std::string TellStartOutsideWorld(const VectorF& p) const;
    void SetSelectedRobotPosition(const VectorF& p);
    // A start the mouse leads (a drag, I held) stops at the world's edge: refused at every step
    // of the pointer past it, it would stay behind where the pointer left the world. True when it
    // stopped there; said with a notice only when `tell`, as the editor says it once a drag.
    bool LeadSelectedStart(const VectorF& p, bool tell);
    VectorF GetSelectedRobotPosition() const;
    float GetSelectedRobotPosX() const { return GetSelectedRobotPosition().mX; }
    float GetSelectedRobotPosY() const { return GetSelectedRobotPosition().mY; }
    void SetSelectedRobotPosX(float x);
    void SetSelectedRobotPosY(float y);
    void DeleteSelectedRobot();

    bool Write(MemoryStream& stream) const;
    void Read(MemoryStream& stream);

    // The entries as they are now, serials included.
    std::vector<RobotStartEntry> CopyEntries() const;
    // Whether the entries name the same robots at the same places, in the same order.
    bool HasEntries(const std::vector<RobotStartEntry>& entries) const;

    // The list storage: every change of the entries goes through these three.
    ObjectHandle mScriptHandle; // how scripts name the scenario

    RobotStartEntry* AppendRobotEntry() { return WithSerial(mEntries.AppendNew()); }
    RobotStartEntry* InsertRobotEntry(int32_t index) { return WithSerial(mEntries.InsertNew(index)); }
    bool EraseRobotEntry(int32_t index) { return mEntries.DeleteAt(index); }

private:
    void MarkChanged() { mRebuild = mChanged = true; }
    // Moves the selected entry's start to p, or refuses with a notice naming
    // what was asked (what) when p lies outside the world.
    void MoveSelectedStart(const VectorF& p, const std::string& what);
    RobotStartEntry* WithSerial(RobotStartEntry* entry)
    {
        if (entry) entry->mSerial = mNextSerial++;
        return entry;
    }

    std::function<RectF()> mWorldLookup;
    int32_t mNextSerial = 0;
    std::string mText1;
    bool mRebuild = false;
    bool mChanged = false;
    PtrArray<RobotStartEntry> mEntries;
    std::string mText2;
    std::string mText3;
};

} // namespace KIV
