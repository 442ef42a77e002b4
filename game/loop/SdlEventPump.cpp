#include "game/loop/SdlEventPump.h"
#include <SDL/SDL.h>
#include <algorithm>
#include <cstring>
#include "base/InputDevices.h"
#include "game/loop/WindowSystem.h"

namespace KIV {

bool TranslateSdlEvent(const SDL_Event& ev, InputEvent& out)
{
    out = InputEvent();
    switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.mType = ev.type == SDL_KEYDOWN ? InputEvent::kKeyDown : InputEvent::kKeyUp;
        out.mDevice = ev.key.which;
        out.mCode = ev.key.keysym.sym;
        // The page views want the event as the window system gave it.
        std::memcpy(out.mRawKey.mBytes, &ev.key, std::min(sizeof ev.key, sizeof out.mRawKey.mBytes));
        return true;
    case SDL_MOUSEMOTION:
        out.mType = InputEvent::kMouseMotion;
        out.mDevice = ev.motion.which;
        out.mX = ev.motion.x;
        out.mY = ev.motion.y;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out.mType = ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::kMouseButtonDown : InputEvent::kMouseButtonUp;
        out.mDevice = ev.button.which;
        out.mCode = ev.button.button;
        out.mX = ev.button.x;
        out.mY = ev.button.y;
        out.mTimeMs = SDL_GetTicks();
        return true;
    case SDL_ACTIVEEVENT:
        if (!(ev.active.state & SDL_APPMOUSEFOCUS)) return false;
        out.mType = ev.active.gain ? InputEvent::kPointerEntered : InputEvent::kPointerLeft;
        return true;
    case SDL_JOYAXISMOTION:
        out.mType = InputEvent::kJoyAxis;
        out.mDevice = ev.jaxis.which;
        out.mCode = ev.jaxis.axis;
        out.mX = ev.jaxis.value;
        return true;
    case SDL_JOYBALLMOTION:
        out.mType = InputEvent::kJoyBall;
        out.mDevice = ev.jball.which;
        out.mCode = ev.jball.ball;
        out.mX = ev.jball.xrel;
        out.mY = ev.jball.yrel;
        return true;
    case SDL_JOYHATMOTION:
        out.mType = InputEvent::kJoyHat;
        out.mDevice = ev.jhat.which;
        out.mCode = ev.jhat.hat;
        out.mX = ev.jhat.value;
        return true;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        out.mType = ev.type == SDL_JOYBUTTONDOWN ? InputEvent::kJoyButtonDown : InputEvent::kJoyButtonUp;
        out.mDevice = ev.jbutton.which;
        out.mCode = ev.jbutton.button;
        return true;
    default:
        return false;
    }
}

void KeyCodes::Note(const SDL_Event& event)
{
    // SDL's own releases (of a lost focus, of a new video mode) carry no code.
    if (event.type != SDL_KEYDOWN || event.key.keysym.scancode == 0) return;
    if (KeyboardDevice::IsValidKey(event.key.keysym.sym)) mCodes[event.key.keysym.sym] = event.key.keysym.scancode;
}

bool KeyCodes::IsUp(int32_t key, const KeyboardBits& keyboard) const
{
    if (!KeyboardDevice::IsValidKey(key) || mCodes[key] == 0) return false;
    const uint8_t code = mCodes[key];
    return (keyboard[code / 8] >> (code % 8) & 1) == 0;
}

bool KeyCodes::IsDown(int32_t key, const KeyboardBits& keyboard) const
{
    return KeyboardDevice::IsValidKey(key) && mCodes[key] != 0 && !IsUp(key, keyboard);
}

const uint8_t* HeldNow::Keys(int32_t& count) const
{
    int keyCount = 0;
    const uint8_t* keys = SDL_GetKeyState(&keyCount);
    count = keyCount;
    return keys;
}

uint32_t HeldNow::MouseButtons() const { return SDL_GetMouseState(nullptr, nullptr); }

bool HeldNow::ReadKeysWhileAway(KeyboardBits& keys) const
{
    return (SDL_GetAppState() & SDL_APPMOUSEFOCUS) == 0 && ReadKeys(keys);
}

bool HeldNow::ReadKeys(KeyboardBits& keys) const { return ReadKeyboardKeys(keys.data()); }

bool SdlEventPump::IsMadeUpWhileHeld(const SDL_Event& event, const InputDevices& devices, const HeldNow& held) const
{
    if (event.type != SDL_KEYUP || event.key.keysym.scancode != 0) return false;
    const KeyboardDevice* keyboard = devices.GetKeyboard(event.key.which);
    const int32_t key = event.key.keysym.sym;
    KeyboardBits keys{};
    return keyboard && keyboard->IsHeld(key) && held.ReadKeys(keys) && mCodes.IsDown(key, keys);
}

void SdlEventPump::Pump(InputDevices& devices, PumpResult& result)
{
    static const HeldNow windowSystem;
    const HeldNow& held = mHeld ? *mHeld : windowSystem;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_QUIT) {
            result.mQuit = true;
        } else if (ev.type == SDL_VIDEORESIZE) {
            result.mResized = true;
            result.mWidth = ev.resize.w;
            result.mHeight = ev.resize.h;
        } else if (IsMadeUpWhileHeld(ev, devices, held)) {
            // The focus left for a moment (a grab, a window taking it) and
            // SDL let go of every key, though the hand holds on: Escape held
            // to quit began again, and once SDL learnt the keyboard back
            // with no press, never ended. SDL holds it again, so its release
            // is heard when it comes; one made elsewhere SDL learns when the
            // focus is back.
            SDL_GetKeyState(nullptr)[ev.key.keysym.sym] = SDL_PRESSED;
        } else {
            mCodes.Note(ev);
            InputEvent e;
            if (TranslateSdlEvent(ev, e)) devices.HandleEvent(e);
        }
    }
    // A resize event may be out of date: SDL reports none for a window put
    // back to the picture's size before the game took the one before, and
    // that one's size would undo the newer. The window's size now wins.
    int32_t width = 0, height = 0;
    if (result.mResized && ReadWindowSystemSize(width, height) && width > 0 && height > 0) {
        result.mWidth = width;
        result.mHeight = height;
    }
    // With the queue drained, SDL's key state is the events' own, corrected
    // only where the X server told it of keys that changed elsewhere.
    int32_t keyCount = 0;
    const uint8_t* keyState = held.Keys(keyCount);
    // Without a window manager the keyboard follows the pointer: a key let go
    // over a page's desktop window goes there, and SDL hears of it only once
    // the pointer is back, so then the keyboard itself is asked.
    KeyboardBits keyboard{};
    const bool away = held.ReadKeysWhileAway(keyboard);
    if (keyState && ForgetKeysReleasedElsewhere(devices, keyState, keyCount, mCodes, away ? &keyboard : nullptr)) {
        // SDL repeats the newest key until it hears its release: one let go
        // over another window would come back as a new press every 30 ms.
        // Setting the repeat again stops it.
        int delay = 0, interval = 0;
        SDL_GetKeyRepeat(&delay, &interval);
        SDL_EnableKeyRepeat(delay, interval);
    }
    ForgetMouseButtonsReleasedElsewhere(devices, held.MouseButtons());
}

bool ForgetKeysReleasedElsewhere(InputDevices& devices, const uint8_t* keyState, int32_t keyCount,
                                 const KeyCodes& codes, const KeyboardBits* keysDown)
{
    KeyboardDevice* keyboard = devices.GetKeyboard(0);
    if (!keyboard) return false;
    // Walked from the end: forgetting a key takes it out of the list.
    const Array<int32_t>& held = keyboard->GetHeldKeys();
    const int32_t newest = held.Count() > 0 ? held[held.Count() - 1] : -1;
    bool newestForgotten = false;
    for (int32_t i = held.Count() - 1; i >= 0; --i) {
        const int32_t key = held[i];
        const bool up = key >= 0 && key < keyCount && !keyState[key];
        if (!up && !(keysDown && codes.IsUp(key, *keysDown))) continue;
        newestForgotten = newestForgotten || key == newest;
        keyboard->ForgetHeldKey(key);
    }
    return newestForgotten;
}

void ForgetMouseButtonsReleasedElsewhere(InputDevices& devices, uint32_t buttonState)
{
    MouseDevice* mouse = devices.GetMouse(0);
    if (!mouse) return;
    // Button 0 is none of the window system's: its buttons count from 1.
    for (int32_t button = 1; button < kMouseButtonCount; ++button)
        if (mouse->mHeld[button] && !(buttonState & (uint32_t(1) << (button - 1)))) mouse->ForgetHeldButton(button);
}

} // namespace KIV
