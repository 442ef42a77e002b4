/*
 * Checks the text formatters against fixed tables of inputs and expected strings, and checks the
 * statistics table's names, value texts, per-frame reset, line padding and thread-safe counting.
 * Each StatisticsTest gets a fresh table with its items set up, built after the global gStatistics
 * is saved and restored once the test ends. A newly built table takes over gStatistics, so the
 * free StatSet, StatGet and StatAdd helpers are expected to act on the fixture's table, which
 * FormatValue then reads back.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>
#include "base/Statistics.h"
#include "base/TextFormat.h"

using namespace KIV;

TEST(TextFormat, Integers)
{
    // The sign goes ahead of the zero padding, as -7 at width 3 gives "-007"; a width shorter than
    // the digits never cuts them, and INT32_MIN, which has no positive int form, still prints
    // whole.
    struct { int32_t v; uint8_t w; const char* expected; } cases[] = {
        {7, 3, "007"}, {-7, 3, "-007"}, {1234, 2, "1234"}, {0, 0, "0"}, {INT32_MIN, 0, "-2147483648"}};
    for (auto& c : cases) EXPECT_EQ(IntToPaddedText(c.v, c.w), c.expected);
    EXPECT_EQ(IntToText(-45), "-45");
    EXPECT_EQ(BoolToYesNoText(true), "Yes");
}

TEST(TextFormat, FloatsTruncateTheirFraction)
{
    // The fraction is cut, not rounded: 3.05f is stored just below 3.05, so two digits give
    // "3.04". With keep false only a whole value loses its fraction; any other keeps all d digits,
    // as 1.5 at three gives "1.500".
    struct { uint8_t d; float v; bool keep; const char* expected; } cases[] = {
        {2, 3.0f, false, "3"},   {2, 3.0f, true, "3.00"},   {2, 3.05f, false, "3.04"},
        {1, -0.25f, false, "-0.2"}, {3, 1.5f, false, "1.500"}, {0, -7.9f, false, "-7"},
        {4, 0.0001f, true, "0.0001"}, {4, 0.00004f, true, "0.0000"}, {2, -12.5f, false, "-12.50"}};
    for (auto& c : cases) EXPECT_EQ(FloatToText(c.d, c.v, c.keep), c.expected) << c.v;
}

// A value with no int form (a lost mouse's NaN, a flung toy's speed) still prints, with an
// exponent where its digits would outnumber a float's, and a long fraction never overflows the
// int its digits are held in.
TEST(TextFormat, FloatsBeyondTheIntRangePrintWithoutConverting)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Asked for 12 or 255 digits, the text stops at nine.
    struct { uint8_t d; float v; bool keep; const char* expected; } cases[] = {
        {4, std::nanf(""), true, "NaN"},      {4, inf, true, "inf"},          {4, -inf, false, "-inf"},
        {2, 3.0e9f, false, "3000000000"},     {2, -3.0e9f, true, "-3000000000.00"},
        {0, 2147483648.0f, false, "2147483648"}, {1, -2147483648.0f, true, "-2147483648.0"},
        {12, 0.5f, false, "0.500000000"},     {255, -1.25f, false, "-1.250000000"},
        {4, 1e38f, false, "1e+38"},           {2, -2.5e12f, true, "-2.5e+12"}};
    for (auto& c : cases) EXPECT_EQ(FloatToText(c.d, c.v, c.keep), c.expected) << c.v;
}

TEST(TextFormat, PercentEncodingAndArrayLiterals)
{
    // Characters other than letters, and any byte above 127, become a percent sign and two
    // uppercase hex digits.
    EXPECT_EQ(PercentEncodeText(""), "");
    EXPECT_EQ(PercentEncodeText("a-b"), "a%2Db");
    EXPECT_EQ(PercentEncodeText(std::string("\xE9 ")), "%E9%20");
    std::string js = "[";
    // An array opened with "[" and given no items closes as "[]"; each item is quoted with single
    // quotes, percent-encoded and set off by commas.
    CloseJsArrayText(js);
    EXPECT_EQ(js, "[]");
    js = "[";
    for (const char* item : {"a", "b c", "d"}) AppendJsArrayItem(js, item);
    CloseJsArrayText(js);
    EXPECT_EQ(js, "['a','b%20c','d']");
}

class StatisticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global is saved before the new table exists, because building a Statistics points
        // gStatistics at it.
        mSaved = gStatistics;
        mStats = std::make_unique<Statistics>();
        mStats->InitItems();
    }
    void TearDown() override { gStatistics = mSaved; }
    Statistics* mSaved = nullptr;
    std::unique_ptr<Statistics> mStats;
};

TEST_F(StatisticsTest, NamesKindsAndTexts)
{
    // Item 0 formats as "#error", and items of kinds 4 and 11 format as empty text.
    EXPECT_EQ(mStats->FormatValue(0), "#error");
    EXPECT_EQ(mStats->GetItemName(19), "toys playtime 1");
    EXPECT_EQ(mStats->GetItemName(30), "toys playtime 12");
    EXPECT_EQ(mStats->GetItemName(63), "mouse position in game world");
    mStats->GetItem(100)->mKind = 4;
    EXPECT_EQ(mStats->FormatValue(100), "");
    mStats->GetItem(101)->mKind = 11;
    EXPECT_EQ(mStats->FormatValue(101), "");
    StatSetIntPair(62, 10, -3);
    EXPECT_EQ(mStats->FormatValue(62), "10,-3");
    StatSetFloatPair(63, 1.5f, -2.0f);
    EXPECT_EQ(mStats->FormatValue(63), "1.5000,-2.0000");
}

TEST_F(StatisticsTest, TimeTexts)
{
    // At a million ticks a second, 45 ticks give 0.045 ms. For the average, slot 2 holds the tick
    // total and slot 3 the sample count: 3000 over 2 is 1500 ticks, or 1.500 ms, and a negative
    // total shows as zero.
    mStats->SetCounterFrequency(1000000);
    StatItem* t = mStats->GetItem(kStatRenderTime);
    t->Ticks()[2] = 45;
    EXPECT_EQ(mStats->FormatValue(kStatRenderTime), "0.045 ms");
    t->Ticks()[2] = 12500;
    EXPECT_EQ(mStats->FormatValue(kStatRenderTime), "12.500 ms");
    StatItem* avg = mStats->GetItem(kStatFramePlaytimeAvg);
    EXPECT_EQ(mStats->FormatValue(kStatFramePlaytimeAvg), "0.000 ms");
    avg->Ticks()[2] = -5;
    avg->Ticks()[3] = 2;
    EXPECT_EQ(mStats->FormatValue(kStatFramePlaytimeAvg), "0.000 ms");
    avg->Ticks()[2] = 3000;
    avg->Ticks()[3] = 0; // no samples: shown as zero, never a division by zero
    EXPECT_EQ(mStats->FormatValue(kStatFramePlaytimeAvg), "0.000 ms");
    avg->Ticks()[3] = 2;
    EXPECT_EQ(mStats->FormatValue(kStatFramePlaytimeAvg), "1.500 ms");
}

TEST_F(StatisticsTest, ResetFrameClearsOnlyFlaggedItems)
{
    // Only items 57, 59, 60 and 61 are cleared each frame; item 3 keeps its value.
    for (int i : {3, 57, 59, 60, 61}) StatSetInt(i, 9);
    mStats->ResetFrame();
    for (int i : {57, 59, 60, 61}) EXPECT_EQ(StatGetInt(i), 0) << i;
    EXPECT_EQ(StatGetInt(3), 9);
}

TEST_F(StatisticsTest, ItemLinePadsToTheWidth)
{
    StatSetInt(kStatToysCount, 7);
    // Spaces go between the label and the value until the line fills the width; with a width too
    // small, one space is left and nothing is cut.
    std::string line = mStats->FormatItemLine(kStatToysCount, 20);
    EXPECT_EQ(line, "toys count:        7");
    EXPECT_EQ(line.size(), 20u);
    EXPECT_EQ(mStats->FormatItemLine(kStatToysCount, 5), "toys count: 7");
}

TEST_F(StatisticsTest, CountersFromManyThreadsLoseNothing)
{
    StatSetInt(kStatLineIntersectCalls, 0);
    std::vector<std::thread> threads;
    // Eight threads of 10000 increments each must sum to 80000; an increment that was not atomic
    // could lose some.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 10000; ++i) StatAdd(kStatLineIntersectCalls);
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(StatGetInt(kStatLineIntersectCalls), 80000);
}

TEST(TextFormat, PercentDecodingAcceptsOnlyWellFormedEscapes)
{
    struct { const char* in; const char* out; } cases[] = {
        {"a%41b", "aAb"}, {"a%4", ""}, {"a%4a", ""}, {"", ""}, {"%", ""}, {"plain", "plain"}, {"%25%20", "% "}};
    for (auto& c : cases) EXPECT_EQ(DecodePercentEscapes(c.in), c.out) << c.in;
    EXPECT_EQ(DecodePercentEscapes(PercentEncodeText("Walker 2.robot")), "Walker 2.robot");
}

TEST(StatisticsLifetime, AShortLivedTableHandsThePointerBack)
{
    // Tables nest: each one built takes gStatistics, and each one destroyed hands back the pointer
    // it replaced.
    Statistics* before = gStatistics;
    {
        Statistics outer;
        {
            Statistics inner;
            EXPECT_EQ(gStatistics, &inner);
        }
        EXPECT_EQ(gStatistics, &outer);
    }
    EXPECT_EQ(gStatistics, before);
}
