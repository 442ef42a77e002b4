/*
 * A movable editor panel that shows a web page. The page is copied from the view's bitmap surface
 * into a game texture, shown in a desktop window of its own, or the panel is native. SetupDeferred
 * stores a view maker, and EnsureView runs it on the first Show, replaying any page LoadPage
 * recorded meanwhile. Scripts build up in mPendingJavascript until the caller takes them;
 * QueueLatest keeps only the newest copy of its script. Moving to or from the desktop window
 * carries the page state across by queueing a take-state call at the front of the pending text.
 */
#include "editor/EditWindow.h"
#include "base/Notices.h"
#include "editor/ViewWin.h"
#include "editor/webview/JavascriptString.h"
#include "editor/webview/BitmapSurface.h"
#include "editor/webview/WebURL.h"
#include "editor/webview/WebView.h"
#include <algorithm>

namespace KIV {

namespace {
WebString ToWebString(const std::string& text) { return WebString::CreateFromUTF8(text.data(), text.size()); }
} // namespace

// Listeners are cleared only while they still name this window, since another window may have
// claimed the view since.
EditWindow::~EditWindow() {
    // The views outlive the windows (the core owns them): no report may reach
    // a window that is gone.
    if (mView && mView->GetViewListener() == this)
        mView->SetViewListener(nullptr);
    if (mView && mView->GetLoadListener() == this)
        mView->SetLoadListener(nullptr);
}

void EditWindow::Listen() {
    // Only a view without a view listener is claimed, and both listeners are set together.
    if (mView && !mView->GetViewListener()) {
        mView->SetViewListener(this);
        mView->SetLoadListener(this);
    }
}

void EditWindow::OnBeginLoadingFrame(WebView* caller, const WebURL&) {
    // Clearing this stops surface copies until OnDocumentReady marks the page ready again.
    if (caller == mView)
        mPageLoaded = false;
}

void EditWindow::OnDocumentReady(WebView* caller, const WebURL&) {
    // A report of a view this window no longer shows is stale.
    if (caller == mView)
        OnPageReady();
}

bool EditWindow::Setup(WebView* view, bool native, bool buttons, int32_t kind, const std::string& title,
                       VectorI size, VectorF position) {
    // A non-positive size returns before any field is set.
    if (size.mX <= 0 || size.mY <= 0)
        return false;
    mView = view;
    mNative = native;
    mWidth = size.mX;
    mHeight = size.mY;
    mX = static_cast<int32_t>(position.mX);
    mY = static_cast<int32_t>(position.mY);
    mKind = kind;
    mButtons = buttons;
    mTitle = title;
    // A native window needs no view to be ready; any other window does.
    mReady = mNative || mView != nullptr;
    if (!mNative)
        SizeContentTexture();
    return mReady;
}

bool EditWindow::SetupDeferred(ViewMaker maker, bool buttons, int32_t kind, const std::string& title, VectorI size,
                               VectorF position) {
    // Setup's result is ignored because the view is null here. Setup stores nothing on a bad size,
    // so the size is checked again below.
    Setup(nullptr, false, buttons, kind, title, size, position);
    if (size.mX <= 0 || size.mY <= 0 || !maker)
        return false;
    mViewMaker = std::move(maker);
    mReady = true;
    return true;
}

void EditWindow::EnsureView() {
    if (mView || !mViewMaker)
        return;
    // The maker is moved out and cleared before it runs, so a maker that fails is never retried.
    ViewMaker maker = std::move(mViewMaker);
    mViewMaker = nullptr;
    mView = maker(mWidth, mHeight);
    // A window whose view could not be made stays without a page, as one made at once would.
    if (!mView) {
        mReady = false;
        return;
    }
    // The view was just made at mWidth by mHeight, so a resize still pending is already done.
    mViewResizePending = false;
    // LoadPage records the path even while no view exists, so that page is loaded now.
    if (!mPagePath.empty())
        LoadPage(mPagePath);
}

void EditWindow::LoadPage(const std::string& path) {
    // This does nothing for native windows and for windows that are not ready.
    if (path.empty() || !mReady || mNative)
        return;
    mPagePath = path;
    mPageLoaded = false;
    Listen();
    if (mView)
        mView->LoadURL(WebURL(ToWebString(path)));
}

void EditWindow::Reload() {
    if (!mReady || mNative)
        return;
    // While the page is in a desktop window, that window's view loads the path afresh. The game
    // view is reloaded as well.
    if (auto* own = dynamic_cast<ViewWin*>(mOwnWindow.get()); own && own->GetView())
        own->GetView()->LoadURL(WebURL(ToWebString(mPagePath)));
    mPageLoaded = false;
    Listen();
    if (mView)
        mView->Reload(true);
}

void EditWindow::SetTitle(const std::string& title) {
    mTitle = title;
    if (mInOwnWindow && mOwnWindow)
        mOwnWindow->SetTitle(title);
}

WebView* EditWindow::ScriptView() const {
    // While the page is in its desktop window, scripts go to that window's view. This gives null
    // if that window is not yet made or is not a ViewWin.
    if (mInOwnWindow) {
        auto* own = dynamic_cast<ViewWin*>(mOwnWindow.get());
        return own ? own->GetView() : nullptr;
    }
    return mView;
}

bool EditWindow::ExecuteJavascript(const std::string& script) {
    WebView* view = ScriptView();
    if (!view)
        return false;
    view->ExecuteJavascript(ToWebString(script), WebString());
    return true;
}

bool EditWindow::EvaluateJavascript(const std::string& script, std::string& result) {
    WebView* view = ScriptView();
    if (!view)
        return false;
    const JSValue value = view->ExecuteJavascriptWithResult(ToWebString(script), WebString());
    // An undefined result counts as failure, just as a missing view does.
    if (value.IsUndefined())
        return false;
    result = value.ToString().Utf8();
    return true;
}

void EditWindow::QueueJavascript(const std::string& script) {
    if (!mNative)
        mPendingJavascript += script;
}

void EditWindow::QueueLatest(const std::string& script) {
    if (mNative)
        return;
    // Later scripts stand after it, and nothing but this erases inside the
    // pending text, so the place still names the earlier copy.
    if (mLatestAt != std::string::npos)
        mPendingJavascript.erase(mLatestAt, mLatestLength);
    // Worked example: the pending text is "a;x;" with x; queued by QueueLatest at place 2, length
    // 2. Queue("b;") makes it "a;x;b;". QueueLatest("y;") then erases from place 2 to give "a;b;",
    // appends y;, and records place 4.
    mLatestAt = mPendingJavascript.size();
    mLatestLength = script.size();
    mPendingJavascript += script;
}

void EditWindow::RunNow(WebView* view, const char* script) {
    if (view)
        view->ExecuteJavascript(ToWebString(script), WebString());
}

void EditWindow::StoreLuaScriptText(const std::string& text) {
    if (!mNative)
        mLuaText += text;
}

std::string EditWindow::TakeLuaScript() {
    std::string text;
    // The swap hands over the text and leaves the store empty.
    text.swap(mLuaText);
    return text;
}

std::string EditWindow::TakePendingJavascript() {
    std::string text;
    text.swap(mPendingJavascript);
    // The recorded place is reset, so the next QueueLatest has nothing to erase.
    mLatestAt = std::string::npos;
    return text;
}

void EditWindow::Queue(const char* script) {
    if (!mNative)
        mPendingJavascript += script;
}

void EditWindow::Show() {
    // The view is made before the show events are queued, so a deferred page exists to receive
    // them.
    EnsureView();
    mVisible = true;
    if (mInOwnWindow && !mOwnWindow) {
        // Where no desktop window can be made the page shows in the game window.
        OwnWindowFactory maker = std::move(mOwnWindowMaker);
        mOwnWindowMaker = nullptr;
        // The stored factory is used only once. If it fails, mInOwnWindow turns false and the page
        // fades in inside the game window.
        mInOwnWindow = MakeOwnWindow(maker);
    }
    if (mInOwnWindow && mOwnWindow)
        mOwnWindow->Show();
    else
        mShowFade.mDone = 0;
    // The show events are queued; the caller that takes the pending text runs them.
    Queue(kShowEvents);
}

void EditWindow::Hide(bool markShowAgain) {
    mVisible = false;
    // mShowAgain only records the caller's choice; nothing here reads it.
    mShowAgain = markShowAgain;
    if (mInOwnWindow) {
        if (mOwnWindow)
            mOwnWindow->Hide();
    } else {
        mHideFade.mDone = 0;
    }
    Queue(kHideEvents);
}

bool EditWindow::MakeOwnWindow(const OwnWindowFactory& factory) {
    // Only on first use, the desktop rect is taken from the panel, 30 wider and 40 taller at the
    // same corner; for example, 400 x 300 becomes 430 x 340. Later calls reuse the stored rect,
    // which SetOwnWindowRect may have changed.
    if (mOwnWidth == 0 && mOwnHeight == 0) {
        mOwnWidth = mWidth + 30;
        mOwnHeight = mHeight + 40;
        mOwnX = mX;
        mOwnY = mY;
    }
    mOwnWindow = factory ? factory(mOwnWidth, mOwnHeight, mPagePath) : nullptr;
    if (!mOwnWindow) {
        // The page stays in the game window, where it still works.
        ReportNotice("no desktop window could be made for \"" + mTitle + "\"; it stays in the game window");
        return false;
    }
    mOwnWindow->SetRect(mOwnX, mOwnY, mOwnWidth, mOwnHeight);
    mOwnWindow->SetTitle(mTitle);
    return true;
}

bool EditWindow::MoveToOwnWindow(const OwnWindowFactory& factory) {
    // A native window always returns false here; a window already moved returns true.
    if (mNative || mInOwnWindow)
        return mInOwnWindow;
    // Every page a desktop window loads competes with the others: the eleven
    // mode pages made at once kept the one on show blank for seconds. A
    // hidden page waits until it is shown.
    if (!mOwnWindow && !mVisible)
        mOwnWindowMaker = factory;
    else if (!mOwnWindow && !MakeOwnWindow(factory))
        return false;
    // State is carried only from a loaded game page.
    if (mPageLoaded)
        CarryPageState(mView);
    mInOwnWindow = true;
    if (mVisible) {
        mOwnWindow->Show();
        // The events run at once, not queued: show events in the desktop view, hide events in the
        // game view. A deferred window that is hidden skips the show.
        RunNow(ScriptView(), kShowEvents);
    }
    RunNow(mView, kHideEvents);
    return true;
}

void EditWindow::ReturnFromOwnWindow() {
    if (!mInOwnWindow)
        return;
    // The view is fetched before mInOwnWindow is cleared, because ScriptView depends on that flag.
    WebView* ownView = ScriptView();
    if (mOwnWindow && mOwnWindow->IsLoaded())
        CarryPageState(ownView);
    mInOwnWindow = false;
    // Any deferred factory is dropped. The desktop window itself is only hidden, and stays for the
    // next move.
    mOwnWindowMaker = nullptr;
    if (mOwnWindow) {
        mOwnWindow->Hide();
        RunNow(ownView, kHideEvents);
    }
    if (mVisible)
        RunNow(mView, kShowEvents);
}

void EditWindow::CarryPageState(WebView* from) {
    if (!from)
        return;
    const JSValue state = from->ExecuteJavascriptWithResult(ToWebString(kKeepStateScript), WebString());
    if (state.IsUndefined())
        return;
    // Before what was queued meanwhile (a console's results), which the state does not hold yet.
    const std::string call = std::string("if(typeof ") + kTakeStateCall + "==='function')" + kTakeStateCall + "(" +
                             JavascriptStringLiteral(state.ToString().Utf8()) + ");";
    // The call goes at the front so it runs before scripts queued after the state was read.
    mPendingJavascript.insert(0, call);
    if (mLatestAt != std::string::npos)
        mLatestAt += call.size();
}

void EditWindow::GetOwnWindowRect(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const {
    // All four values stay 0 when there is no desktop window.
    x = y = width = height = 0;
    if (mOwnWindow)
        mOwnWindow->GetRect(x, y, width, height);
}

void EditWindow::SetOwnWindowRect(VectorI position, VectorI size) {
    mOwnX = position.mX;
    mOwnY = position.mY;
    mOwnWidth = size.mX;
    mOwnHeight = size.mY;
    if (mOwnWindow)
        mOwnWindow->SetRect(mOwnX, mOwnY, mOwnWidth, mOwnHeight);
}

RectI EditWindow::GetFrameArea() const {
    if (mInOwnWindow)
        return {};
    // The frame adds a 5-pixel border and the title bar above. For example, mX 100, mY 50 and size
    // 200 x 100 give x 95 to 305 and y 45 - kTitleBarHeight to 155.
    return {mX - 5, mY - kTitleBarHeight - 5, mX + mWidth + 5, mY + mHeight + 5};
}

bool EditWindow::HitTest(VectorI p) const {
    const RectI area = GetFrameArea();
    // The right and bottom edges are excluded.
    return p.mX >= area.mP1.mX && p.mX < area.mP2.mX && p.mY >= area.mP1.mY && p.mY < area.mP2.mY;
}

void EditWindow::Move(VectorI delta) {
    mX += delta.mX;
    mY += delta.mY;
}

void EditWindow::Resize(int32_t widthChange, int32_t heightChange, int32_t xShift, int32_t yShift,
                        bool maximised) {
    if (widthChange == 0 && heightChange == 0)
        return;
    const int32_t width = std::clamp(mWidth + widthChange, kMinWidth, kMaxSize);
    const int32_t height = std::clamp(mHeight + heightChange, kMinHeight, kMaxSize);
    if (width == mWidth && height == mHeight)
        return;
    // A shift belongs to a drag on the left or top side; there it must equal
    // the size taken away, else the far side would move when clamped.
    if (xShift != 0)
        xShift = mWidth - width;
    if (yShift != 0)
        yShift = mHeight - height;
    mWidth = width;
    mHeight = height;
    mX += xShift;
    mY += yShift;
    mMaximised = maximised;
    // With no view yet, the resize stays pending, and EnsureView drops it once it makes the view
    // at the new size.
    mViewResizePending = true;
    ApplyPendingViewResize();
    if (!mNative)
        SizeContentTexture();
}

void EditWindow::SizeContentTexture() {
    const VectorI storage = RoundUpToPowerOfTwo({mWidth, mHeight});
    // The texture is remade only when its storage size changes or it was never generated.
    if (storage.mX > 0 && storage.mY > 0 && (storage != mContent.mStorageSize || !mContent.mGenerated))
        mContent.InitBlank(storage);
}

bool EditWindow::CopySurfaceToTexture() {
    if (mInOwnWindow || !mView || !mPageLoaded)
        return false;
    // A resize still pending is applied before the surface is read.
    ApplyPendingViewResize();
    // A view resized since is drawn at its new size only once GTK has laid it out so; until then
    // it hands back the pixels it has.
    BitmapSurface* surface = mView->GetSurface();
    return surface && CopyFromSurface(*surface);
}

bool EditWindow::CopyFromSurface(BitmapSurface& surface) {
    if (!mContent.mGenerated || !mPageLoaded)
        return false;
    // Nothing is copied unless the surface is dirty or a copy is forced after a page load.
    if (!surface.IsDirty() && !mForceCopy)
        return false;
    const VectorI storage = mContent.mStorageSize;
    // A surface larger than the texture waits for the texture to grow; the
    // old pixels stay meanwhile.
    if (mContent.mOwnPixels.Count() > 0 && surface.GetWidth() <= storage.mX && surface.GetHeight() <= storage.mY) {
        // Rows are storage.mX * 4 bytes apart, the width of the texture and not of the surface.
        surface.CopyTo(reinterpret_cast<uint8_t*>(mContent.mOwnPixels.Data()), storage.mX * 4, 4, true, false);
        // The force is cleared only after a real copy, so a skipped copy is tried again next time.
        mForceCopy = false;
    }
    // The texture is marked changed, and true returned, even when the larger surface was not
    // copied.
    mContent.mOwnPixelsChanged = true;
    return true;
}

void EditWindow::ApplyPendingViewResize() {
    if (mView && mViewResizePending) {
        mView->Resize(mWidth, mHeight);
        mViewResizePending = false;
    }
}

void EditWindow::StartRectAnimation(int32_t widthChange, int32_t heightChange, int32_t xShift,
                                    int32_t yShift, bool maximised) {
    mRectAnim.mDone = 0;
    mStartX = mX;
    mStartY = mY;
    mStartWidth = mWidth;
    mStartHeight = mHeight;
    // Targets are not clamped here; Resize clamps on each frame of the animation.
    mTargetX = mX + xShift;
    mTargetY = mY + yShift;
    mTargetWidth = mWidth + widthChange;
    mTargetHeight = mHeight + heightChange;
    mMaximised = maximised;
}

void EditWindow::AnimateRect(uint32_t elapsed) {
    if (mRectAnim.mDone < mRectAnim.mTotal) {
        mRectAnim.mDone += elapsed;
        const float t = GetClampedRatio(mRectAnim);
        // This is an ease-out curve: t 0.5 gives e 0.75.
        const float e = 1.0f - (1.0f - t) * (1.0f - t);
        VectorI corner{mStartX, mStartY};
        corner.MoveTowards({mTargetX, mTargetY}, e);
        VectorI size{mStartWidth, mStartHeight};
        size.MoveTowards({mTargetWidth, mTargetHeight}, e);
        // The animation places the window outright; no corner is held.
        const bool maximised = mMaximised;
        const int32_t oldX = mX, oldY = mY;
        // Resize is given no shifts, and Move then sets the corner from the position held before
        // the resize.
        Resize(size.mX - mWidth, size.mY - mHeight, 0, 0, maximised);
        Move({corner.mX - oldX, corner.mY - oldY});
    }
    // Both fades move forward on their own, apart from the rect animation.
    if (mHideFade.mDone < mHideFade.mTotal)
        mHideFade.mDone += elapsed;
    if (mShowFade.mDone < mShowFade.mTotal)
        mShowFade.mDone += elapsed;
}

void EditWindow::Maximise() {
    if (!mButtons || mMaximised)
        return;
    // Only the rect to return to and the flag are recorded here; the rect itself is not changed.
    mMaximised = true;
    mKeptX = mX;
    mKeptY = mY;
    mKeptWidth = mWidth;
    mKeptHeight = mHeight;
}

void EditWindow::Restore() {
    if (!mButtons || !mMaximised)
        return;
    // Restore animates from the current rect back to the one kept at Maximise.
    StartRectAnimation(mKeptWidth - mWidth, mKeptHeight - mHeight, mKeptX - mX, mKeptY - mY, false);
    mMaximised = false;
}

void EditWindow::UpdateFrameHover(VectorI mouse) {
    mHover = ComputeFrameHover(mX, mY, mWidth, mHeight, mButtons, mouse.mX, mouse.mY);
}

void EditWindow::OnPageReady() {
    mPageLoaded = true;
    // The copy is forced so the new page's first frame is copied even when the surface is not
    // dirty.
    mForceCopy = true;
    if (mView)
        mView->AfterLoad();
    if (mVisible)
        Show();
}

bool EditWindow::TakeForceCopy() {
    const bool force = mForceCopy;
    mForceCopy = false;
    return force;
}

} // namespace KIV
