// The shipped editor pages, loaded from the packed run tree by the real
// browser engine: what the game sends them builds and updates controls, and
// what a player does on them comes back as Lua the game can run.
#include "ViewFixture.h"
#include "base/TextFormat.h"
#include "editor/PageCalls.h"
#include "editor/PageListings.h"
#include "editor/RobotLibrary.h"
#include "editor/webview/BitmapSurface.h"
#include "editor/webview/WebView.h"
#include "render/TextureLib.h"


#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace KIV;

namespace {

// The game's own encoding: letters and digits stay, every other byte is %XX.
std::string Encode(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            out += static_cast<char>(c);
        } else {
            static const char* kHex = "0123456789ABCDEF";
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// reload_edy_page's argument as the game builds it from statements.
std::string PageCall(const std::vector<std::string>& statements)
{
    std::string call = "reload_edy_page([";
    for (size_t i = 0; i < statements.size(); ++i) {
        call += (i ? ",'" : "'") + Encode(statements[i]) + "'";
    }
    return call + "]);";
}

// Runs a chunk in a bare Lua state and gives what it returned as text, or
// the error; pages must hand the game Lua that parses and means what the
// player typed.
std::string RunLua(const std::string& chunk)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    std::string result;
    if (luaL_loadstring(L, chunk.c_str()) != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK) {
        result = std::string("error: ") + lua_tostring(L, -1);
    } else if (lua_isstring(L, -1)) {
        size_t n = 0;
        const char* s = lua_tolstring(L, -1, &n);
        result.assign(s, n);
    }
    lua_close(L);
    return result;
}

std::vector<std::string> ReadStatements(const std::string& file);

class EditorPagesTest : public ViewFixture {
protected:
    WebView* Open(const std::string& page)
    {
        ListenerLog& log = mLogs.emplace_back();
        WebView* view = MakeView(700, 512, log);
        Load(view, std::string(KIV_TEST_RUNTREE) + "/Editor/" + page);
        EXPECT_TRUE(PumpUntil([&] { return log.mReady > 0; })) << page << ": " << log.mFailReason;
        view->AfterLoad();
        // What the page queued while loading is not what these tests look at.
        Js(view, "get_lua_script()");
        return view;
    }

    // The probe exactly as the game evaluates it.
    static std::string Probe(WebView* view)
    {
        return Js(view, "if(get_lua_script!=undefined) get_lua_script()");
    }

    // Every Lua snippet a page description carries must at least compile, with
    // its markers filled in as the page fills them.
    static void ExpectLuaParses(WebView* view, const std::vector<std::string>& statements, const std::string& page)
    {
        std::string collect =
            "(function(){var found=[];var keep={};"
            "['add_block','add_slider','add_label','add_checkbox','add_radio','add_button','add_number','add_stringbox',"
            "'add_color','add_textbox','add_listbox','add_texture','add_luabox','add_table','add_table_tr',"
            "'add_table_td','add_new_line'].forEach(function(n){keep[n]=window[n];window[n]=function(){"
            "for(var i=0;i<arguments.length;++i){var a=arguments[i];"
            "if(typeof a==='string'&&/(kiv|scene):/.test(a)&&a.indexOf('kiv_queue_lua(')!==0)found.push(a);}};});"
            "var list=[";
        for (size_t i = 0; i < statements.size(); ++i) collect += (i ? ",'" : "'") + Encode(statements[i]) + "'";
        collect += "];list.forEach(function(t){(new Function(kiv_percent_decode(t)))();});"
                   "Object.keys(keep).forEach(function(n){window[n]=keep[n];});return found.join('\u0001');})()";
        const std::string all = Js(view, collect);
        size_t start = 0;
        int count = 0;
        while (start < all.size()) {
            const size_t end = all.find('\x01', start);
            std::string snippet = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
            start = end == std::string::npos ? all.size() : end + 1;
            for (const char* marker : {"$id", "$v", "$e", "$f", "$r", "$g", "$b", "$a"}) {
                for (size_t at = snippet.find(marker); at != std::string::npos; at = snippet.find(marker)) {
                    snippet.replace(at, std::string(marker).size(), "1");
                }
            }
            lua_State* L = luaL_newstate();
            EXPECT_EQ(luaL_loadstring(L, snippet.c_str()), LUA_OK) << page << ": " << lua_tostring(L, -1);
            lua_close(L);
            ++count;
        }
        EXPECT_GT(count, 0) << page;
    }

    std::deque<ListenerLog> mLogs; // one per view, kept where the views can reach them
};

TEST_F(EditorPagesTest, ModePageBuildsControlsFromStatementsAndReportsTheOnesThatFail)
{
    WebView* view = Open("kiv_edit_object.html");
    Js(view, PageCall({
                 R"js(add_block("b1", "Body", "", "", "", "", 1))js",
                 R"js(add_slider("density", 1, 0, 10, 0.5, "scene:ST():SetDensity($v)", "", "", "b1", true, 120))js",
                 R"js(add_label("caption", "Mass", "", "", "b1", false))js",
                 R"js(add_no_such_control("x"))js",
                 R"js(add_checkbox("sleep", "Sleeps", true, "t:A($v)", "t:B($v)", "", "", "", true))js",
             }));
    EXPECT_EQ(Js(view, "document.getElementById('density').closest('.kiv-block').id"), "block_b1");
    EXPECT_EQ(Js(view, "document.getElementById('caption').parentNode.parentNode.id"), "block_b1");
    EXPECT_EQ(Js(view, "String(document.getElementById('sleep').checked)"), "true");
    EXPECT_NE(Js(view, "document.querySelector('.kiv-page-error').textContent").find("4: "), std::string::npos);
    // The failure also reaches the game, as a snippet that fails there and so
    // lands in the Lua results.
    const std::string reported = Probe(view);
    EXPECT_EQ(reported.rfind("page_script_error('page OBJECT: statements that failed: 4: ", 0), 0u) << reported;
    EXPECT_NE(RunLua(reported).find("page_script_error"), std::string::npos);

    // Building again replaces the page instead of adding to it.
    Js(view, PageCall({R"js(add_label("only", "One", "", "", "", false))js"}));
    EXPECT_EQ(Js(view, "String(document.querySelectorAll('#kiv_root .kiv-label').length)"), "1");
    EXPECT_EQ(Js(view, "String(document.getElementById('density'))"), "null");
}

TEST_F(EditorPagesTest, AnErrorThrownByAPageScriptIsHandedToTheGame)
{
    WebView* view = Open("kiv_edit_scene.html");
    Js(view, PageCall({R"js(add_button("b", "B", "", "", "", "", "", "", true, "", "no_such_function()"))js"}));
    // A control's own script, and a script error nothing catches.
    for (const char* action : {"document.getElementById('b').click();", "setTimeout(function(){no_such_function();},0);"}) {
        Js(view, action);
        std::string reported;
        EXPECT_TRUE(PumpUntil([&] { return (reported = Probe(view)) != "undefined"; })) << action;
        EXPECT_NE(reported.find("no_such_function"), std::string::npos) << action << ": " << reported;
        EXPECT_EQ(reported.rfind("page_script_error('page SCENE: ", 0), 0u) << reported;
    }
}

TEST_F(EditorPagesTest, PlayerActionsComeBackAsLuaOnce)
{
    WebView* view = Open("kiv_edit_object.html");
    Js(view, PageCall({
                 R"js(add_slider("density", 1, 0, 10, 0.5, "scene:ST():SetDensity($v)", "", "", "", true))js",
                 R"js(add_checkbox("sleep", "Sleeps", false, "on($id)", "off($id)", "", "", "", true))js",
                 R"js(add_button("go", "Go", "", "", "kiv:Reset()", "", "", "", true))js",
                 R"js(add_stringbox("name", "", "scene:ST():SetName($v)", "", "", "", true))js",
                 R"js(add_number("opacity", 0.5, 0, 1, 0.1, true, "d:SetOpacity($v)", "", "", "", true))js",
                 R"js(add_number("count", 3, 1, "", 1, false, "e:SetCount($v)", "", "", "", true))js",
             }));
    EXPECT_EQ(Probe(view), "undefined");

    struct Case {
        const char* mAction;
        const char* mExpected;
    };
    const Case cases[] = {
        {"var s=document.getElementById('density'); s.value=2.5; s.dispatchEvent(new Event('input'));",
         "scene:ST():SetDensity(2.5)"},
        {"var c=document.getElementById('sleep'); c.checked=true; c.dispatchEvent(new Event('change'));", "on('sleep')"},
        {"var c=document.getElementById('sleep'); c.checked=false; c.dispatchEvent(new Event('change'));",
         "off('sleep')"},
        {"document.getElementById('go').click();", "kiv:Reset()"},
        {"var n=document.getElementById('name'); n.value='it\\'s'; n.dispatchEvent(new Event('change'));",
         "scene:ST():SetName('it\\'s')"},
        // A number field sends what it holds, kept inside its own bounds; an
        // emptied field or text that is no number sends nothing (not 0).
        {"var n=document.getElementById('opacity'); n.value='0.25'; n.dispatchEvent(new Event('change'));",
         "d:SetOpacity(0.25)"},
        {"var n=document.getElementById('opacity'); n.value='5'; n.dispatchEvent(new Event('change'));",
         "d:SetOpacity(1)"},
        {"var n=document.getElementById('opacity'); n.value='-5'; n.dispatchEvent(new Event('change'));",
         "d:SetOpacity(0)"},
        {"var n=document.getElementById('opacity'); n.value=''; n.dispatchEvent(new Event('change'));", "undefined"},
        {"var n=document.getElementById('opacity'); n.value='1,5'; n.dispatchEvent(new Event('change'));",
         "undefined"},
        {"var n=document.getElementById('count'); n.value='2.6'; n.dispatchEvent(new Event('change'));",
         "e:SetCount(3)"},
        {"var n=document.getElementById('count'); n.value='-40'; n.dispatchEvent(new Event('change'));",
         "e:SetCount(1)"},
        {"var n=document.getElementById('count'); n.value='1e9'; n.dispatchEvent(new Event('change'));",
         "e:SetCount(1000000000)"},
    };
    for (const Case& c : cases) {
        Js(view, c.mAction);
        EXPECT_EQ(Probe(view), c.mExpected) << c.mAction;
        EXPECT_EQ(Probe(view), "undefined") << "a snippet was handed over twice: " << c.mAction;
    }

    // Several changes in one frame all reach the game, each in a block of its
    // own, so that one ending in a comment cannot swallow the next.
    Js(view, "document.getElementById('go').click(); document.getElementById('go').click();");
    EXPECT_EQ(Probe(view), "do kiv:Reset()\nend do kiv:Reset()\nend");
    Js(view, "kiv_queue_lua('return 1 -- one'); kiv_queue_lua('x = 2');");
    EXPECT_EQ(RunLua(Probe(view)), "1");
}

TEST_F(EditorPagesTest, TextsTypedOnAPageReachLuaExactly)
{
    WebView* view = Open("kiv_edit_robot.html");
    Js(view, PageCall({R"js(add_luabox("script", "", 200, 100, "return $v", "", "", "", true))js"}));
    const std::string typed = "line 1\nsays \"hi\" and 'bye'\\ \t end";
    Js(view, "var a=document.getElementById('script'); a.value=" + std::string("decodeURIComponent('") +
                 Encode(typed) + "'); a.dispatchEvent(new Event('change'));");
    const std::string snippet = Probe(view);
    EXPECT_EQ(snippet.find('\n'), std::string::npos) << snippet;
    EXPECT_EQ(RunLua(snippet), typed);
}

TEST_F(EditorPagesTest, UpdateCallsSetWhatControlsShow)
{
    WebView* view = Open("kiv_edit_scene.html");
    Js(view, PageCall({
                 R"js(add_slider("s", 0, 0, 1, 0.01, "", "", "", "", true))js",
                 R"js(add_checkbox("c", "C", false, "", "", "", "", "", true))js",
                 R"js(add_label("l", "", "", "", "", true))js",
                 R"js(add_stringbox("t", "", "", "", "", "", true))js",
                 R"js(add_listbox("list", 5, 100, "", "", "", "", "", "", "", true))js",
                 R"js(add_button("b", "B", "", "", "", "", "", "", true))js",
                 R"js(add_radio("r1", "g", "One", 1, "", "", "", "", false))js",
                 R"js(add_radio("r2", "g", "Two", 2, "", "", "", "", true))js",
                 R"js(add_color("col", "Fill", "", "", "", "", "", "", true))js",
             }));
    struct Case {
        const char* mCall;
        const char* mRead;
        const char* mExpected;
    };
    const Case cases[] = {
        {"update_slider('s','0.5000');", "document.getElementById('s').value", "0.5"},
        {"update_checkbox('c','true');", "String(document.getElementById('c').checked)", "true"},
        {"update_checkbox('c','false');", "String(document.getElementById('c').checked)", "false"},
        {"update_label('l','4.0000,2.0000');", "document.getElementById('l').textContent", "4.0000,2.0000"},
        {"update_textbox('t','a%20b%C3%A9%27');", "document.getElementById('t').value", "a b\xc3\xa9'"},
        {"update_listbox('list',['one','two%20words'],1);",
         "document.getElementById('list').options[1].text + '|' + document.getElementById('list').selectedIndex",
         "two words|1"},
        {"update_listbox('list',['x'],0);", "String(document.getElementById('list').options.length)", "1"},
        {"disable_button('b');", "document.getElementById('b').style.display", "none"},
        {"enable_button('b');", "document.getElementById('b').style.display", ""},
        {"update_button('b','it\\'s');", "document.getElementById('b').textContent", "it's"},
        {"update_radio('g','2');", "String(document.getElementById('r2').checked)", "true"},
        {"update_color('col','255','0','0');", "document.getElementById('col').style.backgroundColor",
         "rgb(255, 0, 0)"},
        {"update_slider('no_such_control','1');", "'still running'", "still running"},
    };
    for (const Case& c : cases) {
        Js(view, c.mCall);
        EXPECT_EQ(Js(view, c.mRead), c.mExpected) << c.mCall;
    }
}

// The chosen entry of a list reads on the dark page: its row holds light
// text, where the engine's own mark would draw it dark on grey.
TEST_F(EditorPagesTest, AListsChosenEntryIsDrawnLightOnItsMark)
{
    WebView* view = Open("kiv_edit_scene.html");
    Js(view, PageCall({R"js(add_listbox("list", 4, 200, "", "", "", "", "", "", "", true))js"}));
    Js(view, "update_listbox('list',['first','WWWWWWWW','third'],1);");
    // The rows stand evenly in the box, the chosen one second.
    const std::string rect = Js(view, "var r=document.getElementById('list').getBoundingClientRect();"
                                      "[Math.round(r.left),Math.round(r.top),Math.round(r.width),"
                                      "Math.round(r.height)].join(',')");
    int left = 0, top = 0, width = 0, height = 0;
    ASSERT_EQ(std::sscanf(rect.c_str(), "%d,%d,%d,%d", &left, &top, &width, &height), 4) << rect;
    const int rowHeight = height / 4;
    ASSERT_GT(rowHeight, 4);
    constexpr int kViewWidth = 700, kViewHeight = 512;
    std::vector<uint8_t> rows(kViewWidth * kViewHeight * 4);
    auto lightInRow = [&](int row) {
        int light = 0;
        for (int y = top + row * rowHeight + 1; y < top + (row + 1) * rowHeight - 1; ++y)
            for (int x = left + 2; x < left + width - 2 && x < kViewWidth; ++x) {
                const uint8_t* p = rows.data() + (static_cast<size_t>(y) * kViewWidth + x) * 4;
                if (p[0] + p[1] + p[2] > 3 * 200) ++light;
            }
        return light;
    };
    // Drawn once the surface shows the unchosen rows' light text.
    EXPECT_TRUE(PumpUntil([&] {
        BitmapSurface* surface = view->GetSurface();
        if (surface == nullptr) return false;
        surface->CopyTo(rows.data(), kViewWidth * 4, 4, true, false);
        return lightInRow(0) > 10 && lightInRow(2) > 10;
    })) << "the list was never drawn";
    EXPECT_GT(lightInRow(1), 10) << "the chosen entry's text";
}

TEST_F(EditorPagesTest, ShowingAPageAsksForEveryControlsValue)
{
    WebView* view = Open("kiv_edit_joint.html");
    Js(view, PageCall({
                 R"js(add_slider("a", 0, 0, 1, 0.01, "", "getA()", "", "", true))js",
                 R"js(add_label("b", "", "", "", "", true))js",
                 R"js(add_button("c", "C", "", "", "", "getC()", "", "", true, "visC()"))js",
             }));
    Js(view, "show_window_event();focus_window_event();");
    EXPECT_EQ(Probe(view), "do getA()\nend do getC()\nend do visC()\nend");
    Js(view, "blur_window_event();hide_window_event();");
}

TEST_F(EditorPagesTest, LibraryPagesListFoldersAndAskForTheClickedFile)
{
    WebView* view = Open("kiv_texture_lib.html");
    Js(view, "texlib_cleanup();"
             "texlib_add_dir('Toys','Toys',0,2);texlib_add_dir('f','f',2,0);"
             "texlib_add_file('ball.png','ball%2Epng','0');texlib_add_file('box one.png','box%20one%2Epng','1');"
             "texlib_update_finish();");
    EXPECT_EQ(Js(view, "String(document.querySelectorAll('#texlib_list .kiv-dir').length)"), "2");
    Js(view, "document.querySelectorAll('#texlib_list div')[2].click();");
    EXPECT_EQ(Probe(view), "kiv:EdySelectTexture('box%20one%2Epng')");
    Js(view, "texlib_select_texture('box%20one%2Epng');");
    EXPECT_EQ(Js(view, "document.querySelector('#texlib_list .kiv-selected').textContent.trim()"), "box one.png");
    // The library's own folder is headed by its name; a chosen picture shows
    // in the preview, from the game's pictures folder.
    Js(view, "texlib_cleanup();texlib_add_dir('','',0,1);texlib_add_file('Ground\\\\ground01.png',"
             "'Ground%5Cground01%2Epng','0');texlib_update_finish();texlib_select_texture('Ground%5Cground01%2Epng');");
    EXPECT_EQ(Js(view, "document.querySelector('#texlib_list .kiv-dir').textContent"), "Textures");
    EXPECT_TRUE(PumpUntil([&] {
        return Js(view, "var i=document.getElementById('texlib_img');String(i.complete&&i.naturalWidth>0)") == "true";
    })) << Js(view, "document.getElementById('texlib_img').src");
    // A mode page's picture control names its texture the same way.
    WebView* mode = Open("kiv_edit_object.html");
    Js(mode, PageCall({R"js(add_texture("tex", "", 64, 64, "", "", "", true))js"}));
    Js(mode, "update_texture('tex','Ground%5Cground01%2Epng',1,1);");
    EXPECT_TRUE(PumpUntil([&] {
        return Js(mode, "var i=document.getElementById('tex');String(i.complete&&i.naturalWidth>0)") == "true";
    })) << Js(mode, "document.getElementById('tex').src");

    WebView* robots = Open("kiv_robot_lib.html");
    Js(robots, "robotlib_cleanup();robotlib_add_dir('','',0,1);robotlib_add_file('spider1.robot','spider1%2Erobot','0');"
               "robotlib_update_finish();robotlib_select_robot('spider1%2Erobot');");
    EXPECT_EQ(Js(robots, "document.querySelector('#robotlib_list .kiv-dir').textContent"), "Robots");
    Js(robots, "document.getElementById('robotlib_edit').click();");
    EXPECT_EQ(Probe(robots), "kiv:EdyLoadRobotDef('spider1%2Erobot')");
    // A delete takes a second click, so one stray click never loses a robot.
    Js(robots, "document.getElementById('robotlib_delete').click();");
    EXPECT_EQ(Probe(robots), "undefined");
    Js(robots, "document.getElementById('robotlib_delete').click();");
    EXPECT_EQ(Probe(robots), "kiv:EdyDeleteSelectedRobotDef() ; kiv:EdyReloadRobotLib()");
}

// A robot's file is its name percent-encoded: the library lists the name, as
// the scenario page does. A delete whose second click does not come in time
// says that the robot stays, and a late click then only asks again.
TEST_F(EditorPagesTest, TheRobotLibraryShowsNamesAndSaysWhenADeleteWasNotConfirmed)
{
    WebView* robots = Open("kiv_robot_lib.html");
    // As the game lists the file of the robot "my bot:2".
    Js(robots, "robotlib_cleanup();robotlib_add_dir('','',0,1);"
               "robotlib_add_file('my%20bot%3A2.robot','my%2520bot%253A2%2Erobot','0');"
               "robotlib_update_finish();robotlib_select_robot('my%2520bot%253A2%2Erobot');");
    EXPECT_EQ(Js(robots, "document.querySelector('#robotlib_list .kiv-selected').textContent.trim()"), "my bot:2");
    EXPECT_EQ(Js(robots, "document.getElementById('robotlib_name').textContent"), "my bot:2");
    Js(robots, "robotlib_confirm_ms = 50;document.getElementById('robotlib_delete').click();");
    EXPECT_TRUE(PumpUntil([&] { return Js(robots, "document.getElementById('robotlib_status').textContent") != ""; }));
    EXPECT_EQ(Js(robots, "document.getElementById('robotlib_status').textContent"),
              "Not deleted: my bot:2 stays (click Delete… twice to delete a robot)");
    EXPECT_EQ(Js(robots, "document.getElementById('robotlib_delete').textContent"), "Delete…");
    Js(robots, "robotlib_confirm_ms = 3000;document.getElementById('robotlib_delete').click();");
    EXPECT_EQ(Probe(robots), "undefined") << "a click after the wait is a first click again";
    Js(robots, "document.getElementById('robotlib_delete').click();");
    EXPECT_EQ(Probe(robots), "kiv:EdyDeleteSelectedRobotDef() ; kiv:EdyReloadRobotLib()");
    EXPECT_EQ(Js(robots, "document.getElementById('robotlib_status').textContent"), "");
}

// The robot library's page as the game drives it, with the game's own
// library on a folder of three robots: what the page hands over is done to
// the library as the game's methods do it, and what the game sends back (the
// listing, then its selection) goes to the page. The page opens marking the
// game's selection, so Edit and Delete work without a click on a row; after a
// delete it names and pictures the neighbour the game moved to, and Edit
// loads that one, never the deleted file; with the last robot gone it shows
// nothing and Edit and Delete ask for nothing.
TEST_F(EditorPagesTest, TheRobotLibraryPageActsOnTheRobotTheGameSelected)
{
    std::filesystem::create_directories(mRoot + "/Robots");
    for (const char* name : {"a.robot", "b.robot", "c.robot"}) mFolder.WriteFile(std::string("Robots\\") + name, "r");
    RobotLibrary library(mFolder.PathOf("Robots"));
    library.Reload();
    WebView* page = Open("kiv_robot_lib.html");
    auto sendListing = [&] {
        std::string text;
        for (const std::string& call : MakeRobotLibraryListing(library)) text += call;
        Js(page, text);
    };
    // What the game does with the page's snippets.
    auto answer = [&](const std::string& snippet) {
        if (snippet == "kiv:EdyUpdateRobotLib()") {
            sendListing();
        } else if (snippet.rfind("kiv:EdySelectRobotInLib('", 0) == 0) {
            const std::string encoded = snippet.substr(25, snippet.size() - 27);
            if (library.SelectByName(DecodePercentEscapes(encoded)))
                Js(page, PageCalls::SelectInLibrary("robotlib_", "robot", library.GetSelected()));
        } else if (snippet == "kiv:EdyDeleteSelectedRobotDef() ; kiv:EdyReloadRobotLib()") {
            library.DeleteSelected();
            library.Reload();
            sendListing();
        } else {
            ADD_FAILURE() << "not a snippet of the robot library: " << snippet;
        }
    };
    auto click = [&](const std::string& id) { Js(page, "document.getElementById('" + id + "').click();"); };
    auto deleteTwice = [&] {
        click("robotlib_delete");
        EXPECT_EQ(Probe(page), "undefined") << "one click deletes nothing";
        click("robotlib_delete");
        answer(Probe(page));
    };
    auto shown = [&] {
        return Js(page, "document.getElementById('robotlib_name').textContent") + "|" +
               Js(page, "var i=document.getElementById('robotlib_photo');"
                        "i.hasAttribute('src')?i.getAttribute('src'):'no photo'") +
               "|" + Js(page, "var m=document.querySelector('#robotlib_list .kiv-selected');m?m.textContent.trim():''");
    };

    // As the page asks when it is shown.
    Js(page, "show_window_event();");
    answer(Probe(page));
    EXPECT_EQ(shown(), "a|../Robots/a.robot.png|a");
    click("robotlib_edit");
    EXPECT_EQ(Probe(page), "kiv:EdyLoadRobotDef('a%2Erobot')");

    // A row clicked; then a delete asked for it and a click on another row:
    // that robot's delete asks again.
    Js(page, "document.querySelectorAll('#robotlib_list [data-encoded]')[1].click();");
    answer(Probe(page));
    EXPECT_EQ(shown(), "b|../Robots/b.robot.png|b");
    click("robotlib_delete");
    Js(page, "document.querySelectorAll('#robotlib_list [data-encoded]')[2].click();");
    answer(Probe(page));
    click("robotlib_delete");
    EXPECT_EQ(Probe(page), "undefined") << "a delete asked for b.robot is not c.robot's";
    EXPECT_EQ(Js(page, "document.getElementById('robotlib_delete').textContent"), "Click again to delete");
    click("robotlib_delete");
    answer(Probe(page));
    ASSERT_FALSE(mFolder.Exists("Robots\\c.robot"));

    struct Step {
        const char* shownAfter;
        const char* edit;
    };
    const Step steps[] = {
        {"b|../Robots/b.robot.png|b", "kiv:EdyLoadRobotDef('b%2Erobot')"}, // c gone: its neighbour
        {"a|../Robots/a.robot.png|a", "kiv:EdyLoadRobotDef('a%2Erobot')"}, // b gone
        {"|no photo|", "undefined"},                                                   // a gone: none left
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.shownAfter);
        EXPECT_EQ(shown(), step.shownAfter);
        click("robotlib_edit");
        EXPECT_EQ(Probe(page), step.edit);
        if (std::string(step.edit) != "undefined") deleteTwice();
    }
    click("robotlib_delete");
    click("robotlib_delete");
    EXPECT_EQ(Probe(page), "undefined") << "nothing to delete";
}

// When the game refuses a command that would lose unsaved work, the page that
// asked shows the question; only "Discard" sends the forced command, once, and
// either answer takes the question away.
TEST_F(EditorPagesTest, AQuestionOfTheGameSendsTheForcedCommandOnlyWhenConfirmed)
{
    const std::string ask = "kiv_confirm_forced('Robot \\'a\\' has changes. Discard them?','kiv:EdyLoadRobotDef(\\'a%2Erobot\\', true)');";
    struct Case {
        const char* page;
        const char* button;
        const char* sent;
    };
    const Case cases[] = {
        {"kiv_robot_lib.html", "kiv_confirm_yes", "kiv:EdyLoadRobotDef('a%2Erobot', true)"},
        {"kiv_robot_lib.html", "kiv_confirm_no", "undefined"},
        {"kiv_edit_robot.html", "kiv_confirm_yes", "kiv:EdyLoadRobotDef('a%2Erobot', true)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.button);
        WebView* view = Open(c.page);
        Js(view, ask);
        Js(view, ask); // asked twice, shown once
        EXPECT_EQ(Js(view, "String(document.querySelectorAll('#kiv_confirm').length)"), "1");
        EXPECT_EQ(Js(view, "document.querySelector('#kiv_confirm span').textContent"),
                  "Robot 'a' has changes. Discard them?");
        EXPECT_EQ(Probe(view), "undefined") << "nothing is sent before the answer";
        Js(view, std::string("document.getElementById('") + c.button + "').click();");
        EXPECT_EQ(Probe(view), c.sent);
        EXPECT_EQ(Js(view, "String(document.querySelectorAll('#kiv_confirm').length)"), "0");
    }
}

TEST_F(EditorPagesTest, ConsoleSendsWhatWasTypedAsOneChunkAndShowsEachResult)
{
    WebView* view = Open("kiv_lua_console.html");
    Js(view, "document.getElementById('console_in').value='local a = 2 -- two\\nreturn a * 21, \"x\"';"
             "document.getElementById('console_run').click();");
    EXPECT_EQ(RunLua(Probe(view)), "42");
    // The game sends a chunk's values last first, in one go; the page shows
    // them in the order the chunk returned them, and the next chunk's after.
    Js(view, "write_lua_result('3');write_lua_result('2');write_lua_result('1');");
    Js(view, "write_lua_result('b');write_lua_result('a');");
    EXPECT_EQ(Js(view, "[].slice.call(document.querySelectorAll('#console_out .console-res'))"
                       ".map(function(e){return e.textContent;}).join(',')"),
              "1,2,3,a,b");
}

TEST_F(EditorPagesTest, LuaErrorsPageHoldsAHundredBoxPairsAndAsksByRevision)
{
    WebView* view = Open("kiv_lua_res.html");
    EXPECT_NE(Js(view, "String(document.getElementById('lres_box99_2'))"), "null");
    Js(view, "lua_res_window_revision = 7;update_textbox('lres_box3_1','ERROR%3A%20nil');");
    EXPECT_EQ(Js(view, "document.getElementById('lres_box3_1').value"), "ERROR: nil");
    Js(view, "kiv_page_refresh();");
    EXPECT_EQ(Probe(view), "kiv:EdyUpdateLuaResWindow(7)");
}

TEST_F(EditorPagesTest, ColourPickerAppliesPickedChannelsThroughTheControlsSnippet)
{
    WebView* view = Open("kiv_color_picker.html");
    std::string table = "inject_color_table([";
    for (int i = 0; i < 144; ++i) table += (i ? "," : "") + std::string(i == 5 ? "'10','20','30','40'" : "'0','0','0','255'");
    Js(view, table + "]);");
    Js(view, "pick_color_start_rgba('fill','1','2','3','4','" + Encode("o:SetColor(ColorRGBA($r,$g,$b,$a))") + "','" +
                 Encode("undoStart()") + "','" + Encode("undoEnd()") + "');");
    EXPECT_EQ(Probe(view), "undoStart()");
    // The control's id is the page's own: the picker's frame names the colour.
    EXPECT_EQ(Js(view, "String(document.body.innerText.indexOf('fill'))"), "-1");
    Js(view, "document.querySelectorAll('#pick_table td')[5].click();");
    EXPECT_EQ(Probe(view), "o:SetColor(ColorRGBA(10,20,30,40))");
    Js(view, "document.getElementById('pick_store').click();");
    EXPECT_EQ(Probe(view), "kiv:SaveColorPickerTableColor(5,0,10,20,30,40) ; kiv:GetColorPickerTableColors()");
    // The game tells the whole colour as the pick begins: a channel moved
    // afterwards keeps the colour's alpha.
    Js(view, "refresh_color('10','20','30','25');");
    Js(view, "var r=document.getElementById('pick_r'); r.value=200; r.dispatchEvent(new Event('input'));");
    EXPECT_EQ(Probe(view), "o:SetColor(ColorRGBA(200,20,30,25))");
    // Done ends the pick and closes the picker.
    Js(view, "document.getElementById('pick_done').click();");
    EXPECT_EQ(Probe(view), "do undoEnd()\nend do kiv:HideColorPicker()\nend");
}

// A colour control's swatch opens the picker on the colour with its alpha:
// the pick begins with its undo series (a whole pick is one step of a robot
// being built) and the control's own getter turned to tell the picker.
TEST_F(EditorPagesTest, AColourSwatchOpensThePickerOnItsWholeColour)
{
    std::string statement;
    for (const std::string& line : ReadStatements(std::string(KIV_TEST_SOURCE) + "/editor/builder/kiv_edit_particle_system.js"))
        if (line.rfind("add_color(\"ps_c1\"", 0) == 0) statement = line;
    ASSERT_FALSE(statement.empty()) << "the particle page's start colour";
    WebView* view = Open("kiv_edit_particle_system.html");
    Js(view, PageCall({statement}));
    Js(view, "update_color('ps_c1','100','100','100');");
    Js(view, "document.getElementById('ps_c1').click();");
    const std::string sent = Probe(view);
    ASSERT_EQ(sent.rfind("kiv:ColorPickStart('ps_c1', ColorRGBA(100,100,100,255), ", 0), 0u) << sent;
    // The fourth argument, percent-encoded: what the picker runs as the pick begins.
    const size_t at = sent.find("', '") + 4;
    const std::string begin = Js(view, "kiv_percent_decode('" + sent.substr(at, sent.find('\'', at) - at) + "')");
    EXPECT_EQ(begin, "scene:RobotUndoAutoSaveStartSerie('particle system: colour at start')\n"
                     "local o=scene:SPS() if o then kiv:EdyRefreshColorPickerColor( o:GetColor1()) end");
}

// The robot page's Scale takes what "Scale by" holds as the field would send
// it: kept inside the field's bounds (0.1 to 10), and a field that holds no
// number sends a factor that is none (0/0), which the robot refuses aloud.
TEST_F(EditorPagesTest, TheRobotPagesScaleKeepsToWhatScaleByCanHold)
{
    std::vector<std::string> statements;
    for (const std::string& line : ReadStatements(std::string(KIV_TEST_SOURCE) + "/editor/builder/kiv_edit_robot.js"))
        if (line.rfind("add_number(\"rb_scale\"", 0) == 0 || line.rfind("add_button(\"rb_scale_go\"", 0) == 0)
            statements.push_back(line);
    ASSERT_EQ(statements.size(), 2u) << "the robot page's Scale by and Scale";
    WebView* view = Open("kiv_edit_robot.html");
    Js(view, PageCall(statements));
    const struct {
        const char* typed;
        const char* factor;
    } cases[] = {{"2.5", "2.5"}, {"1e9", "10"}, {"0.001", "0.1"}, {"1,5", "0/0"}, {"", "0/0"}};
    for (const auto& c : cases) {
        Js(view, std::string("document.getElementById('rb_scale').value='") + c.typed +
                     "'; document.getElementById('rb_scale_go').click();");
        EXPECT_EQ(Probe(view), std::string("local d=scene:GetEditRobotDef() if d then d:ScaleRobot(") + c.factor + ") end")
            << c.typed;
    }
}

// The statements of a shipped page description, comments left out.
std::vector<std::string> ReadStatements(const std::string& file)
{
    std::vector<std::string> statements;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.rfind("//", 0) != 0) statements.push_back(line);
    }
    return statements;
}

// A shipped mode page's statements, as the game sends them: the common part
// at the top of every page, then the page's own.
std::vector<std::string> ShippedModePage(const std::string& file)
{
    const std::string folder = std::string(KIV_TEST_SOURCE) + "/editor/builder/";
    std::vector<std::string> statements = ReadStatements(folder + "common.js");
    const std::vector<std::string> own = ReadStatements(folder + file);
    statements.insert(statements.end(), own.begin(), own.end());
    return statements;
}

// The object page (key 4) leads with the toy a click in the scene selected;
// the parts of the robot being edited come after it.
TEST_F(EditorPagesTest, TheObjectPageLeadsWithTheSelectedToy)
{
    WebView* view = Open("kiv_edit_object.html");
    Js(view, PageCall(ShippedModePage("kiv_edit_object.js")));
    EXPECT_EQ(Js(view, "var b=[].slice.call(document.querySelectorAll('.kiv-block')).map(function(e){return e.id;});"
                       "b.slice(1,3).join(',')"),
              "block_toy,block_ob_parts");
}

// The shipped toy page told that it has no toy: each of its blocks says so,
// its fields show nothing of the toy that was there and take nothing (a
// value typed, a swatch clicked, a box ticked send no Lua), and values a getter
// sends meanwhile are not shown; told it has one again, its fields come back
// and show what the game sends.
TEST_F(EditorPagesTest, AToyPageWithNoToySaysSoAndItsFieldsTakeNothing)
{
    WebView* view = Open("kiv_edit_object.html");
    Js(view, PageCall(ShippedModePage("kiv_edit_object.js")));
    Js(view, "update_textbox('toy_name','toy2');update_label('toy_weight','1122.1000');update_number('toy_density','5');"
             "update_checkbox('toy_plastic','true');");
    const std::string note = "No toy selected: click one in the scene.";
    for (const char* block : {"toy", "toy_dent", "toy_elastic", "toy_mat"})
        Js(view, std::string("update_block_subject('") + block + "','" + Encode(note) + "');");
    Js(view, "update_number('toy_density','7');update_label('toy_weight','9');");

    auto read = [&](const std::string& what) { return Js(view, what); };
    EXPECT_EQ(read("document.querySelector('#block_toy .kiv-block-note').textContent"), note);
    EXPECT_EQ(read("getComputedStyle(document.querySelector('#block_toy_dent .kiv-block-note')).display"), "block");
    EXPECT_EQ(read("document.getElementById('toy_name').value"), "");
    EXPECT_EQ(read("document.getElementById('toy_weight').textContent"), "");
    EXPECT_EQ(read("document.getElementById('toy_density').value"), "");
    EXPECT_EQ(read("String(document.getElementById('toy_plastic').checked)"), "false");
    EXPECT_EQ(read("document.getElementById('toy_weight_l').textContent"), "Weight") << "a heading stays";
    EXPECT_EQ(read("String(document.getElementById('toy_density').disabled)"), "true");
    EXPECT_EQ(read("String(document.getElementById('toy_edreset').disabled)"), "true");
    EXPECT_EQ(read("String(document.getElementById('ob_add').disabled)"), "false") << "the robot's parts are no toy";
    Js(view, "var d=document.getElementById('toy_density'); d.value='5'; d.dispatchEvent(new Event('change'));"
             "document.getElementById('toy_plastic').click(); document.getElementById('toy_edreset').click();");
    EXPECT_EQ(Probe(view), "undefined");

    for (const char* block : {"toy", "toy_dent", "toy_elastic", "toy_mat"})
        Js(view, std::string("update_block_subject('") + block + "','');");
    Js(view, "update_number('toy_density','7');");
    EXPECT_EQ(read("getComputedStyle(document.querySelector('#block_toy .kiv-block-note')).display"), "none");
    EXPECT_EQ(read("document.getElementById('toy_density').value"), "7");
    Js(view, "var d=document.getElementById('toy_density'); d.value='5'; d.dispatchEvent(new Event('change'));");
    EXPECT_NE(Probe(view).find("scene:ST_SetDensity(5)"), std::string::npos);
}

// A field with the keyboard's focus shows the value the game sends, as the
// one a robot's Ctrl+Z brought back, but never over text being typed there,
// nor, once the field has sent what was typed, over the answers to questions
// the page asked before the game took it: those come from before the change.
TEST_F(EditorPagesTest, AFocusedFieldShowsTheGamesValueButNotOverWhatIsTyped)
{
    WebView* view = Open("kiv_edit_object.html");
    Js(view, PageCall(ShippedModePage("kiv_edit_object.js")));
    Js(view, "show_window_event();focus_window_event();");
    Probe(view);
    struct Field {
        const char* id;
        const char* update;  // the game's value, as it sends it
        const char* shown;   // as the field then shows it
        const char* typed;
        const char* sent;    // in the snippet the change sends
    };
    const Field fields[] = {
        {"toy_rest", "update_number('toy_rest','0.1300');", "0.1300", "0.14", "o:SetRestitution(0.14)"},
        {"toy_name", "update_textbox('toy_name','toy3');", "toy3", "toy9", "o:SetName('toy9')"},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.id);
        const std::string field = std::string("document.getElementById('") + f.id + "')";
        auto value = [&] { return Js(view, field + ".value"); };
        Js(view, field + ".focus();");
        ASSERT_EQ(Js(view, "document.activeElement.id"), f.id);
        Js(view, f.update);
        EXPECT_EQ(value(), f.shown) << "focused, it shows the game's value";

        // Each step and the game's answer in one go, so that no question of the
        // page's own clock comes between them.
        Js(view, field + ".value='" + f.typed + "';" + field + ".dispatchEvent(new Event('input'));" + f.update);
        EXPECT_EQ(value(), f.typed) << "what is being typed stays";
        Js(view, field + ".dispatchEvent(new Event('change'));" + f.update);
        EXPECT_EQ(value(), f.typed) << "an answer to a question asked before the change";
        EXPECT_NE(Probe(view).find(f.sent), std::string::npos);

        // The page asks again; the game has taken the value since, and an undo brought the old one back.
        ASSERT_TRUE(PumpUntil([&] { return Probe(view).find(f.id) != std::string::npos; }));
        Js(view, f.update);
        EXPECT_EQ(value(), f.shown) << "the value the game now has";
        EXPECT_EQ(Js(view, "document.activeElement.id"), f.id);
    }
    Js(view, "blur_window_event();hide_window_event();");
}

// A value typed into a field and not confirmed (no Return, no Tab) is handed
// over when the page loses the keys, as a browser hands a change over when a
// field loses the focus: the game takes the keys away as the pointer leaves
// the page for the scene, and asks for typed values before a save or the end.
// What was typed reaches the game once; typed text that is no number sends
// nothing, and the field shows the game's value again.
TEST_F(EditorPagesTest, AValueTypedAndNotConfirmedIsHandedOverWhenThePageLosesTheKeys)
{
    const struct {
        const char* page;
        const char* id;
        const char* typed;
        const char* setter;  // what the field's change calls
        const char* sent;    // with what, in the snippet handed over; empty: nothing
        const char* away;    // how the page loses the keys
    } cases[] = {
        {"kiv_edit_terrain", "sto_slip", "0.5", "STO_SetSlippery(", "0.5)", "blur_window_event();"},
        {"kiv_edit_terrain", "sto_slip", "0.25", "STO_SetSlippery(", "0.25)", "kiv_hand_over_typed();"},
        {"kiv_edit_terrain", "sto_slip", "1,5", "STO_SetSlippery(", "", "blur_window_event();"},
        {"kiv_edit_scenario", "sc_x", "120", "o:SetSelectedRobotPosX(", "120)",
         "blur_window_event();hide_window_event();"},
        {"kiv_edit_object", "toy_name", "toy9", "o:SetName(", "'toy9')", "blur_window_event();"},
        {"kiv_edit_robot", "rb_notes", "walks", "o:SetNotes(", "'walks')", "kiv_hand_over_typed();"},
        {"kiv_edit_robot", "rb_build", "x=1", "o:SetScriptOnBuild(", "'x%3D1')", "blur_window_event();"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.id + " " + c.away);
        WebView* view = Open(std::string(c.page) + ".html");
        Js(view, PageCall(ShippedModePage(std::string(c.page) + ".js")));
        Js(view, "show_window_event();focus_window_event();");
        Probe(view);
        const std::string field = std::string("document.getElementById('") + c.id + "')";
        // Typed as keys type: the field's text replaced through the editing commands.
        Js(view, field + ".focus();document.execCommand('selectAll');document.execCommand('insertText',false,'" +
                     c.typed + "');");
        ASSERT_EQ(Js(view, "document.activeElement.id"), c.id);
        ASSERT_EQ(Js(view, field + ".value"), std::string(c.typed) == "1,5" ? "" : c.typed);
        // The page's own refresh may ask for the game's values meanwhile: only its setter counts.
        EXPECT_EQ(Probe(view).find(c.setter), std::string::npos) << "nothing sent while it is typed";

        Js(view, c.away);
        const std::string sent = Probe(view);
        EXPECT_EQ(sent.find(std::string(c.setter) + c.sent) != std::string::npos, *c.sent != 0) << sent;
        EXPECT_EQ(sent.find(c.setter) != std::string::npos, *c.sent != 0) << sent;
        EXPECT_NE(Js(view, "document.activeElement.id"), c.id) << "the field let go of the keys";
        Js(view, "show_window_event();focus_window_event();");
        if (*c.sent) {
            EXPECT_EQ(Probe(view).find(c.setter), std::string::npos) << "sent once";
        } else {
            Js(view, "update_number('" + std::string(c.id) + "','0.1000');");
            EXPECT_EQ(Js(view, field + ".value"), "0.1000") << "the game's value shown again";
        }
    }
}

// The scenario page with no robot selected: the start place's fields are
// disabled and show nothing, so a 100 typed there is not taken and dropped
// unsaid; the list that selects a robot, and the buttons for the whole list,
// stay usable. A robot selected, the fields show its place and take a new one.
TEST_F(EditorPagesTest, TheScenarioPagesStartPlaceTakesNothingWithNoRobotSelected)
{
    WebView* view = Open("kiv_edit_scenario.html");
    Js(view, PageCall(ShippedModePage("kiv_edit_scenario.js")));
    const std::string note = "No robot selected: click one in the list or in the scene.";
    Js(view, "update_listbox('sc_list',['spider'],-1);update_block_subject('sc_sel','" + Encode(note) +
                 "');update_number('sc_x','0');update_number('sc_y','0');");
    auto read = [&](const std::string& what) { return Js(view, what); };
    EXPECT_EQ(read("document.querySelector('#block_sc_sel .kiv-block-note').textContent"), note);
    for (const char* id : {"sc_x", "sc_y", "sc_del"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(read(std::string("String(document.getElementById('") + id + "').disabled)"), "true");
    }
    EXPECT_EQ(read("document.getElementById('sc_x').value"), "");
    for (const char* id : {"sc_list", "sc_clear", "sc_reset"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(read(std::string("String(document.getElementById('") + id + "').disabled)"), "false");
    }
    Js(view, "var x=document.getElementById('sc_x'); x.value='100'; x.dispatchEvent(new Event('change'));");
    EXPECT_EQ(Probe(view), "undefined");

    Js(view, "update_listbox('sc_list',['spider'],0);update_block_subject('sc_sel','');update_number('sc_x','250');");
    EXPECT_EQ(read("String(document.getElementById('sc_x').disabled)"), "false");
    EXPECT_EQ(read("document.getElementById('sc_x').value"), "250");
    Js(view, "var x=document.getElementById('sc_x'); x.value='100'; x.dispatchEvent(new Event('change'));");
    EXPECT_NE(Probe(view).find("o:SetSelectedRobotPosX(100)"), std::string::npos);
}

// The pages name files as the game's notices and README do, with slashes:
// no text a page shows, and no tip, holds a backslash. The mode pages are
// built as the game sends them; their values are the game's own to send.
TEST_F(EditorPagesTest, NoShippedPageNamesAFileWithBackslashes)
{
    const std::string shown = "(function(){var t=[document.body.innerText];"
                              "document.querySelectorAll('[title]').forEach(function(e){t.push(e.title);});"
                              "return t.filter(function(x){return x.indexOf('\\\\')>=0;}).join(' | ');})()";
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KIV_TEST_SOURCE) + "/editor/pages")) {
        const std::string page = entry.path().filename().string();
        if (entry.path().extension() != ".html") continue;
        SCOPED_TRACE(page);
        WebView* view = Open(page);
        const std::string mode = page.substr(0, page.size() - 5) + ".js";
        if (std::filesystem::exists(std::string(KIV_TEST_SOURCE) + "/editor/builder/" + mode))
            Js(view, PageCall(ShippedModePage(mode)));
        EXPECT_EQ(Js(view, shown), "");
    }
    // A picture's name the game sends, kept with backslashes, shows with slashes.
    WebView* terrain = Open("kiv_edit_terrain.html");
    Js(terrain, PageCall(ShippedModePage("kiv_edit_terrain.js")));
    Js(terrain, "update_texture('sto_tex','Ground%5Cg%2Epng',1,1);");
    EXPECT_EQ(Js(terrain, "document.querySelector('#block_sto .kiv-texture-name').textContent"), "Ground/g.png");
    // A picture's name in a field shows with slashes too, and one typed with
    // slashes reaches the game by the game's own name.
    WebView* particles = Open("kiv_edit_particle_system.html");
    Js(particles, PageCall(ShippedModePage("kiv_edit_particle_system.js")));
    Js(particles, "update_textbox('ps_tex','Robots%5Cspider1%5Cbody%2Epng');");
    EXPECT_EQ(Js(particles, "document.getElementById('ps_tex').value"), "Robots/spider1/body.png");
    for (const std::string name : {"Particles/shot.png", "Particles/$v$e.png"}) {
        Js(particles, "var t=document.getElementById('ps_tex'); t.value='" + name + "';"
                      "t.dispatchEvent(new Event('change'));");
        const std::string sent = Probe(particles);
        const size_t call = sent.find("o:SetTexture(");
        ASSERT_NE(call, std::string::npos) << sent;
        const size_t from = call + std::string("o:SetTexture(").size();
        std::string asked = name;
        std::replace(asked.begin(), asked.end(), '/', '\\');
        EXPECT_EQ(RunLua("return " + sent.substr(from, sent.find(')', from) - from)), asked) << sent;
    }

    // The texture library, filled by the game's listing of the shipped pictures: folders and
    // pictures show with slashes, and a click still asks for the picture by the game's own name,
    // which the game's library then selects.
    TextureLib library(std::string(KIV_TEST_RUNTREE) + "/Textures");
    WebView* texlib = Open("kiv_texture_lib.html");
    std::string listing;
    for (const std::string& call : MakeLibraryListing("texlib_", library.mCurrent)) listing += call;
    Js(texlib, listing);
    EXPECT_EQ(Js(texlib, shown), "");
    const std::string rows = Js(texlib, "document.getElementById('texlib_list').innerText");
    for (const char* name : {"Robots/spider1", "Editor/button1a.png", "Robots/spider1/shin.png"})
        EXPECT_NE(rows.find(name), std::string::npos) << name << " in " << rows;
    Js(texlib, "Array.prototype.find.call(document.querySelectorAll('#texlib_list div'),"
               "function(d){return d.textContent.trim()==='Robots/spider1/shin.png';}).click();");
    const std::string asked = Probe(texlib);
    EXPECT_EQ(asked, "kiv:EdySelectTexture('Robots%5Cspider1%5Cshin%2Epng')");
    const size_t quote = asked.find('\'');
    ASSERT_NE(quote, std::string::npos);
    ASSERT_TRUE(library.SelectTexture(DecodePercentEscapes(asked.substr(quote + 1, asked.rfind('\'') - quote - 1))));
    EXPECT_EQ(library.mSelectedName, "Robots\\spider1\\shin.png");
    Js(texlib, "texlib_select_texture('Robots%5Cspider1%5Cshin%2Epng');");
    EXPECT_EQ(Js(texlib, "document.getElementById('texlib_name').textContent"), "Robots/spider1/shin.png");
    EXPECT_EQ(Js(texlib, "document.querySelector('#texlib_list .kiv-selected').textContent.trim()"),
              "Robots/spider1/shin.png");
    EXPECT_TRUE(PumpUntil([&] {
        return Js(texlib, "var i=document.getElementById('texlib_img');String(i.complete&&i.naturalWidth>0)") == "true";
    })) << Js(texlib, "document.getElementById('texlib_img').src");
}

// Every button of the mode pages holds its caption: none runs out of it.
TEST_F(EditorPagesTest, EveryButtonOfTheModePagesHoldsItsCaption)
{
    WebView* view = Open("kiv_edit_scene.html");
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KIV_TEST_SOURCE) + "/editor/builder")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("kiv_edit_", 0) != 0) continue;
        Js(view, PageCall(ShippedModePage(name)));
        EXPECT_EQ(Js(view, "[].slice.call(document.querySelectorAll('button'))"
                           ".filter(function(b){return b.scrollWidth>b.clientWidth;})"
                           ".map(function(b){return b.id;}).join(',')"),
                  "")
            << name;
    }
}

TEST_F(EditorPagesTest, EveryShippedModePageBuildsWithoutAFailedStatement)
{
    const std::string folder = std::string(KIV_TEST_SOURCE) + "/editor/builder/";
    const std::vector<std::string> common = ReadStatements(folder + "common.js");
    ASSERT_FALSE(common.empty());
    WebView* view = Open("kiv_edit_scene.html");
    int pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("kiv_edit_", 0) != 0) continue;
        std::vector<std::string> statements = common;
        const std::vector<std::string> own = ReadStatements(entry.path().string());
        statements.insert(statements.end(), own.begin(), own.end());
        Js(view, PageCall(statements));
        EXPECT_EQ(Js(view, "String(document.querySelector('.kiv-page-error'))"), "null")
            << name << ": " << Js(view, "document.querySelector('.kiv-page-error').textContent");
        // Every control's own id is unique on its page, or updates would reach the wrong one.
        EXPECT_EQ(Js(view, "String(kiv_control_order.length === new Set(kiv_control_order).size)"), "true") << name;
        ExpectLuaParses(view, statements, name);
        ++pages;
    }
    EXPECT_EQ(pages, 11);
}

} // namespace
