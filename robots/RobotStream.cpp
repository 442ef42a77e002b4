#include <algorithm>
#include <utility>
#include <vector>
#include "base/MemoryStream.h"
#include "physics/joints/Joint.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/toys/Toy.h"
#include "robots/Robot.h"

// The robot stream: one byte format for robot files and undo snapshots. A
// robot built from its definition writes one part record per entry of each
// kind, so record i stays entry i's whichever parts are missing. Where an
// entry built no part, its place holds the record the entry kept from the
// stream it was read from, or else a stand-in: the record of a part in no
// slot, which no built part is.

namespace KIV {

namespace {

// What the stream needs of each kind of part: its list, its entries, its
// record both ways, and how its record's head tells a stand-in.

// Toys and joints: a state record that opens with the slot of the part it
// was written from, which a stand-in gives as no slot at all.
template <typename P>
struct StateRecordParts {
    using Part = P;
    static bool Write(MemoryStream& s, const P& part) { return part.WriteState(s); }
    static bool IsStandInHead(MemoryStream& head)
    {
        uint8_t version = 0;
        int32_t slot = 0;
        return P::ReadStateHead(head, version, slot) && !head.HasReadPastEnd() && slot == P::kNoSlot;
    }
    // A notice about a record read for no part still names the part.
    template <typename Entry>
    static void Name(P& scratch, const Entry& entry)
    {
        scratch.mName = entry.mName;
    }
};

struct ToyParts : StateRecordParts<Toy> {
    static const Array<Toy*>& Parts(const Robot& r) { return r.GetToys(); }
    static std::vector<Toy*> ByEntry(const Robot& r) { return r.ToysByObject(); }
    template <typename R>
    static auto& Entries(R& r) { return r.Objects(); }
    static bool WriteStandIn(MemoryStream& s)
    {
        Toy none;
        none.mSlotIndex = Toy::kNoSlot;
        return none.WriteState(s);
    }
    static void Read(MemoryStream& s, Toy& toy) { toy.ReadState(s); }
};

struct JointParts : StateRecordParts<Joint> {
    static const Array<Joint*>& Parts(const Robot& r) { return r.GetJoints(); }
    static std::vector<Joint*> ByEntry(const Robot& r) { return r.JointsByEntry(); }
    template <typename R>
    static auto& Entries(R& r) { return r.Joints(); }
    static bool WriteStandIn(MemoryStream& s)
    {
        Joint none;
        none.mFirstIndex = Joint::kNoSlot;
        return none.WriteState(s);
    }
    static void Read(MemoryStream& s, Joint& joint)
    {
        joint.ReadState(s);
        Robot::ApplyGearCramp(joint);
    }
};

struct SystemParts {
    using Part = ParticleSystem;
    static const Array<ParticleSystem*>& Parts(const Robot& r) { return r.GetParticleSystems(); }
    static std::vector<ParticleSystem*> ByEntry(const Robot& r) { return r.ParticleSystemsByLink(); }
    template <typename R>
    static auto& Entries(R& r) { return r.ParticleLinks(); }
    static bool Write(MemoryStream& s, const ParticleSystem& system) { return system.WriteProps(s); }
    // A particle-system record of version 0 holds nothing and is read as nothing.
    static bool WriteStandIn(MemoryStream& s) { return s.WriteByte(0); }
    static bool IsStandInHead(MemoryStream& head)
    {
        uint8_t version = 1;
        return head.ReadByte(version) && version == 0;
    }
    // The system keeps its own place, its link to its toy and the gravity of
    // the scene it lives in: the record carries where it stood at the save
    // (no gravity at all from a robot made outside a scene).
    static void Read(MemoryStream& s, ParticleSystem& system)
    {
        const VectorF sceneGravity = system.mSceneGravity;
        system.ReadProps(s, true);
        system.mSceneGravity = sceneGravity;
    }
    static void Name(ParticleSystem& scratch, const ParticlesDef& entry) { scratch.SetName(entry.mName.GetInString()); }
};

// Whether every part of the robot answers an entry: a robot built from its
// definition, not one put together by hand or left from a break.
template <typename Part>
bool EveryPartMatched(const std::vector<Part*>& byEntry, const Array<Part*>& parts)
{
    return std::count_if(byEntry.begin(), byEntry.end(), [](const Part* p) { return p != nullptr; }) == parts.Count();
}

// Whether the record ahead stands in for a part its entry did not build. The
// record's own head reader reads a copy of its first bytes, so the stream
// stays where it was, and a change of the record's layout moves the test with
// it; a record too short to tell is taken as a record.
template <typename Kind>
bool IsStandIn(const MemoryStream& s)
{
    constexpr int32_t kHeadBytes = 16; // more than any record's head
    const int32_t left = std::min(s.GetSize() - s.GetPosition(), kHeadBytes);
    MemoryStream head;
    if (left <= 0 || !head.WriteBytes(s.GetData() + s.GetPosition(), left) || !head.SetPosition(0)) return false;
    return Kind::IsStandInHead(head);
}

// Reads the record ahead into a part of no robot, which only measures it:
// the bytes it spans.
template <typename Kind, typename Entry>
KeptPartRecord ReadAside(MemoryStream& s, const Entry* entry)
{
    const int32_t start = s.GetPosition();
    typename Kind::Part scratch;
    if (entry) Kind::Name(scratch, *entry);
    Kind::Read(s, scratch);
    return KeptPartRecord(s.GetData() + start, s.GetData() + s.GetPosition());
}

template <typename Kind>
bool WritePartRecords(MemoryStream& s, const Robot& robot)
{
    const auto& parts = Kind::Parts(robot);
    const auto byEntry = Kind::ByEntry(robot);
    // A robot whose parts are no entries' writes them as listed.
    if (!EveryPartMatched(byEntry, parts)) {
        bool ok = s.WriteInt(parts.Count());
        for (const auto* part : parts) ok = ok && Kind::Write(s, *part);
        return ok;
    }
    const auto& entries = Kind::Entries(robot);
    bool ok = s.WriteInt(entries.Count());
    for (int32_t i = 0; i < entries.Count() && ok; ++i) {
        const KeptPartRecord& kept = entries[i]->mKeptRecord;
        if (const auto* part = byEntry[static_cast<size_t>(i)]) ok = Kind::Write(s, *part);
        else if (!kept.empty()) ok = s.WriteBytes(kept.data(), static_cast<int32_t>(kept.size()));
        else ok = Kind::WriteStandIn(s);
    }
    return ok;
}

// Reads count records. Written one per entry, record i is entry i's: read
// into its part, or, where the entry built none now, kept with the entry
// until it does (when the stream holds it whole); a stand-in leaves the part
// as built. Otherwise (a file of fewer records than entries, or a robot put
// together by hand) the records go into the parts in order. False when the
// records cannot be placed: a count larger than the robot's own.
template <typename Kind>
bool ReadPartRecords(MemoryStream& s, int32_t count, Robot& robot)
{
    const auto& parts = Kind::Parts(robot);
    const auto byEntry = Kind::ByEntry(robot);
    const auto& entries = Kind::Entries(robot);
    if (count < 0) return false;
    const bool perEntry = count == entries.Count() && EveryPartMatched(byEntry, parts);
    if (!perEntry && count > parts.Count()) return false;
    for (int32_t i = 0; i < count; ++i) {
        auto* part = perEntry ? byEntry[static_cast<size_t>(i)] : parts[i];
        // Only a place of an entry is ever stood in for: records in order are
        // all parts', whatever slot they were written from.
        const bool standIn = perEntry && IsStandIn<Kind>(s);
        if (part && !standIn) {
            Kind::Read(s, *part);
            continue;
        }
        KeptPartRecord record = ReadAside<Kind>(s, perEntry ? entries[i] : nullptr);
        // A record the stream ends inside is no record to keep: written back
        // in its place, it would be read on into the records after it.
        if (!part && !standIn && !s.HasReadPastEnd()) entries[i]->mKeptRecord = std::move(record);
    }
    return true;
}

// The records kept for entries that built no part, read into the parts they
// have built since.
template <typename Kind>
void ReadKeptRecords(Robot& robot)
{
    const auto byEntry = Kind::ByEntry(robot);
    const auto& entries = Kind::Entries(robot);
    for (int32_t i = 0; i < entries.Count(); ++i) {
        KeptPartRecord& kept = entries[i]->mKeptRecord;
        auto* part = byEntry[static_cast<size_t>(i)];
        if (kept.empty() || !part) continue;
        MemoryStream record;
        if (record.WriteBytes(kept.data(), static_cast<int32_t>(kept.size())) && record.SetPosition(0))
            Kind::Read(record, *part);
        kept.clear();
    }
}

} // namespace

bool Robot::WriteToStream(MemoryStream& s) const
{
    return s.WriteByte(kStreamVersion) && Write(s) && s.WriteString(mUndoCaption) && s.WriteByte(kStateVersion) &&
           WritePartRecords<ToyParts>(s, *this) && WritePartRecords<JointParts>(s, *this) &&
           WritePartRecords<SystemParts>(s, *this);
}

RecordRead Robot::ReadFromStream(MemoryStream& s)
{
    const int32_t start = s.GetPosition();
    uint8_t version = 0;
    if (!s.ReadByte(version)) return RecordRead::EndedEarly;
    if (version > kStreamVersion) {
        s.SetPosition(start);
        return RecordRead::Refused;
    }
    // The definition's reader changes nothing when it refuses, so a damaged
    // file never costs the robot its definition.
    RecordRead result = Read(s);
    if (result == RecordRead::Refused) {
        s.SetPosition(start);
        return result;
    }
    if (version >= 3) {
        std::string caption;
        if (s.ReadString(caption)) mUndoCaption = caption;
        else result = RecordRead::EndedEarly;
    }
    return result;
}

void Robot::ReadStateFromStream(MemoryStream& s)
{
    uint8_t stateVersion = 0;
    if (!s.ReadByte(stateVersion)) return;
    int32_t count = 0;
    if (!s.ReadInt(count) || !ReadPartRecords<ToyParts>(s, count, *this)) return;
    if (!s.ReadInt(count) || !ReadPartRecords<JointParts>(s, count, *this)) return;
    if (!s.ReadInt(count) || count < 1) return;
    ReadPartRecords<SystemParts>(s, count, *this);
}

void Robot::ReadKeptPartRecords()
{
    ReadKeptRecords<ToyParts>(*this);
    ReadKeptRecords<JointParts>(*this);
    ReadKeptRecords<SystemParts>(*this);
}

} // namespace KIV
