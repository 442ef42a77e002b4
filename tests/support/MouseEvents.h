#pragma once
#include "base/InputDevices.h"

namespace KIV {

// The events the window's event pump hands the input devices for the mouse.
inline InputEvent MouseMotionEvent(int32_t x, int32_t y)
{
    InputEvent e;
    e.mType = InputEvent::kMouseMotion;
    e.mX = x;
    e.mY = y;
    return e;
}

inline InputEvent MouseButtonEvent(bool down, int32_t button = 1)
{
    InputEvent e;
    e.mType = down ? InputEvent::kMouseButtonDown : InputEvent::kMouseButtonUp;
    e.mCode = button;
    return e;
}

} // namespace KIV
