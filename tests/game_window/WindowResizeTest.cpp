// The game window resized under a private X server, through SDL's own events:
// the window keeps the size it was last given, and a key held through a
// resize stays held.
#include <gtest/gtest.h>
#include "base/InputDevices.h"
#include "game/loop/SdlEventPump.h"
#include "render/VideoMode.h"
#include "support/PlayerHands.h"
// Last: the X11 headers under SDL's define names (None, Status) that the game's headers use.
#include "game_window/GameWindowFixture.h"

using namespace KIV;

namespace {

class WindowResizeTest : public GameWindowFixture {
protected:
    void TearDown() override
    {
        if (sOpen) {
            SDL_GetKeyState(nullptr)[SDLK_ESCAPE] = SDL_RELEASED;
            SDL_SetVideoMode(kWidth, kHeight, 0, SDL_SWSURFACE);
            SDL_Event drained;
            while (SDL_PollEvent(&drained)) {
            }
        }
        GameWindowFixture::TearDown();
    }
    // The window resized as a player's drag resizes it, and SDL told of it.
    static void ResizeOnServer(int32_t width, int32_t height)
    {
        Display* display = nullptr;
        Window window = 0;
        ASSERT_TRUE(ServerWindow(display, window));
        XResizeWindow(display, window, width, height);
        XSync(display, False);
        SDL_PumpEvents();
    }
};

} // namespace

// Two resizes in a row, the game taking the first only after the second: SDL
// reports none for a window put back at the picture's size, and the first
// one's size would undo the second.
TEST_F(WindowResizeTest, TheWindowKeepsTheSizeItWasLastGiven)
{
    struct Case {
        const char* what;
        int32_t width, height;
    };
    const Case cases[] = {
        {"back to the picture's size", kWidth, kHeight},
        {"on to another size", 480, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(SDL_SetVideoMode(kWidth, kHeight, 0, SDL_SWSURFACE), nullptr);
        ResizeOnServer(640, 480);
        ResizeOnServer(c.width, c.height);
        InputDevices devices;
        PumpResult pumped;
        PumpSdlEvents(devices, pumped);
        EXPECT_TRUE(pumped.mResized);
        EXPECT_EQ(pumped.mWidth, c.width);
        EXPECT_EQ(pumped.mHeight, c.height);
    }
}

// Escape held while the window is resized: the hold goes on and ends the game
// a second after it began, as ever. SDL lets go of every key at a new video
// mode; only the player lets go of a key.
TEST_F(WindowResizeTest, EscapeHeldThroughAResizeQuits)
{
    KIVGame& g = *mGame;
    PlayerHands hands(g);
    // Pressed as SDL hears a key: its state, and its event (made here, with
    // no key of the keyboard to look up).
    SDL_GetKeyState(nullptr)[SDLK_ESCAPE] = SDL_PRESSED;
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.state = SDL_PRESSED;
    press.key.keysym.sym = SDLK_ESCAPE;
    ASSERT_EQ(SDL_PushEvent(&press), 0);
    uint32_t ticks = 1000;
    auto frame = [&] {
        PumpResult pumped;
        PumpSdlEvents(g.mInput, pumped);
        if (g.RunGameFrame(ticks)) g.mInput.EndFrame();
        ticks += 250;
    };
    frame();
    ASSERT_TRUE(g.mInput.IsKeyDown(0, SDLK_ESCAPE));
    ASSERT_NE(SetVideoModeKeepingKeys(kWidth + 40, kHeight + 30, SDL_SWSURFACE), nullptr);
    frame();
    EXPECT_TRUE(g.mInput.IsKeyDown(0, SDLK_ESCAPE)) << "let go by the resize";
    for (int32_t i = 0; i < 20 && !g.mQuit; ++i) frame();
    EXPECT_TRUE(g.mQuit);
}
