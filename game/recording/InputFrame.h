#pragma once
#include <cstddef>
#include <cstdint>
#include "base/Vector.h"

namespace KIV {

class InputDevices;

// Went down this frame, is down (held or went down), went up this frame.
struct KeyTriple {
    uint8_t mWentDown = 0;
    uint8_t mIsDown = 0;
    uint8_t mWentUp = 0;
};

// The complete input of one simulation step. Recordings store it raw, so the
// layout is fixed to the byte.
struct InputFrame {
    KeyTriple mW;
    KeyTriple mS;
    KeyTriple mA;
    KeyTriple mD;
    KeyTriple mSpace;
    KeyTriple mUp;
    KeyTriple mDown;
    uint8_t mPad21[3] = {};
    float mMouseWorldX = 0.0f;
    float mMouseWorldY = 0.0f;
    KeyTriple mFire; // left mouse button or Return
    uint8_t mEWentDown = 0;
    uint8_t mQWentDown = 0;
    uint8_t mPad37[3] = {};
    float mCameraX = 0.0f;
    float mCameraY = 0.0f;
    float mCameraZoom = 0.0f;
    uint8_t mPad52[76] = {};

    VectorF GetMouseWorld() const { return {mMouseWorldX, mMouseWorldY}; }
};

static_assert(sizeof(InputFrame) == 128);
static_assert(offsetof(InputFrame, mDown) == 18);
static_assert(offsetof(InputFrame, mMouseWorldX) == 24);
static_assert(offsetof(InputFrame, mFire) == 32);
static_assert(offsetof(InputFrame, mEWentDown) == 35);
static_assert(offsetof(InputFrame, mQWentDown) == 36);
static_assert(offsetof(InputFrame, mCameraX) == 40);

// Key symbols the frame samples (the window system's codes).
inline constexpr int32_t kKeyReturn = 13;
inline constexpr int32_t kKeyEscape = 27;
inline constexpr int32_t kKeySpace = 32;
inline constexpr int32_t kKeyA = 97;
inline constexpr int32_t kKeyD = 100;
inline constexpr int32_t kKeyE = 101;
inline constexpr int32_t kKeyQ = 113;
inline constexpr int32_t kKeyS = 115;
inline constexpr int32_t kKeyW = 119;
inline constexpr int32_t kKeyUp = 273;
inline constexpr int32_t kKeyDown = 274;

// Which of the controls the game hears in a step: its keys while no page has
// the keys, its mouse (the aim and the button) while no page has the mouse. A
// key held over the scene keeps walking the robot while a click on a page
// beside it is the page's.
struct HeardControls {
    bool mKeys = true;
    bool mMouse = true;
};

// Fills the frame from keyboard 0 and mouse 0, with the mouse's world position
// as the frame has worked it out (robots aim at it, recordings replay it). With
// clear, every held key becomes a key that went up instead (controls let go in
// edit mode); the mouse and camera bytes then stay as they were.
// The went-down and went-up bytes of a rendered frame belong to its first
// step only: a frame that runs seven steps must not turn one press into seven.
// The controls not heard are kept as KeepInputFrame keeps them. A key pressed
// with Ctrl or Alt held is a command's (Ctrl+S, Alt+Return): the robot does
// not hear it.
void SampleInputFrame(InputFrame& frame, const InputDevices& devices, VectorF mouseWorld, bool clear,
                      bool firstStepOfFrame, HeardControls heard = {});

// A step that samples nothing (a page has the mouse and the keys) keeps the
// frame as it was: the keys still held and the mouse stay, but a press or a
// release was the step's that sampled it, and is not heard again at every
// later step. A key the devices let go is let go for the robot at once,
// wherever the mouse is; a press over the page is the page's.
void KeepInputFrame(InputFrame& frame, const InputDevices& devices);

} // namespace KIV
