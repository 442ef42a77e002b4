// The shipped Lua console moved between the game window and a desktop window of its own, as F11
// moves it: the game's frames run what is typed and send the values back, and each view of the
// page shows what the other showed when the page left it.
#include "ViewFixture.h"

#include "editor/EditWindowManager.h"
#include "editor/PageBridge.h"
#include "editor/PageCalls.h"
#include "editor/PageChannel.h"
#include "editor/ViewWin.h"
#include "editor/webview/JavascriptString.h"
#include "editor/webview/WebURL.h"
#include "editor/webview/WebView.h"
#include "script/ScriptHost.h"

#include <memory>
#include <string>

using namespace KIV;

namespace {

class PageOwnWindowTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        mHost.InitScriptVM(nullptr);
        mWindows.SetViewFactory(ViewFactory());
        // As the game makes them: a desktop window whose view loads the same page.
        mWindows.SetOwnWindowFactory([](int32_t width, int32_t height,
                                        const std::string& pagePath) -> std::unique_ptr<WebPage> {
            std::unique_ptr<ViewWin> window(ViewWin::Create(width, height));
            if (window && window->GetView())
                window->GetView()->LoadURL(WebURL(WebString::CreateFromUTF8(pagePath.data(), pagePath.size())));
            return window;
        });
        mIndex = mWindows.AddWindow(true, EditWindow::kLuaConsole, "LUA CONSOLE",
                                    std::string(KIV_TEST_RUNTREE) + "/Editor/kiv_lua_console.html", {700, 512},
                                    {150, 150});
        mConsole = mWindows.GetWindow(mIndex);
        ASSERT_NE(mConsole, nullptr);
        ASSERT_TRUE(PumpUntil([&] {
            Frame();
            return mConsole->IsPageLoaded() && Js(mConsole->GetView(), "document.readyState") == "complete";
        }));
        mConsole->Show();
    }
    void TearDown() override
    {
        // The windows stop listening before their views go.
        mOwner.reset();
        ViewFixture::TearDown();
    }
    void Frame()
    {
        sCore->Update();
        mBridge.RunPageScripts(mWindows, mHost, mChannel);
    }
    // The view the console shows in now.
    WebView* Shown() const
    {
        if (!mConsole->IsInOwnWindow()) return mConsole->GetView();
        auto* own = dynamic_cast<ViewWin*>(mConsole->GetOwnWindow());
        return own ? own->GetView() : nullptr;
    }
    // Typed into the console and run with Ctrl+Return, as the player does; the game's frames run
    // it until its value shows.
    void Run(const std::string& code, const std::string& value)
    {
        WebView* view = Shown();
        ASSERT_NE(view, nullptr);
        Js(view, "var i=document.getElementById('console_in');i.value=" + JavascriptStringLiteral(code) +
                     ";i.dispatchEvent(new KeyboardEvent('keydown',{key:'Enter',ctrlKey:true}));0");
        ASSERT_TRUE(PumpUntil([&] {
            Frame();
            return Output(view).find("console-res:" + value) != std::string::npos;
        })) << code << " gave " << Output(view);
    }
    // Each line the console shows, with its kind.
    static std::string Output(WebView* view)
    {
        return Js(view, "[].slice.call(document.getElementById('console_out').children)"
                        ".map(function(e){return e.className+':'+e.textContent;}).join('|')");
    }
    // What Ctrl+Up brings back into the input, as many presses as asked.
    static std::string History(WebView* view, int presses)
    {
        return Js(view, "var i=document.getElementById('console_in');for(var n=0;n<" + std::to_string(presses) +
                            ";++n)i.dispatchEvent(new KeyboardEvent('keydown',{key:'ArrowUp',ctrlKey:true}));"
                            "var v=i.value;i.value='';v");
    }
    // Toggled as F11 toggles it, then frames until the view it moved to shows the page's lines.
    void Move(const std::string& expected)
    {
        mWindows.ToggleOwnWindow(mIndex);
        ASSERT_TRUE(PumpUntil([&] {
            Frame();
            WebView* view = Shown();
            return view && Js(view, "document.readyState") == "complete" && Output(view) == expected;
        })) << "the console shows " << (Shown() ? Output(Shown()) : "nothing") << " instead of " << expected;
    }

    std::unique_ptr<EditWindowManager> mOwner = std::make_unique<EditWindowManager>();
    EditWindowManager& mWindows = *mOwner;
    ScriptHost mHost;
    PageBridge mBridge;
    ViewPageChannel mChannel;
    int32_t mIndex = -1;
    EditWindow* mConsole = nullptr;
};

} // namespace

TEST_F(PageOwnWindowTest, TheConsoleKeepsItsLinesHistoryAndTypingInEitherWindow)
{
    Run("return 6 * 7", "42");
    Run("return 'a', 'b'", "b");
    Js(Shown(), "document.getElementById('console_in').value='return 1 +';0");
    const std::string before = Output(Shown());
    EXPECT_EQ(before, "console-cmd:> return 6 * 7|console-res:42|console-cmd:> return 'a', 'b'|console-res:a|"
                      "console-res:b");

    Move(before);
    ASSERT_TRUE(mConsole->IsInOwnWindow());
    EXPECT_EQ(Js(Shown(), "document.getElementById('console_in').value"), "return 1 +") << "the line being typed";
    EXPECT_EQ(History(Shown(), 2), "return 6 * 7");
    // Run out there, then brought back: the game window's console shows that run too.
    Run("return 'out'", "out");
    const std::string out = Output(Shown());
    Move(out);
    ASSERT_FALSE(mConsole->IsInOwnWindow());
    EXPECT_EQ(History(Shown(), 1), "return 'out'");
    // And out again: the desktop window, loaded already, shows what the game window did since.
    Run("return 'back'", "back");
    Move(Output(Shown()));
    EXPECT_NE(Output(Shown()).find("console-res:back"), std::string::npos);
}

// A result the game queued for the console in the frame it moves (F11 there, its value not yet
// shown) is shown by the view it moves to, after the lines it carries: the page's state, handed
// over first, does not wipe it.
TEST_F(PageOwnWindowTest, AResultQueuedAsTheConsoleMovesIsShownAfterTheLinesItCarries)
{
    Run("return 6 * 7", "42");
    const std::string before = Output(Shown());
    for (const char* value : {"out", "back"}) {
        SCOPED_TRACE(value);
        const std::string shown = Output(Shown());
        mConsole->QueueJavascript(PageCalls::WriteLuaResult(value));
        Move(shown + "|console-res:" + value);
    }
    EXPECT_EQ(Output(Shown()), before + "|console-res:out|console-res:back");
}
