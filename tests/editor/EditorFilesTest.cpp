/*
 * Tests three editor file formats: the binary window-layout file, the colour picker table file and
 * the blend list text. Layouts are built by hand or captured from real windows, written with
 * WriteWindowsLayout into a MemoryStream and compared byte for byte with golden strings made of
 * little-endian ints. They are then read back with ReadWindowsLayout, including older versions,
 * every cut prefix, oversized counts and unknown version bytes. ApplyWindowsLayout is checked
 * against the windows of an EditWindowManager. The colour table is saved into a TempFolder and
 * checked for its fixed size and where a stored colour lands.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include "base/MemoryStream.h"
#include "editor/ColorPickerTable.h"
#include "editor/EditWindowManager.h"
#include "editor/WindowsLayout.h"
#include "support/TempFolder.h"

using namespace KIV;

namespace {
// Takes the whole written buffer, from byte 0 to GetSize, whatever the current position is, so it
// can be compared with an expected byte string.
std::string Bytes(const MemoryStream& s) { return std::string(reinterpret_cast<const char*>(s.GetData()), s.GetSize()); }
// Encodes a 32-bit int as four bytes, lowest first. For example, Le(576) gives 0x40 0x02 0x00
// 0x00. Negative values go through uint32_t, so Le(-1) gives four 0xFF bytes.
std::string Le(int32_t v)
{
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = char((uint32_t(v) >> (8 * i)) & 0xFF);
    return b;
}
// Appends the bytes at the stream's position and then rewinds to 0, so the read that follows
// starts at the first byte. It returns the same stream so the call can be nested in a read.
MemoryStream& Load(MemoryStream& s, const std::string& bytes)
{
    s.WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    s.SetPosition(0);
    return s;
}
} // namespace

TEST(WindowsLayoutFile, WritesVersionFiveAndReadsItBack)
{
    WindowsLayout layout;
    const int32_t game[4] = {10, 20, 1024, 576};
    std::copy(game, game + 4, layout.mGameWindow);
    WindowLayoutRecord r;
    // Numbers the fields 1, 2, 3 and so on so each one is distinguishable in the output. The
    // expected bytes below assume eight fields.
    for (int32_t f = 0; f < WindowLayoutRecord::kFieldCount; ++f) r.mFields[f] = f + 1;
    r.mInOwnWindow = 1;
    layout.mRecords.push_back(r);
    MemoryStream s;
    ASSERT_TRUE(WriteWindowsLayout(s, layout));
    // Version byte 5, the four game-window ints, a record count of 1, then the record's eight
    // fields and its in-own-window byte.
    std::string expected = "\x05" + Le(10) + Le(20) + Le(1024) + Le(576) + Le(1);
    for (int32_t f = 1; f <= 8; ++f) expected += Le(f);
    expected += '\x01';
    EXPECT_EQ(Bytes(s), expected);
    // The header is 21 bytes: 1 version byte, 16 bytes of game values and a 4-byte count. Each
    // record is 33 bytes: eight 4-byte fields plus one byte.
    EXPECT_EQ(s.GetSize(), 21 + 33);
    // The number goes into the name as written, minus sign included.
    EXPECT_EQ(WindowsLayout::GetFileName(-3), "Editor\\windows_layout_-3.kiv");

    WindowsLayout read;
    s.SetPosition(0);
    ASSERT_TRUE(ReadWindowsLayout(s, read));
    EXPECT_EQ(read.mGameFieldsRead, 4);
    ASSERT_EQ(read.mRecords.size(), 1u);
    EXPECT_TRUE(read.mRecords[0].mHasInOwnWindow);
    EXPECT_EQ(read.mRecords[0].mFields[7], 8);
}

TEST(WindowsLayoutFile, OlderVersionsReadOnlyTheFieldsTheyHave)
{
    struct Case {
        uint8_t version;
        int32_t recordBytes;
        bool game, ownRect, inOwn;
    };
    // Version 1 records hold four fields (16 bytes) and versions 2 to 4 hold eight (32 bytes).
    // Only version 5 adds the in-own-window byte, and only versions 4 and 5 carry the game-window
    // block.
    for (const Case& c : {Case{1, 16, false, false, false}, Case{2, 32, false, true, false},
                          Case{3, 32, false, true, false}, Case{4, 32, true, true, false},
                          Case{5, 33, true, true, true}}) {
        SCOPED_TRACE(int(c.version));
        std::string bytes(1, char(c.version));
        if (c.game) bytes += Le(1) + Le(2) + Le(3) + Le(4);
        bytes += Le(2);
        for (int32_t k = 0; k < 2; ++k) {
            std::string record;
            // Record k holds 100k+1 to 100k+8, so the second record starts with 101. A first
            // record read at the wrong size would shift that value.
            for (int32_t f = 0; f < 8; ++f) record += Le(100 * k + f + 1);
            record += '\x01';
            bytes += record.substr(0, c.recordBytes);
        }
        MemoryStream s;
        WindowsLayout read;
        ASSERT_TRUE(ReadWindowsLayout(Load(s, bytes), read));
        // The reader never asks for more bytes than the version gives, so it does not run off the
        // end.
        EXPECT_FALSE(s.HasReadPastEnd());
        EXPECT_EQ(read.mGameFieldsRead, c.game ? 4 : 0);
        ASSERT_EQ(read.mRecords.size(), 2u);
        EXPECT_EQ(read.mRecords[1].mFields[0], 101);
        EXPECT_EQ(read.mRecords[1].mHasOwnRect, c.ownRect);
        EXPECT_EQ(read.mRecords[1].mHasInOwnWindow, c.inOwn);
        EXPECT_EQ(read.mRecords[1].mInOwnWindow, c.inOwn ? 1 : 0);
    }
}

// Every prefix reads without harm; a cut record holds only what it has, and
// a count beyond the bytes is not believed.
TEST(WindowsLayoutFile, CutFilesAndHugeCountsReadSafely)
{
    WindowsLayout layout;
    layout.mRecords.resize(3);
    for (int32_t k = 0; k < 3; ++k)
        for (int32_t f = 0; f < 8; ++f) layout.mRecords[k].mFields[f] = 10 * k + f + 1;
    MemoryStream full;
    // Three records and no game values: 21 + 3 * 33 = 120 bytes, and every prefix from 0 to 120 is
    // tried below.
    WriteWindowsLayout(full, layout);
    for (int32_t n = 0; n <= full.GetSize(); ++n) {
        MemoryStream s;
        WindowsLayout read;
        const bool ok = ReadWindowsLayout(Load(s, Bytes(full).substr(0, n)), read);
        // Only the empty stream fails. Once the version byte is there, a cut file still reads as
        // success with whatever it holds.
        EXPECT_EQ(ok, n > 0);
        EXPECT_LE(read.mRecords.size(), 3u);
        for (const WindowLayoutRecord& r : read.mRecords) EXPECT_LE(r.mFieldsRead, 8);
    }
    // The third record is cut after its x: its other fields are not the second record's.
    MemoryStream s;
    WindowsLayout read;
    // The 21 header bytes, two whole records, then 4 bytes: just the third record's first field,
    // which is 10 * 2 + 0 + 1 = 21.
    ReadWindowsLayout(Load(s, Bytes(full).substr(0, 21 + 2 * 33 + 4)), read);
    ASSERT_EQ(read.mRecords.size(), 3u);
    EXPECT_EQ(read.mRecords[2].mFieldsRead, 1);
    EXPECT_EQ(read.mRecords[2].mFields[0], 21);
    EXPECT_EQ(read.mRecords[2].mFields[1], 0);
    EXPECT_FALSE(read.mRecords[2].mHasOwnRect);

    MemoryStream huge;
    // Version 1, a count of 0x7FFFFFFF, then a single four-byte field. Only the one record the
    // bytes begin is kept. Reusing read also shows that a read replaces the three records it held
    // before.
    ReadWindowsLayout(Load(huge, std::string("\x01", 1) + Le(0x7FFFFFFF) + Le(5)), read);
    EXPECT_EQ(read.mRecords.size(), 1u);

    // A first byte no game writes is damage, not a newer layout.
    for (const uint8_t version : {0, 6, 82, 255}) {
        MemoryStream s;
        std::string bytes = Bytes(full);
        bytes[0] = char(version);
        EXPECT_FALSE(ReadWindowsLayout(Load(s, bytes), read)) << int(version);
    }
}

TEST(WindowsLayoutFile, ApplyingMovesSizesAndLeavesTheRestInPlace)
{
    EditWindowManager windows;
    // A 1280 x 800 screen; capturing the windows yields 19 records, one per window.
    windows.CreateAllWindows({1280, 800}, "pages/");
    EditWindow* mode = windows.GetWindow(0);
    EditWindow* console = windows.GetWindow(12);
    const int32_t game[4] = {0, 0, 1280, 800};
    WindowsLayout layout = CaptureWindowsLayout(windows, game);
    ASSERT_EQ(layout.mRecords.size(), 19u);
    const VectorI consoleAt = console->GetPosition();
    // Saved and read back with nothing moved changes nothing.
    MemoryStream s;
    WriteWindowsLayout(s, layout);
    s.SetPosition(0);
    WindowsLayout read;
    ReadWindowsLayout(s, read);
    ApplyWindowsLayout(read, windows);
    EXPECT_EQ(console->GetPosition(), consoleAt);

    // With one record left, only window 0 is moved. The console, which has no record, stays where
    // it was.
    read.mRecords.resize(1);
    read.mRecords[0].mFields[0] = 40;
    read.mRecords[0].mFields[1] = 50;
    read.mRecords[0].mFields[2] = 300;
    read.mRecords[0].mFields[3] = 200;
    ApplyWindowsLayout(read, windows);
    EXPECT_EQ(mode->GetPosition(), VectorI(40, 50));
    // The size is asserted only for a window that has buttons.
    if (mode->HasButtons()) {
        EXPECT_EQ(mode->GetSize(), VectorI(300, 200));
    }
    EXPECT_EQ(console->GetPosition(), consoleAt);

    // A record cut after its x moves only x.
    read.mRecords[0].mFields[0] = 60;
    // Only field 0 is applied, so y keeps the 50 set by the previous apply.
    read.mRecords[0].mFieldsRead = 1;
    read.mRecords[0].mHasOwnRect = read.mRecords[0].mHasInOwnWindow = false;
    ApplyWindowsLayout(read, windows);
    EXPECT_EQ(mode->GetPosition(), VectorI(60, 50));

    // Values no screen has are kept to one that could.
    read.mRecords[0].mFieldsRead = 4;
    // Values near the int limits. x is held to -(1 << 20) = -1048576 and y to 1 << 20 = 1048576.
    read.mRecords[0].mFields[0] = -2147483398;
    read.mRecords[0].mFields[1] = 2147483647;
    read.mRecords[0].mFields[2] = -5;
    read.mRecords[0].mFields[3] = 2147483647;
    ApplyWindowsLayout(read, windows);
    EXPECT_EQ(mode->GetPosition(), VectorI(-(1 << 20), 1 << 20));
}

TEST(ColorPickerTableFile, GoldenBytesAndStoringOneColour)
{
    TempFolder folder;
    const std::string path = folder.PathOf("table.kiv");
    ColorPickerTable table;
    // Never loaded, never set: defined bytes all the same.
    ASSERT_TRUE(table.Save(path));
    // An unset table still writes its full 577 bytes, all zero.
    EXPECT_EQ(folder.ReadFile("table.kiv"), std::string(577, '\0'));

    // An index of 12 in the first argument, or -1 in the second, is refused and nothing is
    // written.
    EXPECT_FALSE(table.StoreColor(path, 12, 0, ColorRGBA(1, 1, 1, 1)));
    EXPECT_FALSE(table.StoreColor(path, 0, -1, ColorRGBA(1, 1, 1, 1)));
    EXPECT_TRUE(table.StoreColor(path, 3, 2, ColorRGBA(10, 20, 30, 40)));
    std::string bytes = folder.ReadFile("table.kiv");
    ASSERT_EQ(bytes.size(), 577u);
    // The colour's four RGBA bytes (10, 20, 30, 40) sit at offset 109, and nothing before them
    // changes.
    EXPECT_EQ(bytes.substr(109, 4), "\x0A\x14\x1E\x28");
    EXPECT_EQ(bytes.substr(0, 109), std::string(109, '\0'));
}

// The first store reads the file before writing it, so colours saved in an
// earlier run survive; a short file fills only the entries it holds.
TEST(ColorPickerTableFile, StoringBeforeLoadingKeepsTheFilesColours)
{
    TempFolder folder;
    const std::string path = folder.PathOf("table.kiv");
    std::string file(577, '\0');
    file[1] = char(255);
    file[4] = char(255);
    folder.WriteFile("table.kiv", file);
    ColorPickerTable table;
    // The table was never loaded, so StoreColor first reads the file. Entry 0 (bytes 1 to 4: 255,
    // 0, 0, 255) is kept, and the green entry is written at bytes 5 to 8.
    table.StoreColor(path, 1, 0, ColorRGBA(0, 255, 0, 255));
    EXPECT_EQ(folder.ReadFile("table.kiv").substr(0, 9), std::string("\0\xFF\0\0\xFF\0\xFF\0\xFF", 9));
    // Each entry's components are listed as quoted texts, entry 0 first.
    EXPECT_EQ(table.GetArrayText().substr(0, 34), "['255','0','0','255','0','255','0'");

    for (int32_t n = 0; n <= 577; ++n) {
        ColorPickerTable shortTable;
        MemoryStream s;
        shortTable.Read(Load(s, file.substr(0, n)));
        // Entry 0 fills only when all of bytes 1 to 4 are present. With 2 to 4 bytes its red byte
        // exists but is not taken.
        EXPECT_EQ(shortTable.GetEntry(0).mRed, n >= 5 ? 255 : 0);
    }
}

TEST(ColorPickerTableFile, TheBlendListIsTheNineteenNames)
{
    const std::string list = GetBlendersList();
    // An rfind at position 0 is a starts-with test. Spaces in names appear escaped as %20.
    EXPECT_EQ(list.rfind("['normal','additive%201',", 0), 0u);
    EXPECT_EQ(list.substr(list.size() - 12), "'ghost%204']");
    // Eighteen commas mean nineteen names, given that no escaped name holds a comma.
    EXPECT_EQ(std::count(list.begin(), list.end(), ','), 18);
}
