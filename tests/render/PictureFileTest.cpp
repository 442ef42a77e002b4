/*
 * Checks the picture decoder and the file loader against whole, cut, damaged and mislabelled
 * files. Each test writes a generated picture into the fixture's folder in some format, reads the
 * bytes back, and hands them, whole or altered, to DecodePicture or GetImageFile. Failures are
 * checked by their reason strings, most of them of the form "damaged at byte N". The fixture
 * silences the shared notice list while the tests run so that expected failures print nothing.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <vector>
#include "base/Notices.h"
#include "render/ImageFile.h"
#include "render/PictureFile.h"
#include "support/PictureFolder.h"

using namespace KIV;

namespace {

class PictureFileTest : public PictureFolderTest {
protected:
    void SetUp() override
    {
        PictureFolderTest::SetUp();
        // Notices are shared across tests, so each test starts with an empty list and stops
        // echoing, since the failures it provokes are expected.
        Notices().Clear();
        Notices().SetEchoToStderr(false);
    }
    void TearDown() override
    {
        // Echo is switched back on before the base teardown so later tests see the usual setting.
        Notices().SetEchoToStderr(true);
        Notices().Clear();
        PictureFolderTest::TearDown();
    }

    // A picture with opaque, half-transparent and clear pixels, written by
    // DevIL's writer, whose PNGs carry text chunks before the image data.
    std::string WrittenBytes(const std::string& name)
    {
        // Green is y × 19, so pixel (7, 5) has green 95. Alpha is x × y, so row 0 and column 0 are
        // clear, and the rest range up to 240. Every channel fits in a byte without wrapping.
        TestPicture pic(21, 13);
        for (int32_t y = 0; y < 13; ++y)
            for (int32_t x = 0; x < 21; ++x) pic.Set(x, y, uint8_t(x * 12), uint8_t(y * 19), uint8_t(x ^ y), uint8_t(x * y));
        Write(name, pic);
        return mFolder.ReadFile(name);
    }
};

bool Decode(const std::string& bytes, const std::string& name, DecodedPicture& out, std::string& reason)
{
    // An empty string passes size 0, which the decoder reports as "empty".
    return DecodePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), name, out, reason);
}

// The byte a "damaged at byte N" reason names, or -1.
int32_t DamagedAt(const std::string& reason)
{
    const std::string lead = "damaged at byte ";
    // rfind with position 0 only matches at the start, so this tests for the prefix. atoi then
    // stops at the colon: "damaged at byte 33: …" gives 33.
    if (reason.rfind(lead, 0) != 0) return -1;
    return std::atoi(reason.c_str() + lead.size());
}

TEST_F(PictureFileTest, EveryCutOfAPngFailsWithTheByteWhereItEnded)
{
    const std::string whole = WrittenBytes("cut.png");
    ASSERT_GT(whole.size(), 160u) << "the text chunks before the image data are part of what is cut";
    DecodedPicture full;
    std::string reason;
    ASSERT_TRUE(Decode(whole, "cut.png", full, reason)) << reason;
    EXPECT_EQ(full.mWidth, 21);
    EXPECT_EQ(full.mHeight, 13);
    ASSERT_EQ(full.mBytesPerPixel, 4);
    // Byte (5 × 21 + 7) × 4 + 1 is the green of column 7 in row 5. Reading 95 there shows rows are
    // stored top first.
    EXPECT_EQ(full.mPixels[(5 * 21 + 7) * 4 + 1], 5 * 19) << "first row first";

    // Cuts inside the text chunks and the first image bytes hung DevIL's reader.
    for (size_t cut = 8; cut < whole.size() - 12; ++cut) {
        DecodedPicture out;
        reason.clear();
        ASSERT_FALSE(Decode(whole.substr(0, cut), "cut.png", out, reason)) << "cut at " << cut;
        EXPECT_EQ(out.mPixels.Count(), 0);
        const int32_t at = DamagedAt(reason);
        EXPECT_GE(at, 8) << reason;
        EXPECT_LE(at, int32_t(cut)) << reason;
    }
}

TEST_F(PictureFileTest, DamagedJpegsFailInsteadOfHangingOrShowingGrey)
{
    const std::string whole = WrittenBytes("photo.jpg");
    DecodedPicture full;
    std::string reason;
    ASSERT_TRUE(Decode(whole, "photo.jpg", full, reason)) << reason;
    EXPECT_EQ(full.mWidth, 21);
    EXPECT_EQ(full.mBytesPerPixel, 3);

    std::vector<std::string> damaged = {
        std::string("\xff\xd8\xff\xe6\xb5\x00", 6),  // hung DevIL's reader at full CPU
        std::string("\xff\xd8\xff", 3),
    };
    // A cut every 7 bytes, from inside the header to just before the end.
    for (size_t cut = 4; cut < whole.size() - 2; cut += 7) damaged.push_back(whole.substr(0, cut));
    std::string flipped = whole;
    // One byte in the middle is inverted and the next set to 0xff, corrupting the compressed data
    // rather than shortening it.
    flipped[whole.size() / 2] = char(~flipped[whole.size() / 2]);
    flipped[whole.size() / 2 + 1] = char(0xff);
    damaged.push_back(flipped);
    for (const std::string& bytes : damaged) {
        DecodedPicture out;
        reason.clear();
        EXPECT_FALSE(Decode(bytes, "photo.jpg", out, reason)) << bytes.size() << " bytes";
        EXPECT_GE(DamagedAt(reason), 0) << reason;
        EXPECT_EQ(out.mPixels.Count(), 0);
    }
}

TEST_F(PictureFileTest, EachFormatGoesOnlyToTheReaderItsNameChooses)
{
    const std::string png = WrittenBytes("a.png");
    const std::string jpeg = WrittenBytes("b.jpg");
    const std::string tga = WrittenBytes("c.tga");
    // The reader is chosen by the name's extension, case-insensitively. Bytes that do not match it
    // are refused rather than sent to another reader.
    const std::string unsupported = "file type not supported (pictures are PNG or JPEG files)";
    struct Case {
        const std::string& bytes;
        std::string name;
        bool loads;
        std::string reason;
    };
    const Case cases[] = {
        {png, "a.PNG", true, ""},
        {jpeg, "b.JPEG", true, ""},
        // DevIL's readers take whatever memory a damaged header claims.
        {tga, "c.tga", false, unsupported},
        {png, "a.jpg", false, "not a JPEG file"},
        {jpeg, "b.png", false, "not a PNG file"},
        {png, "a.tga", false, unsupported},
        {png, "a", false, unsupported},
        {"", "a.png", false, "empty"},
    };
    for (const Case& c : cases) {
        DecodedPicture out;
        std::string reason;
        EXPECT_EQ(Decode(c.bytes, c.name, out, reason), c.loads) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
        if (c.loads) {
            // A loaded picture holds exactly width × height × bytes-per-pixel pixel bytes.
            EXPECT_EQ(out.mWidth * out.mHeight * out.mBytesPerPixel, out.mPixels.Count()) << c.name;
        }
    }
}

TEST_F(PictureFileTest, HugeSizesInAHeaderAreRefusedBeforeAnyPixelMemory)
{
    // Found by fuzzing: a text chunk claiming 1.6 GB, in a file of 50 bytes.
    const std::string overlong("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x60\0\0\0\x30\x08\x06\0\0\0\xee\x16\x7f\xcf"
                               "\x60\0\0\x3ftEXtGeneratDe",
                               50);
    DecodedPicture cut;
    std::string why;
    EXPECT_FALSE(Decode(overlong, "o.png", cut, why));
    EXPECT_EQ(why, "damaged at byte 33: a chunk runs past the end of the file");

    std::string png = WrittenBytes("big.png");
    // IHDR width at byte 16, big-endian; the chunk's CRC then no longer matches,
    // which libpng checks first: the size check is met only with a valid CRC.
    DecodedPicture out;
    std::string reason;
    png[16] = 0x00;
    // The width was 21 (bytes 00 00 00 15). Setting byte 17 to 1 makes it 65536 + 21 = 65557,
    // while the stale CRC makes the file fail before its size is checked.
    png[17] = 0x01;  // 65536 + 21 wide
    EXPECT_FALSE(Decode(png, "big.png", out, reason));
    EXPECT_EQ(out.mPixels.Count(), 0);

    // A sound file of a picture larger than we take says so, and is not called damaged.
    for (const uint32_t width : {20000u, 16385u, 0x7fffffffu}) {
        std::string sound = WrittenBytes("big.png");
        // Writes the width big-endian into bytes 16–19: i = 0 shifts by 24, putting the top byte
        // first.
        for (int i = 0; i < 4; ++i) sound[16 + i] = char((width >> (24 - 8 * i)) & 0xFF);
        uint32_t crc = 0xFFFFFFFFu;
        // Recomputes the PNG CRC-32 bit by bit over bytes 12–28, the chunk type and its 13 data
        // bytes. The header then stays valid and only its size is refused.
        for (size_t at = 12; at < 29; ++at) {
            crc ^= uint8_t(sound[at]);
            for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        crc ^= 0xFFFFFFFFu;
        // Stores the new CRC big-endian in bytes 29–32, right after the header data.
        for (int i = 0; i < 4; ++i) sound[29 + i] = char((crc >> (24 - 8 * i)) & 0xFF);
        EXPECT_FALSE(Decode(sound, "big.png", out, reason));
        EXPECT_NE(reason.find("too large"), std::string::npos) << width << ": " << reason;
        EXPECT_EQ(out.mPixels.Count(), 0);
    }
    EXPECT_FALSE(IsPictureSizeAccepted(kMaxPictureSide + 1, 1));
    EXPECT_FALSE(IsPictureSizeAccepted(8193, 8192));
    // 8192 × 8192 is taken but 8193 × 8192 is not, and a zero side is refused.
    EXPECT_TRUE(IsPictureSizeAccepted(8192, 8192));
    EXPECT_FALSE(IsPictureSizeAccepted(0, 5));
}

TEST_F(PictureFileTest, APictureThatWillNotLoadIsNamedInOneNoticeWithItsReason)
{
    const std::string whole = WrittenBytes("good.png");
    mFolder.WriteFile("cut.png", whole.substr(0, 100));
    mFolder.WriteFile("empty.png", "");
    // A picture beside the data root, which a terrain record may name.
    const std::filesystem::path outside = std::filesystem::path(OsPath("")).parent_path().parent_path() / "outside.png";
    std::filesystem::copy_file(OsPath("good.png"), outside, std::filesystem::copy_options::overwrite_existing);
    struct Case {
        std::string name;
        std::string reason;
    };
    const Case cases[] = {
        {"missing.png", "not found"},
        {"empty.png", "empty"},
        {"cut.png", "damaged at byte 33: a chunk runs past the end of the file"},
        {"..\\..\\outside.png", "the name leaves the data folder"},
        {"../../outside.png", "the name leaves the data folder"},
        {"sub\\..\\..\\..\\outside.png", "the name leaves the data folder"},
        {"\\tmp\\outside.png", "the name leaves the data folder"},
        {"C:\\outside.png", "the name leaves the data folder"},
    };
    for (const Case& c : cases) {
        Notices().Clear();
        // Each case starts with a cleared list, so GetLast and the count below see only this
        // name's notice.
        EXPECT_EQ(GetImageFile(c.name), nullptr) << c.name;
        // Named as the README names the game's files, with "/" between folders.
        std::string shown = "Textures/" + c.name;
        // Backslashes in the name are shown as forward slashes in the notice.
        std::replace(shown.begin(), shown.end(), '\\', '/');
        EXPECT_EQ(Notices().GetLast(), "Picture " + shown + " could not be loaded: " + c.reason);
        // Every texture request retries a missing picture; the player hears of it once.
        EXPECT_EQ(GetImageFile(c.name), nullptr);
        // A second request for the same failing name adds no further report.
        EXPECT_EQ(Notices().GetReportedCount(), 1) << c.name;
    }
    std::filesystem::remove(outside);
    EXPECT_NE(GetImageFile("good.png"), nullptr);
    // A leading ".\" part stays inside the folder and still loads.
    EXPECT_NE(GetImageFile(".\\good.png"), nullptr);
}

} // namespace
