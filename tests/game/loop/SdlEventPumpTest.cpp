// Keys whose release went to another window: the pump lets them go, and says
// when the newest of them went, the key SDL goes on repeating as if held
// (F11 let go over the desktop window it opened came back as a press every
// 30 ms, moving the page out and in again).
#include <gtest/gtest.h>
#include <SDL/SDL.h>
#include <initializer_list>
#include <vector>
#include "base/InputDevices.h"
#include "game/loop/SdlEventPump.h"

using namespace KIV;

TEST(SdlEventPump, KeysLetGoElsewhereAndTheRepeatedOneAmongThem)
{
    struct Case {
        const char* what;
        std::vector<SDLKey> held; // in the order pressed
        std::vector<SDLKey> letGoElsewhere;
        bool newestLetGo;
    };
    const Case cases[] = {
        {"nothing let go", {SDLK_d, SDLK_a}, {}, false},
        {"the newest", {SDLK_d, SDLK_a}, {SDLK_a}, true},
        {"an older one", {SDLK_d, SDLK_a}, {SDLK_d}, false},
        {"F11 after Ctrl", {SDLK_LCTRL, SDLK_F11}, {SDLK_LCTRL, SDLK_F11}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputDevices devices;
        devices.AddKeyboard();
        uint8_t keyState[SDLK_LAST] = {};
        for (SDLKey key : c.held) {
            InputEvent e;
            e.mType = InputEvent::kKeyDown;
            e.mCode = key;
            devices.HandleEvent(e);
            keyState[key] = 1;
        }
        for (SDLKey key : c.letGoElsewhere) keyState[key] = 0;
        EXPECT_EQ(ForgetKeysReleasedElsewhere(devices, keyState, SDLK_LAST, KeyCodes(), nullptr), c.newestLetGo);
        EXPECT_EQ(devices.GetKeyboard(0)->GetHeldKeys().Count(),
                  static_cast<int32_t>(c.held.size() - c.letGoElsewhere.size()));
    }
}
