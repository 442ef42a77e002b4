#pragma once
#include <cstdint>

namespace KIV {

// The game window as the window system keeps it, through the X11 window that SDL gives. Each is
// false without a window or off X11.

// The window's size: SDL 1.2 misses some resizes (see WindowSizeWatch).
bool ReadWindowSystemSize(int32_t& width, int32_t& height);

// The window's outer top-left corner (of the window manager's frame round it, when there is
// one), in desktop pixels.
bool ReadWindowSystemPlace(int32_t& x, int32_t& y);

// The desktop's size.
bool ReadDesktopArea(int32_t& width, int32_t& height);

// The keyboard's keys now, one bit a key code in 32 bytes, as the server holds
// them whichever window hears them.
bool ReadKeyboardKeys(uint8_t* keys);

// Asks for the window's outer top-left corner at (x, y).
bool MoveWindowSystemWindow(int32_t x, int32_t y);

} // namespace KIV
