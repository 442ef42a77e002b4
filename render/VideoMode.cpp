#include "render/VideoMode.h"
#include <SDL/SDL.h>
#include <vector>

namespace KIV {

namespace {

// A release SDL made up at the mode change: of a key it held before, and
// without a key code, which every release from the keyboard has.
bool IsMadeUpRelease(const SDL_Event& event, const std::vector<Uint8>& heldBefore)
{
    if (event.type != SDL_KEYUP || event.key.keysym.scancode != 0) return false;
    const int key = event.key.keysym.sym;
    return key >= 0 && key < static_cast<int>(heldBefore.size()) && heldBefore[key];
}

} // namespace

SDL_Surface* SetVideoModeKeepingKeys(int32_t width, int32_t height, uint32_t flags)
{
    int count = 0;
    Uint8* state = SDL_GetKeyState(&count);
    const std::vector<Uint8> heldBefore(state, state + count);
    const SDLMod modifiers = SDL_GetModState();
    SDL_Surface* surface = SDL_SetVideoMode(width, height, 32, flags);
    // The queue is taken out whole and put back without the made-up
    // releases, in its order.
    std::vector<SDL_Event> queued(128);
    const int taken = SDL_PeepEvents(queued.data(), static_cast<int>(queued.size()), SDL_GETEVENT, SDL_ALLEVENTS);
    for (int i = 0; i < taken; ++i)
        if (!IsMadeUpRelease(queued[i], heldBefore)) SDL_PushEvent(&queued[i]);
    // SDL's own key state says held again, or the key's real release would
    // be dropped as no change.
    state = SDL_GetKeyState(&count);
    for (int key = 0; key < count && key < static_cast<int>(heldBefore.size()); ++key)
        if (heldBefore[key]) state[key] = heldBefore[key];
    SDL_SetModState(modifiers);
    return surface;
}

} // namespace KIV
