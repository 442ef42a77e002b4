#pragma once
#include "base/InputDevices.h"

namespace KIV {

// The events the window's event pump hands the input devices for the mouse, and for a key.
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

inline InputEvent KeyEvent(InputEvent::Type type, int32_t key)
{
    InputEvent e;
    e.mType = type;
    e.mCode = key;
    return e;
}

} // namespace KIV
