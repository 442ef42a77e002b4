#pragma once
#include <gtest/gtest.h>
#include <cstdlib>
#include <thread>
#include "base/InputDevices.h"
#include "game/loop/SdlEventPump.h"
#include "game/scene/KIVGame.h"
#include "support/GameFixture.h"
#include "support/UnderCi.h"
#include "support/PollUntil.h"
// Last: the X11 headers under SDL's define names (None, Status) that the game's headers use.
#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>

namespace KIV {

// Input devices of a test's own, fed by a pump of their own from the game
// window's real events: each frame ends the last and pumps.
struct PumpedDevices {
    PumpedDevices()
    {
        devices.AddKeyboard();
        devices.AddMouse();
    }
    void Frame()
    {
        devices.EndFrame();
        PumpResult pumped;
        pump.Pump(devices, pumped);
    }
    InputDevices devices;
    SdlEventPump pump;
};

// The game's passes as the main loop runs them, a quarter of a second apart:
// its pump, then its frame.
struct GamePasses {
    explicit GamePasses(KIVGame& game) : game(game) {}
    void operator()()
    {
        PumpResult pumped;
        game.mEventPump.Pump(game.mInput, pumped);
        if (game.RunGameFrame(ticks)) game.mInput.EndFrame();
        ticks += 250;
    }
    KIVGame& game;
    uint32_t ticks = 1000;
};

// One game window for the program, as the game opens its own; without a
// display every test skips, or fails under CI (support/UnderCi.h).
class GameWindowFixture : public GameFixture {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (!std::getenv("DISPLAY")) return;
        // A virtual X server that was just started may not take connections yet.
        sOpen = PollUntil([] {
            if (SDL_Init(SDL_INIT_VIDEO) == 0 && SDL_SetVideoMode(kWidth, kHeight, 0, SDL_SWSURFACE)) return true;
            SDL_Quit();
            return false;
        }, 60.0, std::chrono::milliseconds(250));
    }
    static void TearDownTestSuite()
    {
        if (sOpen) SDL_Quit();
        sOpen = false;
    }
    void SetUp() override
    {
        GameFixture::SetUp();
        if (!sOpen) {
            if (UnderCi()) FAIL() << "the game window could not be opened, and CI=true";
            GTEST_SKIP() << "no display for the game window";
        }
        mGame->mWindowWidth = kWidth;
        mGame->mWindowHeight = kHeight;
    }

    // The game window as the X server knows it: the one the player moves and resizes.
    static bool ServerWindow(Display*& display, Window& window)
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWMInfo(&info) != 1) return false;
        display = info.info.x11.display;
        window = info.info.x11.wmwindow;
        return true;
    }

    static constexpr int32_t kWidth = 320;
    static constexpr int32_t kHeight = 200;
    static inline bool sOpen = false;
};

} // namespace KIV
