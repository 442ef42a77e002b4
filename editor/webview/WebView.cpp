/*
 * Wraps one WebKitGTK view for the editor. It builds the view on the session's shared context and
 * routes WebKit and GTK signals through WebViewSignals to the view and load listeners. An
 * off-screen view is either drawn into a BitmapSurface or the view is placed in a desktop window.
 * Loads go through the core: LoadURL records the URL and queues the view, the core later calls
 * StartWaitingLoad, and mLoadWaiting, mLoadInFlight and mLoadFailed follow that load until the
 * engine reports it finished. Off-screen drawing hangs on mSizeTaken and mDamaged, which Resize
 * and the size-allocate and damage signals set and GetSurface consumes.
 */
#include "editor/webview/WebView.h"

#include "base/Notices.h"
#include "editor/webview/WebCore.h"
#include "editor/webview/WebSession.h"

#include <cairo.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>

namespace KIV {

namespace {

// Cuts at the last slash. A path with no slash, or whose only slash is the first character (as "a"
// or "/a"), gives "/". For "/g/pages/edit.html" it gives "/g/pages".
std::string ParentFolder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

WebString ToWebString(const char* text)
{
    // WebKit returns null when there is no title, link or URI; that becomes an empty WebString
    // instead of reaching strlen.
    return text == nullptr ? WebString() : WebString::CreateFromUTF8(text, std::strlen(text));
}

WebURL ToWebURL(const char* uri)
{
    return WebURL(ToWebString(uri));
}

} // namespace

// GLib calls these with the view as data; each turns a WebKit signal into a
// listener call.
struct WebViewSignals {
    static void LoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
    {
        auto* self = static_cast<WebView*>(data);
        const WebURL url = ToWebURL(webkit_web_view_get_uri(view));
        switch (event) {
        case WEBKIT_LOAD_STARTED:
            // Each load starts unfailed; LoadFailed sets the flag again before the finished event
            // of that same load, which decides whether success is reported.
            self->mLoadFailed = false;
            if (self->mLoadListener != nullptr) {
                self->mLoadListener->OnBeginLoadingFrame(self, url);
            }
            break;
        case WEBKIT_LOAD_COMMITTED:
            if (self->mViewListener != nullptr) {
                self->mViewListener->OnChangeAddressBar(self, url);
            }
            break;
        case WEBKIT_LOAD_FINISHED:
            // The engine sends FINISHED after a failure as well, so the in-flight flag is cleared
            // here for both outcomes.
            self->mLoadInFlight = false;
            if (self->mCore.GetConfig().mLogLevel >= 2) {
                std::fprintf(stderr, "Orlimbar: page %s %s\n", url.GetSpec().c_str(),
                             self->mLoadFailed ? "failed" : "loaded");
            }
            if (!self->mLoadFailed) {
                // Only a successful finish resets the count, so a page that keeps ending its
                // process without ever loading keeps adding to its losses.
                self->mLossesSinceLoad = 0;
            }
            if (!self->mLoadFailed && self->mLoadListener != nullptr) {
                self->mLoadListener->OnFinishLoadingFrame(self, url);
                // OnFinishLoadingFrame may clear or replace the listener, so it is read again
                // before OnDocumentReady.
                if (self->mLoadListener != nullptr) {
                    self->mLoadListener->OnDocumentReady(self, url);
                }
            }
            break;
        default:
            break;
        }
    }

    static gboolean LoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data)
    {
        auto* self = static_cast<WebView*>(data);
        // Set even for a cancelled load, so the finished event of the load that was replaced
        // reports nothing to the listener.
        self->mLoadFailed = true;
        // A load that another one took the place of has not failed.
        if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) {
            // Returning TRUE stops the engine's own handling, so no error page replaces what the
            // view shows.
            return TRUE;
        }
        self->ReportLoadFailure(ToWebURL(uri), error != nullptr ? error->message : "unknown reason");
        return TRUE; // no error page: the view keeps what it showed
    }

    static void TitleChanged(WebKitWebView* view, GParamSpec*, gpointer data)
    {
        auto* self = static_cast<WebView*>(data);
        if (self->mViewListener != nullptr) {
            self->mViewListener->OnChangeTitle(self, ToWebString(webkit_web_view_get_title(view)));
        }
    }

    static void MouseTargetChanged(WebKitWebView*, WebKitHitTestResult* hit, guint, gpointer data)
    {
        auto* self = static_cast<WebView*>(data);
        if (self->mViewListener == nullptr) {
            return;
        }
        self->mViewListener->OnChangeTargetURL(self, ToWebURL(webkit_hit_test_result_get_link_uri(hit)));
        // OnChangeTargetURL may detach the listener, so it is checked again before the tooltip
        // call.
        if (self->mViewListener != nullptr) {
            self->mViewListener->OnChangeTooltip(self, ToWebString(webkit_hit_test_result_get_link_title(hit)));
        }
    }

    // The engine shows the cursor the page's style asks for on the view's window: the cursor the
    // game draws in its place is read from there, so a page's own crosshair, move or pointer
    // cursor reaches the game as well as the link's hand.
    static void CursorChanged(GdkWindow* window, GParamSpec*, gpointer data)
    {
        auto* self = static_cast<WebView*>(data);
        const WebCursor cursor = ReadWindowCursor(window);
        // The cursor property can be notified without a change of kind; the listener hears only
        // real changes.
        if (cursor == self->mCursor) {
            return;
        }
        self->mCursor = cursor;
        if (self->mViewListener != nullptr) {
            self->mViewListener->OnChangeCursor(self, cursor);
        }
    }

    static WebCursor ReadWindowCursor(GdkWindow* window)
    {
        // The window's cursor object is compared by identity with the cursor made for each name. A
        // null cursor or any cursor not in the table reads as kPointer.
        GdkCursor* shown = gdk_window_get_cursor(window);
        if (shown == nullptr) {
            return WebCursor::kPointer;
        }
        // The engine makes its cursors by name, and the display keeps one cursor per name.
        static const struct {
            const char* mName;
            WebCursor mCursor;
        } kNamed[] = {{"pointer", WebCursor::kHand},
                      {"text", WebCursor::kIBeam},
                      {"crosshair", WebCursor::kCrosshair},
                      {"move", WebCursor::kMove}};
        GdkDisplay* display = gdk_window_get_display(window);
        for (const auto& named : kNamed) {
            GdkCursor* cursor = gdk_cursor_new_from_name(display, named.mName);
            const bool same = cursor == shown;
            // A name the cursor theme lacks gives null; only a real cursor holds a reference to
            // drop, and it is dropped before the match is returned.
            if (cursor != nullptr) {
                g_object_unref(cursor);
            }
            if (same) {
                return named.mCursor;
            }
        }
        return WebCursor::kPointer;
    }

    // Pages of the game navigate among themselves only.
    static gboolean DecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer)
    {
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
            type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            // Response and other decisions return FALSE, leaving them to the engine's default.
            return FALSE;
        }
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        const std::string target = uri != nullptr ? uri : "";
        const bool own = target.rfind("kiv:", 0) == 0 || target == "about:blank";
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || !own) {
            webkit_policy_decision_ignore(decision);
        } else {
            webkit_policy_decision_use(decision);
        }
        return TRUE;
    }

    // No menus or dialogs pop up from a page drawn off screen.
    static gboolean ContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer)
    {
        // TRUE means handled, so no menu is built; this is connected only for off-screen views.
        return TRUE;
    }

    static gboolean ScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data)
    {
        auto* self = static_cast<WebView*>(data);
        const char* message = webkit_script_dialog_get_message(dialog);
        if (self->mViewListener != nullptr) {
            self->mViewListener->OnAddConsoleMessage(self, ToWebString(message));
        }
        if (self->mCore.GetConfig().mLogLevel >= 2) {
            std::fprintf(stderr, "Orlimbar: page dialog: %s\n", message != nullptr ? message : "");
        }
        // Marked handled so no dialog is shown; the message goes to the console listener instead.
        return TRUE;
    }

    static void ProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data)
    {
        // Any ending other than a crash or the memory limit keeps this text. Each reason is a
        // string literal, so the pointer handed on outlives this call.
        const char* why = "was stopped";
        if (reason == WEBKIT_WEB_PROCESS_CRASHED) {
            why = "crashed";
        } else if (reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT) {
            why = "ran out of memory";
        }
        static_cast<WebView*>(data)->OnProcessEnded(why);
    }

    static gboolean Damaged(GtkWidget*, GdkEvent*, gpointer data)
    {
        static_cast<WebView*>(data)->mDamaged = true;
        // FALSE lets the damage event go on to GTK's other handlers.
        return FALSE;
    }

    // GTK has laid the view out at the size last asked for: it may be drawn again.
    static void Allocated(GtkWidget*, GdkRectangle*, gpointer data)
    {
        auto* self = static_cast<WebView*>(data);
        // Both flags are set so the next GetSurface draws again at the newly laid-out size.
        self->mSizeTaken = true;
        self->mDamaged = true;
    }
};

WebView::WebView(WebCore& core, WebSession& session, int32_t width, int32_t height, WebViewType type)
    : mCore(core), mSession(session), mType(type), mWidth(width), mHeight(height)
{
    WebKitUserContentManager* content = session.GetContentManager();
    // A related view shares the context of the view it relates to, so the context is given
    // directly only to the first view.
    if (WebKitWebView* related = session.GetLiveView()) {
        mView = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "settings",
                                             session.GetSettings(), "user-content-manager", content, nullptr));
    } else {
        mView = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", session.GetContext(), "settings",
                                             session.GetSettings(), "user-content-manager", content, nullptr));
    }
    // While this view is first in the session's list, later views are made related to it.
    session.AddView(mView);
    // The view is owned here, whichever container holds it for a while.
    g_object_ref_sink(mView);
    g_signal_connect(mView, "load-changed", G_CALLBACK(WebViewSignals::LoadChanged), this);
    g_signal_connect(mView, "load-failed", G_CALLBACK(WebViewSignals::LoadFailed), this);
    g_signal_connect(mView, "notify::title", G_CALLBACK(WebViewSignals::TitleChanged), this);
    g_signal_connect(mView, "mouse-target-changed", G_CALLBACK(WebViewSignals::MouseTargetChanged), this);
    g_signal_connect(mView, "decide-policy", G_CALLBACK(WebViewSignals::DecidePolicy), this);
    g_signal_connect(mView, "script-dialog", G_CALLBACK(WebViewSignals::ScriptDialog), this);
    g_signal_connect(mView, "web-process-terminated", G_CALLBACK(WebViewSignals::ProcessTerminated), this);
    if (type == kWebViewType_Offscreen) {
        g_signal_connect(mView, "context-menu", G_CALLBACK(WebViewSignals::ContextMenu), this);
        mOffscreen = gtk_offscreen_window_new();
        gtk_widget_set_size_request(GTK_WIDGET(mView), width, height);
        gtk_container_add(GTK_CONTAINER(mOffscreen), GTK_WIDGET(mView));
        g_signal_connect(mOffscreen, "damage-event", G_CALLBACK(WebViewSignals::Damaged), this);
        g_signal_connect(mView, "size-allocate", G_CALLBACK(WebViewSignals::Allocated), this);
        gtk_widget_show_all(mOffscreen);
        mSurface = std::make_unique<BitmapSurface>(width, height);
        // The view's GdkWindow exists only once it is realized, which show_all has just done. The
        // extra reference keeps the window alive until the destructor drops it.
        mCursorWindow = gtk_widget_get_window(GTK_WIDGET(mView));
        if (mCursorWindow != nullptr) {
            g_object_ref(mCursorWindow);
            g_signal_connect(mCursorWindow, "notify::cursor", G_CALLBACK(WebViewSignals::CursorChanged), this);
        }
    }
}

WebView::~WebView()
{
    // Handlers go first, so signals raised by stopping the load or tearing down widgets never
    // reach this half-destroyed object.
    g_signal_handlers_disconnect_by_data(mView, this);
    mSession.RemoveView(mView);
    webkit_web_view_stop_loading(mView);
    if (mCursorWindow != nullptr) {
        g_signal_handlers_disconnect_by_data(mCursorWindow, this);
        g_object_unref(mCursorWindow);
    }
    if (mOffscreen != nullptr) {
        g_signal_handlers_disconnect_by_data(mOffscreen, this);
        // Destroying the hidden window takes the view out of it; the view itself lives on through
        // its own reference until the unref below.
        gtk_widget_destroy(mOffscreen);
    } else if (GtkWidget* parent = gtk_widget_get_parent(GTK_WIDGET(mView))) {
        gtk_container_remove(GTK_CONTAINER(parent), GTK_WIDGET(mView));
    }
    g_object_unref(mView);
}

void WebView::Destroy()
{
    // Views are released through the core; callers use this, not delete.
    mCore.ReleaseView(this);
}

void WebView::SetParentWindow(NativeWindowHandle window)
{
    // Only windowed views take a parent, and the same window again is a no-op that skips a remove
    // and re-add.
    if (mType != kWebViewType_Window || window == mParent) {
        return;
    }
    // The view leaves its old container first; a null window just leaves it detached.
    if (GtkWidget* old = gtk_widget_get_parent(GTK_WIDGET(mView))) {
        gtk_container_remove(GTK_CONTAINER(old), GTK_WIDGET(mView));
    }
    mParent = window;
    if (window != nullptr) {
        gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(mView));
        gtk_widget_show(GTK_WIDGET(mView));
    }
}

void WebView::ReportLoadFailure(const WebURL& url, const std::string& reason)
{
    // Invalid URLs may have no path, so their full text is named instead.
    const std::string& where = !url.GetPath().empty() ? url.GetPath() : url.GetText();
    if (mCore.GetConfig().mLogLevel >= 1) {
        ReportNotice("editor page " + where + " did not load: " + reason);
    }
    if (mLoadListener != nullptr) {
        const WebString text = WebString::CreateFromUTF8(reason.c_str(), reason.size());
        mLoadListener->OnFailLoadingFrame(this, url, text);
    }
}

void WebView::LoadURL(const WebURL& url)
{
    if (!url.IsValid()) {
        ReportLoadFailure(url, "not a page of the game (only plain paths are served)");
        return;
    }
    // A different URL, or the same one when no load is in flight, replaces mURL and is queued
    // again.
    if (mLoadInFlight && url.GetSpec() == mURL.GetSpec()) {
        return; // already coming (a warm view's page), and it reports to the listener of now
    }
    mURL = url;
    mLossesSinceLoad = 0;
    if (!url.GetPath().empty()) {
        // A page reaches its own folder's parent tree: the editor's pages show
        // the game's pictures and robot thumbnails that lie beside them.
        mSession.GetPages().AllowFolder(ParentFolder(ParentFolder(url.GetPath())));
    }
    mLoadWaiting = true;
    // The core calls StartWaitingLoad once its limit on loads at a time allows.
    mCore.QueueLoad(this);
}

void WebView::StartWaitingLoad()
{
    mLoadWaiting = false;
    // Cleared by the FINISHED event, which the engine also sends after a failure.
    mLoadInFlight = true;
    webkit_web_view_load_uri(mView, mURL.GetSpec().c_str());
}

void WebView::Reload(bool ignoreCache)
{
    // An explicit reload starts the loss count afresh.
    mLossesSinceLoad = 0;
    if (mLoadWaiting) {
        return; // its load, still to come, reads the page afresh anyway
    }
    if (mLostPage != nullptr) {
        // A view whose process ended has nothing to reload in place.
        ReloadLostPage();
        return;
    }
    if (ignoreCache) {
        webkit_web_view_reload_bypass_cache(mView);
    } else {
        webkit_web_view_reload(mView);
    }
}

bool WebView::IsLoading() const
{
    // A queued load counts as loading before the engine has heard of it.
    return mLoadWaiting || webkit_web_view_is_loading(mView);
}

BitmapSurface* WebView::GetSurface()
{
    if (mOffscreen == nullptr) {
        return nullptr;
    }
    // Until GTK has laid the view out at its new size it must not be drawn (GTK refuses, with a
    // critical on stderr, and the page would come out at neither size): the old picture stays.
    if (!mSizeTaken) {
        return mSurface.get();
    }
    // Resize changed only the numbers; the surface is remade here, after layout, and the new blank
    // surface forces a draw.
    if (mSurface->GetWidth() != mWidth || mSurface->GetHeight() != mHeight) {
        mSurface = std::make_unique<BitmapSurface>(mWidth, mHeight);
        mDamaged = true;
    }
    if (mDamaged) {
        mDamaged = false;
        cairo_t* cr = cairo_create(mSurface->GetCairoSurface());
        // The surface is cleared to transparent first, so parts the page leaves transparent do not
        // keep the previous picture.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        gtk_widget_draw(GTK_WIDGET(mView), cr);
        cairo_destroy(cr);
        // Tells the surface's user that the pixels changed and must be copied again.
        mSurface->SetIsDirty(true);
    }
    return mSurface.get();
}

void WebView::Resize(int32_t width, int32_t height)
{
    // A zero or negative size is ignored. An unchanged size returns early, leaving mSizeTaken as
    // it is.
    if (width <= 0 || height <= 0 || (width == mWidth && height == mHeight)) {
        return;
    }
    mWidth = width;
    mHeight = height;
    if (mOffscreen != nullptr) {
        // Until the size-allocate signal arrives, GetSurface keeps returning the picture of the
        // old size.
        mSizeTaken = false;
        gtk_widget_set_size_request(GTK_WIDGET(mView), width, height);
        // Both the view's size request and its hidden window are set to the new size.
        gtk_window_resize(GTK_WINDOW(mOffscreen), width, height);
    }
}

void WebView::AfterLoad()
{
    Focus();
}

void WebView::Focus()
{
    // For a windowed view this suffices once its window has the desktop's focus.
    gtk_widget_grab_focus(GTK_WIDGET(mView));
    if (mOffscreen != nullptr && !gtk_widget_has_focus(GTK_WIDGET(mView))) {
        // A hidden window never gets the desktop's focus; the view itself is
        // told it has it, so the page shows its caret and takes keys.
        GdkEvent* focus = gdk_event_new(GDK_FOCUS_CHANGE);
        // The event is given its own reference to the window, which gdk_event_free releases.
        focus->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(mOffscreen)));
        focus->focus_change.send_event = TRUE;
        focus->focus_change.in = TRUE;
        gtk_widget_send_focus_change(GTK_WIDGET(mView), focus);
        gdk_event_free(focus);
    }
}

} // namespace KIV
