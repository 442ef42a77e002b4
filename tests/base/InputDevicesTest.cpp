/*
 * Tests InputDevices by passing synthesised InputEvents to HandleEvent and then checking its
 * per-frame queries, with EndFrame marking each frame boundary. Presses, releases, clicks and
 * combinations are reported only in the frame they happen in, while held state carries across
 * EndFrame. Keyboards, mice and joysticks are created on demand up to an event's device index. Key
 * codes, button codes and device indices outside their tables are refused. Forgetting a held key
 * or button clears it without counting as a release.
 */
#include <gtest/gtest.h>
#include "base/InputDevices.h"

using namespace KIV;

namespace {

// The tests use these codes as Ctrl, Shift, S and the left mouse button. They must be distinct and
// inside the key and button ranges so that they are stored like any other key or button.
constexpr int32_t kCtrl = 306;
constexpr int32_t kShift = 304;
constexpr int32_t kKeyS = 's';
constexpr int32_t kLeft = 1;

// Feeds the devices as the event pump does, one synthesised event at a time.
class InputFixture : public ::testing::Test {
protected:
    // The event goes straight to HandleEvent, so its effect can be queried at once and lasts until
    // the next EndFrame. The raw key bytes are filled in next to mCode, so the code and the raw
    // record describe the same key.
    void Key(InputEvent::Type type, int32_t key, int32_t device = 0)
    {
        InputEvent e;
        e.mType = type;
        e.mDevice = device;
        e.mCode = key;
        e.mRawKey.mBytes[0] = static_cast<uint8_t>(type == InputEvent::kKeyDown ? 2 : 3);
        e.mRawKey.mBytes[4] = static_cast<uint8_t>(key);
        mInput.HandleEvent(e);
    }
    void KeyDown(int32_t key, int32_t device = 0) { Key(InputEvent::kKeyDown, key, device); }
    void KeyUp(int32_t key, int32_t device = 0) { Key(InputEvent::kKeyUp, key, device); }
    // The default time of 1000 ms only matters for double-click detection. Tests that need two
    // separate clicks pass times far enough apart.
    void Button(InputEvent::Type type, int32_t button, uint32_t timeMs = 1000)
    {
        InputEvent e;
        e.mType = type;
        e.mCode = button;
        e.mTimeMs = timeMs;
        mInput.HandleEvent(e);
    }
    void Press(int32_t button, uint32_t timeMs = 1000) { Button(InputEvent::kMouseButtonDown, button, timeMs); }
    void Release(int32_t button) { Button(InputEvent::kMouseButtonUp, button); }
    // Sets the absolute pointer position. Per-frame motion is derived from the position held at
    // the last EndFrame, not from the previous Move.
    void Move(int32_t x, int32_t y)
    {
        InputEvent e;
        e.mType = InputEvent::kMouseMotion;
        e.mX = x;
        e.mY = y;
        mInput.HandleEvent(e);
    }
    void EndFrame() { mInput.EndFrame(); }

    InputDevices mInput;
};

} // namespace

// A second KeyDown for a key that is already held counts as a repeat, not a new press. The held
// set and the frame set each still hold the key once. The repeat only shows in the frame it
// arrives in.
TEST_F(InputFixture, AutoRepeatIsRepeatedButNotWentDown)
{
    KeyDown('a');
    EXPECT_TRUE(mInput.IsKeyPressed(0, 'a'));
    EXPECT_TRUE(mInput.IsKeyPressedOrRepeated(0, 'a'));
    EndFrame();
    KeyDown('a'); // the window system's auto-repeat
    EXPECT_FALSE(mInput.IsKeyPressed(0, 'a'));
    EXPECT_TRUE(mInput.IsKeyPressedOrRepeated(0, 'a'));
    EXPECT_TRUE(mInput.IsKeyDown(0, 'a'));
    EXPECT_EQ(mInput.GetKeyboard(0)->GetHeldKeys().Count(), 1);
    EXPECT_EQ(mInput.GetKeyboard(0)->GetFrameKeys().Count(), 1);
    EndFrame();
    EXPECT_FALSE(mInput.IsKeyPressedOrRepeated(0, 'a'));
    KeyUp('a');
    EXPECT_TRUE(mInput.IsKeyReleased(0, 'a'));
    EXPECT_FALSE(mInput.IsKeyDown(0, 'a'));
}

// A combination counts as pressed in the frame its last key goes down, whatever order the
// arguments come in; 0 fills unused slots. It counts as released only in the frame its last held
// key goes up. Here S goes up first and reports nothing, then Ctrl goes up one frame later and
// reports the release.
TEST_F(InputFixture, CombinationPressedAndReleasedInTheRightFrames)
{
    KeyDown(kCtrl);
    EndFrame();
    KeyDown(kKeyS);
    EXPECT_TRUE(mInput.IsComboPressed(0, kCtrl, kKeyS, 0));
    EXPECT_TRUE(mInput.IsComboPressed(0, kKeyS, 0, kCtrl)); // order does not matter
    // Device -1 asks whether any keyboard matches.
    EXPECT_TRUE(mInput.IsComboDown(-1, kCtrl, kKeyS, 0));
    EndFrame();
    EXPECT_FALSE(mInput.IsComboPressed(0, kCtrl, kKeyS, 0));
    KeyUp(kKeyS);
    EXPECT_FALSE(mInput.IsComboReleased(0, kCtrl, kKeyS, 0));
    EndFrame();
    KeyUp(kCtrl);
    EXPECT_TRUE(mInput.IsComboReleased(0, kCtrl, kKeyS, 0));
    EndFrame();
    EXPECT_FALSE(mInput.IsComboReleased(0, kCtrl, kKeyS, 0));
}

// A combination must match the held keys exactly, so a third held key spoils Ctrl+S. A combination
// made only of zeros never matches.
TEST_F(InputFixture, ExtraHeldKeySpoilsCombinationAndNoKeysNeverMatch)
{
    KeyDown(kCtrl);
    KeyDown(kShift);
    KeyDown(kKeyS);
    EXPECT_FALSE(mInput.IsComboDown(0, kCtrl, kKeyS, 0));
    EXPECT_FALSE(mInput.IsComboPressed(0, kCtrl, kKeyS, 0));
    EXPECT_TRUE(mInput.IsComboDown(0, kCtrl, kShift, kKeyS));
    EXPECT_FALSE(mInput.IsComboDown(0, 0, 0, 0));
}

// Caps Lock is kept in the event queue (two entries) but is left out of the held and frame key
// sets. EndFrame empties the queue.
TEST_F(InputFixture, CapsLockIsQueuedButChangesNoState)
{
    KeyDown(kKeyCapsLock);
    KeyUp(kKeyCapsLock);
    EXPECT_EQ(mInput.GetKeyEvents().Count(), 2);
    const KeyboardDevice* k = mInput.GetKeyboard(0);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->GetFrameKeys().Count(), 0);
    EXPECT_EQ(k->GetHeldKeys().Count(), 0);
    EXPECT_FALSE(mInput.IsKeyDown(0, kKeyCapsLock));
    EXPECT_FALSE(mInput.IsAnyKeyDown(0));
    EndFrame();
    EXPECT_EQ(mInput.GetKeyEvents().Count(), 0);
}

// Refused codes are still queued as events but touch no key table, so only 'a' stays held.
TEST_F(InputFixture, OutOfRangeKeyCodesAndDeviceIndicesAreRefused)
{
    KeyDown('a');
    // Codes from scripts or odd events must not index past the key tables.
    for (int32_t key : {-1, kKeyCodeCount, 100000}) {
        KeyDown(key);
        EXPECT_FALSE(mInput.IsKeyDown(0, key)) << key;
        EXPECT_FALSE(mInput.IsKeyPressed(-1, key)) << key;
        KeyUp(key);
        EXPECT_FALSE(mInput.IsKeyReleased(0, key)) << key;
    }
    EXPECT_EQ(mInput.GetKeyboard(0)->GetHeldKeys().Count(), 1);

    KeyDown('b', 70); // device index beyond 63: queued, no keyboard
    EXPECT_EQ(mInput.GetKeyboardCount(), 1);
    // 1 for 'a', then 3 refused codes times a down and an up, then 1 for 'b' on device 70: 8
    // queued events.
    EXPECT_EQ(mInput.GetKeyEvents().Count(), 1 + 3 * 2 + 1);

    EXPECT_FALSE(mInput.IsKeyDown(5, 'a'));
    EXPECT_TRUE(mInput.IsKeyDown(-1, 'a'));
    // With no mouse at index 5, "up" reads as true and "down" reads as false.
    EXPECT_TRUE(mInput.IsMouseButtonUp(5, kLeft)); // no mouse at all
    EXPECT_FALSE(mInput.IsMouseButtonDown(5, kLeft));
}

// An event for device 3 creates keyboards 0 through 3, and only keyboard 3 holds the key. The
// Ensure calls refuse indices outside 0 to 63, the same limit that applies to event device
// indices.
TEST_F(InputFixture, DevicesAreCreatedUpToTheEventsIndex)
{
    KeyDown('x', 3);
    EXPECT_EQ(mInput.GetKeyboardCount(), 4);
    EXPECT_FALSE(mInput.IsKeyDown(0, 'x'));
    EXPECT_TRUE(mInput.IsKeyDown(3, 'x'));
    EXPECT_TRUE(mInput.IsKeyDown(-1, 'x'));
    EXPECT_FALSE(mInput.EnsureMouse(64));
    EXPECT_FALSE(mInput.EnsureJoystick(-1));
}

// The second press must follow the first by 1 to 399 ms. A gap of 400 is too slow, and a gap of 0
// also does not count. Each case uses a fresh InputDevices so no earlier click carries over.
TEST_F(InputFixture, DoubleClickNeedsLessThan400ms)
{
    struct Case {
        uint32_t gap;
        bool doubleClicked;
    };
    for (Case c : {Case{399, true}, Case{400, false}, Case{0, false}}) {
        InputDevices fresh;
        auto press = [&](uint32_t t) {
            InputEvent e;
            e.mType = InputEvent::kMouseButtonDown;
            e.mCode = kLeft;
            e.mTimeMs = t;
            fresh.HandleEvent(e);
            e.mType = InputEvent::kMouseButtonUp;
            fresh.HandleEvent(e);
        };
        press(5000);
        EXPECT_FALSE(fresh.IsMouseButtonDoubleClicked(0, kLeft));
        fresh.EndFrame();
        press(5000 + c.gap);
        EXPECT_EQ(fresh.IsMouseButtonDoubleClicked(0, kLeft), c.doubleClicked) << c.gap;
    }
}

// Travel is measured from the position at the press, here (100, 100). Moving 2 pixels still
// releases as a click. Moving 3 pixels starts a drag and cancels the click, and the release ends
// the drag.
TEST_F(InputFixture, ClickOrDragDependsOnTravel)
{
    struct Case {
        int32_t dx;
        bool clicked;
        bool dragging;
    };
    for (Case c : {Case{2, true, false}, Case{3, false, true}}) {
        InputDevices fresh;
        InputEvent e;
        e.mType = InputEvent::kMouseMotion;
        e.mX = 100;
        e.mY = 100;
        fresh.HandleEvent(e);
        fresh.EndFrame();
        e.mType = InputEvent::kMouseButtonDown;
        e.mCode = kLeft;
        fresh.HandleEvent(e);
        fresh.EndFrame();
        e.mType = InputEvent::kMouseMotion;
        e.mX = 100 + c.dx;
        fresh.HandleEvent(e);
        EXPECT_EQ(fresh.IsMouseDragging(0, kLeft), c.dragging) << c.dx;
        fresh.EndFrame();
        e.mType = InputEvent::kMouseButtonUp;
        fresh.HandleEvent(e);
        EXPECT_EQ(fresh.IsMouseButtonClicked(0, kLeft), c.clicked) << c.dx;
        EXPECT_FALSE(fresh.IsMouseDragging(0, kLeft));
    }
}

// The 50-pixel drag suppresses the first click. Travel must reset at the next press even without
// motion in between. The 2000 ms gap keeps the second click from also being a double click.
TEST_F(InputFixture, ClickRightAfterADragIsNotLost)
{
    Move(0, 0);
    EndFrame();
    Press(kLeft, 1000);
    Move(50, 0);
    EndFrame();
    Release(kLeft);
    EXPECT_FALSE(mInput.IsMouseButtonClicked(0, kLeft));
    EndFrame();
    // No motion between the release and the next press: the old travel must not stick.
    Press(kLeft, 3000);
    Release(kLeft);
    EXPECT_TRUE(mInput.IsMouseButtonClicked(0, kLeft));
}

// A wheel-up press adds 1 to the wheel and is not reported as a button press, but its up event
// reports both a release and a click. Two wheel-down presses then give 1 - 2 = -1. EndFrame resets
// the wheel to 0 and clears activity.
TEST_F(InputFixture, WheelStepAddsOneAndItsUpEventClicksButtonFour)
{
    Press(kMouseWheelUp);
    Release(kMouseWheelUp);
    EXPECT_EQ(mInput.GetMouseWheel(0), 1);
    EXPECT_TRUE(mInput.IsMouseButtonReleased(0, kMouseWheelUp));
    EXPECT_TRUE(mInput.IsMouseButtonClicked(0, kMouseWheelUp));
    EXPECT_FALSE(mInput.IsMouseButtonPressed(0, kMouseWheelUp));
    Press(kMouseWheelDown);
    Press(kMouseWheelDown);
    EXPECT_EQ(mInput.GetMouseWheel(0), -1);
    EXPECT_TRUE(mInput.GetMouse(0)->IsAnythingActive());
    EndFrame();
    EXPECT_EQ(mInput.GetMouseWheel(0), 0);
    EXPECT_FALSE(mInput.GetMouse(0)->IsAnythingActive());
}

// Releasing a refused button (-1, 32, 1000) must not release the held left button. Refused buttons
// always read as up.
TEST_F(InputFixture, OutOfRangeMouseButtonsAreRefused)
{
    Press(kLeft);
    for (int32_t b : {-1, 32, 1000}) {
        Release(b);
        EXPECT_FALSE(mInput.IsMouseButtonDown(0, b)) << b;
        EXPECT_FALSE(mInput.IsMouseButtonReleased(-1, b)) << b;
        EXPECT_FALSE(mInput.IsMouseButtonClicked(0, b)) << b;
        EXPECT_TRUE(mInput.IsMouseButtonUp(0, b)) << b;
    }
    EXPECT_FALSE(mInput.IsMouseButtonUp(0, kLeft));
}

// The two moves in one frame add up against the previous frame's (10, 10): the position is (16,
// 18) and the motion is (6, 8). Mouse 1 does not exist and gives a zero position.
TEST_F(InputFixture, MotionIsMeasuredFromThePreviousFrame)
{
    Move(10, 10);
    EndFrame();
    Move(13, 14);
    Move(16, 18);
    EXPECT_EQ(mInput.GetMousePosition(0), (VectorI{16, 18}));
    EXPECT_EQ(mInput.GetMouseMotion(0), (VectorF{6.0f, 8.0f}));
    EXPECT_TRUE(mInput.HasMouseMoved(0));
    EXPECT_EQ(mInput.GetMousePosition(1), (VectorI{}));
    EXPECT_FALSE(mInput.HasMouseMoved(-1));
    EndFrame();
    EXPECT_EQ(mInput.GetMouseMotion(0), (VectorF{}));
    EXPECT_FALSE(mInput.HasMouseMoved(0));
}

// An event for joystick 1 creates joysticks 0 and 1. Button 255 is the last one accepted, axis 15
// stores the full negative value, and hat index 16 is out of range, so every hat stays zero.
// EndFrame clears went-down but keeps held.
TEST_F(InputFixture, JoystickEventsWriteTheirEntriesOnly)
{
    InputEvent e;
    e.mDevice = 1;
    e.mType = InputEvent::kJoyButtonDown;
    e.mCode = 255;
    mInput.HandleEvent(e);
    e.mCode = 256; // ignored
    mInput.HandleEvent(e);
    e.mType = InputEvent::kJoyAxis;
    e.mCode = 15;
    e.mX = -32768;
    mInput.HandleEvent(e);
    e.mType = InputEvent::kJoyHat;
    e.mCode = 16; // ignored
    e.mX = 3;
    mInput.HandleEvent(e);
    ASSERT_EQ(mInput.GetJoystickCount(), 2);
    const JoystickDevice* j = mInput.GetJoystick(1);
    EXPECT_EQ(j->mButtonsHeld[255], 1);
    EXPECT_EQ(j->mButtonsWentDown[255], 1);
    EXPECT_EQ(j->mAxes[15], -32768);
    for (uint16_t hat : j->mHats) EXPECT_EQ(hat, 0);
    mInput.EndFrame();
    EXPECT_EQ(j->mButtonsWentDown[255], 0);
    EXPECT_EQ(j->mButtonsHeld[255], 1);
}

// A key whose release went to another window is forgotten: no longer held, so
// the next combination is exact again, and not let go either, so nothing that
// acts on a release acts on it.
TEST_F(InputFixture, AForgottenKeyIsNeitherHeldNorLetGo)
{
    KeyDown(kCtrl);
    KeyDown(kKeyS);
    EndFrame();
    mInput.GetKeyboard(0)->ForgetHeldKey(kKeyS);
    EXPECT_FALSE(mInput.IsKeyDown(0, kKeyS));
    EXPECT_FALSE(mInput.IsKeyReleased(0, kKeyS));
    // S no longer counts, so Ctrl on its own matches exactly.
    EXPECT_TRUE(mInput.IsComboDown(0, kCtrl, 0, 0));
    KeyUp(kCtrl);
    EXPECT_FALSE(mInput.IsComboReleased(0, kCtrl, kKeyS, 0)) << "Ctrl+S was not let go in this window";
    EXPECT_TRUE(mInput.IsComboReleased(0, kCtrl, 0, 0));
    EndFrame();
    KeyDown('p');
    // Ctrl has been let go and S forgotten, so 'p' on its own is the whole combination.
    EXPECT_TRUE(mInput.IsComboPressed(0, 'p', 0, 0));
    mInput.GetKeyboard(0)->ForgetHeldKey('q'); // never held: nothing changes
    EXPECT_TRUE(mInput.IsKeyDown(0, 'p'));
}

// A mouse button whose release never came is forgotten: no longer held or
// dragging, and neither let go nor clicked, so nothing that acts on a release
// acts on it; the frame says only that it went up elsewhere. A later press is
// a press again.
TEST_F(InputFixture, AForgottenMouseButtonIsNeitherHeldNorLetGoNorClicked)
{
    // Pressed at (10, 10) and moved to (40, 10): 30 pixels of travel makes it a drag before it is
    // forgotten.
    Move(10, 10);
    Press(kLeft);
    EndFrame();
    Move(40, 10);
    ASSERT_TRUE(mInput.IsMouseDragging(0, kLeft));
    mInput.GetMouse(0)->ForgetHeldButton(kLeft);
    EXPECT_FALSE(mInput.IsMouseButtonDown(0, kLeft));
    EXPECT_TRUE(mInput.IsMouseButtonUp(0, kLeft));
    EXPECT_FALSE(mInput.IsMouseDragging(0, kLeft));
    EXPECT_FALSE(mInput.IsMouseButtonReleased(0, kLeft));
    EXPECT_FALSE(mInput.IsMouseButtonClicked(0, kLeft));
    EXPECT_TRUE(mInput.IsMouseButtonLetGoElsewhere(0, kLeft));
    EXPECT_FALSE(mInput.GetMouse(0)->IsAnythingActive());
    EndFrame();
    EXPECT_FALSE(mInput.IsMouseButtonLetGoElsewhere(0, kLeft)) << "for one frame";
    mInput.GetMouse(0)->ForgetHeldButton(3); // never held: nothing to say
    EXPECT_FALSE(mInput.IsMouseButtonLetGoElsewhere(0, 3));
    // 3000 ms after the first press, so this is not a double click. The press happens at the
    // current position, so releasing without motion is a click.
    Press(kLeft, 3000);
    EXPECT_TRUE(mInput.IsMouseButtonPressed(0, kLeft));
    Release(kLeft);
    EXPECT_TRUE(mInput.IsMouseButtonClicked(0, kLeft)) << "the next press in place is a click";
}

// A key belongs to an earlier frame's press while it is held on and through
// the frame it is let go in; one pressed in this frame, even tapped, has only
// begun, and one forgotten (let go over another window) is gone.
TEST_F(InputFixture, AKeyIsHeldOnFromItsPressUntilTheFrameItIsLetGo)
{
    // Each case starts from a clean state: the previous case ended with a KeyUp and an EndFrame.
    // The keyboard is created up front so the "none" case has a device to query.
    enum class Now { kNothing, kDown, kTap, kUp, kForget };
    struct Case {
        const char* what;
        bool downEarlier;
        Now now;
        bool heldOn;
    };
    const Case cases[] = {
        {"none", false, Now::kNothing, false},
        {"held since an earlier frame", true, Now::kNothing, true},
        {"pressed now", false, Now::kDown, false},
        {"tapped now", false, Now::kTap, false},
        {"let go now", true, Now::kUp, true},
        {"forgotten now", true, Now::kForget, false},
    };
    mInput.EnsureKeyboard(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.downEarlier) KeyDown(kKeyS);
        EndFrame();
        if (c.now == Now::kDown || c.now == Now::kTap) KeyDown(kKeyS);
        if (c.now == Now::kTap || c.now == Now::kUp) KeyUp(kKeyS);
        if (c.now == Now::kForget) mInput.GetKeyboard(0)->ForgetHeldKey(kKeyS);
        EXPECT_EQ(mInput.IsAnyKeyHeldOn(0), c.heldOn);
        // Lets S go for the next case. In cases where S is already up, this up changes nothing
        // held.
        KeyUp(kKeyS);
        EndFrame();
    }
}
