#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "base/Color.h"
#include "base/Rect.h"
#include "base/Vector.h"

namespace KIV {

class KIVGame;
class Robot;
class Shape;

// The groups the HUD's lines come in, in the order they are given their places: a group placed
// later gives way to the lines of those placed before it, so no two lines of the HUD overlap.
enum class HudGroup : uint8_t {
    kNotices,      // the player's notices and the script-errors line, along the window's foot
    kLeftColumn,   // mode, help, frame rate, edit keys: a line with no room is left out
    kLogWindow,    // the statistics table, read down and then across: a line with no room goes on at
                   // the head of the next column, clear of the pages shown in the game window, or
                   // over them, on its band, where that leaves more of it to read
    kPhysicsPanel, // as the left column
    kHints,        // the edit mode's hints at the top: moved down, together, to where there is room
    kReplay,       // the replay and its determinism, moved as the hints are
    kPause,        // moved as the hints are
    kSaved,        // the saved notice with its shadow, moved as the hints are
    kDebugList,    // a debug list's title and the joints' lines under it, moved to where the pages and
                   // the lines placed before leave room for the most of them: a joint's line with no
                   // room is left out
    kAtToys,       // a debug list's numbers, each at its toy's place, whatever lies there; gone with
                   // the title where it has no room
};

// One line of the HUD in screen pixels from the top left; centred lines are
// placed by the font's centring rule.
struct HudText {
    std::string mText;
    VectorF mAt;
    float mSize = 8.0f;
    ColorRGBA mColour{255, 255, 255, 255};
    bool mCentred = false;
    HudGroup mGroup = HudGroup::kLeftColumn;
    // Drawn over the edit windows rather than under them: notices with no room beside the pages.
    bool mOverPages = false;
    // Drawn on a dark band, as the lines over the pages are: white lines over the pale sky.
    bool mOnBand = false;
};

// Where a line's letters lie on the screen, as the font lays them out.
RectF GetHudTextArea(const HudText& text);

// The texts drawn over the scene each rendered frame, in drawing order: mode
// and help lines, frames per second, the log window, pause and replay
// notices, the physics panel, the saved and edit-mode notices, the player's
// notices and the script-errors line. Kept apart from the drawing so what the
// player is told can be checked without a window.
// The notices are wrapped into the widest stretch of the window's foot that the edit windows shown
// in the game window leave free; where that stretch is too narrow to read, they are drawn over the
// pages, the window's whole width. Every other line keeps to its place unless a line placed before
// it is there (see HudGroup).
void BuildHudTexts(const KIVGame& game, float width, float height, bool showEditWindowsHint,
                   std::vector<HudText>& out);
// The log window: its title, then one statistics line per item, from (x, y).
void BuildLogWindowTexts(float x, float y, std::vector<HudText>& out);
// The per-toy numbers of the debug list the selector names (1..8; 5 lists the joints instead),
// each at its toy's place on a screen of the given size, under the list's title.
void BuildDebugListTexts(const KIVGame& game, float width, float height, std::vector<HudText>& out);
// A notice broken into lines of at most `maxChars` characters, at spaces where it can be.
std::vector<std::string> WrapHudText(const std::string& text, int32_t maxChars);
// The debug lists' titles, selector 1 to 8; "" for any other selector.
const char* GetDebugListTitle(int32_t selector);
// The robot-editing overlay in the robot editor's panel, in panel pixels of the given width: the
// mode's title and the selected part, the caption of the current undo step, and the robot's notice
// (what an undo or redo restored) while it lasts. Null robot: the editing error line.
void BuildRobotEditInfoTexts(const Robot* robot, int32_t mode, float width, std::vector<HudText>& out);
// The dark bands under the lines drawn over the pages (overPages), or under the lines drawn under
// them that ask for one: one for each group of such lines, a few pixels round their letters.
std::vector<RectF> GetHudBands(const std::vector<HudText>& texts, bool overPages);
// Lays the texts drawn under the edit windows (or, with overPages, those drawn over them) into the
// shape; false when the font picture cannot be had.
bool LayOutHudTexts(Shape& shape, const std::vector<HudText>& texts, bool overPages = false);

} // namespace KIV
