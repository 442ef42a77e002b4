#pragma once
#include <gtest/gtest.h>
#include <SDL/SDL.h>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include "game/drawing/ScenePass.h"
#include "game/scene/KIVGame.h"
#include "support/PlayerHands.h"

namespace KIV {

// The ways a player ends the game, each as the game hears it; every one must
// leave the player's unsaved work kept.
struct QuitPath {
    const char* name;
    std::function<void(KIVGame&, PlayerHands&)> quit;
};
inline std::ostream& operator<<(std::ostream& out, const QuitPath& path) { return out << path.name; }

inline void HoldEscape(KIVGame& game, PlayerHands& hands)
{
    hands.KeyDown(SDLK_ESCAPE);
    for (int32_t i = 0; i < 500 && !game.mQuit; ++i) hands.Frame();
}

inline void AltF4(KIVGame&, PlayerHands& hands)
{
    hands.KeyDown(SDLK_LALT);
    hands.Tap(SDLK_F4);
    hands.Frame();
}

// The window system's close (the window's close button, a session ending)
// reaches the game as SDL's quit event, which the main loop's pass reads.
inline void CloseTheWindow(KIVGame& game, PlayerHands&)
{
    // The hands' queue is SDL's, which runs on for the test's later cases.
    const bool own = !SDL_WasInit(SDL_INIT_VIDEO);
    const char* was = std::getenv("SDL_VIDEODRIVER");
    const std::string driver = was ? was : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 0);
    ScenePass scene(game);
    EXPECT_FALSE(game.RunMainLoopPass(scene)) << "the loop ends";
    if (own) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (was) setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
}

inline auto AllQuitPaths()
{
    return ::testing::Values(QuitPath{"EscapeHeld", HoldEscape}, QuitPath{"AltF4", AltF4},
                             QuitPath{"WindowClosed", CloseTheWindow});
}
inline std::string QuitPathName(const ::testing::TestParamInfo<QuitPath>& info) { return info.param.name; }

} // namespace KIV
