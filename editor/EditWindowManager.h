#pragma once
#include "base/Vector.h"
#include "editor/EditWindow.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace KIV {

class WebView;
struct WebKeyboardEvent;

// The mouse as the frame interaction sees it for one frame.
struct FrameMouse {
    VectorI mPosition;
    VectorI mPrevious;
    bool mAnyButtonActive = false; // some button held, pressed or released
    bool mAnyButtonPressed = false; // some button went down this frame
    // Some key went down in an earlier frame and is held still or let go in
    // this one: the window that has the keys keeps them until every key is
    // up, and through the frame the last goes up, so a key's release is heard
    // where its press was. A key pressed with none held goes to the window
    // under the mouse. The mouse is not held by it: a button or the wheel
    // over a page is the page's whatever keys the hand holds.
    bool mAnyKeyHeldOn = false;
    bool mLeftDown = false;
    bool mLeftUp = false;
    // The left button went up where the game heard no release: a drag or a
    // resize it held ends, but nothing is let go on a page or clicked.
    bool mLeftLetGoElsewhere = false;
    bool mLeftClicked = false;
    bool mLeftDoubleClicked = false;
    bool mRightDown = false;
    bool mRightUp = false;
    bool mMoved = false; // the mouse moved this frame
    int32_t mWheel = 0;
};

struct FrameOutcome {
    // A mode page was closed: the game goes back to game mode.
    bool mReturnToGameMode = false;
    // The mouse is on no frame part: the mouse goes to the focused page.
    bool mForwardInput = false;
    // The keys go to the page that has them (ForwardKeyToPage).
    bool mForwardKeys = false;
};

// Owns the in-game editor windows: the list (an index is a window's identity
// everywhere), the z-order (last = topmost), the focus, the all-hidden state
// and the dragging, resizing and maximising of frames.
class EditWindowManager {
public:
    static constexpr int32_t kWindowCount = 19;
    static constexpr int32_t kModePageCount = 11;
    static constexpr int32_t kHelpIndex = 15;
    static constexpr int32_t kRobotEditorIndex = 16;
    static constexpr int32_t kLuaErrorsIndex = 18;

    // Makes the off-screen view for a page; null when it cannot.
    using ViewFactory = std::function<WebView*(int32_t width, int32_t height)>;

    explicit EditWindowManager(size_t capacity = kWindowCount) : mCapacity(capacity) {}

    void SetViewFactory(ViewFactory factory) { mViewFactory = std::move(factory); }
    // Set before the windows are made: each page window gets its view only when first shown.
    void SetDeferredViews(bool deferred) { mDeferredViews = deferred; }
    void SetOwnWindowFactory(OwnWindowFactory factory) { mOwnWindowFactory = std::move(factory); }

    // The page file of an edit mode's page, without ".html"; "" for a number that names none.
    static const char* GetModePageName(int32_t mode);
    // The nineteen windows, pages found in pageFolder (ending in a separator).
    void CreateAllWindows(VectorI screen, const std::string& pageFolder);
    // The new window's index, or -1 when the list cannot take another.
    int32_t AddWindow(bool buttons, int32_t kind, const std::string& title, const std::string& pagePath,
                      VectorI size, VectorF position);

    int32_t GetWindowCount() const { return static_cast<int32_t>(mWindows.size()); }
    EditWindow* GetWindow(int32_t index) const;
    const std::vector<int32_t>& GetZOrder() const { return mZOrder; }
    int32_t GetFocusedIndex() const { return mFocused; }
    EditWindow* GetFocusedWindow() const { return GetWindow(mFocused); }
    // The window that has the keys (-1: the game has them): the one that had
    // the mouse when the frame began with no key held on; while a key is held
    // on, the one that had them when it went down, however the focus follows
    // the mouse or a key shows a window meanwhile. Every consumer of a key
    // asks this, so a key acts once, in the place it went down.
    int32_t GetKeysWindowIndex() const { return mKeysWindow; }
    // Whether the scene (the scene editor, the toy pull, the robot's aim and
    // fire, the view's drag and zoom) has the mouse: no window has it, and no
    // button pressed on a window is still held. Every consumer of the mouse
    // outside the windows asks this.
    bool DoesSceneHaveTheMouse() const { return mSceneHasTheMouse; }
    EditWindow* GetRobotEditorWindow() const { return FirstOfKind(EditWindow::kRobotEditor); }
    bool IsAllHidden() const { return mAllHidden; }
    // Whether any window is shown, in the game window or in a desktop window of its own.
    bool IsAnyShown() const { return AnyVisible(); }
    bool IsDragging() const { return mDragging; }
    ResizeZone GetResizeZone() const { return mResizeZone; }

    void BringToFront(int32_t index);
    // Focuses the window (its frame drawn whole, its page told); the mouse
    // and the keys follow at the next FollowInput.
    bool FocusWindow(int32_t index);
    bool FocusWindow(const EditWindow* window);
    int32_t FocusWindowUnderMouse(VectorI point);

    void HideAllWindows();
    void ShowMarkedWindows();
    // Hides the window without the show-again mark, as its close button, its
    // desktop window's close or the colour picker's Done do; all-hidden is
    // recomputed, so the next F3 brings back the hidden windows when none is
    // left visible.
    void HideWindow(int32_t index);
    void HideWindow(const EditWindow* window) { HideWindow(IndexOf(window)); }
    // Shows the window and focuses it, as a script's colour picker opens: the
    // editor is then no longer all hidden, so the next F3 hides it.
    void ShowWindow(EditWindow* window);
    void ShowHideLuaConsole() { ShowHideKind(EditWindow::kLuaConsole, true); }
    void ShowHideTextureLibrary() { ShowHideKind(EditWindow::kTextureLibrary, true); }
    void ShowHideEditorBuilder() { ShowHideKind(EditWindow::kEditorBuilder, true); }
    void ShowHideRobotLibrary() { ShowHideKind(EditWindow::kRobotLibrary, true); }
    void ShowHideRobotEditor(bool focus) { ShowHideKind(EditWindow::kRobotEditor, focus); }
    void ShowHideLuaErrors();
    void ShowHideHelp(VectorI screen);
    bool IsHelpShown() const { return IsShown(EditWindow::kHelp); }
    void ShowEditModePage(int32_t mode, bool objectFlag, bool jointFlag, bool particleFlag);
    void ReloadAllPages();
    // After the GL context was made again: every page picture is uploaded
    // anew from the pixels the windows keep, before its page draws again.
    void MarkPagePicturesForUpload();

    void MoveWindow(VectorI delta);
    void BeginResize(int32_t zone);
    void ResizeWindow(int32_t widthChange, int32_t heightChange, int32_t xShift, int32_t yShift);
    void ToggleMaximised();
    void PlaceMaximisedWindows(VectorI screen);
    // Shrinks and pushes every window (the first mode page for all eleven) onto the screen.
    // Each window is fitted from its own place, the one its table row, the designer or a
    // layout gave it, not from what an earlier fit left: a window squeezed onto a small
    // screen comes back to its own place and size when the screen grows again.
    void KeepWindowsOnScreen(VectorI screen);

    void ToggleOwnWindow(int32_t index);
    void ToggleAllOwnWindows();
    // Every window in a desktop window of its own comes back into the game.
    void ReturnAllFromOwnWindows();
    int32_t TakeFunctionKey(int32_t& index);
    int32_t HandleCloseRequests();
    int32_t HandleMinimiseRequests();

    // Where the frame's mouse and keys belong, decided at the frame's start,
    // before anything acts on them (the mouse again in HandleFrame, once the
    // window keys may have shown or hidden a window): a button pressed or the
    // wheel turned over a page is the page's, whatever else is held; a button
    // held from a press on a page keeps the mouse with that page, one held
    // from a press on the scene keeps it with the scene; the keys stay with
    // the window they went down in.
    void FollowInput(const FrameMouse& mouse);
    // Focus, frame hover, close, maximise, own window, drag and resize for one
    // frame; the caller forwards mouse and keys when the outcome says so.
    FrameOutcome HandleFrame(const FrameMouse& mouse, VectorI screen, uint32_t elapsed);
    // The mouse's buttons, moves (in page pixels) and wheel to the focused
    // page while it is in the game window; false when no page took them.
    bool ForwardMouseToFocused(const FrameMouse& mouse);
    // A key to the page of the window that has the keys, while it is in the
    // game window; false when no page took it.
    bool ForwardKeyToPage(const WebKeyboardEvent& event);

private:
    static bool IsModePage(int32_t index) { return index >= 0 && index < kModePageCount; }
    bool IsValid(int32_t index) const { return index >= 0 && index < GetWindowCount(); }
    EditWindow* FirstOfKind(int32_t kind) const;
    int32_t IndexOf(const EditWindow* window) const;
    bool AnyVisible() const;
    // Shown, and in the game window rather than on the desktop: a window that can have the focus.
    bool IsShownInGame(int32_t index) const;
    // While the focus waits (a button is busy) a window hidden or moved onto
    // the desktop still gives it up.
    void DropFocusIfGone();
    void DropKeysIfGone();
    // The mouse's half of FollowInput, which the frame does again once the
    // window keys may have shown, hidden or moved a window.
    void FollowMouse(const FrameMouse& mouse);
    void ShowHideKind(int32_t kind, bool focus);
    // The help and the Lua errors: one window each, shown and hidden by its own key.
    bool IsShown(int32_t kind) const;
    void ShowHideSingle(int32_t kind, const std::function<void(EditWindow&)>& place);
    // The mode pages share one place: an operation on one applies to all.
    template <typename Op> void ForGroup(int32_t index, Op op);

    // A window's page area: its top-left corner and its size.
    struct PageArea {
        VectorI mPosition;
        VectorI mSize;
        bool operator==(const PageArea&) const = default;
    };
    // Where a window belongs, and where the last fit onto the screen put it.
    struct ScreenFit {
        PageArea mOwn;
        PageArea mFitted;
        bool mHasFit = false;
    };
    static PageArea FitOnScreen(const PageArea& own, bool buttons, VectorI screen);

    size_t mCapacity;
    std::vector<std::unique_ptr<EditWindow>> mWindows;
    std::vector<ScreenFit> mFits; // by window index
    std::vector<int32_t> mZOrder;
    int32_t mFocused = -1;
    int32_t mKeysWindow = -1;
    // Where the presses of the buttons still busy began: on the focused page, on the scene.
    bool mButtonsOnPage = false;
    bool mButtonsOnScene = false;
    bool mSceneHasTheMouse = true;
    bool mAllHidden = false;
    bool mDragging = false;
    int32_t mDragWindow = -1;
    ResizeZone mResizeZone = ResizeZone::None;
    int32_t mResizeWindow = -1;
    ViewFactory mViewFactory;
    bool mDeferredViews = false;
    OwnWindowFactory mOwnWindowFactory;
};

} // namespace KIV
