#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "base/InputDevices.h"
#include "game/recording/InputFrame.h"

using namespace KIV;

TEST(InputFrame, GoldenByteLayout)
{
    InputFrame f;
    f.mW = {1, 1, 0};
    f.mDown = {0, 1, 1};
    f.mMouseWorldX = 1.0f;
    f.mFire = {1, 0, 0};
    f.mEWentDown = 1;
    f.mQWentDown = 1;
    f.mCameraZoom = 2.0f;
    uint8_t bytes[128];
    std::memcpy(bytes, &f, 128);
    uint8_t expected[128] = {};
    expected[0] = expected[1] = 1;
    expected[19] = expected[20] = 1;
    expected[26] = 0x80; // 1.0f = 0x3F800000
    expected[27] = 0x3F;
    expected[32] = 1;
    expected[35] = expected[36] = 1;
    expected[51] = 0x40; // 2.0f = 0x40000000
    EXPECT_EQ(std::memcmp(bytes, expected, 128), 0);
}

namespace {
struct Devices {
    InputDevices d;
    Devices()
    {
        d.AddKeyboard();
        d.AddMouse();
    }
    void Key(int32_t key, bool down)
    {
        InputEvent e;
        e.mType = down ? InputEvent::kKeyDown : InputEvent::kKeyUp;
        e.mCode = key;
        d.HandleEvent(e);
    }
    void Button(bool down)
    {
        InputEvent e;
        e.mType = down ? InputEvent::kMouseButtonDown : InputEvent::kMouseButtonUp;
        e.mCode = 1;
        d.HandleEvent(e);
    }
};
} // namespace

TEST(InputFrame, OnePressIsOnePressHoweverManyStepsTheFrameRuns)
{
    Devices dev;
    dev.Key(kKeyW, true);
    InputFrame f;
    int presses = 0;
    for (int step = 0; step < 7; ++step) {
        SampleInputFrame(f, dev.d, {}, false, step == 0);
        presses += f.mW.mWentDown;
        EXPECT_EQ(f.mW.mIsDown, 1);
    }
    EXPECT_EQ(presses, 1);
}

TEST(InputFrame, ClearTurnsHeldKeysIntoReleases)
{
    Devices dev;
    dev.Key(kKeyD, true);
    dev.Key(kKeyE, true);
    InputFrame f;
    SampleInputFrame(f, dev.d, {-40.0f, 25.0f}, false, true);
    EXPECT_EQ(f.mEWentDown, 1);
    EXPECT_EQ(f.GetMouseWorld(), VectorF(-40.0f, 25.0f));
    f.mCameraX = 5.0f;
    SampleInputFrame(f, dev.d, {300.0f, 300.0f}, true, true);
    EXPECT_EQ(f.mD.mIsDown, 0);
    EXPECT_EQ(f.mD.mWentUp, 1);
    EXPECT_EQ(f.mEWentDown, 0);
    EXPECT_EQ(f.mCameraX, 5.0f);
    // Controls let go in edit mode keep the aim the robot last had.
    EXPECT_EQ(f.GetMouseWorld(), VectorF(-40.0f, 25.0f));
}

// While a page has the mouse the steps keep the frame: each triple held when
// the page took over stays held, with its press heard once, until the key is
// let go, which the robot hears once, wherever the mouse is. A press over the
// page is the page's. Every triple of the frame, the fire button both ways.
TEST(InputFrame, AKeptFrameLetsGoWhatTheHandLetsGo)
{
    struct Case {
        const char* what;
        KeyTriple InputFrame::*triple;
        int32_t key; // 0: the left mouse button
    };
    const Case cases[] = {
        {"W", &InputFrame::mW, kKeyW},
        {"S", &InputFrame::mS, kKeyS},
        {"A", &InputFrame::mA, kKeyA},
        {"D", &InputFrame::mD, kKeyD},
        {"space", &InputFrame::mSpace, kKeySpace},
        {"Up", &InputFrame::mUp, kKeyUp},
        {"Down", &InputFrame::mDown, kKeyDown},
        {"fire by Return", &InputFrame::mFire, kKeyReturn},
        {"fire by the mouse button", &InputFrame::mFire, 0},
    };
    auto bytes = [](const KeyTriple& t) { return std::vector<int>{t.mWentDown, t.mIsDown, t.mWentUp}; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Devices dev;
        auto press = [&](bool down) { c.key ? dev.Key(c.key, down) : dev.Button(down); };
        InputFrame f;
        press(true);
        SampleInputFrame(f, dev.d, {}, false, true);
        ASSERT_EQ(bytes(f.*c.triple), (std::vector<int>{1, 1, 0}));
        dev.d.EndFrame();
        // The page has the mouse from here on: the hand keeps the key down.
        KeepInputFrame(f, dev.d);
        EXPECT_EQ(bytes(f.*c.triple), (std::vector<int>{0, 1, 0})) << "held";
        KeepInputFrame(f, dev.d);
        EXPECT_EQ(bytes(f.*c.triple), (std::vector<int>{0, 1, 0})) << "held, the next step";
        // Let go over the page and pressed again there in the same frame.
        press(false);
        press(true);
        KeepInputFrame(f, dev.d);
        EXPECT_EQ(bytes(f.*c.triple), (std::vector<int>{0, 0, 1})) << "let go";
        KeepInputFrame(f, dev.d);
        EXPECT_EQ(bytes(f.*c.triple), (std::vector<int>{0, 0, 0})) << "let go, the next step";
        dev.d.EndFrame();
        KeepInputFrame(f, dev.d);
        EXPECT_EQ(bytes(f.*c.triple), (std::vector<int>{0, 0, 0})) << "the page's press held";
    }
}

// A key held over the scene while a page has the keys, let go in a frame that
// runs no step (frames come faster than steps), and pressed again with Ctrl
// in the next: that press is a command's, and the robot hears the key let go,
// not held on from before.
TEST(InputFrame, AKeyPressedAgainInAChordIsLetGoForTheKeptFrame)
{
    struct Case {
        const char* what;
        KeyTriple InputFrame::*triple;
        int32_t key;
    };
    const Case cases[] = {
        {"D", &InputFrame::mD, kKeyD},
        {"space", &InputFrame::mSpace, kKeySpace},
        {"fire by Return", &InputFrame::mFire, kKeyReturn},
    };
    constexpr int32_t kLCtrl = 306;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Devices dev;
        InputFrame f;
        dev.Key(c.key, true);
        SampleInputFrame(f, dev.d, {}, false, true);
        dev.d.EndFrame();
        KeepInputFrame(f, dev.d);
        ASSERT_EQ((f.*c.triple).mIsDown, 1);
        dev.Key(c.key, false);
        dev.d.EndFrame(); // no step heard the release
        dev.Key(kLCtrl, true);
        dev.Key(c.key, true);
        KeepInputFrame(f, dev.d);
        EXPECT_EQ((f.*c.triple).mIsDown, 0) << "held on through the chord";
        EXPECT_EQ((f.*c.triple).mWentUp, 1);
    }
}
