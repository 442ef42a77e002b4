#include "game/loop/WindowSystem.h"
#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>

namespace KIV {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// The game's window as the window system knows it, with the display locked
// while `use` runs; false without one.
template <typename Use>
bool WithX11Window(Use use)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return false;
    // The managed window is the one the player resizes and moves; SDL's own window inside it
    // follows the video mode.
    const Window window = info.info.x11.wmwindow ? info.info.x11.wmwindow : info.info.x11.window;
    if (!window) return false;
    info.info.x11.lock_func();
    const bool done = use(info.info.x11.display, window);
    info.info.x11.unlock_func();
    return done;
}

// The window's outermost ancestor below the desktop: a window manager's frame,
// or the window itself where none frames it.
Window OutermostWindow(Display* display, Window window)
{
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) return window;
        if (children) XFree(children);
        if (parent == 0 || parent == root) return window;
        window = parent;
    }
}

enum class Which { kWindow, kOutermost, kDesktop };

// The attributes of the window, of its outermost frame, or of the desktop.
bool ReadAttributes(Which which, XWindowAttributes& attributes)
{
    return WithX11Window([&](Display* display, Window window) {
        if (which == Which::kOutermost) window = OutermostWindow(display, window);
        if (!XGetWindowAttributes(display, window, &attributes)) return false;
        return which != Which::kDesktop || XGetWindowAttributes(display, attributes.root, &attributes) != 0;
    });
}

bool ReadSize(Which which, int32_t& width, int32_t& height)
{
    XWindowAttributes attributes;
    if (!ReadAttributes(which, attributes)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

} // namespace

bool ReadWindowSystemSize(int32_t& width, int32_t& height) { return ReadSize(Which::kWindow, width, height); }

bool ReadWindowSystemPlace(int32_t& x, int32_t& y)
{
    XWindowAttributes attributes;
    if (!ReadAttributes(Which::kOutermost, attributes)) return false;
    x = attributes.x;
    y = attributes.y;
    return true;
}

bool ReadDesktopArea(int32_t& width, int32_t& height) { return ReadSize(Which::kDesktop, width, height); }

bool ReadKeyboardKeys(uint8_t* keys)
{
    return WithX11Window([&](Display* display, Window) {
        char bits[32] = {};
        XQueryKeymap(display, bits);
        for (int i = 0; i < 32; ++i) keys[i] = static_cast<uint8_t>(bits[i]);
        return true;
    });
}

bool MoveWindowSystemWindow(int32_t x, int32_t y)
{
    return WithX11Window([&](Display* display, Window window) {
        // A window manager puts its frame's corner where its window is asked to go.
        XMoveWindow(display, window, x, y);
        XSync(display, False);
        return true;
    });
}

#else

bool ReadWindowSystemSize(int32_t&, int32_t&) { return false; }
bool ReadWindowSystemPlace(int32_t&, int32_t&) { return false; }
bool ReadDesktopArea(int32_t&, int32_t&) { return false; }
bool ReadKeyboardKeys(uint8_t*) { return false; }
bool MoveWindowSystemWindow(int32_t, int32_t) { return false; }

#endif

} // namespace KIV
