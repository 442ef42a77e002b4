// The game window resized under a private X server, through SDL's own events:
// the window keeps the size it was last given, a key held through a resize
// stays held, and a button held through one is let go once.
#include <gtest/gtest.h>
#include "base/InputDevices.h"
#include "game/loop/SdlEventPump.h"
#include "render/VideoMode.h"
#include "support/PlayerHands.h"
// Last: the X11 headers under SDL's define names (None, Status) that the game's headers use.
#include "game_window/GameWindowFixture.h"
#include <X11/keysym.h>

using namespace KIV;

namespace {

class WindowResizeTest : public GameWindowFixture {
protected:
    void TearDown() override
    {
        if (sOpen) {
            SDL_GetKeyState(nullptr)[SDLK_ESCAPE] = SDL_RELEASED;
            SDL_GetKeyState(nullptr)[SDLK_RETURN] = SDL_RELEASED;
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
    // A press or release of the hand, as the X server sends it to SDL's
    // window: a key to the window that takes the keys, a button to the one
    // under the pointer.
    static void SendToWindow(int type, unsigned int detail)
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_EQ(SDL_GetWMInfo(&info), 1);
        Display* display = info.info.x11.display;
        const bool key = type == KeyPress || type == KeyRelease;
        XEvent event{};
        event.type = type;
        if (key) {
            event.xkey.display = display;
            event.xkey.window = info.info.x11.wmwindow;
            event.xkey.root = DefaultRootWindow(display);
            event.xkey.time = CurrentTime;
            event.xkey.same_screen = True;
            event.xkey.keycode = detail;
        } else {
            event.xbutton.display = display;
            event.xbutton.window = info.info.x11.window;
            event.xbutton.root = DefaultRootWindow(display);
            event.xbutton.time = CurrentTime;
            event.xbutton.same_screen = True;
            event.xbutton.x = 40;
            event.xbutton.y = 30;
            event.xbutton.button = detail;
        }
        const long mask = type == KeyPress ? KeyPressMask
                          : type == KeyRelease ? KeyReleaseMask
                          : type == ButtonPress ? ButtonPressMask
                                                : ButtonReleaseMask;
        XSendEvent(display, event.xany.window, False, mask, &event);
        XSync(display, False);
    }
    // The pointer over the game, where the keys are the game's: away, the
    // keyboard itself would be asked, and it has none of the sent keys down.
    static void PointerOnTheGame()
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_EQ(SDL_GetWMInfo(&info), 1);
        XWarpPointer(info.info.x11.display, 0, info.info.x11.window, 0, 0, 0, 0, 40, 30);
        XSync(info.info.x11.display, False);
        SDL_PumpEvents();
        ASSERT_NE(SDL_GetAppState() & SDL_APPMOUSEFOCUS, 0);
    }
    static unsigned int KeyCodeOf(KeySym symbol)
    {
        Display* display = nullptr;
        Window window = 0;
        return ServerWindow(display, window) ? XKeysymToKeycode(display, symbol) : 0;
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
        SdlEventPump().Pump(devices, pumped);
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
    GamePasses frame(g);
    frame();
    ASSERT_TRUE(g.mInput.IsKeyDown(0, SDLK_ESCAPE));
    ASSERT_NE(SetVideoModeKeepingKeys(kWidth + 40, kHeight + 30, SDL_SWSURFACE), nullptr);
    frame();
    EXPECT_TRUE(g.mInput.IsKeyDown(0, SDLK_ESCAPE)) << "let go by the resize";
    for (int32_t i = 0; i < 20 && !g.mQuit; ++i) frame();
    EXPECT_TRUE(g.mQuit);
}

// A button held while the window changes its mode, then let go: SDL lets go
// of it at the change, and the hand's release comes after. Heard twice, a
// drag in the editor ended at the resize and its release then clicked (and
// selected) whatever lay under the pointer; in play, fire went up twice. The
// press ends at the change, with no click, and the hand's release is not the
// game's again.
TEST_F(WindowResizeTest, AButtonHeldThroughAModeChangeIsLetGoOnce)
{
    const uint8_t buttons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT};
    for (uint8_t button : buttons) {
        SCOPED_TRACE(int(button));
        PointerOnTheGame();
        PumpedDevices hand;
        const InputDevices& devices = hand.devices;
        int32_t releases = 0, clicks = 0;
        auto frame = [&] {
            hand.Frame();
            releases += devices.IsMouseButtonReleased(0, button);
            clicks += devices.IsMouseButtonClicked(0, button);
        };
        SendToWindow(ButtonPress, button);
        frame();
        ASSERT_TRUE(devices.IsMouseButtonDown(0, button));
        ASSERT_NE(SetVideoModeKeepingKeys(kWidth + 40, kHeight + 30, SDL_SWSURFACE), nullptr);
        frame();
        EXPECT_FALSE(devices.IsMouseButtonDown(0, button)) << "SDL has it up: nothing would end a drag";
        SendToWindow(ButtonRelease, button);
        frame();
        frame();
        EXPECT_EQ(releases, 0) << "the press ended at the change is not released, at the change or after";
        EXPECT_EQ(clicks, 0);
        // And the next press and release of the hand are the game's, a click.
        SendToWindow(ButtonPress, button);
        SendToWindow(ButtonRelease, button);
        frame();
        EXPECT_EQ(releases, 1);
        EXPECT_EQ(clicks, 1);
        ASSERT_NE(SDL_SetVideoMode(kWidth, kHeight, 0, SDL_SWSURFACE), nullptr);
    }
}

// Return let go while the mode changed (Alt+Return's switch): its release,
// found in SDL's queue, is the hand's. SDL's key state put back to held, as
// for the keys SDL let go itself, kept it held in SDL for good, and SDL then
// dropped Return's next press as no change: the next shot never fired.
TEST_F(WindowResizeTest, AKeyLetGoDuringAModeChangeIsLetGoAndPressedAgain)
{
    const unsigned int returnCode = KeyCodeOf(XK_Return);
    ASSERT_NE(returnCode, 0u);
    PointerOnTheGame();
    PumpedDevices hand;
    const InputDevices& devices = hand.devices;
    auto frame = [&] { hand.Frame(); };
    SendToWindow(KeyPress, returnCode);
    frame();
    ASSERT_TRUE(devices.IsKeyDown(0, SDLK_RETURN));
    // The release as SDL queues one from the keyboard, with its key code,
    // taken in while the mode changes.
    SDL_Event release{};
    release.type = SDL_KEYUP;
    release.key.state = SDL_RELEASED;
    release.key.keysym.sym = SDLK_RETURN;
    release.key.keysym.scancode = static_cast<Uint8>(returnCode);
    ASSERT_EQ(SDL_PushEvent(&release), 0);
    ASSERT_NE(SetVideoModeKeepingKeys(kWidth + 40, kHeight + 30, SDL_SWSURFACE), nullptr);
    frame();
    EXPECT_TRUE(devices.IsKeyReleased(0, SDLK_RETURN));
    EXPECT_FALSE(devices.IsKeyDown(0, SDLK_RETURN));
    SendToWindow(KeyPress, returnCode);
    frame();
    EXPECT_TRUE(devices.IsKeyPressed(0, SDLK_RETURN)) << "the next press was dropped";
    SendToWindow(KeyRelease, returnCode);
    frame();
}
