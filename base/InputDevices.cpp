/*
 * Keeps the per-frame state of keyboards, mice and joysticks, fed by raw InputEvents. HandleEvent
 * routes each event by its device index, creating devices up to that index on demand. Each device
 * sets held flags plus went-down and went-up flags that last until EndFrame clears them, so a
 * frame runs HandleEvent for its events, then the queries, then EndFrame. Queries take a device
 * index, or a negative index to ask whether any device matches. Keyboard combinations are kept as
 * key lists: the keys held, those pressed this frame, and the set released when the last key went
 * up.
 */
#include "base/InputDevices.h"
#include <cmath>
#include <cstring>

namespace KIV {

namespace {

constexpr int32_t kDeviceListGrowBy = 32;
constexpr int32_t kKeyListCapacity = 16;
constexpr int32_t kKeyEventQueueCapacity = 32;

void PrepareKeyList(Array<int32_t>& list)
{
    list.SetGrowBy(kKeyListCapacity);
    list.SetCapacity(kKeyListCapacity, 0);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Keyboard

KeyboardDevice::KeyboardDevice()
{
    mLastCombo.SetGrowBy(1);
    Reset();
}

void KeyboardDevice::Reset()
{
    // Reset clears the whole per-key arrays, unlike EndFrame, which clears only the keys touched
    // this frame.
    std::memset(mHeld, 0, sizeof(mHeld));
    std::memset(mWentDown, 0, sizeof(mWentDown));
    std::memset(mWentUp, 0, sizeof(mWentUp));
    std::memset(mRepeated, 0, sizeof(mRepeated));
    std::memset(mInChord, 0, sizeof(mInChord));
    PrepareKeyList(mFrameKeys);
    PrepareKeyList(mHeldKeys);
    PrepareKeyList(mPressedCombo);
    PrepareKeyList(mReleasedCombo);
}

void KeyboardDevice::OnKeyDown(int32_t key)
{
    // Caps Lock toggles rather than holds, so it would stay "held" forever and spoil every combination.
    if (key == kKeyCapsLock || !IsValidKey(key)) return;
    // A press of a key already held is the OS repeating it: only mRepeated is set, and the key is
    // still queued in mFrameKeys so EndFrame clears that flag.
    if (mHeld[key]) {
        mRepeated[key] = 1;
        mFrameKeys.PushBack(key);
        return;
    }
    mHeld[key] = 1;
    mWentDown[key] = 1;
    // A key is in a chord when any chord modifier other than itself was already held as it went
    // down; a modifier's own press does not count itself.
    mInChord[key] = 0;
    for (int32_t modifier : kChordModifierKeys)
        if (mHeld[modifier] && modifier != key) mInChord[key] = 1;
    mFrameKeys.PushBack(key);
    // mPressedCombo is every key held at this press, so a second press in the same frame replaces
    // it with the larger set; mLastCombo keeps it past EndFrame for the release.
    mHeldKeys.AddUnique(key);
    mPressedCombo.Assign(mHeldKeys);
    mLastCombo.Assign(mPressedCombo);
}

void KeyboardDevice::OnKeyUp(int32_t key)
{
    if (key == kKeyCapsLock || !IsValidKey(key)) return;
    // Pressed over another window and let go here: the press was that
    // window's, and so is the release. Heard, it would end the last
    // combination again (F9 tapped a while ago would reset the level anew).
    if (!mHeld[key]) return;
    // Releasing A of a held A+B leaves B in mHeldKeys, so nothing is reported yet; when B goes up,
    // the released combination is {A, B}, the set of the latest press.
    mHeldKeys.RemoveValue(key);
    mHeld[key] = 0;
    mWentUp[key] = 1;
    mFrameKeys.PushBack(key);
    // A combination counts as released when its last key goes up, with every key it had.
    if (mHeldKeys.Count() == 0) mReleasedCombo.Assign(mLastCombo);
}

void KeyboardDevice::ForgetHeldKey(int32_t key)
{
    // No mWentUp is set, so no release is reported for this key.
    if (!IsHeld(key)) return;
    mHeldKeys.RemoveValue(key);
    mHeld[key] = 0;
    // Nor is it part of the combination the last key let go here ends.
    mLastCombo.RemoveValue(key);
}

bool KeyboardDevice::IsAnyKeyHeldOn() const
{
    // Held on means held from an earlier frame: a key held now that did not go down this frame, or
    // one that went up this frame without having gone down in it. A key pressed and released
    // within one frame is not counted.
    for (int32_t key : mHeldKeys)
        if (!mWentDown[key]) return true;
    for (int32_t key : mFrameKeys)
        if (mWentUp[key] && !mWentDown[key]) return true;
    return false;
}

void KeyboardDevice::EndFrame()
{
    // Each path in this file that sets mWentDown, mWentUp or mRepeated also queues the key in
    // mFrameKeys, so clearing just those keys leaves every per-frame flag at zero.
    for (int32_t i = 0; i < mFrameKeys.Count(); ++i) {
        int32_t key = mFrameKeys[i];
        mWentDown[key] = 0;
        mWentUp[key] = 0;
        mRepeated[key] = 0;
    }
    mFrameKeys.Clear();
    // The pressed and released combinations last one frame; mHeldKeys and mLastCombo carry over.
    mPressedCombo.Clear();
    mReleasedCombo.Clear();
}

bool KeyboardDevice::MatchesCombo(const Array<int32_t>& list, int32_t key1, int32_t key2, int32_t key3)
{
    int32_t keys[3];
    int32_t count = 0;
    // Zero marks an unused slot.
    for (int32_t key : {key1, key2, key3})
        if (key != 0) keys[count++] = key;
    // The counts must match and every key must be found, so extra keys fail: with A, B and C held,
    // MatchesHeldCombo(A, B, 0) is false.
    if (count == 0 || count != list.Count()) return false;
    for (int32_t i = 0; i < count; ++i)
        if (list.IndexOf(keys[i]) < 0) return false;
    return true;
}

bool KeyboardDevice::MatchesPressedCombo(int32_t key1, int32_t key2, int32_t key3) const
{
    return MatchesCombo(mPressedCombo, key1, key2, key3);
}

bool KeyboardDevice::MatchesHeldCombo(int32_t key1, int32_t key2, int32_t key3) const
{
    return MatchesCombo(mHeldKeys, key1, key2, key3);
}

bool KeyboardDevice::MatchesReleasedCombo(int32_t key1, int32_t key2, int32_t key3) const
{
    return MatchesCombo(mReleasedCombo, key1, key2, key3);
}

// ---------------------------------------------------------------------------------------------
// Mouse

MouseDevice::MouseDevice()
{
    Reset();
}

void MouseDevice::Reset()
{
    std::memset(mHeld, 0, sizeof(mHeld));
    std::memset(mWentDown, 0, sizeof(mWentDown));
    std::memset(mWentUp, 0, sizeof(mWentUp));
    std::memset(mDoubleClicked, 0, sizeof(mDoubleClicked));
    std::memset(mLastPressTime, 0, sizeof(mLastPressTime));
    std::memset(mClicked, 0, sizeof(mClicked));
    std::memset(mDragging, 0, sizeof(mDragging));
    std::memset(mLetGoElsewhere, 0, sizeof(mLetGoElsewhere));
    std::memset(mDistance, 0, sizeof(mDistance));
    std::memset(mPressedAway, 0, sizeof(mPressedAway));
    mAway = false;
    mPosition = {};
    mPreviousPosition = {};
    mMotion = {};
    mMoved = 0;
    mWheel = 0;
}

void MouseDevice::OnButtonDown(int32_t button, uint32_t nowMs)
{
    if (!IsValidButton(button)) return;
    // While the pointer is away a press is only marked, so OnButtonUp can swallow its release; no
    // held or went-down flag is set.
    if (mAway) {
        mPressedAway[button] = 1;
        return;
    }
    mHeld[button] = 1;
    mWentDown[button] = 1;
    // Requiring nowMs to be later keeps the unsigned difference from wrapping when the clock reads
    // earlier than the last press; equal times give no double click.
    if (nowMs > mLastPressTime[button] && nowMs - mLastPressTime[button] < kDoubleClickMs)
        mDoubleClicked[button] = 1;
    mLastPressTime[button] = nowMs;
    mDragging[button] = 0;
    // A release without motion keeps the travel of the previous drag; without this reset the
    // next press-and-release in place would never count as a click.
    mDistance[button] = 0;
}

void MouseDevice::OnButtonUp(int32_t button)
{
    if (!IsValidButton(button)) return;
    // The release of a press made while away is swallowed and its mark cleared.
    if (mPressedAway[button]) {
        mPressedAway[button] = 0;
        return;
    }
    // Its press already ended (a mode change, a release that went elsewhere):
    // heard now, the hand's release would be a second one, and a click. A
    // notch of the wheel is a release whose press held nothing.
    const bool wheel = button == kMouseWheelUp || button == kMouseWheelDown;
    if (!mHeld[button] && !wheel) return;
    mHeld[button] = 0;
    mWentUp[button] = 1;
    // A release within kClickSlopPixels of travel since the press is a click as well as a release.
    if (mDistance[button] <= kClickSlopPixels) mClicked[button] = 1;
    mDragging[button] = 0;
}

void MouseDevice::ForgetHeldButton(int32_t button)
{
    // A press that will be released elsewhere is dropped without a release or click;
    // mLetGoElsewhere tells callers so until EndFrame.
    if (!IsValidButton(button) || !mHeld[button]) return;
    mHeld[button] = 0;
    mDragging[button] = 0;
    mDistance[button] = 0;
    mLetGoElsewhere[button] = 1;
}

void MouseDevice::OnWheel(int32_t button)
{
    // A notch while away is marked like a press made while away.
    if (mAway) {
        mPressedAway[button] = 1;
        return;
    }
    // Notches add up over the frame, so two up and one down give +1.
    if (button == kMouseWheelUp) mWheel += 1;
    else if (button == kMouseWheelDown) mWheel -= 1;
}

void MouseDevice::OnMotion(int32_t x, int32_t y)
{
    mPosition = {x, y};
    // Motion is taken from the previous frame's position, not from the previous event.
    mMotion = mPosition - mPreviousPosition;
    mMoved = 1;
    // Measured from the previous frame's position, so several motions in one frame each add the
    // whole motion so far; that only makes a drag start sooner.
    int32_t travel = static_cast<int32_t>(std::lround(GetMotionVector().GetLength()));
    // Once the travel since a press exceeds the slop, the button counts as dragging; a button not
    // held has its travel and drag reset. Two motions in one frame, 3 and then 5 pixels from where
    // the frame began, add 3 + 5 = 8.
    for (int32_t b = 0; b < kMouseButtonCount; ++b) {
        if (mHeld[b]) {
            mDistance[b] += travel;
            mDragging[b] = mDistance[b] > kClickSlopPixels ? 1 : 0;
        } else {
            mDistance[b] = 0;
            mDragging[b] = 0;
        }
    }
}

void MouseDevice::EndFrame()
{
    // Only the per-frame flags go; held flags, travel, press times and away marks carry over, so
    // drags and double clicks can span frames.
    std::memset(mWentDown, 0, sizeof(mWentDown));
    std::memset(mWentUp, 0, sizeof(mWentUp));
    std::memset(mDoubleClicked, 0, sizeof(mDoubleClicked));
    std::memset(mClicked, 0, sizeof(mClicked));
    std::memset(mDragging, 0, sizeof(mDragging));
    std::memset(mLetGoElsewhere, 0, sizeof(mLetGoElsewhere));
    mPreviousPosition = mPosition;
    mMotion = {};
    mMoved = 0;
    mWheel = 0;
}

bool MouseDevice::IsAnythingActive() const
{
    // Motion alone is not activity here; only the wheel and button flags count.
    if (mWheel != 0) return true;
    for (int32_t b = 0; b < kMouseButtonCount; ++b)
        if (mHeld[b] || mWentDown[b] || mWentUp[b]) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Joystick

JoystickDevice::JoystickDevice()
{
    Reset();
}

void JoystickDevice::Reset()
{
    std::memset(mButtonsHeld, 0, sizeof(mButtonsHeld));
    std::memset(mButtonsWentDown, 0, sizeof(mButtonsWentDown));
    std::memset(mButtonsWentUp, 0, sizeof(mButtonsWentUp));
    std::memset(mAxes, 0, sizeof(mAxes));
    for (BallMotion& ball : mBalls) ball = {};
    std::memset(mHats, 0, sizeof(mHats));
}

void JoystickDevice::OnButtonDown(int32_t button)
{
    // Buttons outside the array are ignored.
    if (button < 0 || button >= kJoystickButtonCount) return;
    mButtonsHeld[button] = 1;
    mButtonsWentDown[button] = 1;
}

void JoystickDevice::OnButtonUp(int32_t button)
{
    if (button < 0 || button >= kJoystickButtonCount) return;
    mButtonsHeld[button] = 0;
    mButtonsWentUp[button] = 1;
}

void JoystickDevice::OnAxis(int32_t axis, int16_t value)
{
    // Only the latest value is kept.
    if (axis >= 0 && axis < kJoystickAxisCount) mAxes[axis] = value;
}

void JoystickDevice::OnBall(int32_t ball, int32_t dx, int32_t dy)
{
    if (ball >= 0 && ball < kJoystickAxisCount) mBalls[ball] = {dx, dy};
}

void JoystickDevice::OnHat(int32_t hat, uint8_t position)
{
    if (hat >= 0 && hat < kJoystickAxisCount) mHats[hat] = position;
}

void JoystickDevice::EndFrame()
{
    // Only the button edges are per-frame; axes, balls and hats keep their last reported values.
    std::memset(mButtonsWentDown, 0, sizeof(mButtonsWentDown));
    std::memset(mButtonsWentUp, 0, sizeof(mButtonsWentUp));
}

// ---------------------------------------------------------------------------------------------
// The device lists

InputDevices::InputDevices()
{
    mKeyboards.SetGrowBy(kDeviceListGrowBy);
    mMice.SetGrowBy(kDeviceListGrowBy);
    mJoysticks.SetGrowBy(kDeviceListGrowBy);
    mKeyEvents.SetGrowBy(kKeyEventQueueCapacity);
    mKeyEvents.SetCapacity(kKeyEventQueueCapacity, 0);
}

// EnsureDevice reads a null return as failure.
KeyboardDevice* InputDevices::AddKeyboard() { return mKeyboards.AppendNew(); }
MouseDevice* InputDevices::AddMouse() { return mMice.AppendNew(); }
JoystickDevice* InputDevices::AddJoystick() { return mJoysticks.AppendNew(); }

namespace {

template <typename Device, typename AddFn>
bool EnsureDevice(PtrArray<Device>& list, int32_t index, AddFn add)
{
    // Devices are created up to the index, so an event for device 3, with none known yet, creates
    // 0 to 3; indexes from kMaxInputDevices up are ignored, which bounds how far the lists grow.
    if (index < 0 || index >= kMaxInputDevices) return false;
    while (list.Count() <= index)
        if (!add()) return false;
    return list[index] != nullptr;
}

} // namespace

bool InputDevices::EnsureKeyboard(int32_t index)
{
    return EnsureDevice(mKeyboards, index, [this] { return AddKeyboard(); });
}

bool InputDevices::EnsureMouse(int32_t index)
{
    return EnsureDevice(mMice, index, [this] { return AddMouse(); });
}

bool InputDevices::EnsureJoystick(int32_t index)
{
    return EnsureDevice(mJoysticks, index, [this] { return AddJoystick(); });
}

void InputDevices::HandleEvent(const InputEvent& e)
{
    switch (e.mType) {
    case InputEvent::kKeyDown:
    case InputEvent::kKeyUp:
        // The page views get every key event, also those of devices we do not track.
        AppendKeyEvent(e.mRawKey);
        // This runs after the key event is queued, so an event whose device cannot be tracked
        // still reaches the queue.
        if (!EnsureKeyboard(e.mDevice)) return;
        if (e.mType == InputEvent::kKeyDown) mKeyboards[e.mDevice]->OnKeyDown(e.mCode);
        else mKeyboards[e.mDevice]->OnKeyUp(e.mCode);
        return;
    case InputEvent::kMouseButtonDown:
        if (!EnsureMouse(e.mDevice)) return;
        // Wheel notches arrive as presses; other codes outside the accepted range are dropped.
        if (e.mCode == kMouseWheelUp || e.mCode == kMouseWheelDown) mMice[e.mDevice]->OnWheel(e.mCode);
        else if (e.mCode >= 0 && e.mCode <= 3) mMice[e.mDevice]->OnButtonDown(e.mCode, e.mTimeMs);
        return;
    case InputEvent::kMouseButtonUp:
        // Any code is passed on; OnButtonUp checks the button, and wheel notches arrive here as
        // releases.
        if (EnsureMouse(e.mDevice)) mMice[e.mDevice]->OnButtonUp(e.mCode);
        return;
    case InputEvent::kMouseMotion:
        if (EnsureMouse(e.mDevice)) mMice[e.mDevice]->OnMotion(e.mX, e.mY);
        return;
    case InputEvent::kPointerLeft:
    case InputEvent::kPointerEntered:
        if (EnsureMouse(e.mDevice)) mMice[e.mDevice]->OnPointerAway(e.mType == InputEvent::kPointerLeft);
        return;
    case InputEvent::kJoyButtonDown:
        if (EnsureJoystick(e.mDevice)) mJoysticks[e.mDevice]->OnButtonDown(e.mCode);
        return;
    case InputEvent::kJoyButtonUp:
        if (EnsureJoystick(e.mDevice)) mJoysticks[e.mDevice]->OnButtonUp(e.mCode);
        return;
    case InputEvent::kJoyAxis:
        // The axis value travels in mX and is narrowed to int16_t; a hat's position, likewise, to
        // uint8_t.
        if (EnsureJoystick(e.mDevice)) mJoysticks[e.mDevice]->OnAxis(e.mCode, static_cast<int16_t>(e.mX));
        return;
    case InputEvent::kJoyBall:
        if (EnsureJoystick(e.mDevice)) mJoysticks[e.mDevice]->OnBall(e.mCode, e.mX, e.mY);
        return;
    case InputEvent::kJoyHat:
        if (EnsureJoystick(e.mDevice)) mJoysticks[e.mDevice]->OnHat(e.mCode, static_cast<uint8_t>(e.mX));
        return;
    case InputEvent::kNone:
        return;
    }
}

void InputDevices::AppendKeyEvent(const KeyEventRecord& record)
{
    mKeyEvents.PushBack(record);
}

void InputDevices::EndFrame()
{
    for (int32_t i = mKeyboards.Count() - 1; i >= 0; --i) mKeyboards[i]->EndFrame();
    for (int32_t i = mMice.Count() - 1; i >= 0; --i) mMice[i]->EndFrame();
    for (int32_t i = 0; i < mJoysticks.Count(); ++i) mJoysticks[i]->EndFrame();
    // The key event queue holds one frame's events, so it must be read before this call.
    mKeyEvents.Clear();
}

// ---------------------------------------------------------------------------------------------
// Queries

template <typename Device, typename Test>
bool InputDevices::AnyDevice(const PtrArray<Device>& list, int32_t index, Test test)
{
    // An index past the list is false, a non-negative one asks that device alone, and a negative
    // one asks whether any device passes; with no devices, the answer is false.
    if (index >= list.Count()) return false;
    if (index >= 0) return test(*list[index]);
    for (int32_t i = 0; i < list.Count(); ++i)
        if (test(*list[i])) return true;
    return false;
}

bool InputDevices::IsKeyDown(int32_t index, int32_t key) const
{
    // A key that went down counts as down, so one pressed and released within a single frame still
    // reads as down for that frame.
    return AnyDevice(mKeyboards, index, [key](const KeyboardDevice& k) { return k.IsHeld(key) || k.WentDown(key); });
}

bool InputDevices::IsKeyPressed(int32_t index, int32_t key) const
{
    return AnyDevice(mKeyboards, index, [key](const KeyboardDevice& k) { return k.WentDown(key); });
}

bool InputDevices::IsKeyReleased(int32_t index, int32_t key) const
{
    return AnyDevice(mKeyboards, index, [key](const KeyboardDevice& k) { return k.WentUp(key); });
}

bool InputDevices::IsKeyPressedOrRepeated(int32_t index, int32_t key) const
{
    return AnyDevice(mKeyboards, index,
                     [key](const KeyboardDevice& k) { return k.WentDown(key) || k.Repeated(key); });
}

bool InputDevices::IsAnyKeyDown(int32_t index) const
{
    return AnyDevice(mKeyboards, index, [](const KeyboardDevice& k) { return k.HasAnyKeyActivity(); });
}

bool InputDevices::IsAnyKeyHeldOn(int32_t index) const
{
    return AnyDevice(mKeyboards, index, [](const KeyboardDevice& k) { return k.IsAnyKeyHeldOn(); });
}

bool InputDevices::IsKeyInChord(int32_t index, int32_t key) const
{
    return AnyDevice(mKeyboards, index, [key](const KeyboardDevice& k) { return k.WentDownInChord(key); });
}

bool InputDevices::IsComboPressed(int32_t index, int32_t key1, int32_t key2, int32_t key3) const
{
    return AnyDevice(mKeyboards, index,
                     [=](const KeyboardDevice& k) { return k.MatchesPressedCombo(key1, key2, key3); });
}

bool InputDevices::IsComboDown(int32_t index, int32_t key1, int32_t key2, int32_t key3) const
{
    return AnyDevice(mKeyboards, index,
                     [=](const KeyboardDevice& k) { return k.MatchesHeldCombo(key1, key2, key3); });
}

bool InputDevices::IsComboReleased(int32_t index, int32_t key1, int32_t key2, int32_t key3) const
{
    return AnyDevice(mKeyboards, index,
                     [=](const KeyboardDevice& k) { return k.MatchesReleasedCombo(key1, key2, key3); });
}

bool InputDevices::AnyMouseFlag(int32_t index, int32_t b, MouseFlag flag) const
{
    // An invalid button is false before any array is read; flag points to the member array to
    // test.
    return MouseDevice::IsValidButton(b) &&
           AnyDevice(mMice, index, [b, flag](const MouseDevice& m) { return (m.*flag)[b] != 0; });
}

bool InputDevices::IsMouseButtonDown(int32_t index, int32_t b) const
{
    return AnyMouseFlag(index, b, &MouseDevice::mHeld) || AnyMouseFlag(index, b, &MouseDevice::mWentDown);
}

bool InputDevices::IsMouseButtonPressed(int32_t index, int32_t b) const
{
    return AnyMouseFlag(index, b, &MouseDevice::mWentDown);
}

bool InputDevices::IsMouseButtonReleased(int32_t index, int32_t b) const
{
    return AnyMouseFlag(index, b, &MouseDevice::mWentUp);
}

bool InputDevices::IsMouseButtonDoubleClicked(int32_t index, int32_t b) const
{
    return AnyMouseFlag(index, b, &MouseDevice::mDoubleClicked);
}

bool InputDevices::IsMouseButtonClicked(int32_t index, int32_t b) const
{
    return AnyMouseFlag(index, b, &MouseDevice::mClicked);
}

bool InputDevices::IsMouseDragging(int32_t index, int32_t b) const
{
    // Dragging needs the button to be held as well, since mDragging is set only during motion.
    return MouseDevice::IsValidButton(b) &&
           AnyDevice(mMice, index, [b](const MouseDevice& m) { return m.mHeld[b] && m.mDragging[b]; });
}

bool InputDevices::IsMouseButtonUp(int32_t index, int32_t b) const
{
    // Up when no device holds the button, so an invalid button, or an index past the list, reads
    // as up.
    return !AnyMouseFlag(index, b, &MouseDevice::mHeld);
}

bool InputDevices::IsMouseButtonLetGoElsewhere(int32_t index, int32_t b) const
{
    return AnyMouseFlag(index, b, &MouseDevice::mLetGoElsewhere);
}

const MouseDevice* InputDevices::GetSingleMouse(int32_t index) const
{
    // These single-mouse reads take no "any device" index: a negative one gives null, and the
    // readers below then return a zero vector, 0 or false.
    return (index >= 0 && index < mMice.Count()) ? mMice[index] : nullptr;
}

VectorI InputDevices::GetMousePosition(int32_t index) const
{
    const MouseDevice* m = GetSingleMouse(index);
    return m ? m->mPosition : VectorI{};
}

VectorF InputDevices::GetMouseMotion(int32_t index) const
{
    const MouseDevice* m = GetSingleMouse(index);
    return m ? m->GetMotionVector() : VectorF{};
}

int32_t InputDevices::GetMouseWheel(int32_t index) const
{
    const MouseDevice* m = GetSingleMouse(index);
    return m ? m->mWheel : 0;
}

bool InputDevices::HasMouseMoved(int32_t index) const
{
    const MouseDevice* m = GetSingleMouse(index);
    return m && m->mMoved != 0;
}

int32_t InputDevices::GetKeyboardCount() const { return mKeyboards.Count(); }
int32_t InputDevices::GetMouseCount() const { return mMice.Count(); }
int32_t InputDevices::GetJoystickCount() const { return mJoysticks.Count(); }

KeyboardDevice* InputDevices::GetKeyboard(int32_t index) const
{
    return (index >= 0 && index < mKeyboards.Count()) ? mKeyboards[index] : nullptr;
}

MouseDevice* InputDevices::GetMouse(int32_t index) const
{
    return (index >= 0 && index < mMice.Count()) ? mMice[index] : nullptr;
}

JoystickDevice* InputDevices::GetJoystick(int32_t index) const
{
    return (index >= 0 && index < mJoysticks.Count()) ? mJoysticks[index] : nullptr;
}

} // namespace KIV
