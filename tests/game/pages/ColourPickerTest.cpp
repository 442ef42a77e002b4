// The colour picker: a pick through it, its palette, and its place among the
// windows F3 hides.
#include <gtest/gtest.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include "base/FileUtils.h"
#include "base/TextFormat.h"
#include "editor/ColorPickerTable.h"
#include "editor/FakeWebPage.h"
#include "physics/particles/ParticleSystem.h"
#include "support/PageMethodsFixture.h"
#include "support/PlayerHands.h"

using namespace KIV;

// A pick of the rock smoke's start colour (alpha 25): the picker opens, the
// getter it runs as the pick begins tells it the whole colour, a moved channel
// keeps the alpha, and Done closes it.
TEST_F(PageMethodsTest, AColourPickKeepsTheAlphaAndDoneClosesThePicker)
{
    ParticleSystem* rock = mGame->AddDefaultRockParticles();
    ASSERT_NE(rock, nullptr);
    mGame->mParticleSystems.mSystems.SetSelectedIndex(mGame->mParticleSystems.mSystems.IndexOf(rock));
    ASSERT_EQ(rock->GetColor1().mAlpha, 25);
    EditWindow* picker = PageBridge::FirstOfKind(mGame->mEditWindows, EditWindow::kColourPicker);
    // What the particle page's swatch sends, its snippets percent-encoded.
    RunOnModePage("kiv:ColorPickStart('ps_c1', ColorRGBA(100,100,100,255), '', '" +
                  PercentEncodeText("\nlocal o=scene:SPS() if o then kiv:EdyRefreshColorPickerColor( o:GetColor1()) end") +
                  "', '', 'Colour%20at%20start')");
    ASSERT_TRUE(picker->IsVisible());
    const ColorRGBA c = rock->GetColor1();
    const std::string told = "refresh_color('" + std::to_string(c.mRed) + "','" + std::to_string(c.mGreen) + "','" +
                             std::to_string(c.mBlue) + "','25');";
    auto runOnPicker = [&](const std::string& snippet) {
        mPages.mRun.clear();
        mPages.mSnippets[picker] = snippet;
        mGame->RunPageScripts();
    };
    runOnPicker("\nlocal o=scene:SPS() if o then kiv:EdyRefreshColorPickerColor( o:GetColor1()) end");
    EXPECT_EQ(Sent(EditWindow::kColourPicker), told);
    runOnPicker("local o=scene:SPS() if o then o:SetColor1(ColorRGBA(200,100,100,25)) end");
    EXPECT_EQ(rock->GetColor1(), ColorRGBA(200, 100, 100, 25));
    runOnPicker("kiv:HideColorPicker()");
    EXPECT_FALSE(picker->IsVisible());
    EXPECT_EQ(mHost->GetResults().GetCount(), 0) << mHost->GetResults().GetNewest(0)->mResult;
}

namespace {
// Edit mode with every window hidden by F3, the mouse on no window.
class AllHiddenTest : public PageMethodsTest {
protected:
    void SetUp() override
    {
        PageMethodsTest::SetUp();
        mGame->mGameMode = false;
        mHands = std::make_unique<PlayerHands>(*mGame);
        mHands->PointAt(20, 30);
        mHands->Type({SDLK_F3});
        ASSERT_FALSE(mGame->mEditWindows.IsAnyShown());
        ASSERT_TRUE(mGame->mEditWindows.IsAllHidden());
        mPicker = PageBridge::FirstOfKind(mGame->mEditWindows, EditWindow::kColourPicker);
    }
    std::unique_ptr<PlayerHands> mHands;
    EditWindow* mPicker = nullptr;
};
} // namespace

// The picker opened from the help, shown alone after F3 hid the scene page;
// the help closed by F1, the picker's Done leaves no window visible, so the
// next F3 brings back the scene page it hid (and does not hide nothing).
TEST_F(AllHiddenTest, WhenThePickersDoneLeavesNoWindowTheNextF3BringsBackTheHiddenOnes)
{
    KIVGame& g = *mGame;
    mHands->Type({SDLK_F1});
    EditWindow* help = g.mEditWindows.GetWindow(EditWindowManager::kHelpIndex);
    ASSERT_TRUE(help->IsVisible());
    auto runOn = [&](EditWindow* page, const std::string& snippet) {
        mPages.mSnippets[page] = snippet;
        mHands->Frame();
    };
    runOn(help, "kiv:ColorPickStart('c', ColorRGB(1, 2, 3), '', '', '', '')");
    ASSERT_TRUE(mPicker->IsVisible());
    mHands->Type({SDLK_F1});
    ASSERT_FALSE(help->IsVisible());
    runOn(mPicker, "kiv:HideColorPicker()");
    ASSERT_FALSE(g.mEditWindows.IsAnyShown());
    EXPECT_TRUE(g.mEditWindows.IsAllHidden());
    mHands->Type({SDLK_F3});
    EXPECT_TRUE(mMode->IsVisible()) << "F3 brings back the scene page";
    EXPECT_EQ(mHost->GetResults().GetCount(), 0) << mHost->GetResults().GetNewest(0)->mResult;
}

// After F3, the digit 2 shows the terrain page alone, and F11 moves it onto
// the desktop. Its desktop window closed (the window manager's close), and
// with it the colour picker it opened closed by Done, the last window went
// without a mark: the next F3 shows the terrain page all the same, as the
// HUD's hint says, and the one after hides it.
TEST_F(AllHiddenTest, TheLastWindowClosedOnTheDesktopLeavesF3TheEditModesPage)
{
    KIVGame& g = *mGame;
    FakeOwnWindows desktop;
    g.mEditWindows.SetOwnWindowFactory(desktop.Factory());
    EditWindow* terrain = g.mEditWindows.GetWindow(kEditModeTerrain);
    auto runOn = [&](EditWindow* page, const std::string& snippet) {
        mPages.mSnippets[page] = snippet;
        mHands->Frame();
    };
    auto closeOnDesktop = [&] {
        static_cast<FakeWebPage*>(terrain->GetOwnWindow())->mCloseRequest = true;
        mHands->Frame();
    };
    struct Case {
        const char* mWhat;
        std::function<void()> mClose;
    };
    const Case cases[] = {
        {"its desktop window closed", closeOnDesktop},
        {"the picker it opened closed by Done after it",
         [&] {
             runOn(terrain, "kiv:ColorPickStart('c', ColorRGB(1, 2, 3), '', '', '', '')");
             ASSERT_TRUE(mPicker->IsVisible());
             closeOnDesktop();
             ASSERT_TRUE(mPicker->IsVisible());
             runOn(mPicker, "kiv:HideColorPicker()");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        mHands->Type({SDLK_2});
        ASSERT_TRUE(terrain->IsVisible());
        mHands->PointAt(terrain->GetPosition().mX + 100, terrain->GetPosition().mY + 100);
        mHands->Type({SDLK_F11});
        ASSERT_TRUE(terrain->IsInOwnWindow());
        mHands->PointAt(20, 30);
        c.mClose();
        ASSERT_FALSE(g.mEditWindows.IsAnyShown());
        mHands->Type({SDLK_F3});
        EXPECT_TRUE(terrain->IsVisible()) << "F3 brings back the terrain page";
        mHands->Type({SDLK_F3});
        EXPECT_FALSE(g.mEditWindows.IsAnyShown()) << "and the next F3 hides it";
        // The next case starts from the scene's page.
        mHands->Type({SDLK_F12});
        mHands->Type({SDLK_1});
        mHands->Type({SDLK_F3});
    }
    EXPECT_EQ(mHost->GetResults().GetCount(), 0) << mHost->GetResults().GetNewest(0)->mResult;
}

// A script opens the picker while F3 has every window hidden: the picker is
// then the window shown, so the next F3 hides it rather than bringing back
// the pages beside it.
TEST_F(AllHiddenTest, APickerAScriptOpensIsWhatTheNextF3Hides)
{
    ASSERT_TRUE(mHost->RunScriptText("kiv:ColorPickStart('c', ColorRGB(1, 2, 3), '', '', '', '')", true));
    ASSERT_TRUE(mPicker->IsVisible());
    EXPECT_FALSE(mGame->mEditWindows.IsAllHidden());
    mHands->Type({SDLK_F3});
    EXPECT_FALSE(mPicker->IsVisible()) << "F3 hides the picker";
    EXPECT_FALSE(mMode->IsVisible()) << "and brings back no page";
    mHands->Type({SDLK_F3});
    EXPECT_TRUE(mMode->IsVisible()) << "the next F3 brings back what the first hid";
}

#ifdef KIV_RUNTREE_DIR
// The run tree ships the picker's palette: opened on a fresh game, the picker
// shows 144 colours, not an empty table.
TEST_F(PageMethodsTest, ThePickerShowsTheShippedPalette)
{
    const std::string shipped = std::string(KIV_RUNTREE_DIR) + "/Editor/ColorPickerTable.kiv";
    ASSERT_TRUE(std::filesystem::exists(ToOsPath(shipped))) << "the run tree has no palette";
    std::filesystem::create_directories(std::filesystem::path(OsPath(ColorPickerTable::kFileName)).parent_path());
    std::filesystem::copy_file(ToOsPath(shipped), OsPath(ColorPickerTable::kFileName),
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(Bytes(mGame->GetDataPath(ColorPickerTable::kFileName)).size(), 577u);
    RunOnModePage("kiv:GetColorPickerTableColors()");
    const std::string sent = Sent(EditWindow::kColourPicker);
    ASSERT_EQ(sent.rfind("inject_color_table(['0','0','0','255',", 0), 0u) << sent.substr(0, 80);
    ColorPickerTable table;
    ASSERT_TRUE(table.Load(shipped));
    std::set<uint32_t> colours;
    for (int32_t i = 0; i < ColorPickerTable::kEntries; ++i) colours.insert(table.GetEntry(i).Pack());
    EXPECT_GT(colours.size(), 120u) << "a palette of different colours";
    EXPECT_EQ(table.GetEntry(ColorPickerTable::kEntries - 1), ColorRGBA(255, 255, 255, 255));
    EXPECT_EQ(table.GetEntry(ColorPickerTable::kEntries - ColorPickerTable::kSide), ColorRGBA(255, 255, 255, 0));
}
#endif
