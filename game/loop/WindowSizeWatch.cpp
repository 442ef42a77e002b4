/*
 * Decides when the window system's size of the window should replace the picture's size. Observe
 * counts passes at one steady other size and restarts on a change, a match or an unreadable size.
 * ModeSet arms the deaf flag, after which TakeAtOnce takes the next other size without waiting.
 * ObserveWhilePending uses only that path.
 */
#include "game/loop/WindowSizeWatch.h"

namespace KIV {

bool WindowSizeWatch::Observe(int32_t windowWidth, int32_t windowHeight, int32_t pictureWidth, int32_t pictureHeight,
                              int32_t& width, int32_t& height)
{
    if ((windowWidth == pictureWidth && windowHeight == pictureHeight) || windowWidth < 1 || windowHeight < 1) {
        mPasses = 0;
        return false;
    }
    if (TakeAtOnce(windowWidth, windowHeight, width, height)) return true;
    // A new size restarts the count at it: the 15th straight pass at 800 x 600 returns that size.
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

void WindowSizeWatch::ModeSet(int32_t width, int32_t height, int32_t windowWidth, int32_t windowHeight)
{
    mDeaf = width == windowWidth && height == windowHeight;
    mPasses = 0;
}

bool WindowSizeWatch::ObserveWhilePending(int32_t windowWidth, int32_t windowHeight, int32_t width, int32_t height,
                                          int32_t& newWidth, int32_t& newHeight)
{
    // Waiting counts for nothing while the picture's size is changing anyway.
    mPasses = 0;
    if ((windowWidth == width && windowHeight == height) || windowWidth < 1 || windowHeight < 1) return false;
    return TakeAtOnce(windowWidth, windowHeight, newWidth, newHeight);
}

bool WindowSizeWatch::TakeAtOnce(int32_t windowWidth, int32_t windowHeight, int32_t& width, int32_t& height)
{
    if (!mDeaf) return false;
    mDeaf = false;
    mPasses = 0;
    width = windowWidth;
    height = windowHeight;
    return true;
}

} // namespace KIV
