#pragma once
#include <cstdint>

struct SDL_Surface;

namespace KIV {

// The window system's video mode set anew (a resize, full screen, a new
// context), keeping the keys held. SDL lets go of every key at a mode
// change, posting releases the player never made: Escape held to quit, or D
// walking the robot, would end at every resize. Their real releases come
// later, as for any key; one the hand made during the change stays. A mouse
// button held through the change has its press ended there without a
// release: the pump lets it go with no click, and its real release, later,
// is not heard twice.
SDL_Surface* SetVideoModeKeepingKeys(int32_t width, int32_t height, uint32_t flags);

} // namespace KIV
