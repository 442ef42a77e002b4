/*
 * Carries out the game's side of the calls that edit pages make from their scripts. Most calls
 * build a JavaScript text with PageCalls and queue it in a window. That window is either the one
 * whose snippet is running (QueueForCurrent) or the first window of a kind; when it is missing,
 * the call does nothing. Scripts run in pages through ChannelOf, which picks the game's own
 * channel or a shared default. Names and captions arrive percent-encoded from the pages and are
 * decoded before use.
 */
#include "game/pages/PageMethods.h"
#include <vector>
#include "base/FileUtils.h"
#include "base/TextFormat.h"
#include "editor/PageChannel.h"
#include "editor/PageListings.h"
#include "render/TextureLib.h"
#include "script/ScriptHost.h"

namespace KIV {

std::string KIVGame::GetDataPath(const std::string& name) const
{
    // An empty mDataRoot falls back to the platform's data root; name is appended as given, so it
    // must carry its own separators.
    return (mDataRoot.empty() ? GetDataRootDirectory() : mDataRoot) + name;
}

namespace {
PageChannel& ChannelOf(KIVGame& game)
{
    // A function-local static, built on first use and shared by every game that has no channel of
    // its own.
    static ViewPageChannel viewChannel;
    return game.mPageChannel ? *game.mPageChannel : viewChannel;
}
} // namespace

void KIVGame::RunPageScripts()
{
    // With no script host, no page script runs.
    if (!gScriptHost) return;
    mPageBridge.RunPageScripts(mEditWindows, *gScriptHost, ChannelOf(*this));
}

void KIVGame::HandOverTypedValues()
{
    if (!gScriptHost) return;
    // Run in each page before its probe, which then hands the change over.
    for (int32_t i = 0; i < mEditWindows.GetWindowCount(); ++i)
        if (EditWindow* w = mEditWindows.GetWindow(i); w && w->IsVisible() && !w->IsNative())
            ChannelOf(*this).Execute(*w, kHandOverTypedScript);
    // The page scripts run only after every window has had its hand-over script.
    RunPageScripts();
}

namespace PageMethods {

namespace {
void QueueListing(KIVGame& game, int32_t kind, const std::vector<std::string>& calls)
{
    EditWindow* window = PageBridge::FirstOfKind(game.mEditWindows, kind);
    // With no window of that kind, the listing is dropped.
    if (!window) return;
    // A listing replaces the page's whole list: one that has not reached the
    // page yet (its window never opened) is only replaced, never added to.
    std::string listing;
    // The calls are joined so the whole list is queued as one item.
    for (const std::string& call : calls) listing += call;
    window->QueueLatest(listing);
}

// The table file sits under the data root.
std::string ColorPickerPath(const KIVGame& game) { return game.GetDataPath(ColorPickerTable::kFileName); }
} // namespace

void EdyUpdateTexture(KIVGame& game, const std::string& id, const std::string& file)
{
    game.mPageBridge.QueueForCurrent(PageCalls::UpdateTexture(id, file));
}

void EdyUpdateTextureSized(KIVGame& game, const std::string& id, const std::string& file, const VectorI& size)
{
    game.mPageBridge.QueueForCurrent(PageCalls::UpdateTexture(id, file, size));
}

void EdyUpdateColor(KIVGame& game, const std::string& id, const ColorRGBA& c)
{
    // Alpha is dropped here.
    game.mPageBridge.QueueForCurrent(PageCalls::UpdateColor(id, ColorRGB(c.mRed, c.mGreen, c.mBlue)));
}

void EdyUpdateColorRGB(KIVGame& game, const std::string& id, const ColorRGB& c)
{
    game.mPageBridge.QueueForCurrent(PageCalls::UpdateColor(id, c));
}

void EdyRefreshColorPickerColor(KIVGame& game, const ColorRGBA& c)
{
    game.mPageBridge.QueueForCurrent(PageCalls::RefreshColor(c));
}

void EdyRefreshColorPickerColorRGB(KIVGame& game, const ColorRGB& c)
{
    // The RGB colour is sent fully opaque, with alpha 255.
    game.mPageBridge.QueueForCurrent(PageCalls::RefreshColor(ColorRGBA(c.mRed, c.mGreen, c.mBlue, 255)));
}

namespace {
void OpenColourPicker(KIVGame& game, const std::string& call, const std::string& caption)
{
    EditWindow* picker = PageBridge::FirstOfKind(game.mEditWindows, EditWindow::kColourPicker);
    if (!picker) return;
    picker->QueueJavascript(call);
    const std::string decoded = DecodePercentEscapes(caption);
    // A caption of "Hull%20paint" gives the title "COLOR PICKER - Hull paint"; an empty caption
    // gives the bare title.
    picker->SetTitle(decoded.empty() ? "COLOR PICKER" : "COLOR PICKER - " + decoded);
    // The window is shown after the call is queued, so the pick is waiting in the page when it
    // opens.
    game.mEditWindows.ShowWindow(picker);
}
} // namespace

void ColorPickStart(KIVGame& game, const std::string& id, const ColorRGBA& colour, const std::string& a,
                    const std::string& b, const std::string& c,
                    const std::string& caption)
{
    OpenColourPicker(game, PageCalls::PickColorStart(id, colour, a, b, c), caption);
}

void ColorPickStartRGB(KIVGame& game, const std::string& id, const ColorRGB& colour, const std::string& a,
                       const std::string& b, const std::string& c, const std::string& caption)
{
    OpenColourPicker(game, PageCalls::PickColorStart(id, colour, a, b, c), caption);
}

void HideColorPicker(KIVGame& game)
{
    // The picker has no close button of its own on its frame.
    EditWindow* picker = PageBridge::FirstOfKind(game.mEditWindows, EditWindow::kColourPicker);
    // A hidden picker is left alone.
    if (picker && picker->IsVisible()) game.mEditWindows.HideWindow(picker);
}

void SaveColorPickerTableColor(KIVGame& game, int32_t x, int32_t y, int32_t red, int32_t green, int32_t blue,
                               int32_t alpha)
{
    // The uint8_t casts wrap values outside 0..255; for example, 256 becomes 0.
    game.mColorPickerTable.StoreColor(ColorPickerPath(game), x, y,
                                      ColorRGBA(uint8_t(red), uint8_t(green), uint8_t(blue), uint8_t(alpha)));
}

void GetColorPickerTableColors(KIVGame& game)
{
    EditWindow* picker = PageBridge::FirstOfKind(game.mEditWindows, EditWindow::kColourPicker);
    if (!picker) return;
    // The table is loaded on the first request and kept after that.
    if (!game.mColorPickerTable.IsLoaded()) game.mColorPickerTable.Load(ColorPickerPath(game));
    // The table's array text becomes the argument of the page's inject_color_table call.
    picker->QueueJavascript("inject_color_table(" + game.mColorPickerTable.GetArrayText() + ");");
}

std::string GetBlendersList(KIVGame&) { return KIV::GetBlendersList(); }

void EdyUpdateLuaResWindow(KIVGame& game, int32_t revision)
{
    if (!gScriptHost) return;
    const LuaResults& results = gScriptHost->GetResults();
    // A revision equal to the change counter means the page already shows these results, so
    // nothing is queued.
    if (revision == results.GetChangeCounter()) return;
    PageBridge::QueueForKind(game.mEditWindows, EditWindow::kLuaErrors, MakeLuaResultsPageText(results));
}

void EdyUpdateTextureLib(KIVGame& game)
{
    // With no texture library, no listing is sent.
    if (game.mTextureLib)
        QueueListing(game, EditWindow::kTextureLibrary, MakeLibraryListing("texlib_", game.mTextureLib->mCurrent));
}

void EdyReloadTextureLib(KIVGame& game)
{
    // The listing is refreshed after the rescan; it sends nothing when the library is missing.
    if (game.mTextureLib) game.mTextureLib->Rescan();
    EdyUpdateTextureLib(game);
}

void EdySelectTexture(KIVGame& game, const std::string& name)
{
    const std::string decoded = DecodePercentEscapes(name);
    // An empty name, a missing library or a failed selection queues nothing.
    if (decoded.empty() || !game.mTextureLib || !game.mTextureLib->SelectTexture(decoded)) return;
    // Only the library's page can mark its entry; sent to another page (a
    // console typing the call) the call would throw there and cut that
    // page's batch short.
    PageBridge::QueueForKind(game.mEditWindows, EditWindow::kTextureLibrary,
                             PageCalls::SelectInLibrary("texlib_", "texture", decoded));
}

void EdyUpdateRobotLib(KIVGame& game)
{
    QueueListing(game, EditWindow::kRobotLibrary, MakeRobotLibraryListing(game.mRobotLibrary));
}

void EdyReloadRobotLib(KIVGame& game)
{
    // The folder is set again before each reload, so a changed data root is picked up.
    game.mRobotLibrary.SetFolder(game.GetDataPath("Robots"));
    game.mRobotLibrary.Reload();
    EdyUpdateRobotLib(game);
}

void EdySelectRobotInLib(KIVGame& game, const std::string& name)
{
    const std::string decoded = DecodePercentEscapes(name);
    // If no robot has that name, no selection is queued.
    if (!game.mRobotLibrary.SelectByName(decoded)) return;
    PageBridge::QueueForKind(game.mEditWindows, EditWindow::kRobotLibrary,
                             PageCalls::SelectInLibrary("robotlib_", "robot", decoded));
}

void EdyDeleteSelectedRobotDef(KIVGame& game)
{
    game.mRobotLibrary.SetFolder(game.GetDataPath("Robots"));
    // No listing is refreshed here after the deletion.
    game.mRobotLibrary.DeleteSelected();
}

// The game is not used; this only decodes the text.
std::string UnEscapeString(KIVGame&, const std::string& text) { return DecodePercentEscapes(text); }

} // namespace PageMethods
} // namespace KIV
