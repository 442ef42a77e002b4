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
    // Known, and down on the keyboard.
    bool IsDown(int32_t key, const KeyboardBits& keyboard) const;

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

// What the window system holds once its queue is drained, which the pump's
// corrections compare the devices with. The game's own asks SDL and the X
// server; a test's hands answer for the keyboard and mouse they play.
class HeldNow {
public:
    virtual ~HeldNow() = default;
    // One byte a key symbol, as SDL keeps it.
    virtual const uint8_t* Keys(int32_t& count) const;
    // Bit b - 1 for button b, as SDL_GetMouseState gives it.
    virtual uint32_t MouseButtons() const;
    // The keyboard's own keys, asked only while the pointer is over another
    // window; false while the game has the pointer.
    virtual bool ReadKeysWhileAway(KeyboardBits& keys) const;
    // The keyboard's own keys, whichever window has them; false where they
    // cannot be asked.
    virtual bool ReadKeys(KeyboardBits& keys) const;
};

// Takes the window system's events into the devices. It keeps the codes the
// keys came with from one call to the next, so a game (or a test) has one of
// its own and starts it clean.
class SdlEventPump {
public:
    // Without `held`, the window system itself is asked.
    explicit SdlEventPump(const HeldNow* held = nullptr) : mHeld(held) {}

    // Polls every pending event and feeds the input to the devices, in event
    // order; then lets go the keys and mouse buttons the window system no
    // longer holds. A resize gives the window's size as it stands now.
    void Pump(InputDevices& devices, PumpResult& result);

private:
    // A key's release that SDL made up (no key code) when the keyboard's
    // focus left, while the key is still down on the keyboard.
    bool IsMadeUpWhileHeld(const SDL_Event& event, const InputDevices& devices, const HeldNow& held) const;

    const HeldNow* mHeld;
    KeyCodes mCodes;
};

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
