#include "editor/webview/WebCore.h"
#include "game/loop/CursorChoice.h"
#include "game/loop/GameKeys.h"
#include "game/scene/KIVGame.h"

namespace KIV {

namespace {

FrameMouse SampleFrameMouse(const InputDevices& in, VectorI position, VectorI previous)
{
    FrameMouse m;
    m.mPosition = position;
    m.mPrevious = previous;
    // A button let go where the game heard no release ends its press in this
    // frame as a release would: the focus waits for the next.
    for (int32_t button = 0; button < 4; ++button)
        if (in.IsMouseButtonDown(0, button) || in.IsMouseButtonPressed(0, button) ||
            in.IsMouseButtonReleased(0, button) || in.IsMouseButtonLetGoElsewhere(0, button))
            m.mAnyButtonActive = true;
    for (int32_t button = 1; button < 4; ++button)
        if (in.IsMouseButtonPressed(0, button)) m.mAnyButtonPressed = true;
    m.mAnyKeyHeldOn = in.IsAnyKeyHeldOn(0);
    m.mLeftDown = in.IsMouseButtonPressed(0, 1);
    m.mLeftUp = in.IsMouseButtonReleased(0, 1);
    m.mLeftLetGoElsewhere = in.IsMouseButtonLetGoElsewhere(0, 1);
    m.mLeftClicked = in.IsMouseButtonClicked(0, 1);
    m.mLeftDoubleClicked = in.IsMouseButtonDoubleClicked(0, 1);
    m.mRightDown = in.IsMouseButtonPressed(0, 3);
    m.mRightUp = in.IsMouseButtonReleased(0, 3);
    m.mMoved = in.HasMouseMoved(0);
    m.mWheel = in.GetMouseWheel(0);
    return m;
}

} // namespace

void KIVGame::EnterEditMode()
{
    // The scenario page is not one to start editing on.
    if (mEditMode == 9) mEditMode = 0;
    mGameMode = false;
    mEditWindows.ShowMarkedWindows();
    ShowModePage(mEditMode);
}

void KIVGame::ShowModePage(int32_t mode)
{
    // The object, joint and particle-system pages edit a robot's parts as
    // well as the scene's: while a robot is being built (its editor open) the
    // editor stays beside them, whichever way the page was reached (a digit,
    // a page's mode button, the robot editor's own buttons).
    const EditWindow* robotEditor = mEditWindows.GetRobotEditorWindow();
    const bool building = robotEditor && robotEditor->IsVisible();
    mEditWindows.ShowEditModePage(mode, building, building, building);
}

void KIVGame::FollowEditModePage()
{
    // A mode switch (a page's button, a digit key) only changes the edit mode:
    // while the editor shows a mode page, the page of the new mode takes its
    // place.
    if (mGameMode || mEditWindows.IsAllHidden()) return;
    if (mEditMode < 0 || mEditMode >= EditWindowManager::kModePageCount) return;
    const EditWindow* page = mEditWindows.GetWindow(mEditMode);
    if (!page || page->IsVisible()) return;
    bool otherShown = false;
    for (int32_t i = 0; i < EditWindowManager::kModePageCount; ++i)
        if (const EditWindow* w = mEditWindows.GetWindow(i); w && w->IsVisible()) otherShown = true;
    if (!otherShown) return;
    ShowModePage(mEditMode);
}

void KIVGame::HandleEditWindowKey(int32_t functionKey)
{
    const VectorI screen{mWindowWidth, mWindowHeight};
    switch (functionKey) {
    case 0: mEditWindows.ShowHideHelp(screen); break;
    case 1:
        if (mGameMode) {
            EnterEditMode();
        } else {
            mGameMode = true;
            mEditWindows.HideAllWindows();
        }
        break;
    case 2:
        if (mGameMode)
            EnterEditMode();
        else if (mEditWindows.IsAllHidden()) {
            mEditWindows.ShowMarkedWindows();
            // The last window closed on the desktop, or by the colour
            // picker's Done, may leave none to bring back: the edit mode's
            // page then comes, as the HUD's hint promises.
            if (!mEditWindows.IsAnyShown()) ShowModePage(mEditMode);
        } else
            mEditWindows.HideAllWindows();
        break;
    case 3:
        mGameMode = false;
        mEditWindows.ShowHideTextureLibrary();
        break;
    case 4: mEditWindows.ShowHideLuaErrors(); break;
    case 5:
        mGameMode = false;
        mEditWindows.ShowHideEditorBuilder();
        break;
    case 6: mEditWindows.ShowHideRobotEditor(true); break;
    case 7:
        mGameMode = false;
        mEditWindows.ShowHideRobotLibrary();
        break;
    case 10: mEditWindows.ToggleOwnWindow(mEditWindows.GetKeysWindowIndex()); break;
    case 11: mEditWindows.ReturnAllFromOwnWindows(); break;
    default: break;
    }
}

void KIVGame::FollowInputWithEditWindows()
{
    mEditWindows.FollowInput(SampleFrameMouse(mInput, mMousePosition, mPreviousFrameMouse));
}

bool KIVGame::DoesGameHaveTheKeys() const { return mEditWindows.GetKeysWindowIndex() < 0; }

void KIVGame::HandleEditWindowFrame()
{
    const InputDevices& in = mInput;
    // Escape let go while the help is up closes the help instead of counting.
    if (mEditWindows.IsHelpShown() && in.IsKeyReleased(0, Key::kEscape))
        mEditWindows.ShowHideHelp({mWindowWidth, mWindowHeight});
    for (int32_t key : {0, 1, 2, 3, 4, 5, 6, 7, 10, 11})
        if (IsCombo(in, ComboWhen::kPressed, kNoMod, Key::F(key + 1))) HandleEditWindowKey(key);
    // Reloading pages under the mouse would drop what the player is doing there.
    if (DoesGameHaveTheKeys() && IsCombo(in, ComboWhen::kPressed, kCtrl, Key::F(3)))
        mEditWindows.ReloadAllPages();
    // A page on the desktop has the keyboard while it is the active window:
    // the window keys act from there as in the game, F11 on that page itself.
    int32_t window = -1;
    const int32_t handedOver = mEditWindows.TakeFunctionKey(window);
    if (handedOver == 10) mEditWindows.ToggleOwnWindow(window);
    else if ((handedOver >= 0 && handedOver <= 7) || handedOver == 11) HandleEditWindowKey(handedOver);
    mEditWindows.HandleCloseRequests();
    mEditWindows.HandleMinimiseRequests();

    const FrameMouse mouse = SampleFrameMouse(in, mMousePosition, mPreviousFrameMouse);
    mPreviousFrameMouse = mMousePosition;
    const uint32_t elapsed = mTiming.mElapsedMs;
    const FrameOutcome outcome = mEditWindows.HandleFrame(mouse, {mWindowWidth, mWindowHeight}, elapsed);
    if (outcome.mReturnToGameMode) mGameMode = true;
    ForwardInputToPage(mouse, outcome);
    // The robot editor edits the edit robot in its own panel, in edit mode
    // only: it takes the mouse while it is the window under the mouse, and
    // the keys while it is the window that has them, as every page does.
    const EditWindow* robotEditor = mEditWindows.GetRobotEditorWindow();
    // A drag in the robot editor whose release never reached the game ends
    // its undo step all the same, or the next edits would join it.
    if (in.IsMouseButtonLetGoElsewhere(0, 1)) RobotEditInputElsewhere(*this, 0);
    if (!mGameMode && robotEditor && robotEditor->IsVisible()) {
        const bool mouseHere =
            robotEditor == mEditWindows.GetFocusedWindow() && outcome.mForwardInput && !mEditWindows.IsDragging();
        const bool keysHere = robotEditor == mEditWindows.GetWindow(mEditWindows.GetKeysWindowIndex());
        if (mouseHere || keysHere) {
            mRobotPanel.HandleInput(in, mouseHere, keysHere);
            RobotEditInput(*this, mRobotPanel.GetRobotEditView(*robotEditor), 0, mouseHere, keysHere);
        }
        if (!mouseHere) RobotEditInputElsewhere(*this, 0);
        RobotEditUpdate(*this, static_cast<int32_t>(elapsed));
    } else {
        RobotEditInputElsewhere(*this, 0);
    }
    mRobotPanel.Update(static_cast<int32_t>(elapsed));
    FollowEditModePage();
    mCursors.SetKind(ChooseCursorKind(mEditWindows.GetFocusedWindow(), mGameMode));
    if (WebCore* core = WebCore::instance()) core->Update();
    mEditWindows.KeepWindowsOnScreen({mWindowWidth, mWindowHeight});
}

} // namespace KIV
