#pragma once
#include <string>
#include <vector>

namespace KIV {

struct FolderSnapshot;
class LuaResults;
class RobotLibrary;

// The calls that fill a library page ("texlib_" or "robotlib_") with a
// scanned folder tree: clean up, the folders with their file ranges, the
// files, finish. Each call is its own text.
std::vector<std::string> MakeLibraryListing(const std::string& prefix, const FolderSnapshot& snapshot);

// The robot library's listing, then the robot the game has selected (an
// empty name when there is none): the page's Edit and Delete act on what it
// marks, so it must mark the game's choice, also after a delete moved it to
// a neighbour and when the page first opens.
std::vector<std::string> MakeRobotLibraryListing(const RobotLibrary& library);

// The Lua errors page's text for the ring as it stands: the revision, then
// every one of its 100 box pairs, filled from the newest entry or emptied.
std::string MakeLuaResultsPageText(const LuaResults& results);

} // namespace KIV
