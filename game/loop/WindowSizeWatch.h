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

private:
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mPasses = 0;
};

} // namespace KIV
