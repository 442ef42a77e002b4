#pragma once
#include <cstdint>

union SDL_Event;

namespace KIV {

class InputDevices;
struct InputEvent;

// What the pump saw besides input: the window closing or asking for a size.
struct PumpResult {
    bool mQuit = false;
    bool mResized = false;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};

// Reduces one window-system event to the devices' own event record; false for
// events that carry no input.
bool TranslateSdlEvent(const SDL_Event& event, InputEvent& out);

// Polls every pending event and feeds the input to the devices, in event
// order; then lets go the keys and mouse buttons the window system no longer
// holds.
void PumpSdlEvents(InputDevices& devices, PumpResult& result);

// Keys the devices hold that the window system's key state (one byte a key
// symbol, as SDL keeps it) says are up: their release went to another window,
// as F11's does when the page it moves onto the desktop opens under the
// pointer. A key left held would spoil every exact combination after it.
// True when the newest of the held keys was among them: the key the window
// system repeats while it thinks it held.
bool ForgetKeysReleasedElsewhere(InputDevices& devices, const uint8_t* keyState, int32_t keyCount);

// Mouse buttons the devices hold that the window system's button state (bit
// b - 1 for button b, as SDL_GetMouseState gives it) says are up: their
// release never reached the game. A button left held would keep the gun
// firing and a drag going on; it is let go without acting as a release, so
// no click lands anywhere.
void ForgetMouseButtonsReleasedElsewhere(InputDevices& devices, uint32_t buttonState);

} // namespace KIV
