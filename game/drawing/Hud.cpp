#include "game/drawing/Hud.h"
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <utility>
#include "base/Notices.h"
#include "base/Statistics.h"
#include "base/TextFormat.h"
#include "game/scene/KIVGame.h"
#include "physics/joints/Joint.h"
#include "physics/toys/Toy.h"
#include "physics/world/GameSettings.h"
#include "robots/Robot.h"
#include "render/BitmapFont.h"

namespace KIV {

namespace {
const ColorRGBA kWhite(255, 255, 255, 255);
const ColorRGBA kGreen(0, 255, 0, 255);
const ColorRGBA kYellow(255, 255, 0, 255);
const ColorRGBA kRed(255, 0, 0, 255);
const ColorRGBA kMagenta(255, 0, 255, 255);
const ColorRGBA kNoticeColour(255, 210, 80, 255);

// The statistics items of the log window in reading order; -1 leaves a line empty.
constexpr int16_t kLogItems[] = {1,  2,  3,  4,  5,  -1, 6,  7,  8,  11, 12, 13, 14, 16, 17, 18, 15, 19, 20, 21,
                                 22, 23, 24, 25, 26, 27, 28, 29, 30, -1, 31, -1, 9,  32, 33, 34, 35, 36, -1, 37,
                                 38, 40, 43, 44, 48, 49, 50, 51, 52, -1, 45, 46, 47, -1, 54, 55, 56, 57, 58, 53,
                                 -1, 62, 63, -1, 59, 60, 61, -1, 41, 42};

std::string Fixed(float v, int decimals)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, double(v));
    return text;
}

void Add(std::vector<HudText>& out, std::string text, float x, float y, float size, const ColorRGBA& colour,
         bool centred = false)
{
    out.push_back({std::move(text), VectorF(x, y), size, colour, centred});
}

// The texts added since `first` belong to the group.
void MarkGroup(std::vector<HudText>& out, size_t first, HudGroup group)
{
    for (size_t i = first; i < out.size(); ++i) out[i].mGroup = group;
}

// The notices' lines: 12 pixels apart, the last 34 above the window's foot, and the script-errors
// line below them; each 15 pixels in from the stretch they are wrapped to.
constexpr float kNoticePitch = 12.0f;
constexpr float kNoticeSize = 8.0f;
constexpr float kLastNoticeFromFoot = 34.0f;
constexpr float kErrorsLineFromFoot = 20.0f;
constexpr float kNoticeMargin = 15.0f;
constexpr float kErrorsLineIndent = 50.0f;
// Narrower than this a notice would run over more lines than a player reads at a glance, and the
// script-errors line would not fit: the notices go over the pages instead.
constexpr int32_t kReadableNoticeChars = 40;
// Between a line that gave way and the line it gave way to.
constexpr float kLineGap = 4.0f;
// The log window's lines: 10 pixels apart, the first item 20 below the title, and the columns the
// widest line and this gap apart.
constexpr float kLogPitch = 10.0f;
constexpr float kLogFirstItemFromTitle = 20.0f;
constexpr float kLogColumnGap = 16.0f;

bool Overlap(const RectF& a, const RectF& b) { return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2; }

// What the edit windows shown in the game window cover of it, frames included.
std::vector<RectF> GetShownPageAreas(const EditWindowManager& windows)
{
    std::vector<RectF> areas;
    for (int32_t i = 0; i < windows.GetWindowCount(); ++i) {
        const EditWindow* w = windows.GetWindow(i);
        if (!w || !w->IsVisible() || w->IsInOwnWindow()) continue;
        const RectI r = w->GetFrameArea();
        areas.emplace_back(float(r.mP1.mX), float(r.mP1.mY), float(r.mP2.mX), float(r.mP2.mY));
    }
    return areas;
}

// The widest stretch of [0, width) that no area reaching into the band from top to bottom covers.
std::pair<float, float> GetWidestFreeStretch(const std::vector<RectF>& areas, float top, float bottom, float width)
{
    std::vector<std::pair<float, float>> covered;
    for (const RectF& a : areas)
        if (a.y1 < bottom && top < a.y2 && a.x1 < width && a.x2 > 0.0f)
            covered.emplace_back(std::max(a.x1, 0.0f), std::min(a.x2, width));
    std::sort(covered.begin(), covered.end());
    std::pair<float, float> best(0.0f, 0.0f);
    float from = 0.0f;
    for (const auto& [x1, x2] : covered) {
        if (x1 - from > best.second - best.first) best = {from, x1};
        from = std::max(from, x2);
    }
    if (width - from > best.second - best.first) best = {from, width};
    return best;
}

// The player's notices, newest lowest, and the script-errors line, at the window's foot: wrapped
// into the widest stretch the pages leave free there, or over the pages where none is wide enough.
// A notice's end often says what was kept, or what to do: none is cut where the pages begin.
void AddNotices(const KIVGame& game, float w, float h, std::vector<HudText>& out)
{
    const std::vector<std::string> notices = Notices().GetShown();
    const bool scriptErrors = game.GetScriptResultsCounter() != game.mAcknowledgedResultsCounter;
    if (notices.empty() && !scriptErrors) return;
    const std::vector<RectF> pages = GetShownPageAreas(game.mEditWindows);
    // The oldest lines give way where the window is too low to hold them all.
    const size_t room = size_t(std::max(0.0f, (h - kLastNoticeFromFoot) / kNoticePitch + 1.0f));
    auto wrap = [&](float from, float to) {
        std::vector<std::string> lines;
        const int32_t chars = int32_t((to - from - 2.0f * kNoticeMargin) / kNoticeSize);
        for (const std::string& notice : notices)
            for (std::string& line : WrapHudText(notice, chars)) lines.push_back(std::move(line));
        if (lines.size() > room) lines.erase(lines.begin(), lines.end() - std::ptrdiff_t(room));
        return lines;
    };
    auto band = [&](size_t lines) {
        const float top = lines > 0 ? h - kLastNoticeFromFoot - kNoticePitch * float(lines - 1)
                                    : h - kErrorsLineFromFoot;
        const float bottom = scriptErrors ? h - kErrorsLineFromFoot + kNoticeSize : h - kLastNoticeFromFoot + kNoticeSize;
        return std::pair<float, float>(top, bottom);
    };
    // Narrower lines make a taller band, which more pages may reach into: the stretch is sought
    // again until the lines wrapped for it fit it.
    std::pair<float, float> stretch(0.0f, w);
    std::vector<std::string> lines = wrap(0.0f, w);
    bool overPages = false;
    for (size_t pass = 0;; ++pass) {
        const auto [top, bottom] = band(lines.size());
        const std::pair<float, float> free = GetWidestFreeStretch(pages, top, bottom, w);
        if (free == stretch) break;
        const float readable = 2.0f * kNoticeMargin + kNoticeSize * float(kReadableNoticeChars);
        if (free.second - free.first < readable || pass > pages.size()) {
            overPages = true;
            stretch = {0.0f, w};
            lines = wrap(0.0f, w);
            break;
        }
        stretch = free;
        lines = wrap(stretch.first, stretch.second);
    }
    const size_t first = out.size();
    float y = band(lines.size()).first;
    for (std::string& line : lines) {
        Add(out, std::move(line), stretch.first + kNoticeMargin, y, kNoticeSize, kNoticeColour);
        y += kNoticePitch;
    }
    if (scriptErrors) {
        // In from the stretch's start as far as the line leaves room for, so it ends on the window.
        const std::string text = "LUA ERRORS DETECTED (F5 to see them)";
        const float spare = stretch.second - stretch.first - BitmapFont::MeasureString(text, kNoticeSize) - kNoticeMargin;
        Add(out, text, stretch.first + std::clamp(spare, 0.0f, kErrorsLineIndent), h - kErrorsLineFromFoot,
            kNoticeSize, kRed);
    }
    MarkGroup(out, first, HudGroup::kNotices);
    for (size_t i = first; i < out.size(); ++i) out[i].mOverPages = overPages;
}

// How far down the lines must go to meet none of the placed ones: to just below the lowest line
// they meet, again until they meet none; each step passes a placed line, so this ends.
float GetShiftClearOf(const std::vector<HudText>& texts, const std::vector<size_t>& lines,
                      const std::vector<RectF>& placed)
{
    float shift = 0.0f;
    for (bool again = true; again;) {
        again = false;
        for (size_t i : lines) {
            RectF area = GetHudTextArea(texts[i]);
            area.y1 += shift;
            area.y2 += shift;
            for (const RectF& p : placed)
                if (Overlap(area, p)) {
                    shift += p.y2 + kLineGap - area.y1;
                    again = true;
                    break;
                }
            if (again) break;
        }
    }
    return shift;
}

RectF Moved(RectF area, const VectorF& by)
{
    area.x1 += by.mX;
    area.x2 += by.mX;
    area.y1 += by.mY;
    area.y2 += by.mY;
    return area;
}

// The places of the statistics table's lines, read down a column and on at the head of the next
// one where the window's foot, or a line or page in the way, leaves no room. The lines keep their
// spacing, empty lines included, within a column; a line with no column left on the window gets
// no place, and neither does any line after it, so the table never reads out of order.
std::vector<std::optional<VectorF>> FlowLogWindow(const std::vector<HudText>& texts, const std::vector<size_t>& members,
                                                  float w, float h, const std::function<bool(const RectF&)>& blocked)
{
    // Under the title, where its first item line is.
    const float columnTop = texts[members.front()].mAt.mY + kLogFirstItemFromTitle;
    std::vector<std::optional<VectorF>> places(members.size());
    VectorF at = texts[members.front()].mAt;
    // A column is as wide as its widest line: the next begins a gap to the right of it.
    float columnRight = at.mX;
    for (size_t k = 0; k < members.size(); ++k) {
        const HudText& t = texts[members[k]];
        if (k > 0) at.mY += t.mAt.mY - texts[members[k - 1]].mAt.mY;
        const RectF own = GetHudTextArea(t);
        for (;;) {
            const RectF area = Moved(own, at - t.mAt);
            if (area.x2 > w) return places;
            // The next column lies right of this line too: a column that held no line yet, or a
            // line pushed down by what is in the way, would otherwise start the same column again.
            if (area.y2 > h) {
                columnRight = std::max(columnRight, area.x2);
                at = VectorF(columnRight + kLogColumnGap, columnTop);
            }
            // Down past what is in the way, one line's pitch at a time.
            else if (blocked(area)) at.mY += kLogPitch;
            else break;
        }
        columnRight = std::max(columnRight, Moved(own, at - t.mAt).x2);
        places[k] = at;
    }
    return places;
}

// The debug list's title and the joints' lines under it, moved as one to the place where they are
// read most whole: below the lines placed before and beside the pages, as near the top and the
// middle as that allows. Numbers at the toys mean nothing without the title that names them: where
// the title has no room they go with it.
void PlaceDebugList(std::vector<HudText>& texts, const std::vector<size_t>& members, float w, float h,
                    const std::vector<RectF>& pages, std::vector<RectF>& placed, std::vector<bool>& kept)
{
    std::vector<RectF> obstacles = placed;
    obstacles.insert(obstacles.end(), pages.begin(), pages.end());
    RectF block = GetHudTextArea(texts[members.front()]);
    for (size_t i : members) block.Include(GetHudTextArea(texts[i]));
    auto blocked = [&](const RectF& area) {
        return area.x1 < 0.0f || area.x2 > w || area.y2 > h ||
               std::any_of(obstacles.begin(), obstacles.end(), [&](const RectF& o) { return Overlap(area, o); });
    };
    // How many of the lines a move keeps; none when the title has no room.
    auto keptBy = [&](const VectorF& by) {
        int32_t count = 0;
        for (size_t k = 0; k < members.size(); ++k) {
            if (!blocked(Moved(GetHudTextArea(texts[members[k]]), by))) ++count;
            else if (k == 0) return 0;
        }
        return count;
    };
    std::vector<float> tops{block.y1};
    for (const RectF& o : obstacles)
        if (o.y2 + kLineGap > block.y1) tops.push_back(o.y2 + kLineGap);
    std::sort(tops.begin(), tops.end());
    VectorF best;
    int32_t bestKept = 0;
    for (float top : tops) {
        // Centred where it was, or in the widest stretch free beside the title, or beside the whole list.
        const float titleBottom = top + GetHudTextArea(texts[members.front()]).y2 - block.y1;
        std::vector<float> centres{(block.x1 + block.x2) * 0.5f};
        for (float bottom : {titleBottom, std::min(h, top + block.y2 - block.y1)}) {
            const auto [from, to] = GetWidestFreeStretch(obstacles, top, bottom, w);
            const float half = (block.x2 - block.x1) * 0.5f;
            if (to - from >= 2.0f * half) centres.push_back(std::clamp(w * 0.5f, from + half, to - half));
        }
        for (float centre : centres) {
            const VectorF by(centre - (block.x1 + block.x2) * 0.5f, top - block.y1);
            const int32_t count = keptBy(by);
            if (count > bestKept) {
                bestKept = count;
                best = by;
            }
        }
    }
    for (size_t i : members) {
        const RectF area = Moved(GetHudTextArea(texts[i]), best);
        if (bestKept == 0 || blocked(area)) {
            kept[i] = false;
            continue;
        }
        texts[i].mAt += best;
        placed.push_back(area);
    }
    if (!kept[members.front()])
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i].mGroup == HudGroup::kAtToys) kept[i] = false;
}

// Gives every line its place, group by group (see HudGroup): a line or group that would overlap a
// line placed before it moves down or is left out. The numbers at the toys stay where they are.
void PlaceHudTexts(std::vector<HudText>& texts, float w, float h, const std::vector<RectF>& pages)
{
    std::vector<RectF> placed;
    std::vector<bool> kept(texts.size(), true);
    auto collides = [&](const RectF& area) {
        return std::any_of(placed.begin(), placed.end(), [&](const RectF& p) { return Overlap(area, p); });
    };
    for (HudGroup group : {HudGroup::kNotices, HudGroup::kLeftColumn, HudGroup::kLogWindow, HudGroup::kPhysicsPanel,
                           HudGroup::kHints, HudGroup::kReplay, HudGroup::kPause, HudGroup::kSaved,
                           HudGroup::kDebugList}) {
        std::vector<size_t> members;
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i].mGroup == group && !GetHudTextArea(texts[i]).IsEmpty()) members.push_back(i);
        if (members.empty()) continue;
        if (group == HudGroup::kLeftColumn || group == HudGroup::kPhysicsPanel || group == HudGroup::kNotices) {
            for (size_t i : members) {
                const RectF area = GetHudTextArea(texts[i]);
                if (collides(area)) kept[i] = false;
                else placed.push_back(area);
            }
            continue;
        }
        if (group == HudGroup::kLogWindow) {
            // Beside the pages where the whole table has room there; else over them, as the
            // notices go, where more of it is read.
            auto shown = [](const std::vector<std::optional<VectorF>>& places) {
                return std::count_if(places.begin(), places.end(), [](const auto& p) { return p.has_value(); });
            };
            std::vector<std::optional<VectorF>> places = FlowLogWindow(texts, members, w, h, [&](const RectF& area) {
                return collides(area) ||
                       std::any_of(pages.begin(), pages.end(), [&](const RectF& p) { return Overlap(area, p); });
            });
            bool overPages = false;
            if (shown(places) < std::ptrdiff_t(members.size()) && !pages.empty()) {
                std::vector<std::optional<VectorF>> over = FlowLogWindow(texts, members, w, h, collides);
                overPages = shown(over) > shown(places);
                if (overPages) places = std::move(over);
            }
            for (size_t k = 0; k < members.size(); ++k) {
                HudText& t = texts[members[k]];
                if (!places[k]) {
                    kept[members[k]] = false;
                    continue;
                }
                t.mAt = *places[k];
                t.mOverPages = overPages;
                placed.push_back(GetHudTextArea(t));
            }
            continue;
        }
        if (group == HudGroup::kDebugList) {
            PlaceDebugList(texts, members, w, h, pages, placed, kept);
            continue;
        }
        const float shift = GetShiftClearOf(texts, members, placed);
        bool fits = true;
        for (size_t i : members) fits = fits && GetHudTextArea(texts[i]).y2 + shift <= h;
        for (size_t i : members) {
            if (!fits) {
                kept[i] = false;
                continue;
            }
            texts[i].mAt.mY += shift;
            placed.push_back(GetHudTextArea(texts[i]));
        }
    }
    size_t to = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (!kept[i]) continue;
        if (to != i) texts[to] = std::move(texts[i]);
        ++to;
    }
    texts.resize(to);
}
} // namespace

RectF GetHudTextArea(const HudText& text)
{
    VectorF at = text.mAt;
    if (text.mCentred) {
        at.mX -= float(text.mText.size()) * text.mSize / 2.0f;
        at.mY -= text.mSize / 2.0f;
    }
    return RectF(at.mX, at.mY, at.mX + BitmapFont::MeasureString(text.mText, text.mSize), at.mY + text.mSize);
}

void BuildLogWindowTexts(float x, float y, std::vector<HudText>& out)
{
    const size_t first = out.size();
    Add(out, "LOG  (CTRL+F1)", x, y, 8.0f, kMagenta);
    y += kLogFirstItemFromTitle;
    for (int16_t item : kLogItems) {
        if (item >= 0 && gStatistics) Add(out, gStatistics->FormatItemLine(item, 0), x, y, 8.0f, kWhite);
        y += kLogPitch;
    }
    for (size_t i = first; i < out.size(); ++i) out[i].mOnBand = true;
}

void BuildHudTexts(const KIVGame& game, float w, float h, bool showEditWindowsHint, std::vector<HudText>& out)
{
    out.clear();
    // Built in drawing order, each group's lines marked as they come; placed at the end.
    size_t first = out.size();
    if (game.mGameMode) Add(out, "GAME MODE", 15.0f, 15.0f, 12.0f, kGreen);
    else Add(out, "EDIT MODE", 15.0f, 15.0f, 12.0f, kYellow);
    float y = 35.0f;
    Add(out, "F1: HELP", 15.0f, y, 8.0f, kWhite);
    y += 12.0f;
    Add(out, "F2: GAME MODE / EDIT MODE", 15.0f, y, 8.0f, kWhite);
    y += 12.0f;
    Add(out, "FPS: " + (gStatistics ? gStatistics->FormatValue(kStatFps) : IntToText(game.GetCurrentFPS())), 15.0f,
        y, 8.0f, kWhite);
    y += 20.0f;
    if (game.mGameMode) {
        Add(out, "ROBOT CONTROL:", 15.0f, y, 8.0f, kGreen);
        for (const char* line : {"W,S,A,D,SPACE BAR,ENTER & MOUSE", "SELECT NEXT, PREVIOUS ROBOT: E,Q",
                                 "F9: RESET LEVEL"}) {
            y += 12.0f;
            Add(out, line, 15.0f, y, 8.0f, kWhite);
        }
        y += 20.0f;
    }
    if (game.mLogDisplay) {
        MarkGroup(out, first, HudGroup::kLeftColumn);
        first = out.size();
        BuildLogWindowTexts(15.0f, y, out);
        MarkGroup(out, first, HudGroup::kLogWindow);
        first = out.size();
    } else if (!game.mGameMode) {
        Add(out, "edit what keys: 0..9", 15.0f, y, 8.0f, game.mEditMode == kEditModeTests ? kYellow : kWhite);
        if (game.mEditMode == kEditModeScenario) {
            y += 16.0f;
            Add(out, "SCENARIO EDITING FUNCTION KEYS:", 15.0f, y, 8.0f, kYellow);
            for (const char* line : {"MOUSE CLICK: SELECT ROBOT", "INSERT: ADD ROBOT AT MOUSE POSITION",
                                     "DELETE: DELETE SELECTED ROBOT",
                                     "I: SET SELECTED ROBOT START POSITION AT MOUSE POS",
                                     "SHIFT + MOUSE DRAG: MOVE SELECTED ROBOT START POSITION",
                                     "F8: OPEN ROBOT LIBRARY"}) {
                y += 12.0f;
                Add(out, line, 15.0f, y, 8.0f, kWhite);
            }
        }
    }

    MarkGroup(out, first, HudGroup::kLeftColumn);

    first = out.size();
    if (game.mPaused) {
        Add(out, "PAUSED", w * 0.5f - 36.0f, h * 0.3f, 12.0f, kWhite);
        Add(out, "(press P to resume)", w * 0.5f - 74.0f, h * 0.3f + 16.0f, 8.0f, kWhite);
    }
    MarkGroup(out, first, HudGroup::kPause);
    first = out.size();
    if (game.mReplaying) {
        const char* const playing = "PLAYING A RECORDING NOW";
        const char* const determinism = game.mDeterminismOk ? "DETERMINISM OK" : "DETERMINISM CORRUPTED";
        // 600 from the left, or as far in as keeps both lines on a narrower window.
        const float wider = std::max(BitmapFont::MeasureString(playing, 8.0f), BitmapFont::MeasureString(determinism, 8.0f));
        const float x = std::max(15.0f, std::min(600.0f, w - 15.0f - wider));
        Add(out, playing, x, 10.0f, 8.0f, kGreen);
        Add(out, determinism, x, 20.0f, 8.0f, game.mDeterminismOk ? kGreen : kRed);
    }
    MarkGroup(out, first, HudGroup::kReplay);

    first = out.size();
    if (gSettings && gSettings->mShowPhysicsPanel) {
        const GameSettings& s = *gSettings;
        float py = 100.0f;
        auto line = [&](const std::string& text) {
            Add(out, text, 500.0f, py, 8.0f, kWhite);
            py += 10.0f;
        };
        line("Physics Frequency: " + IntToText(s.mPhysicsFrequency));
        line("Gravity: " + Fixed(s.mGravity, 2));
        line("Joints SSP: " + Fixed(s.mJointsSSP, 4));
        line("Vel. iterations: " + IntToText(s.mVelIterations));
        for (int32_t i = 0; i < 12; ++i)
            line("play " + IntToText(i + 1) + ": " + (s.mToySubPlayEnabled[i] ? "Yes" : "No"));
    }

    MarkGroup(out, first, HudGroup::kPhysicsPanel);

    if (!game.mGameMode) BuildDebugListTexts(game, w, h, out);

    first = out.size();
    if (game.mSavedNoticeCounter < KIVGame::kSavedNoticeFrames) {
        Add(out, "SCENE HAVE BEEN SAVED", w * 0.5f - 124.0f, h * 0.3f - 68.0f, 12.0f, ColorRGBA(60, 60, 0, 255));
        Add(out, "SCENE HAVE BEEN SAVED", w * 0.5f - 126.0f, h * 0.3f - 70.0f, 12.0f, kYellow);
    }
    MarkGroup(out, first, HudGroup::kSaved);
    first = out.size();
    if (!game.mGameMode && showEditWindowsHint)
        Add(out, "PRESS F3 TO SHOW EDIT WINDOWS OR F2 TO CANCEL EDIT MODE", w * 0.5f, 20.0f, 8.0f, kYellow, true);
    if (!game.mGameMode && game.mControlsInEditMode)
        Add(out, "ROBOT CONTROL IS NOW ENABLED WHILE EDITING (CTRL + F2)", w * 0.5f, 40.0f, 8.0f, kYellow, true);
    MarkGroup(out, first, HudGroup::kHints);

    AddNotices(game, w, h, out);
    PlaceHudTexts(out, w, h, GetShownPageAreas(game.mEditWindows));
}

std::vector<std::string> WrapHudText(const std::string& text, int32_t maxChars)
{
    std::vector<std::string> lines;
    if (maxChars < 1) maxChars = 1;
    size_t at = 0;
    while (text.size() - at > size_t(maxChars)) {
        // The last space that leaves the line no longer than the width; a word longer than a
        // whole line is cut where the line ends.
        size_t cut = text.rfind(' ', at + size_t(maxChars));
        const bool atSpace = cut != std::string::npos && cut > at;
        if (!atSpace) cut = at + size_t(maxChars);
        lines.push_back(text.substr(at, cut - at));
        at = atSpace ? cut + 1 : cut;
    }
    lines.push_back(text.substr(at));
    return lines;
}

const char* GetDebugListTitle(int32_t selector)
{
    static const char* const kTitles[] = {"",       "OBJECT WEIGHTS", "OBJECT AREAS",      "IMPULSES",
                                          "PENETRATION SPRINGS", "JOINTS", "VELOCITIES", "DEFORMED HOW MUCH",
                                          "MOMENT OF INERTIA"};
    return selector >= 1 && selector <= 8 ? kTitles[selector] : "";
}

void BuildDebugListTexts(const KIVGame& game, float w, float h, std::vector<HudText>& out)
{
    const int32_t selector = game.mDebugListSelector;
    if (selector < 1 || selector > 8) return;
    const size_t first = out.size();
    Add(out, GetDebugListTitle(selector), w * 0.5f, 30.0f, 12.0f, kWhite);
    if (selector == 5) {
        // One line per joint while the screen has room: its name and the toys it joins.
        float y = 50.0f;
        for (const Joint* joint : game.mJoints.mJoints) {
            if (y > h - 40.0f) break;
            Add(out, joint->GetName().GetInString() + " ( " + joint->GetNameA() + " - " + joint->GetNameB() + " )",
                w * 0.5f, y, 8.0f, kWhite);
            y += 10.0f;
        }
        MarkGroup(out, first, HudGroup::kDebugList);
        return;
    }
    MarkGroup(out, first, HudGroup::kDebugList);
    // The toys lie in the plane of play: its view maps a world point to the screen.
    const DepthLayer* play = game.mLayers.GetLayer(0);
    if (!play) return;
    const VectorF span = play->mViewMax - play->mViewMin;
    if (!(span.mX > 0.0f) || !(span.mY > 0.0f)) return;
    for (const Toy* toy : game.mToys) {
        const VectorF at = toy->GetPosition() - play->mViewMin;
        const VectorF screen(at.mX / span.mX * w, at.mY / span.mY * h);
        if (screen.mX < 0.0f || screen.mY < 0.0f || screen.mX > w || screen.mY > h) continue;
        std::string value;
        switch (selector) {
        case 1: value = FloatToText(2, toy->GetWeight(), false); break;
        case 2: value = FloatToText(2, toy->GetArea(), false); break;
        case 3: value = FloatToText(2, toy->GetMaxConstraintReached(), false); break;
        case 4: value = IntToText(toy->mPenetrationContacts.Count()); break;
        case 6:
            value = FloatToText(2, toy->GetVelocity().mX, false) + ", " + FloatToText(2, toy->GetVelocity().mY, false) +
                    " " + FloatToText(3, toy->GetAngularVelocity(), false) + " RAD";
            break;
        case 7: value = FloatToText(3, toy->GetDeformedHowMuch(), false); break;
        default: value = FloatToText(2, toy->GetMomentOfInertia(), false); break;
        }
        // Centred on the toy's middle, where its picture shows.
        Add(out, value, screen.mX, screen.mY, 8.0f, kWhite, true);
        out.back().mGroup = HudGroup::kAtToys;
    }
}

void BuildRobotEditInfoTexts(const Robot* robot, int32_t mode, float w, std::vector<HudText>& out)
{
    out.clear();
    if (!robot) {
        Add(out, "robot editing error", 174.0f, 6.0f, 8.0f, kWhite);
        return;
    }
    auto entry = [](const std::string& name, const std::string& value) { return name + " ( " + value + " )"; };
    const char* title = "OBJECTS";
    std::vector<std::string> lines;
    switch (mode) {
    case 1:
        title = "JOINTS";
        lines.push_back("selected joint: " + robot->JointGetName());
        break;
    case 2:
        title = "PARTICLE SYSTEMS";
        lines.push_back("selected particle system: " + robot->ParticlesGetName());
        break;
    case 3:
        title = "POSES";
        lines.push_back("object: " + robot->ObjectGetName());
        lines.push_back("joint: " + (robot->GetJointSelectedIndex() < 0
                                         ? std::string()
                                         : entry(robot->JointGetName() + " " + robot->GetSelectedPoseName(),
                                                 FloatToText(2, robot->GetSelectedPoseAngle(), false))));
        break;
    default: lines.push_back("selected object: " + robot->ObjectGetName()); break;
    }
    Add(out, title, 174.0f, 6.0f, 12.0f, kWhite);
    float y = 28.0f;
    for (std::string& line : lines) {
        Add(out, std::move(line), 174.0f, y, 8.0f, kWhite);
        y += 10.0f;
    }
    // Under the selection's last line, however many it has (poses name the object and the joint),
    // so a long joint name and the caption never cross.
    const float lastLine = y - 10.0f;
    Add(out, robot->GetCaptionToUndo(), w * 0.5f, lastLine + 17.0f, 8.0f, kYellow, true);
    // What an undo or redo just put back, for the few seconds the robot keeps it.
    if (robot->IsNoticeVisible()) Add(out, robot->GetNotice(), w * 0.5f, lastLine + 29.0f, 8.0f, kGreen, true);
}

std::vector<RectF> GetHudBands(const std::vector<HudText>& texts, bool overPages)
{
    std::vector<std::pair<HudGroup, RectF>> bands;
    for (const HudText& t : texts) {
        if (t.mOverPages != overPages || !(t.mOverPages || t.mOnBand)) continue;
        const RectF line = GetHudTextArea(t);
        auto band = std::find_if(bands.begin(), bands.end(), [&](const auto& b) { return b.first == t.mGroup; });
        if (band == bands.end()) bands.emplace_back(t.mGroup, line);
        else band->second.Include(line);
    }
    std::vector<RectF> out;
    for (const auto& [group, area] : bands) out.emplace_back(area.x1 - 4.0f, area.y1 - 3.0f, area.x2 + 4.0f, area.y2 + 3.0f);
    return out;
}

bool LayOutHudTexts(Shape& shape, const std::vector<HudText>& texts, bool overPages)
{
    if (!DrawTextWhite(shape, "", 8.0f, kWhite, VectorF())) return false;
    for (const HudText& t : texts) {
        if (t.mOverPages != overPages) continue;
        if (t.mCentred) BitmapFont::DrawTextAligned(shape, t.mText, t.mSize, t.mColour, true, true, t.mAt);
        else BitmapFont::DrawString(shape, t.mText, t.mSize, t.mColour, t.mAt);
    }
    return true;
}

} // namespace KIV
