// What a page's snippet gets back: the calls that update a page, the listings
// and tables sent to the fixed windows, and the budget a snippet runs under.
#include <gtest/gtest.h>
#include <string>
#include "base/TextFormat.h"
#include "editor/ColorPickerTable.h"
#include "game/pages/PageMethods.h"
#include "script/ScriptLimits.h"
#include "script/ScriptTemplates.h"
#include "support/PageMethodsFixture.h"

using namespace KIV;

// Through the whole road: a page's snippet calls the method, and the page
// gets exactly this JavaScript back in the same pass.
TEST_F(PageMethodsTest, EdyCallsQueueTheirExactJavascriptForThePageThatAsked)
{
    // One snippet and the exact JavaScript the page should get back; a null javascript marks a
    // call whose output is not fixed here.
    struct Case {
        const char* snippet;
        const char* javascript;
    };
    // Numbers are sent with four decimals unless whole (0.5 gives '0.5000', 2 stays '2'), and text
    // is percent-encoded ('a,b' gives 'a%2Cb').
    const Case cases[] = {
        {"kiv:EdyUpdateCheckbox('c1', true)", "update_checkbox('c1','true');"},
        {"kiv:EdyUpdateRadio('r', 3)", "update_radio('r','3');"},
        {"kiv:EdyUpdateSlider('s', 0.5)", "update_slider('s','0.5000');"},
        {"kiv:EdyUpdateSlider('s', 2)", "update_slider('s','2');"},
        {"kiv:EdyUpdateNumber('n', -1.25)", "update_number('n','-1.2500');"},
        {"kiv:EdyUpdateTextbox('t', 'a,b')", "update_textbox('t','a%2Cb');"},
        {"kiv:EdyUpdateStringBox('t', 'x y')", "update_textbox('t','x%20y');"},
        {"kiv:EdyUpdateButton('b', \"it's\")", "update_button('b','it\\'s');"},
        {"kiv:EdyUpdateButtonVisibility('b', false)", "disable_button('b');"},
        {"kiv:EdyUpdateTexture('x', 'a.png')", "update_texture('x','a%2Epng',1,1);"},
        {"kiv:EdyUpdateTexture('x', 'a', VectorI(2, 3))", "update_texture('x','a',2,3);"},
        {"kiv:EdyUpdateLuaBox('l', 'x')", "update_luabox('l','x');"},
        {"kiv:EdyUpdateListBox('l', kiv:GetBlendersList(), 0)", nullptr},
        {"kiv:EdyUpdateColor('c', ColorRGBA(1, 2, 3, 4))", "update_color('c','1','2','3');"},
        {"kiv:EdyUpdateColor('c', ColorRGB(1, 2, 3))", "update_color('c','1','2','3');"},
        {"kiv:EdyRefreshColorPickerColor(ColorRGB(1, 2, 3))", "refresh_color('1','2','3','255');"},
        {"kiv:EdyUpdateLabel('l', true)", "update_label('l','Yes');"},
        {"kiv:EdyUpdateLabel('l', 1.5)", "update_label('l','1.5000');"},
        {"kiv:EdyUpdateLabel('l', \"a'\\n\")", "update_label('l','a\\'\\n');"},
        {"kiv:EdyUpdateLabel('l', VectorF(1, 2))", "update_label('l','1,2');"},
        {"kiv:EdyUpdateLabel('l', IntervalI(1, 2))", "update_label('l','1..2');"},
        {"kiv:EdyUpdateLabel('l', RectI(1, 2, 3, 4))", "update_label('l','1,2..3,4');"},
        {"kiv:EdyUpdateLabel('l', ColorRGBA(1, 2, 3, 4))", "update_label('l','1,2,3,4');"},
    };
    for (const Case& c : cases) {
        // The list box filled from GetBlendersList has no fixed expected text, so it is skipped
        // here.
        if (!c.javascript) continue;
        EXPECT_EQ(RunOnModePage(c.snippet), c.javascript) << c.snippet;
    }
    // A list given as text is passed through unquoted, as a JavaScript array.
    EXPECT_EQ(RunOnModePage("kiv:EdyUpdateListBox('l', \"['a']\", 0)"), "update_listbox('l',['a'],0);");
    // None of the snippets above left anything in the host's results.
    EXPECT_EQ(mHost->GetResults().GetCount(), 0);
    // Outside the page pass there is no window to update: nothing is queued anywhere.
    ASSERT_TRUE(mHost->RunScriptText("kiv:EdyUpdateCheckbox('c1', true)", true));
    // Every edit window is checked, not only the mode page.
    for (int32_t i = 0; i < mGame->mEditWindows.GetWindowCount(); ++i)
        EXPECT_EQ(mGame->mEditWindows.GetWindow(i)->TakePendingJavascript(), "");
}

TEST_F(PageMethodsTest, FixedWindowsGetTheirListingsAndTheColourTable)
{
    Write("Ground\\h.png", TestPicture::Filled(8, 8, 1, 2, 3));
    mTextures->Rescan();
    // The library needs the rescanned textures before it is listed.
    RunOnModePage("kiv:EdyUpdateTextureLib()");
    const std::string listing = Sent(EditWindow::kTextureLibrary);
    // rfind with position 0 is a starts-with check: the listing must open with the cleanup call.
    EXPECT_EQ(listing.rfind("texlib_cleanup();", 0), 0u);
    EXPECT_NE(listing.find("texlib_add_file('Ground\\\\g.png','Ground%5Cg%2Epng','0');"), std::string::npos)
        << listing;
    // 23 is the length of "texlib_update_finish();", so the listing must end with that call.
    EXPECT_EQ(listing.substr(listing.size() - 23), "texlib_update_finish();");
    // Selecting sends nothing back to the asking page; the call goes to the texture library window
    // instead.
    EXPECT_EQ(RunOnModePage("kiv:EdySelectTexture('Ground%5Cg%2Epng')"), "");
    EXPECT_EQ(Sent(EditWindow::kTextureLibrary), "texlib_select_texture('Ground%5Cg%2Epng');");

    // The colour is saved and the table read in the same snippet, so the table already holds it.
    RunOnModePage("kiv:SaveColorPickerTableColor(0, 0, 255, 0, 0, 255) kiv:GetColorPickerTableColors()");
    const std::string table = Sent(EditWindow::kColourPicker);
    // The table opens with the colour saved in slot 0: 255, 0, 0, 255.
    EXPECT_EQ(table.rfind("inject_color_table(['255','0','0','255','0',", 0), 0u);
    EXPECT_EQ(Bytes(mGame->GetDataPath(ColorPickerTable::kFileName)).size(), 577u);

    // One recorded error gives the results window something to list.
    mHost->AddLuaResult("oops", "x()", "test");
    // Asked with -1, the window is sent its whole contents, stamped as revision 1.
    RunOnModePage("kiv:EdyUpdateLuaResWindow(-1)");
    const std::string errors = Sent(EditWindow::kLuaErrors);
    EXPECT_EQ(errors.rfind("lua_res_window_revision = 1;update_textbox('lres_box0_1','ERROR%3A%20oops", 0), 0u);
    // Boxes with no result are sent empty too, as far as lres_box99_2.
    EXPECT_NE(errors.find("update_textbox('lres_box99_2','');"), std::string::npos);
    // Asked again with revision 1, the one just sent, the window gets nothing.
    RunOnModePage("kiv:EdyUpdateLuaResWindow(1)");
    EXPECT_EQ(Sent(EditWindow::kLuaErrors), "");

    // As a colour control's click sends it: the snippets percent-encoded.
    RunOnModePage("kiv:ColorPickStart('c', ColorRGB(1, 2, 3), 'scene%3ASetSky%28%24r%29', 'u0', '', 'Sky%20colour')");
    EditWindow* picker = PageBridge::FirstOfKind(mGame->mEditWindows, EditWindow::kColourPicker);
    EXPECT_TRUE(picker->IsVisible());
    // The title comes from the last argument, decoded from 'Sky%20colour'.
    EXPECT_EQ(picker->GetTitle(), "COLOR PICKER - Sky colour");
    // The snippets reach the picker still percent-encoded, exactly as given.
    EXPECT_NE(Sent(EditWindow::kColourPicker).find("pick_color_start_rgb('c','1','2','3','scene%3ASetSky%28%24r%29','u0','');"),
              std::string::npos);
    // An RGBA colour picks the rgba form, which also sends the alpha.
    RunOnModePage("kiv:ColorPickStart('c', ColorRGBA(1, 2, 3, 4), 'a', 'b', 'c', '')");
    EXPECT_NE(Sent(EditWindow::kColourPicker).find("pick_color_start_rgba('c','1','2','3','4','a','b','c');"),
              std::string::npos);
}

// A page's snippet that loops over loads of a robot, each running the robot's
// script declarations nested in the call, is stopped by the snippet's own
// budget; the loop is bounded, so a budget that does not hold shows as a
// snippet that finished.
TEST_F(PageMethodsTest, ASnippetLoopingOverNestedScriptRunsIsStoppedByItsBudget)
{
    KIVGame& g = *mGame;
    ScriptTemplates templates(*mHost);
    // Robot scripting must be started before a load can run the robot's declarations.
    g.StartRobotScripting();
    g.mEditRobots.SetDataRoot(mFolder.Path());
    ASSERT_NE(g.mEditRobots.AddRobot("", VectorF()), nullptr);
    // Saving writes walker.robot, which the loads below read back.
    RunOnModePage("scene:GetEditRobotDef():SetName('walker') scene:SaveRobot()");
    RunOnModePage("scene:LoadRobotForEditing('walker.robot', true)");
    ASSERT_TRUE(g.GetEditRobot()->mScript.mDeclared) << "each load runs the robot's declarations nested";
    // Cleared so that only the loop's results are checked below.
    mHost->GetResults().Clear();
    // The first limit, 4000, is the snippet's budget; 400 nested loads must exceed it.
    mHost->GetLimits().SetLimits(4000, ScriptLimits::kMemoryCap);
    // 'finished' comes back only if all 400 loads ran without being stopped.
    RunOnModePage("for i = 1, 400 do scene:LoadRobotForEditing('walker.robot', true) end return 'finished'");
    const LuaResults& results = mHost->GetResults();
    bool stopped = false;
    for (int32_t k = 0; k < results.GetCount(); ++k) {
        EXPECT_NE(results.GetNewest(k)->mResult, "finished");
        // A stopped snippet leaves a result that mentions "instructions".
        stopped |= results.GetNewest(k)->mResult.find("instructions") != std::string::npos;
    }
    EXPECT_TRUE(stopped);
    // The game is released first, then gScriptTemplates is cleared before the local templates
    // leave scope at the closing brace.
    mGame.reset();
    gScriptTemplates = nullptr;
}
