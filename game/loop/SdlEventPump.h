#pragma once
#include <array>
#include <cstdint>
#include "base/InputDevices.h"

union SDL_Event;

namespace KIV {

// The keyboard as the X server holds it, one bit a key code (as XQueryKeymap
// gives it), whichever window hears the keys.
using KeyboardBits = std::array<uint8_t, 32>;

// For each key symbol the key code its last press came with (SDL's
// scancode): where to find that key among the keyboard's bits.
class KeyCodes {
public:
    void Note(const SDL_Event& event);
    // Known, and up on the keyboard.
    bool IsUp(int32_t key, const KeyboardBits& keyboard) const;

private:
    std::array<uint8_t, kKeyCodeCount> mCodes{};
};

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
// holds. A resize gives the window's size as it stands now.
void PumpSdlEvents(InputDevices& devices, PumpResult& result);

// Keys the devices hold that the window system's key state (one byte a key
// symbol, as SDL keeps it) says are up: their release went to another window,
// as F11's does when the page it moves onto the desktop opens under the
// pointer. A key left held would spoil every exact combination after it.
// SDL's key state learns of such a release only when the pointer comes back
// onto the game; while it is away, the keyboard's own bits (null while the
// game has the pointer) tell at once of a key let go over a desktop window.
// True when the newest of the held keys was among them: the key the window
// system repeats while it thinks it held.
bool ForgetKeysReleasedElsewhere(InputDevices& devices, const uint8_t* keyState, int32_t keyCount,
                                 const KeyCodes& codes, const KeyboardBits* keysDown);

// Mouse buttons the devices hold that the window system's button state (bit
// b - 1 for button b, as SDL_GetMouseState gives it) says are up: their
// release never reached the game. A button left held would keep the gun
// firing and a drag going on; it is let go without acting as a release, so
// no click lands anywhere.
void ForgetMouseButtonsReleasedElsewhere(InputDevices& devices, uint32_t buttonState);

} // namespace KIV
