#pragma once
#include <gtest/gtest.h>
#include <SDL/SDL.h>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <initializer_list>
#include <iterator>
#include "base/InputDevices.h"
#include "game/loop/SdlEventPump.h"
#include "game/scene/KIVGame.h"

namespace KIV {

// A player at the game object of a test: window-system events go into SDL's
// own queue, as SDL queues them, and each frame runs as the main loop runs it
// (the game's event pump, then the game frame, then the end of the input frame
// when the frame looked at the input). The hands answer the pump for what the
// window system holds (keys, buttons, the keyboard under another window). The
// content is the test's own, so the first frame's start-up is taken as done.
class PlayerHands : private HeldNow {
public:
    explicit PlayerHands(KIVGame& game) : mGame(game), mPump(this)
    {
        // SDL's queue runs with a video driver; the test's own stays.
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            const char* was = std::getenv("SDL_VIDEODRIVER");
            const std::string driver = was ? was : "";
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            mOwnVideo = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            if (was) setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
            else unsetenv("SDL_VIDEODRIVER");
        }
        DrainQueue();
        mGame.mInput.EnsureKeyboard(0);
        mGame.mInput.EnsureMouse(0);
        mGame.mFirstFrameDone = true;
        mGame.RunGameFrame(mTicks); // the clock starts here
    }
    ~PlayerHands() override
    {
        // Events the test left unplayed are none of the next test's.
        if (SDL_WasInit(SDL_INIT_VIDEO)) DrainQueue();
        if (mOwnVideo && SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    PlayerHands(const PlayerHands&) = delete;
    PlayerHands& operator=(const PlayerHands&) = delete;

    void KeyDown(SDLKey key) { Key(SDL_KEYDOWN, key); }
    void KeyUp(SDLKey key) { Key(SDL_KEYUP, key); }
    // Let go over another window (a page on the desktop): the game hears no
    // release, and the window system's key state has the key up.
    void KeyUpElsewhere(SDLKey key)
    {
        mKeysDown[key] = 0;
        SetKeyboardBit(key, false);
    }
    // The pointer onto a page's desktop window, where the keys go without a
    // window manager, and back onto the game, whose key state then learns
    // the keyboard's as the window system tells it on entering.
    void PointerToDesktopWindow() { mPointerAway = true; }
    void PointerBackOnGame()
    {
        mPointerAway = false;
        for (int32_t key = 0; key < kKeyCodeCount; ++key) mKeysDown[key] = mKeysDown[key] && KeyboardBit(key);
    }
    // Let go over a page's desktop window: the keyboard has the key up, but
    // SDL's key state learns of it only once the pointer is back.
    void KeyUpOverDesktopWindow(SDLKey key) { SetKeyboardBit(key, false); }
    // Pressed and let go within one frame.
    void Tap(SDLKey key)
    {
        KeyDown(key);
        KeyUp(key);
    }
    // Typed as a player types a combination: down in one frame, in this
    // order, and up in the next, the last first.
    void Type(std::initializer_list<SDLKey> keys)
    {
        for (SDLKey key : keys) KeyDown(key);
        Frame();
        for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) KeyUp(*key);
        Frame();
    }
    void MoveMouse(int32_t x, int32_t y)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<Uint16>(x);
        e.motion.y = static_cast<Uint16>(y);
        mMouseX = x;
        mMouseY = y;
        Feed(e);
    }
    // The game takes the pointer for the player's only once it has moved over
    // a few frames: a small circle round the point, a frame each.
    void PointAt(int32_t x, int32_t y)
    {
        for (int32_t i = 0; i < 6; ++i) {
            MoveMouse(x + (i % 2), y + (i / 2 % 2));
            Frame();
        }
        MoveMouse(x, y);
    }
    void Button(bool down, uint8_t button = SDL_BUTTON_LEFT)
    {
        mButtonsDown = down ? mButtonsDown | SDL_BUTTON(button) : mButtonsDown & ~SDL_BUTTON(button);
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.x = static_cast<Uint16>(mMouseX);
        e.button.y = static_cast<Uint16>(mMouseY);
        Feed(e);
    }
    // Let go where the game hears no release (another window took it, or the
    // window system's queue dropped it): only SDL's button state has it up.
    void ButtonUpElsewhere(uint8_t button = SDL_BUTTON_LEFT) { mButtonsDown &= ~SDL_BUTTON(button); }
    // The pointer leaves the game's window (onto a page's desktop window) or
    // comes back, as SDL tells the game.
    void PointerAway(bool away)
    {
        SDL_Event e{};
        e.type = SDL_ACTIVEEVENT;
        e.active.gain = away ? 0 : 1;
        e.active.state = SDL_APPMOUSEFOCUS;
        Feed(e);
    }
    // A notch of the wheel, as the window system sends it: a press and a
    // release of the wheel's button.
    void WheelNotch(bool up = true)
    {
        const uint8_t button = up ? SDL_BUTTON_WHEELUP : SDL_BUTTON_WHEELDOWN;
        Button(true, button);
        Button(false, button);
    }
    // How many times the main loop took Alt+Return (full screen on or off).
    int32_t FullScreenChords() const { return mFullScreenChords; }

    // The events played since the last frame, and what the window system
    // holds after them, through the pump the main loop runs first in a pass.
    void Pump()
    {
        PumpResult pumped;
        mPump.Pump(mGame.mInput, pumped);
        if (pumped.mQuit) mGame.Quit();
    }
    // One pass of the main loop, `ms` milliseconds after the last.
    bool Frame(uint32_t ms = 20)
    {
        mTicks += ms;
        Pump();
        // The main loop's own chord, before the game frame (the window's mode
        // is not changed here).
        if (mGame.TakeFullScreenChord()) ++mFullScreenChords;
        const bool handled = mGame.RunGameFrame(mTicks);
        if (handled) mGame.mInput.EndFrame();
        return handled;
    }
    void Frames(int32_t count, uint32_t ms = 20)
    {
        for (int32_t i = 0; i < count; ++i) Frame(ms);
    }
    // Frames until the world has run at least `steps` more steps.
    void RunSteps(int32_t steps)
    {
        const int32_t until = mGame.mFrameIndex + steps;
        for (int32_t i = 0; i < 10 * steps && mGame.mFrameIndex < until; ++i) Frame();
    }

private:
    void Key(Uint8 type, SDLKey key)
    {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = KeyCode(key);
        mKeysDown[key] = type == SDL_KEYDOWN;
        SetKeyboardBit(key, type == SDL_KEYDOWN);
        Feed(e);
    }
    // The key's code on the keyboard: a code of its own for each key a test
    // plays, in the X server's range of 8 .. 255.
    static uint8_t KeyCode(SDLKey key) { return static_cast<uint8_t>(8 + key % 248); }
    bool KeyboardBit(int32_t key) const
    {
        const uint8_t code = KeyCode(static_cast<SDLKey>(key));
        return (mKeyboard[code / 8] >> (code % 8) & 1) != 0;
    }
    void SetKeyboardBit(SDLKey key, bool down)
    {
        const uint8_t code = KeyCode(key);
        const uint8_t bit = static_cast<uint8_t>(1 << (code % 8));
        mKeyboard[code / 8] = down ? mKeyboard[code / 8] | bit : mKeyboard[code / 8] & ~bit;
    }
    void Feed(SDL_Event e)
    {
        // Heard at the next frame's pump; a full queue (128 events between two
        // frames) would lose input, as it would for a player.
        EXPECT_EQ(SDL_PushEvent(&e), 0) << "SDL's queue took no more events";
    }
    static void DrainQueue()
    {
        SDL_Event e;
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_ALLEVENTS) > 0) {
        }
    }
    // What the window system holds, as the pump asks it.
    const uint8_t* Keys(int32_t& count) const override
    {
        count = kKeyCodeCount;
        return mKeysDown;
    }
    uint32_t MouseButtons() const override { return mButtonsDown; }
    bool ReadKeysWhileAway(KeyboardBits& keys) const override { return mPointerAway && ReadKeys(keys); }
    bool ReadKeys(KeyboardBits& keys) const override
    {
        keys = mKeyboard;
        return true;
    }

    KIVGame& mGame;
    uint32_t mTicks = 1000;
    int32_t mMouseX = 0;
    int32_t mMouseY = 0;
    // The window system's key state, as SDL keeps it.
    uint8_t mKeysDown[kKeyCodeCount] = {};
    // The keyboard itself, as the X server holds it.
    KeyboardBits mKeyboard{};
    bool mPointerAway = false;
    // The window system's mouse buttons, as SDL_GetMouseState gives them.
    uint32_t mButtonsDown = 0;
    int32_t mFullScreenChords = 0;
    SdlEventPump mPump;
    bool mOwnVideo = false;
};

} // namespace KIV
