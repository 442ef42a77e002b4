// A page's desktop window where a window manager runs: the suite starts one
// (openbox, which scripts/install-deps.sh installs) on its own X server before
// GTK looks for one. There the window comes forward as any window does and
// takes the keyboard, also from another window that took it meanwhile, and a
// key typed then is the page window's. Openbox hands the keyboard to a window
// asked for as the active one, and not to one that is merely raised, as a
// window without a window manager is.
#include "ViewFixture.h"

#include "editor/ViewWin.h"

#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>

#include <memory>

using namespace KIV;

namespace {

class ViewWinWindowManagerTest : public ViewFixture {
protected:
    static void SetUpTestSuite()
    {
        // Before GTK starts: it asks the X server once whether a window manager runs.
        StartWindowManager();
        ViewFixture::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        if (sWindowManager > 0) {
            kill(sWindowManager, SIGTERM);
            g_spawn_close_pid(sWindowManager);
            sWindowManager = 0;
        }
    }
    void SetUp() override
    {
        ViewFixture::SetUp();
        if (sWindowManager <= 0) GTEST_SKIP() << sWhyNoWindowManager;
        mWin.reset(ViewWin::Create(400, 300));
        ASSERT_NE(mWin, nullptr);
    }
    void TearDown() override
    {
        mWin.reset();
        ViewFixture::TearDown();
    }

    // The window manager, once it has said so on the root window.
    static void StartWindowManager()
    {
        gchar* program = g_find_program_in_path("openbox");
        if (!program) {
            sWhyNoWindowManager = "no openbox on the PATH (scripts/install-deps.sh installs it)";
            return;
        }
        gchar* argv[] = {program, nullptr};
        GPid pid = 0;
        const bool started = g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid,
                                           nullptr);
        g_free(program);
        Display* x = XOpenDisplay(nullptr);
        if (!started || !x) {
            sWhyNoWindowManager = "openbox could not be started";
            if (x) XCloseDisplay(x);
            return;
        }
        const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
        for (int i = 0; i < 9000 && sWindowManager == 0; ++i) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                   &after, &data) == Success && data) {
                if (count == 1) sWindowManager = pid;
                XFree(data);
            }
            if (sWindowManager == 0) g_usleep(10000);
        }
        XCloseDisplay(x);
        if (sWindowManager == 0) {
            kill(pid, SIGTERM);
            g_spawn_close_pid(pid);
            sWhyNoWindowManager = "openbox did not take the X server within 90 s";
        }
    }

    // Whether the keyboard's focus is on the window or within it.
    static bool FocusWithin(GtkWidget* widget)
    {
        Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
        const Window window = GDK_WINDOW_XID(gtk_widget_get_window(widget));
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(x, &focus, &revert);
        while (focus != 0 && focus != PointerRoot && focus != DefaultRootWindow(x)) {
            if (focus == window) return true;
            Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(x, focus, &root, &parent, &children, &count)) return false;
            if (children) XFree(children);
            focus = parent;
        }
        return false;
    }

    static inline GPid sWindowManager = 0;
    static inline const char* sWhyNoWindowManager = "";
    std::unique_ptr<ViewWin> mWin;
};

} // namespace

TEST_F(ViewWinWindowManagerTest, ShownWhereAWindowManagerRunsItTakesTheKeyboard)
{
    Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    // The pointer away from every window: the keyboard does not follow it here.
    XWarpPointer(x, None, DefaultRootWindow(x), 0, 0, 0, 0, 1270, 790);
    // Another window that takes the keyboard meanwhile, as the game's window does.
    GtkWidget* other = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(other), 300, 200);
    GtkWidget* page = GTK_WIDGET(mWin->GetWindowHandle());
    Load(mWin->GetView(), WritePage("Editor/k.html", "<html><body>page</body></html>"));
    mWin->Show();
    ASSERT_TRUE(PumpUntil([&] { return mWin->IsLoaded(); }));
    for (int32_t shown = 0; shown < 2; ++shown) {
        SCOPED_TRACE(shown == 0 ? "shown again while up" : "shown again once more");
        gtk_window_present(GTK_WINDOW(other));
        ASSERT_TRUE(PumpUntil([&] { return FocusWithin(other); })) << "the other window took the keyboard";
        // As the game shows a page already on the desktop whenever it shows the page.
        mWin->Show();
        EXPECT_TRUE(PumpUntil([&] { return FocusWithin(page); })) << "the page's window took the keyboard";
    }
    // F5 typed on the keyboard is the page window's, which hands it to the game.
    const KeyCode f5 = XKeysymToKeycode(x, XK_F5);
    ASSERT_NE(f5, 0);
    XTestFakeKeyEvent(x, f5, True, CurrentTime);
    XTestFakeKeyEvent(x, f5, False, CurrentTime);
    XSync(x, False);
    EXPECT_TRUE(PumpUntil([&] { return mWin->TakeFunctionKey() == 4; })) << "F5 reached the page's window";
    gtk_widget_destroy(other);
}
