#include "ViewFixture.h"

#include "editor/ViewWin.h"

#include <gtk/gtk.h>
#include <gdk/gdkx.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <iterator>
#include <memory>

using namespace KIV;

namespace {

class ViewWinWindowTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        mWin.reset(ViewWin::Create(400, 300));
        ASSERT_NE(mWin, nullptr);
        mWindow = GTK_WIDGET(mWin->GetWindowHandle());
    }
    void TearDown() override
    {
        mWin.reset();
        ViewFixture::TearDown();
    }

    // Shown, and on the X server's screen: its events come after the server's
    // own of the window's showing, which a busy machine may deliver late.
    void ShowOnScreen()
    {
        mWin->Show();
        ASSERT_TRUE(PumpUntil([&] {
            return !(gdk_window_get_state(gtk_widget_get_window(mWindow)) & GDK_WINDOW_STATE_WITHDRAWN);
        }));
    }

    // What the desktop sends: the event goes through GTK's own dispatch.
    void Send(GdkEvent* event)
    {
        event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(mWindow)));
        event->any.send_event = TRUE;
        gtk_main_do_event(event);
        gdk_event_free(event);
    }

    // A key event of the keyboard, as the desktop hands it to the window.
    void SendKey(GdkEventType type, guint keyval)
    {
        GdkEvent* event = gdk_event_new(type);
        event->key.keyval = keyval;
        gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
        Send(event);
    }
    // F11 down or up on the X server's keyboard itself, which the window asks.
    static void HoldF11(bool down)
    {
        Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
        const KeyCode f11 = XKeysymToKeycode(x, XK_F11);
        ASSERT_NE(f11, 0);
        XTestFakeKeyEvent(x, f11, down ? True : False, CurrentTime);
        XSync(x, False);
    }

    // F11 let go and pressed again: the window takes that press as the player's.
    void LetGoAndPressF11Again()
    {
        HoldF11(false);
        SendKey(GDK_KEY_RELEASE, GDK_KEY_F11);
        EXPECT_EQ(mWin->TakeFunctionKey(), -1);
        HoldF11(true);
        SendKey(GDK_KEY_PRESS, GDK_KEY_F11);
        EXPECT_EQ(mWin->TakeFunctionKey(), 10) << "pressed again after it was let go";
        HoldF11(false);
        SendKey(GDK_KEY_RELEASE, GDK_KEY_F11);
    }

    std::unique_ptr<ViewWin> mWin;
    GtkWidget* mWindow = nullptr;
};

} // namespace

TEST_F(ViewWinWindowTest, ThePageLoadsAndItsTitleBecomesTheWindows)
{
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(mWindow)), "Application");
    EXPECT_FALSE(gtk_widget_get_visible(mWindow));
    Load(mWin->GetView(), WritePage("Editor/w.html", "<html><head><title>Lua console</title></head></html>"));
    mWin->Show();
    ASSERT_TRUE(PumpUntil([&] { return mWin->IsLoaded(); }));
    EXPECT_TRUE(gtk_widget_get_visible(mWindow));
    EXPECT_TRUE(PumpUntil([&] { return std::string(gtk_window_get_title(GTK_WINDOW(mWindow))) == "Lua console"; }));
    EXPECT_EQ(mWin->GetView()->GetSurface(), nullptr) << "a windowed view draws into its window";
    mWin->SetTitle("EDITOR (F2)");
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(mWindow)), "EDITOR (F2)");
}

TEST_F(ViewWinWindowTest, ClosingHidesAndRequestsCloseOnce)
{
    ShowOnScreen();
    Send(gdk_event_new(GDK_DELETE));
    EXPECT_FALSE(gtk_widget_get_visible(mWindow));
    EXPECT_TRUE(mWin->TakeCloseRequest());
    EXPECT_FALSE(mWin->TakeCloseRequest());
    // Not destroyed: it can be shown again.
    mWin->Show();
    EXPECT_TRUE(gtk_widget_get_visible(mWindow));
}

TEST_F(ViewWinWindowTest, MinimisingAndFunctionKeysAreReportedOnce)
{
    ShowOnScreen();
    GdkEvent* state = gdk_event_new(GDK_WINDOW_STATE);
    state->window_state.changed_mask = GDK_WINDOW_STATE_ICONIFIED;
    state->window_state.new_window_state = GDK_WINDOW_STATE_ICONIFIED;
    Send(state);
    EXPECT_TRUE(mWin->TakeMinimisedFlag());
    EXPECT_FALSE(mWin->TakeMinimisedFlag());

    EXPECT_EQ(mWin->TakeFunctionKey(), -1);
    for (guint key : {GDK_KEY_F1, GDK_KEY_F5, GDK_KEY_F12}) {
        GdkEvent* press = gdk_event_new(GDK_KEY_PRESS);
        press->key.keyval = key;
        gdk_event_set_device(press, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
        Send(press);
        EXPECT_EQ(mWin->TakeFunctionKey(), static_cast<int32_t>(key - GDK_KEY_F1));
        EXPECT_EQ(mWin->TakeFunctionKey(), -1);
    }
}

// A function key held down repeats its press: the window reports it once,
// and again only after it was let go. (F11 held as its page's window opened
// beneath the pointer sent the page back at its first repeat there.)
TEST_F(ViewWinWindowTest, AHeldFunctionKeyIsReportedOnceUntilLetGo)
{
    ShowOnScreen();
    auto key = [&](GdkEventType type, guint keyval) {
        GdkEvent* event = gdk_event_new(type);
        event->key.keyval = keyval;
        gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
        Send(event);
    };
    struct Step {
        GdkEventType type;
        guint keyval;
        int32_t reported;
    };
    const Step steps[] = {
        {GDK_KEY_PRESS, GDK_KEY_F11, 10},   {GDK_KEY_PRESS, GDK_KEY_F11, -1},   {GDK_KEY_PRESS, GDK_KEY_F11, -1},
        {GDK_KEY_PRESS, GDK_KEY_F1, 0},     {GDK_KEY_RELEASE, GDK_KEY_F1, -1},  {GDK_KEY_RELEASE, GDK_KEY_F11, -1},
        {GDK_KEY_PRESS, GDK_KEY_F11, 10},   {GDK_KEY_PRESS, GDK_KEY_F1, 0},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        key(steps[i].type, steps[i].keyval);
        EXPECT_EQ(mWin->TakeFunctionKey(), steps[i].reported);
    }
}

// The X server repeats a key held down as a release and a press at once.
// While F11 is really held (as when it opened the window beneath the
// pointer) such a pair is no press of the player's; once it is let go, the
// next press is. (F11 held past the repeat delay sent its page straight back.)
TEST_F(ViewWinWindowTest, AKeyTheServerRepeatsIsNotPressedAgain)
{
    ShowOnScreen();
    auto key = [&](GdkEventType type) { SendKey(type, GDK_KEY_F11); };
    auto hold = [](bool down) { HoldF11(down); };
    hold(true);
    key(GDK_KEY_PRESS);
    EXPECT_EQ(mWin->TakeFunctionKey(), 10) << "the first press";
    for (int repeat = 0; repeat < 3; ++repeat) {
        key(GDK_KEY_RELEASE);
        key(GDK_KEY_PRESS);
        EXPECT_EQ(mWin->TakeFunctionKey(), -1) << "repeat " << repeat;
    }
    LetGoAndPressF11Again();
}

// F11 held as its page's window opens beneath the pointer: the key's repeats
// land in the new window at once, before the desktop tells it of the pointer
// or of the focus. None of them is a press of the player's; once F11 is let
// go, the next press is. (The first repeat sent the page straight back.)
TEST_F(ViewWinWindowTest, AKeyHeldAsTheWindowOpensIsNotPressedByItsFirstRepeat)
{
    HoldF11(true);
    mWin->Show();
    // GTK asks the server for repeats without their releases: presses alone.
    SendKey(GDK_KEY_PRESS, GDK_KEY_F11);
    EXPECT_EQ(mWin->TakeFunctionKey(), -1) << "the first repeat";
    SendKey(GDK_KEY_PRESS, GDK_KEY_F11);
    EXPECT_EQ(mWin->TakeFunctionKey(), -1) << "the next repeat";
    LetGoAndPressF11Again();
}

// The page's view hands a press it did not use back to its window once the
// web process has answered, which may be after the key was let go: that late
// copy of the press is not a second one. (F11 tapped in a page's desktop
// window sent the page back and out again; F11 let go there just as it began
// to repeat sent the page back at once.)
TEST_F(ViewWinWindowTest, APressTheViewHandsBackAfterItsReleaseIsNotPressedAgain)
{
    Load(mWin->GetView(), WritePage("Editor/keys.html", "<html><body><p>page</p></body></html>"));
    mWin->Show();
    ASSERT_TRUE(PumpUntil([&] { return mWin->IsLoaded(); }));
    PumpFor(0.3);
    auto key = [&](GdkEventType type, guint keyval, guint32 time) {
        GdkEvent* event = gdk_event_new(type);
        event->key.keyval = keyval;
        event->key.time = time;
        gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
        Send(event);
    };
    guint32 time = 1000;
    for (guint keyval : {GDK_KEY_F11, GDK_KEY_F1, GDK_KEY_F11}) {
        SCOPED_TRACE(keyval - GDK_KEY_F1 + 1);
        key(GDK_KEY_PRESS, keyval, time);
        key(GDK_KEY_RELEASE, keyval, time + 8);
        time += 500;
        int32_t reports = 0;
        PumpUntil([&] {
            if (mWin->TakeFunctionKey() >= 0) ++reports;
            return false;
        }, 0.5);
        EXPECT_EQ(reports, 1);
    }
}

TEST_F(ViewWinWindowTest, TheWindowKeepsItsMinimumSizeAndTheEdgeNotDragged)
{
    mWin->Show();
    mWin->SetRect(100, 100, 500, 300);
    int32_t x, y, w, h;
    ASSERT_TRUE(PumpUntil([&] {
        mWin->GetRect(x, y, w, h);
        return x == 100 && w == 500 && h == 300;
    })) << x << "," << y << " " << w << "x" << h;

    // The left edge dragged to 100 pixels short of the right one: the right
    // edge stays at 600, the left goes back to 600 - 275.
    gdk_window_move_resize(gtk_widget_get_window(mWindow), 500, 100, 100, 300);
    EXPECT_TRUE(PumpUntil([&] {
        mWin->GetRect(x, y, w, h);
        return x == 325 && w == 275;
    })) << x << "," << y << " " << w << "x" << h;

    // The bottom edge dragged up: the top stays, the height is 70.
    gdk_window_move_resize(gtk_widget_get_window(mWindow), 325, 100, 275, 20);
    EXPECT_TRUE(PumpUntil([&] {
        mWin->GetRect(x, y, w, h);
        return y == 100 && h == 70;
    })) << x << "," << y << " " << w << "x" << h;

    mWin->SetRect(10, 10, 50, 20);
    EXPECT_TRUE(PumpUntil([&] {
        mWin->GetRect(x, y, w, h);
        return w == 275 && h == 70;
    })) << w << "x" << h;
}

// With no window manager (as here) the keyboard follows the pointer: a page's
// desktop window shown, and shown again while it is up (as a page already on
// the desktop is whenever the game shows it), leaves it so; a window that
// took the keyboard would keep it wherever the pointer went, and the game
// window would hear no key until the page's window closed.
TEST_F(ViewWinWindowTest, ShownWithoutAWindowManagerItLeavesTheKeyboardToThePointer)
{
    Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    auto focus = [&] {
        XSync(x, False);
        Window window = 0;
        int revert = 0;
        XGetInputFocus(x, &window, &revert);
        return window;
    };
    Load(mWin->GetView(), WritePage("Editor/k.html", "<html><body>page</body></html>"));
    for (int32_t shown = 0; shown < 2; ++shown) {
        mWin->Show();
        PumpFor(0.3);
        EXPECT_TRUE(gtk_widget_get_visible(mWindow));
        EXPECT_NE(focus(), GDK_WINDOW_XID(gtk_widget_get_window(mWindow))) << "shown " << shown + 1 << " times";
    }
}

namespace {
// Whether a client other than the page's (the game, say) could take the
// pointer and the keyboard now: a drag of the desktop's holds both, and while
// it does, no key reaches the game window.
std::string HeldFromOthers(Display* display)
{
    Display* other = XOpenDisplay(DisplayString(display));
    if (!other) return "no second connection to the X server";
    const Window root = DefaultRootWindow(other);
    std::string held;
    if (XGrabKeyboard(other, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess)
        XUngrabKeyboard(other, CurrentTime);
    else
        held += "the keyboard ";
    if (XGrabPointer(other, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) ==
        GrabSuccess)
        XUngrabPointer(other, CurrentTime);
    else
        held += "the pointer";
    XCloseDisplay(other);
    return held;
}
} // namespace

// Text selected in a page's desktop window, pressed again and dragged out of
// the window by a quick hand, let go beyond it: the press and the moves stay
// the page's own, no drag of the desktop's begins, and once the button is up
// nothing holds the pointer or the keyboard from the game. (A drag the engine
// began after the release held the pointer on, its picture following it over
// the game window, and the game heard no key until the next click.)
TEST_F(ViewWinWindowTest, TextDraggedOutOfThePageEndsAtTheReleaseAndHoldsNoKeys)
{
    Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    Load(mWin->GetView(), WritePage("Editor/words.html",
                                    "<html><body style='margin:0'>"
                                    "<p style='margin:0;position:absolute;left:20px;top:20px;font-size:40px'>"
                                    "Selected words to drag</p>"
                                    "<script>window.drags = 0; addEventListener('dragstart', function () {"
                                    " ++window.drags; });</script></body></html>"));
    mWin->Show();
    mWin->SetRect(100, 100, 500, 300);
    ASSERT_TRUE(PumpUntil([&] { return mWin->IsLoaded(); }));
    PumpFor(0.3);
    // The page's top-left corner on the screen.
    GtkWidget* page = GTK_WIDGET(mWin->GetView()->GetWebKitView());
    int32_t left = 0, top = 0, inX = 0, inY = 0;
    gdk_window_get_origin(gtk_widget_get_window(mWindow), &left, &top);
    ASSERT_TRUE(gtk_widget_translate_coordinates(page, mWindow, 0, 0, &inX, &inY));
    left += inX;
    top += inY;
    // The X server's own pointer and button, as a hand moves and presses them.
    auto to = [&](int32_t px, int32_t py) {
        XTestFakeMotionEvent(x, -1, left + px, top + py, CurrentTime);
        XSync(x, False);
    };
    auto button = [&](bool down) {
        XTestFakeButtonEvent(x, 1, down ? True : False, CurrentTime);
        XSync(x, False);
    };
    to(22, 45);
    PumpFor(0.1);
    button(true);
    for (int32_t px : {100, 250, 400, 460}) {
        to(px, 45);
        PumpFor(0.1);
    }
    button(false);
    ASSERT_TRUE(PumpUntil([&] {
        return Js(mWin->GetView(), "String(getSelection()).startsWith('Selected words')") == "true";
    }, 5.0)) << Js(mWin->GetView(), "String(getSelection())");

    GdkDragContext* desktopDrag = nullptr;
    g_signal_connect(page, "drag-begin", G_CALLBACK(+[](GtkWidget*, GdkDragContext* c, gpointer out) {
                         *static_cast<GdkDragContext**>(out) = GDK_DRAG_CONTEXT(g_object_ref(c));
                     }), &desktopDrag);
    // Pressed within the selection and carried out of the window, let go at
    // once: the page hears it all before the engine could begin a drag.
    to(80, 45);
    PumpFor(0.1);
    button(true);
    for (int32_t step = 1; step <= 8; ++step) to(80 + 70 * step, 45 + 40 * step);
    button(false);
    EXPECT_TRUE(PumpUntil([&] { return Js(mWin->GetView(), "String(window.drags)") != "0"; }, 5.0))
        << "the page saw no drag";
    PumpFor(1.0);
    g_signal_handlers_disconnect_matched(page, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &desktopDrag);
    EXPECT_EQ(HeldFromOthers(x), "") << "held after the button was let go";
    EXPECT_EQ(desktopDrag, nullptr) << "a drag of the desktop's began";
    if (desktopDrag) {
        gtk_drag_cancel(desktopDrag);
        g_object_unref(desktopDrag);
        PumpFor(0.3);
    }
}
