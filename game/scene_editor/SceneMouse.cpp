// Whether the scene has the mouse: the one rule the scene editor's clicks and
// drags and the toy pull share, so that a drag is the scene's or a page's
// from its press to its release, wherever the mouse goes meanwhile.
#include "game/scene/KIVGame.h"

namespace KIV {

namespace {
bool IsLeftPressGoingOn(const InputDevices& in)
{
    return in.IsMouseButtonDown(0, 1) || in.IsMouseButtonPressed(0, 1) || in.IsMouseButtonReleased(0, 1);
}
} // namespace

bool KIVGame::IsEditWindowUnderMouse() const
{
    // Whatever the last show or hide left of the all-hidden state, a page
    // that is shown is there: a key or a click over it is its own.
    for (int32_t i = 0; i < mEditWindows.GetWindowCount(); ++i) {
        const EditWindow* w = mEditWindows.GetWindow(i);
        if (w && w->IsVisible() && !w->IsInOwnWindow() && w->HitTest(mMousePosition)) return true;
    }
    return false;
}

void KIVGame::NoteWhereLeftPressBegan()
{
    // The windows hear a press through the focus, which stays where it was
    // until the button is let go; a window under the mouse takes it as well,
    // so neither a page nor the scene acts on a press the other has.
    if (mInput.IsMouseButtonPressed(0, 1))
        mLeftPressOnWindow = mEditWindows.GetFocusedIndex() >= 0 || IsEditWindowUnderMouse();
}

bool KIVGame::DoesSceneHaveTheMouse() const
{
    if (IsLeftPressGoingOn(mInput)) return !mLeftPressOnWindow;
    return !IsEditWindowUnderMouse();
}

} // namespace KIV
