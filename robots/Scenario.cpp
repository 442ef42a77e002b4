/*
 * Holds the ordered robot start entries of a scene, with a selection, three text fields and change
 * flags, and writes and reads them as one versioned block. Entries are created only through the
 * append and insert helpers, which stamp each with a fresh serial from mNextSerial. Start
 * positions are checked against a world rectangle fetched from mWorldLookup at each change; a
 * refused move leaves the entry as it was and reports a notice, while a mouse-led move is clamped
 * to the world's edge instead.
 */
#include "robots/Scenario.h"
#include <algorithm>
#include <cmath>
#include "base/MemoryStream.h"
#include "base/Notices.h"
#include "base/TextFormat.h"

namespace KIV {

void Scenario::Clear()
{
    mText1.clear();
    mText2.clear();
    mText3.clear();
    mRebuild = mChanged = false;
    mEntries.DeleteAll();
}

void Scenario::AddRobot(const std::string& name)
{
    // After the selection, or at the end when nothing is selected.
    int32_t sel = mEntries.GetSelectedIndex();
    // E.g. with entries 0 to 4 and 2 selected the robot goes in at 3 and becomes the selection;
    // with none selected it goes in at 5.
    int32_t at = sel >= 0 && sel < mEntries.Count() ? sel + 1 : mEntries.Count();
    RobotStartEntry* e = InsertRobotEntry(at);
    if (!e) return;
    e->mRobotName = name;
    mEntries.SetSelectedIndex(at);
    MarkChanged();
}

std::string Scenario::GetRobotsListArray() const
{
    std::string js = "[";
    // Each name is decoded of percent escapes before it is added to the array text.
    for (const RobotStartEntry* e : mEntries) AppendJsArrayItem(js, DecodePercentEscapes(e->mRobotName));
    CloseJsArrayText(js);
    return js;
}

std::string Scenario::TellStartOutsideWorld(const VectorF& p) const
{
    const RectF world = mWorldLookup ? mWorldLookup() : RectF();
    // NaN fails every comparison, so it is refused with the places outside.
    if (world.IsEmpty()) return std::isfinite(p.mX) && std::isfinite(p.mY) ? "" : " is no place";
    // Edges count as inside. E.g. world x 0 to 1000, y 0 to 500: (1000, 500) passes, while (1200,
    // 40) gets the text naming both ranges.
    if (p.mX >= world.x1 && p.mX <= world.x2 && p.mY >= world.y1 && p.mY <= world.y2) return "";
    return " lies outside the world (x from " + FloatToText(0, world.x1, false) + " to " +
           FloatToText(0, world.x2, false) + ", y from " + FloatToText(0, world.y1, false) + " to " +
           FloatToText(0, world.y2, false) + ")";
}

void Scenario::MoveSelectedStart(const VectorF& p, const std::string& what)
{
    RobotStartEntry* e = mEntries.GetSelected();
    if (!e) return;
    // The refusal returns before any change, so neither the start nor the change flags move.
    if (const std::string outside = TellStartOutsideWorld(p); !outside.empty()) {
        ReportNotice("robot \"" + DecodePercentEscapes(e->mRobotName) + "\": " + what + outside +
                     "; it keeps its start at (" + FloatToText(1, e->mStartX, false) + ", " +
                     FloatToText(1, e->mStartY, false) + ")");
        return;
    }
    e->mStartX = p.mX;
    e->mStartY = p.mY;
    MarkChanged();
}

void Scenario::SetSelectedRobotPosition(const VectorF& p)
{
    MoveSelectedStart(p, "start (" + FloatToText(1, p.mX, false) + ", " + FloatToText(1, p.mY, false) + ")");
}

bool Scenario::LeadSelectedStart(const VectorF& p, bool tell)
{
    const RectF world = mWorldLookup ? mWorldLookup() : RectF();
    const std::string outside = TellStartOutsideWorld(p);
    // No place at all is refused as the page's fields refuse it.
    if (outside.empty() || world.IsEmpty() || !std::isfinite(p.mX) || !std::isfinite(p.mY)) {
        SetSelectedRobotPosition(p);
        return false;
    }
    // E.g. world x 0 to 1000, y 0 to 500 and p (1200, -5) give the edge (1000, 0), which then
    // passes the world check.
    const VectorF edge(std::clamp(p.mX, world.x1, world.x2), std::clamp(p.mY, world.y1, world.y2));
    const RobotStartEntry* e = mEntries.GetSelected();
    if (tell && e)
        ReportNotice("robot \"" + DecodePercentEscapes(e->mRobotName) + "\": start (" + FloatToText(1, p.mX, false) +
                     ", " + FloatToText(1, p.mY, false) + ")" + outside + "; it stops at the edge, at (" +
                     FloatToText(1, edge.mX, false) + ", " + FloatToText(1, edge.mY, false) + ")");
    SetSelectedRobotPosition(edge);
    return true;
}

VectorF Scenario::GetSelectedRobotPosition() const
{
    const RobotStartEntry* e = mEntries.GetSelected();
    return e ? VectorF(e->mStartX, e->mStartY) : VectorF();
}

void Scenario::SetSelectedRobotPosX(float x)
{
    MoveSelectedStart({x, GetSelectedRobotPosY()}, "start x " + FloatToText(1, x, false));
    MarkChanged();
}

void Scenario::SetSelectedRobotPosY(float y)
{
    MoveSelectedStart({GetSelectedRobotPosX(), y}, "start y " + FloatToText(1, y, false));
    MarkChanged();
}

void Scenario::SelectRobotBySerial(int32_t serial)
{
    for (int32_t i = 0; i < mEntries.Count(); ++i) {
        // A negative serial matches nothing, so it clears the selection like a serial no entry
        // has.
        if (serial >= 0 && mEntries[i]->mSerial == serial) {
            mEntries.Select(i);
            return;
        }
    }
    mEntries.SetSelectedIndex(-1);
}

void Scenario::DeleteSelectedRobot()
{
    EraseRobotEntry(mEntries.GetSelectedIndex());
    MarkChanged();
}

std::vector<RobotStartEntry> Scenario::CopyEntries() const
{
    std::vector<RobotStartEntry> copy;
    for (const RobotStartEntry* e : mEntries) copy.push_back(*e);
    return copy;
}

bool Scenario::HasEntries(const std::vector<RobotStartEntry>& entries) const
{
    // Serials are not compared, so a copy taken before entries were erased and re-added still
    // matches when names and places agree.
    if (size_t(mEntries.Count()) != entries.size()) return false;
    for (int32_t i = 0; i < mEntries.Count(); ++i) {
        const RobotStartEntry& a = *mEntries[i];
        const RobotStartEntry& b = entries[size_t(i)];
        if (a.mRobotName != b.mRobotName || a.mStartX != b.mStartX || a.mStartY != b.mStartY) return false;
    }
    return true;
}

bool Scenario::Write(MemoryStream& s) const
{
    // The && chain stops writing at the first failed write, and the result reports it.
    bool ok = s.WriteByte(kBlockVersion) && s.WriteString(mText1) && s.WriteString(mText2) &&
              s.WriteString(mText3) && s.WriteInt(mEntries.Count());
    for (const RobotStartEntry* e : mEntries)
        ok = ok && s.WriteByte(kEntryVersion) && s.WriteString(e->mRobotName) && s.WriteFloat(e->mStartX) &&
             s.WriteFloat(e->mStartY);
    return ok;
}

void Scenario::Read(MemoryStream& s)
{
    uint8_t version = 0;
    s.ReadByte(version); // every version so far has the same layout
    s.ReadString(mText1);
    s.ReadString(mText2);
    s.ReadString(mText3);
    int32_t count = 0;
    s.ReadInt(count);
    mEntries.DeleteAll();
    // A cut block still makes its entries, with defaults; but a damaged count
    // must not make millions: the scene can hold no more robots than its slots.
    if (count < 0) count = 0;
    // E.g. a damaged count of 100000 makes 512 entries and a negative one none; each gets a new
    // serial from AppendRobotEntry, as serials are never stored.
    if (count > kMaxEntries) count = kMaxEntries;
    for (int32_t i = 0; i < count; ++i) {
        RobotStartEntry* e = AppendRobotEntry();
        if (!e) break;
        uint8_t entryVersion = 0;
        s.ReadByte(entryVersion);
        s.ReadString(e->mRobotName);
        s.ReadFloat(e->mStartX);
        s.ReadFloat(e->mStartY);
    }
}

} // namespace KIV
