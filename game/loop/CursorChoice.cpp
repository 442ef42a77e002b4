/*
 * Maps what lies under the mouse to a cursor kind. The frame's resize zone wins first, then the
 * close button, then the page's own cursor through its mouse mode.
 */
#include "game/loop/CursorChoice.h"
#include "editor/EditWindow.h"

namespace KIV {

int32_t GetPageMouseMode(WebCursor cursor)
{
    switch (cursor) {
    case WebCursor::kCrosshair: return 1;
    case WebCursor::kHand: return 2;
    case WebCursor::kMove: return 3;
    // The text bar is the page's own: the arrow stands in for it.
    case WebCursor::kPointer:
    case WebCursor::kIBeam: break;
    }
    return 0;
}

int32_t CursorKindOfMouseMode(int32_t mode)
{
    // Mode 2, the hand, gives kind 4, and mode 3 gives kind 3. Any mode outside 0..3 falls back to
    // kind 1.
    static const int32_t kKinds[] = {1, 2, 4, 3};
    return mode >= 0 && mode < 4 ? kKinds[mode] : 1;
}

int32_t ChooseCursorKind(const EditWindow* current, bool gameMode)
{
    // With no window under the mouse, play shows kind 1 and edit mode kind 2.
    if (!current) return gameMode ? 1 : 2;
    const FrameHover& hover = current->GetHover();
    switch (hover.mZone) {
    case ResizeZone::LeftEdge:
    case ResizeZone::RightEdge: return 5;
    case ResizeZone::TopEdge:
    case ResizeZone::BottomEdge: return 6;
    case ResizeZone::TopRight:
    case ResizeZone::BottomLeft: return 8;
    case ResizeZone::TopLeft:
    case ResizeZone::BottomRight: return 7;
    case ResizeZone::None: break;
    }
    // The close button counts only when no edge or corner zone is hovered.
    if (hover.mClose) return 9;
    return CursorKindOfMouseMode(GetPageMouseMode(current->GetCursor()));
}

} // namespace KIV
