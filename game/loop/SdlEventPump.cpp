#include "game/loop/SdlEventPump.h"
#include <SDL/SDL.h>
#include <algorithm>
#include <cstring>
#include "base/InputDevices.h"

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

void PumpSdlEvents(InputDevices& devices, PumpResult& result)
{
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_QUIT) {
            result.mQuit = true;
        } else if (ev.type == SDL_VIDEORESIZE) {
            result.mResized = true;
            result.mWidth = ev.resize.w;
            result.mHeight = ev.resize.h;
        } else {
            InputEvent e;
            if (TranslateSdlEvent(ev, e)) devices.HandleEvent(e);
        }
    }
    // With the queue drained, SDL's key state is the events' own, corrected
    // only where the X server told it of keys that changed elsewhere.
    int32_t keyCount = 0;
    const uint8_t* keyState = SDL_GetKeyState(&keyCount);
    if (keyState && ForgetKeysReleasedElsewhere(devices, keyState, keyCount)) {
        // SDL repeats the newest key until it hears its release: one let go
        // over another window would come back as a new press every 30 ms.
        // Setting the repeat again stops it.
        int delay = 0, interval = 0;
        SDL_GetKeyRepeat(&delay, &interval);
        SDL_EnableKeyRepeat(delay, interval);
    }
    ForgetMouseButtonsReleasedElsewhere(devices, SDL_GetMouseState(nullptr, nullptr));
}

bool ForgetKeysReleasedElsewhere(InputDevices& devices, const uint8_t* keyState, int32_t keyCount)
{
    KeyboardDevice* keyboard = devices.GetKeyboard(0);
    if (!keyboard) return false;
    // Walked from the end: forgetting a key takes it out of the list.
    const Array<int32_t>& held = keyboard->GetHeldKeys();
    const int32_t newest = held.Count() > 0 ? held[held.Count() - 1] : -1;
    bool newestForgotten = false;
    for (int32_t i = held.Count() - 1; i >= 0; --i) {
        const int32_t key = held[i];
        if (key < 0 || key >= keyCount || keyState[key]) continue;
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
