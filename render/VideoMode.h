#pragma once
#include <cstdint>

struct SDL_Surface;

namespace KIV {

// The window system's video mode set anew (a resize, full screen, a new
// context), keeping the keys held. SDL lets go of every key at a mode
// change, posting releases the player never made: Escape held to quit, or D
// walking the robot, would end at every resize. Their real releases come
// later, as for any key.
SDL_Surface* SetVideoModeKeepingKeys(int32_t width, int32_t height, uint32_t flags);

} // namespace KIV
