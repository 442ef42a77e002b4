#include "render/VideoMode.h"
#include <SDL/SDL.h>
#include <vector>

namespace KIV {

namespace {

// Of a key it held before: a release SDL made up at the mode change has no
// key code, which every release from the keyboard has.
bool IsKeyReleaseOf(const SDL_Event& event, const std::vector<Uint8>& heldBefore)
{
    if (event.type != SDL_KEYUP) return false;
    const int key = event.key.keysym.sym;
    return key >= 0 && key < static_cast<int>(heldBefore.size()) && heldBefore[key];
}

bool IsMadeUpKeyRelease(const SDL_Event& event, const std::vector<Uint8>& heldBefore)
{
    return IsKeyReleaseOf(event, heldBefore) && event.key.keysym.scancode == 0;
}

// SDL lets go of every button at a mode change, as of every key, and nothing
// tells its release from the hand's: each button held before has one.
bool IsMadeUpButtonRelease(const SDL_Event& event, Uint8 buttonsBefore)
{
    return event.type == SDL_MOUSEBUTTONUP && (buttonsBefore & SDL_BUTTON(event.button.button)) != 0;
}

} // namespace

SDL_Surface* SetVideoModeKeepingKeys(int32_t width, int32_t height, uint32_t flags)
{
    int count = 0;
    Uint8* state = SDL_GetKeyState(&count);
    const std::vector<Uint8> heldBefore(state, state + count);
    const SDLMod modifiers = SDL_GetModState();
    Uint8 buttonsBefore = SDL_GetMouseState(nullptr, nullptr);
    SDL_Surface* surface = SDL_SetVideoMode(width, height, 32, flags);
    // The queue is taken out whole and put back without the made-up
    // releases, in its order. A key's real release found there was the
    // hand's, during the change: it stays let go.
    std::vector<SDL_Event> queued(128);
    const int taken = SDL_PeepEvents(queued.data(), static_cast<int>(queued.size()), SDL_GETEVENT, SDL_ALLEVENTS);
    std::vector<Uint8> letGo(heldBefore.size(), 0);
    for (int i = 0; i < taken; ++i) {
        const SDL_Event& event = queued[i];
        if (IsMadeUpKeyRelease(event, heldBefore)) continue;
        if (IsMadeUpButtonRelease(event, buttonsBefore)) {
            // Once: a second release of the button would be the hand's.
            buttonsBefore &= static_cast<Uint8>(~SDL_BUTTON(event.button.button));
            continue;
        }
        if (IsKeyReleaseOf(event, heldBefore)) letGo[event.key.keysym.sym] = 1;
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym < static_cast<int>(letGo.size()))
            letGo[event.key.keysym.sym] = 0;
        SDL_PushEvent(&queued[i]);
    }
    // SDL's own key state says held again, or the key's real release would
    // be dropped as no change. A button's press ends here with no release:
    // SDL's state has it up, and the pump lets it go without a click; the
    // hand's release, when it comes, finds it not held.
    state = SDL_GetKeyState(&count);
    for (int key = 0; key < count && key < static_cast<int>(heldBefore.size()); ++key)
        if (heldBefore[key] && !letGo[key]) state[key] = heldBefore[key];
    SDL_SetModState(modifiers);
    return surface;
}

} // namespace KIV
