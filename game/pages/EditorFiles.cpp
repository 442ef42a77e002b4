/*
 * Reads and writes the editor builder file and the numbered windows-layout files under the game's
 * data path, and pushes the builder's page scripts into the edit windows. Each load reads the
 * whole file into a MemoryStream before parsing it. A file that ends too early is reported, but
 * whatever was parsed is still used. Each save creates the folder first. Loading a layout checks
 * the game window's record before it moves any window.
 */
#include "base/FileUtils.h"
#include "base/MemoryStream.h"
#include "base/Notices.h"
#include "base/Platform.h"
#include "base/TextFormat.h"
#include "editor/PageCalls.h"
#include "editor/WindowsLayout.h"
#include "game/pages/PageMethods.h"

namespace KIV {
namespace PageMethods {

namespace {
// Joined to the data root by GetDataPath, so it stays relative.
const char kBuilderFile[] = "Editor\\kiv_editor_builder.kiv";
} // namespace

EdyBuilder& GetEdyBuilder(KIVGame& game) { return game.mEdyBuilder; }

void LoadEdyBuilder(KIVGame& game)
{
    const std::string path = game.GetDataPath(kBuilderFile);
    MemoryStream stream;
    // A missing or unreadable file leaves the builder as it was, with no notice.
    if (!stream.LoadFromFile(path)) return;
    game.mEdyBuilder.Read(stream);
    // Whatever Read parsed before the stream ran out stays in the builder.
    if (stream.HasReadPastEnd())
        ReportNotice("the editor builder file " + game.GetShownPath(path) + " is cut short; its pages are read as far as they go");
}

void SaveEdyBuilder(KIVGame& game)
{
    const std::string path = game.GetDataPath(kBuilderFile);
    MemoryStream stream;
    stream.SetGrowStep(1024);
    game.mEdyBuilder.Write(stream);
    // The folder result is not checked here; a failed save still reaches the notice below through
    // SaveStreamWithBackup's result.
    CreateFolders(GetPathDirectory(path));
    if (!SaveStreamWithBackup(stream, path))
        ReportNotice("the editor builder could not be saved to " + game.GetShownPath(path) + ": " +
                     stream.GetFailReason());
}

void ReloadEdyPages(KIVGame& game)
{
    // Every mode page is given its own builder script; a mode with no window is skipped.
    for (int32_t mode = 0; mode < EditWindowManager::kModePageCount; ++mode)
        if (EditWindow* w = game.mEditWindows.GetWindow(mode))
            w->QueueJavascript(PageCalls::ReloadEdyPage(game.mEdyBuilder.GetPageScript(mode)));
}

void RequireEdyWindowRefresh(KIVGame& game)
{
    const int32_t index = game.mPageBridge.GetCurrentIndex();
    // A negative index means there is no current window, so nothing is queued.
    if (index < 0) return;
    game.mPageBridge.QueueForCurrent(PageCalls::ReloadEdyPage(game.mEdyBuilder.GetPageScript(index)));
}

void EdyBuilderRefresh(KIVGame& game)
{
    // The selected page index doubles as the window index; with no such window nothing reloads.
    if (EditWindow* w = game.mEditWindows.GetWindow(game.mEdyBuilder.GetSelectedPageIndex())) w->Reload();
}

bool SaveWindowsLayout(KIVGame& game, int32_t number)
{
    const VectorI place = game.GetMainWindowPosition();
    // The order x, y, width, height is the one LoadWindowsLayout reads back from mGameWindow.
    const int32_t gameWindow[4] = {place.mX, place.mY, game.mWindowWidth, game.mWindowHeight};
    MemoryStream stream;
    const std::string path = game.GetDataPath(WindowsLayout::GetFileName(number));
    CreateFolders(GetPathDirectory(path));
    // A failure in either writing or saving ends in the same notice, with the stream's fail
    // reason.
    if (WriteWindowsLayout(stream, CaptureWindowsLayout(game.mEditWindows, gameWindow)) && stream.SaveToFile(path))
        return true;
    ReportNotice("the windows layout could not be saved to " + game.GetShownPath(path) + ": " + stream.GetFailReason());
    return false;
}

bool LoadWindowsLayout(KIVGame& game, int32_t number)
{
    const std::string path = game.GetDataPath(WindowsLayout::GetFileName(number));
    MemoryStream stream;
    // A missing layout file fails quietly.
    if (!stream.LoadFromFile(path)) return false;
    WindowsLayout layout;
    if (!ReadWindowsLayout(stream, layout)) {
        ReportNotice("the windows layout " + game.GetShownPath(path) +
                     " is damaged or of an unknown version; the windows stay where they are");
        return false;
    }
    const int32_t width = layout.mGameWindow[2], height = layout.mGameWindow[3];
    constexpr int32_t kMaxSide = WindowSizeRequest::kMaxSide;
    // For example, 0 x 600, or any side above kMaxSide, counts as impossible.
    const bool possible = width >= 1 && width <= kMaxSide && height >= 1 && height <= kMaxSide;
    // The game window's place and size are one record: a place whose size the file cut off may be
    // as damaged as the size, so only a whole record moves the game window.
    const bool wholeGameWindow = layout.mGameFieldsRead == 4;
    // No game saves a size no window can have: the bytes beside it, the place
    // and the edit windows' records, are damage as well.
    if (wholeGameWindow && !possible) {
        ReportNotice("the windows layout " + game.GetShownPath(path) + " asks for a game window of " +
                     IntToText(width) + " x " + IntToText(height) + "; it is damaged, and the windows stay where they are");
        return false;
    }
    if (wholeGameWindow) {
        // A resize is requested only when the size changes; the position is always requested and
        // applied at once.
        if (width != game.mWindowWidth || height != game.mWindowHeight) game.RequestWindowResize(width, height);
        game.RequestWindowPosition(layout.mGameWindow[0], layout.mGameWindow[1]);
        game.ApplyPendingWindowPosition();
    }
    // Edit windows are placed even when the game window's record was cut short.
    ApplyWindowsLayout(layout, game.mEditWindows);
    if (stream.HasReadPastEnd()) {
        // Versions before 4 keep no game window: only a later one is cut inside it.
        if (layout.mVersion >= 4 && !wholeGameWindow)
            ReportNotice("the windows layout " + game.GetShownPath(path) +
                         " is cut short inside the game window's place and size; the windows stay where they are");
        else
            ReportNotice("the windows layout " + game.GetShownPath(path) + " is cut short; the windows it holds are placed");
    }
    return true;
}

} // namespace PageMethods
} // namespace KIV
