/*
 * Builds the call texts that fill the library pages and the Lua errors page. A library listing
 * brackets its calls with cleanup and update_finish, sends every folder before any file, and
 * numbers files by their index in the snapshot's file list, so each folder's first index and count
 * line up with the add_file numbers. The robot listing then adds the call that marks the game's
 * selection.
 */
#include "editor/PageListings.h"
#include "base/TextFormat.h"
#include "editor/PageCalls.h"
#include "editor/RobotLibrary.h"
#include "render/TextureLib.h"
#include "script/LuaResults.h"

namespace KIV {

std::vector<std::string> MakeLibraryListing(const std::string& prefix, const FolderSnapshot& snapshot)
{
    std::vector<std::string> calls;
    calls.push_back(prefix + "cleanup();");
    const int32_t folders = snapshot.mFolderNames.Count();
    for (int32_t d = 0; d < folders; ++d) {
        FolderRange range;
        if (!snapshot.GetRange(d, range)) continue;
        const std::string e = EscapeJsString(snapshot.mFolderNames[d]);
        // The escaped folder name goes twice, and its count is mEnd - mFirst: a range of 3 to 7
        // sends 3,4.
        calls.push_back(prefix + "add_dir('" + e + "','" + e + "'," + IntToText(range.mFirst) + "," +
                        IntToText(range.mEnd - range.mFirst) + ");");
    }
    for (int32_t d = 0; d < folders; ++d) {
        FolderRange range;
        if (!snapshot.GetRange(d, range)) continue;
        for (int32_t j = range.mFirst; j < range.mEnd; ++j) {
            const std::string& name = snapshot.mFileNames[j];
            // The name goes escaped for display and percent-encoded as its second argument; j is
            // the index the folder ranges count in.
            calls.push_back(prefix + "add_file('" + EscapeJsString(name) + "','" + PercentEncodeText(name) + "','" +
                            IntToText(j) + "');");
        }
    }
    calls.push_back(prefix + "update_finish();");
    return calls;
}

std::vector<std::string> MakeRobotLibraryListing(const RobotLibrary& library)
{
    std::vector<std::string> calls = MakeLibraryListing("robotlib_", library.GetSnapshot());
    calls.push_back(PageCalls::SelectInLibrary("robotlib_", "robot", library.GetSelected()));
    return calls;
}

std::string MakeLuaResultsPageText(const LuaResults& results)
{
    std::string text = "lua_res_window_revision = " + IntToText(results.GetChangeCounter()) + ";";
    for (int32_t k = 0; k < LuaResults::kCapacity; ++k) {
        // Box ids run lres_box0 to lres_box99, each with _1 and _2: k = 3 gives lres_box3_1.
        const std::string box = "update_textbox('lres_box" + IntToText(k);
        if (k < results.GetCount()) {
            // k = 0 is the newest entry.
            const LuaResult* r = results.GetNewest(k);
            text += box + "_1','" + PercentEncodeText("ERROR: " + r->mResult + " \nINFO: " + r->mSource) + "');";
            text += box + "_2','" + PercentEncodeText(r->mScript) + "');";
        } else {
            // Boxes past the entry count are emptied, so entries that left the ring stop showing.
            text += box + "_1','');" + box + "_2','');";
        }
    }
    return text;
}

} // namespace KIV
