#pragma once
#include <cstdint>

namespace KIV {

// A place for a window of the given outer width that keeps a grip of it on the desktop (the
// left part of its top strip, where a title bar is), the nearest to (x, y).
void KeepPlaceOnDesktop(int32_t& x, int32_t& y, int32_t width, int32_t desktopWidth, int32_t desktopHeight);

} // namespace KIV
