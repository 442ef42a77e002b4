// The game window's place on the desktop: read for the windows layouts, which
// keep it, and set when a layout is loaded.
#include "game/loop/WindowPlace.h"
#include <algorithm>
#include "base/Notices.h"
#include "base/TextFormat.h"
#include "game/loop/WindowSystem.h"
#include "game/scene/KIVGame.h"

namespace KIV {

namespace {
// How much of a window stays on the desktop, whatever place is asked for.
constexpr int32_t kGripWidth = 100;
constexpr int32_t kGripHeight = 30;
} // namespace

void KeepPlaceOnDesktop(int32_t& x, int32_t& y, int32_t width, int32_t desktopWidth, int32_t desktopHeight)
{
    const int32_t grip = std::clamp(width, 1, kGripWidth);
    x = std::clamp(x, grip - width, std::max(grip - width, desktopWidth - grip));
    y = std::clamp(y, 0, std::max(0, desktopHeight - kGripHeight));
}

void KIVGame::RequestWindowPosition(int32_t x, int32_t y)
{
    mPlaceRequest.mRaised = true;
    mPlaceRequest.mX = x;
    mPlaceRequest.mY = y;
}

void KIVGame::ApplyPendingWindowPosition()
{
    int32_t x = 0, y = 0;
    // Kept until there is a window to place.
    if (!mPlaceRequest.mRaised || !ReadWindowSystemPlace(x, y)) return;
    mPlaceRequest.mRaised = false;
    x = mPlaceRequest.mX;
    y = mPlaceRequest.mY;
    int32_t desktopWidth = 0, desktopHeight = 0;
    if (ReadDesktopArea(desktopWidth, desktopHeight)) {
        KeepPlaceOnDesktop(x, y, mWindowWidth, desktopWidth, desktopHeight);
        if (x != mPlaceRequest.mX || y != mPlaceRequest.mY)
            ReportNotice("the game window was asked to go to " + IntToText(mPlaceRequest.mX) + ", " +
                         IntToText(mPlaceRequest.mY) + ", off the desktop; it goes to " + IntToText(x) + ", " +
                         IntToText(y));
    }
    MoveWindowSystemWindow(x, y);
}

VectorI KIVGame::GetMainWindowPosition() const
{
    int32_t x = 0, y = 0;
    if (!ReadWindowSystemPlace(x, y)) return {0, 0};
    return {x, y};
}

} // namespace KIV
