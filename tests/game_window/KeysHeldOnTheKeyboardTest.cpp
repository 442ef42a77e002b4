// Keys held on the private X server's own keyboard while the game's window
// loses the pointer or the keyboard's focus: the game asks the keyboard
// itself then, and a hold the hand keeps is the game's to the end.
#include <gtest/gtest.h>
#include <vector>
#include "base/InputDevices.h"
#include "game/loop/SdlEventPump.h"
#include "support/PlayerHands.h"
// Last: the X11 headers under SDL's define names (None, Status) that the game's headers use.
#include "game_window/GameWindowFixture.h"
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace KIV;

namespace {

class KeysOnTheKeyboardTest : public GameWindowFixture {
protected:
    void SetUp() override
    {
        GameWindowFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_EQ(SDL_GetWMInfo(&info), 1);
        mDisplay = info.info.x11.display;
        mWindow = info.info.x11.window;
        PointerAt(40, 30);
    }
    void TearDown() override
    {
        if (mOther) XDestroyWindow(mDisplay, mOther);
        // No key is left down on the server for the next test.
        for (unsigned int code : mDown) XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
        if (mDisplay) {
            XSetInputFocus(mDisplay, PointerRoot, RevertToPointerRoot, CurrentTime);
            PointerAt(40, 30);
        }
        SDL_Event drained;
        while (SDL_PollEvent(&drained)) {
        }
        GameWindowFixture::TearDown();
    }
    // The pointer at (x, y) of the game's window, off it where that is outside.
    void PointerAt(int x, int y)
    {
        XWarpPointer(mDisplay, 0, mWindow, 0, 0, 0, 0, x, y);
        XSync(mDisplay, False);
    }
    void Key(KeySym symbol, bool down)
    {
        const unsigned int code = XKeysymToKeycode(mDisplay, symbol);
        ASSERT_NE(code, 0u);
        XTestFakeKeyEvent(mDisplay, code, down ? True : False, CurrentTime);
        XSync(mDisplay, False);
        if (down) mDown.push_back(code);
        else std::erase(mDown, code);
    }
    void Focus(Window window)
    {
        XSetInputFocus(mDisplay, window, RevertToPointerRoot, CurrentTime);
        XSync(mDisplay, False);
    }
    // A small desktop window away from the pointer, to take the focus: the
    // root's focus would give it back to the window under the pointer.
    Window OtherWindow()
    {
        if (mOther) return mOther;
        const Window root = DefaultRootWindow(mDisplay);
        mOther = XCreateSimpleWindow(mDisplay, root, kWidth + 100, kHeight + 100, 20, 20, 0, 0, 0);
        XMapWindow(mDisplay, mOther);
        XWindowAttributes attributes{};
        for (int i = 0; i < 200; ++i) {
            XSync(mDisplay, False);
            if (XGetWindowAttributes(mDisplay, mOther, &attributes) && attributes.map_state == IsViewable) break;
            SDL_Delay(10);
        }
        return mOther;
    }

    Display* mDisplay = nullptr;
    Window mWindow = 0;
    Window mOther = 0;
    std::vector<unsigned int> mDown;
};

} // namespace

// Held with the pointer over the game, then the pointer taken off the window
// (onto a desktop window, where the keys follow it): the keyboard's bit of
// each key says it is held until it is let go there. Read in the wrong order,
// the bits let a held key go the moment the pointer left.
TEST_F(KeysOnTheKeyboardTest, AKeyHeldAsThePointerLeavesIsHeldUntilLetGo)
{
    struct Case {
        SDLKey key;
        KeySym symbol;
    };
    const Case cases[] = {
        {SDLK_ESCAPE, XK_Escape}, {SDLK_RETURN, XK_Return}, {SDLK_d, XK_d},
        {SDLK_SPACE, XK_space},   {SDLK_F11, XK_F11},       {SDLK_LCTRL, XK_Control_L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        PumpedDevices hand;
        InputDevices& devices = hand.devices;
        auto frame = [&] { hand.Frame(); };
        PointerAt(40, 30);
        frame();
        Key(c.symbol, true);
        frame();
        ASSERT_TRUE(devices.IsKeyDown(0, c.key)) << "the press over the game";
        PointerAt(kWidth + 60, kHeight + 60);
        frame();
        ASSERT_EQ(SDL_GetAppState() & SDL_APPMOUSEFOCUS, 0) << "the pointer left";
        frame();
        EXPECT_TRUE(devices.IsKeyDown(0, c.key)) << "held on the keyboard, let go by the game";
        Key(c.symbol, false);
        frame();
        EXPECT_FALSE(devices.IsKeyDown(0, c.key)) << "let go over the other window, held by the game";
        PointerAt(40, 30);
        frame();
    }
}

// Escape held with the pointer over the game while the keyboard's focus goes
// to another window and comes back (a grab, a window taking the focus): SDL
// lets go of every key when the focus leaves and learns the keyboard back
// with no press when it returns. Heard, its made-up release ended the hold,
// and nothing began it again: Escape held 30 s never quit.
TEST_F(KeysOnTheKeyboardTest, EscapeHeldThroughAFocusLossQuits)
{
    KIVGame& g = *mGame;
    PlayerHands hands(g);
    GamePasses frame(g);
    frame();
    Key(XK_Escape, true);
    frame();
    ASSERT_TRUE(g.mInput.IsKeyDown(0, SDLK_ESCAPE));
    Focus(OtherWindow());
    frame();
    ASSERT_EQ(SDL_GetAppState() & SDL_APPINPUTFOCUS, 0) << "the focus left";
    EXPECT_TRUE(g.mInput.IsKeyDown(0, SDLK_ESCAPE)) << "let go with the focus";
    Focus(PointerRoot);
    for (int32_t i = 0; i < 20 && !g.mQuit; ++i) frame();
    EXPECT_TRUE(g.mQuit);
}

// The same focus lost while a key is let go elsewhere: the game lets it go
// once the focus is back, when SDL learns the keyboard, and holds no key the
// hand does not.
TEST_F(KeysOnTheKeyboardTest, AKeyLetGoWhileTheFocusIsAwayIsLetGo)
{
    PumpedDevices hand;
    InputDevices& devices = hand.devices;
    auto frame = [&] { hand.Frame(); };
    frame();
    Key(XK_d, true);
    frame();
    ASSERT_TRUE(devices.IsKeyDown(0, SDLK_d));
    Focus(OtherWindow());
    frame();
    EXPECT_TRUE(devices.IsKeyDown(0, SDLK_d));
    Key(XK_d, false);
    frame();
    Focus(PointerRoot);
    frame();
    EXPECT_FALSE(devices.IsKeyDown(0, SDLK_d)) << "let go while the focus was away, held on";
}
