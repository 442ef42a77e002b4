#pragma once
#include <array>
#include <bitset>
#include "editor/WebPage.h"
#include "editor/webview/WebView.h"
#include "editor/webview/WebViewListener.h"

typedef struct _GtkWidget GtkWidget;
typedef union _GdkEvent GdkEvent;

namespace KIV {

// A page in a GTK top-level window holding a windowed view. Closing hides the
// window and sets the close request; the window can be shown again. The
// window keeps at least 275 x 70 pixels.
class ViewWin : public WebPage, public WebViewListener::View, public WebViewListener::Load {
public:
    static constexpr int32_t kMinWidth = 275;
    static constexpr int32_t kMinHeight = 70;

    // Null, with a notice, when no window or view could be made: the page then
    // stays in the game window and the game goes on.
    static ViewWin* Create(int32_t width, int32_t height);
    ~ViewWin() override;

    void Show() override;
    void Hide() override;
    bool IsLoaded() const override { return mLoaded; }
    void GetRect(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const override;
    void SetRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void SetTitle(const std::string& title) override;
    int32_t TakeFunctionKey() override;
    bool TakeCloseRequest() override;
    bool TakeMinimisedFlag() override;
    NativeWindowHandle GetWindowHandle() const { return mWindow; }
    WebView* GetView() const { return mView; }

    // WebViewListener::View: the page's title becomes the window's.
    void OnChangeTitle(WebView* caller, const WebString& title) override;
    void OnChangeAddressBar(WebView*, const WebURL&) override {}
    void OnChangeTooltip(WebView*, const WebString&) override {}
    void OnChangeTargetURL(WebView*, const WebURL&) override {}
    void OnChangeCursor(WebView*, WebCursor) override {}
    void OnChangeFocus(WebView*, bool) override {}
    void OnAddConsoleMessage(WebView*, const WebString&) override {}
    // WebViewListener::Load
    void OnBeginLoadingFrame(WebView*, const WebURL&) override { mLoaded = false; }
    void OnFailLoadingFrame(WebView*, const WebURL&, const WebString&) override {}
    void OnFinishLoadingFrame(WebView*, const WebURL&) override {}
    void OnDocumentReady(WebView* caller, const WebURL& url) override;

    // The window's event handling, reached through the registry.
    static int HandleEvent(GtkWidget* window, GdkEvent* event);
    static void HandleDestroy(GtkWidget* window);

private:
    ViewWin() = default;
    void KeepMinimumSize(int32_t x, int32_t y, int32_t width, int32_t height);
    // A window manager runs that gives the keyboard to the window it activates.
    bool HasWindowManager() const;
    // The function keys down on the keyboard now; false where the window
    // system cannot tell.
    bool NoteFunctionKeysDown();
    // A key event of F1 .. F12 older than one already taken for that key.
    bool IsStaleFunctionKeyEvent(size_t n, bool press, uint32_t time) const;

    WebView* mView = nullptr;
    bool mLoaded = false;
    NativeWindowHandle mWindow = nullptr;
    int32_t mPendingFunctionKey = -1;
    // F1 .. F12 down without a press this window may take: held as it
    // opened or as the pointer came in (the key's repeats then land here, as
    // F11's do when its window opens beneath the pointer), or taken here and
    // not yet let go. A press of one is a repeat, not the player's.
    std::bitset<12> mFunctionKeysDown;
    // The window system's times of the last press and release taken of each
    // (0: none yet). The view hands a press it does not use back to its
    // window when its web process has answered, and by then the key may have
    // been let go: that copy carries the press's own time.
    std::array<uint32_t, 12> mLastPressTime{};
    std::array<uint32_t, 12> mLastReleaseTime{};
    bool mCloseRequest = false;
    bool mMinimised = false;
    // Where the window was before the last change, to tell which edge moved.
    int32_t mLastX = 0, mLastY = 0, mLastWidth = 0, mLastHeight = 0;
};

} // namespace KIV
