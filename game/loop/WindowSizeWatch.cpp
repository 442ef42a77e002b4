#include "game/loop/WindowSizeWatch.h"
#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>

namespace KIV {

bool WindowSizeWatch::Observe(int32_t windowWidth, int32_t windowHeight, int32_t pictureWidth, int32_t pictureHeight,
                              int32_t& width, int32_t& height)
{
    if ((windowWidth == pictureWidth && windowHeight == pictureHeight) || windowWidth < 1 || windowHeight < 1) {
        mPasses = 0;
        return false;
    }
    if (mPasses == 0 || windowWidth != mWidth || windowHeight != mHeight) {
        mWidth = windowWidth;
        mHeight = windowHeight;
        mPasses = 0;
    }
    if (++mPasses < kSteadyPasses) return false;
    mPasses = 0;
    width = windowWidth;
    height = windowHeight;
    return true;
}

bool ReadWindowSystemSize(int32_t& width, int32_t& height)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return false;
    // The managed window is the one the player resizes; SDL's own window inside it follows the
    // video mode.
    const Window window = info.info.x11.wmwindow ? info.info.x11.wmwindow : info.info.x11.window;
    if (!window) return false;
    XWindowAttributes attributes;
    info.info.x11.lock_func();
    const Status read = XGetWindowAttributes(info.info.x11.display, window, &attributes);
    info.info.x11.unlock_func();
    if (!read) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
#else
    (void)width;
    (void)height;
    return false;
#endif
}

} // namespace KIV
