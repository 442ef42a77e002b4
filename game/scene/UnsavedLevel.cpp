#include "game/scene/UnsavedLevel.h"
#include "base/FileUtils.h"
#include "base/MemoryStream.h"
#include "base/Notices.h"
#include "base/Platform.h"
#include "game/scene/KIVGame.h"

namespace KIV {

namespace {
std::string KeptPath(const KIVGame& game) { return GetPathDirectory(game.GetSceneFilePath()) + kUnsavedLevelFile; }

// The level as a level reset starts it, in the scene file's format: play's
// changes to the frames drawn (a robot's script moving a piece) are no edits.
// While a replay shows copies of the terrain its recording began with, the
// level's own terrain is the one set aside.
bool WriteLevelStart(const KIVGame& game, MemoryStream& stream)
{
    stream.SetGrowStep(1024);
    return game.WriteLevel(stream, game.mRecordingTerrain.LevelTerrain(game.mTerrainObjects), true);
}
} // namespace

void KIVGame::NoteLevelSaved()
{
    MemoryStream level;
    mSavedLevel.reset();
    if (WriteLevelStart(*this, level)) mSavedLevel.emplace(level.GetData(), level.GetData() + level.GetSize());
}

bool KeepUnsavedLevel(KIVGame& game)
{
    // A game whose level was never loaded has no saved level to differ from.
    if (!game.mSavedLevel) return true;
    MemoryStream level;
    const std::string path = KeptPath(game);
    const std::string shown = game.GetShownPath(path);
    const std::string lost = "The level had unsaved edits, and they could not be kept in " + shown + ": ";
    if (!WriteLevelStart(game, level)) {
        ReportNotice(lost + "out of memory");
        return false;
    }
    if (std::vector<uint8_t>(level.GetData(), level.GetData() + level.GetSize()) == *game.mSavedLevel) return true;
    // A copy the game would refuse to load is no kept work: the start's advice
    // to take it up would end in an empty sky. The quit says what held it back,
    // as Ctrl+S does.
    const std::string unreadable =
        game.FindUnreadablePiece(game.mRecordingTerrain.LevelTerrain(game.mTerrainObjects), true);
    if (!unreadable.empty()) {
        ReportNotice(lost + unreadable);
        return false;
    }
    CreateFolders(GetPathDirectory(path));
    if (!SaveStreamWithBackup(level, path)) {
        ReportNotice(lost + level.GetFailReason());
        return false;
    }
    ReportNotice("The level had unsaved edits: kept in " + shown + "; " + game.GetShownPath(game.GetSceneFilePath()) +
                 " holds the level as last saved");
    return true;
}

bool TellOfKeptLevel(KIVGame& game)
{
    const std::string path = KeptPath(game);
    if (!IsExistingFile(path)) return false;
    std::string dated;
    // Told once: the copy goes among the dated backups, where it stays for the designer to take up.
    if (!BackupFileBeforeSave(path, &dated) || !DeleteFile(path)) {
        ReportNotice("The level had unsaved edits when the game last ended: they are kept in " +
                     game.GetShownPath(path) + " (it could not be moved among the dated backups)");
        return true;
    }
    ReportNotice("The level had unsaved edits when the game last ended: they are kept in " + game.GetShownPath(dated) +
                 "; this start plays " + game.GetShownPath(game.GetSceneFilePath()) +
                 " as last saved (copy the kept file over it to take the edits up)");
    return true;
}

} // namespace KIV
