#pragma once
#include <cstdint>

namespace KIV {

// SDL 1.2 drops a resize to the size of the last resize it reported, even when the game has set
// another video mode since (leaving full screen does): a window dragged back to that size would go
// on showing a picture of the other size, cut off or beside a black strip. The window system's own
// size of the window tells; this decides when to believe it.
class WindowSizeWatch {
public:
    // How many passes the window must stand at one other size before the picture follows it: a
    // window manager applies the size a new video mode asks for only a moment later, and
    // meanwhile the window still has its old size.
    static constexpr int32_t kSteadyPasses = 15;

    // Once per pass with the window system's size of the window and the picture's size: true,
    // with the size to give the picture, once the window has stood at that other size long enough.
    bool Observe(int32_t windowWidth, int32_t windowHeight, int32_t pictureWidth, int32_t pictureHeight,
                 int32_t& width, int32_t& height);
    // A pass whose size could not be read, or in which the picture's size is being changed anyway.
    void Forget() { mPasses = 0; }
    // The game set the window's mode to (width, height) while the window
    // stood at (windowWidth, windowHeight). Asked for the size the window
    // already has, SDL then ignores the window's next sizes until one shares
    // a side with it, and nothing holds the window back meanwhile: the first
    // other size the window stands at is the player's, taken at once.
    void ModeSet(int32_t width, int32_t height, int32_t windowWidth, int32_t windowHeight);
    // Once per pass while the picture's new size is on its way to (width,
    // height): true, with the size to give it instead, when the window
    // already stands at a newer one that SDL did not report.
    bool ObserveWhilePending(int32_t windowWidth, int32_t windowHeight, int32_t width, int32_t height,
                             int32_t& newWidth, int32_t& newHeight);

private:
    // Takes the window's size at once, under ModeSet's rule.
    bool TakeAtOnce(int32_t windowWidth, int32_t windowHeight, int32_t& width, int32_t& height);

    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mPasses = 0;
    // The game's last mode asked for the window's own size: SDL is deaf to
    // the window's next sizes.
    bool mDeaf = false;
};

} // namespace KIV
