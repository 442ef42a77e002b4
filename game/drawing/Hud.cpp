#include "game/drawing/Hud.h"
#include <cstdio>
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
} // namespace

void BuildLogWindowTexts(float x, float y, std::vector<HudText>& out)
{
    Add(out, "LOG  (CTRL+F1)", x, y, 8.0f, kMagenta);
    y += 20.0f;
    for (int16_t item : kLogItems) {
        if (item >= 0 && gStatistics) Add(out, gStatistics->FormatItemLine(item, 0), x, y, 8.0f, kWhite);
        y += 10.0f;
    }
}

void BuildHudTexts(const KIVGame& game, float w, float h, bool showEditWindowsHint, std::vector<HudText>& out)
{
    out.clear();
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
        BuildLogWindowTexts(15.0f, y, out);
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

    if (game.mPaused) {
        Add(out, "PAUSED", w * 0.5f - 36.0f, h * 0.3f, 12.0f, kWhite);
        Add(out, "(press P to resume)", w * 0.5f - 74.0f, h * 0.3f + 16.0f, 8.0f, kWhite);
    }
    if (game.mReplaying) {
        Add(out, "PLAYING A RECORDING NOW", 600.0f, 10.0f, 8.0f, kGreen);
        if (game.mDeterminismOk) Add(out, "DETERMINISM OK", 600.0f, 20.0f, 8.0f, kGreen);
        else Add(out, "DETERMINISM CORRUPTED", 600.0f, 20.0f, 8.0f, kRed);
    }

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

    if (!game.mGameMode) BuildDebugListTexts(game, w, h, out);

    if (game.mSavedNoticeCounter < KIVGame::kSavedNoticeFrames) {
        Add(out, "SCENE HAVE BEEN SAVED", w * 0.5f - 124.0f, h * 0.3f - 68.0f, 12.0f, ColorRGBA(60, 60, 0, 255));
        Add(out, "SCENE HAVE BEEN SAVED", w * 0.5f - 126.0f, h * 0.3f - 70.0f, 12.0f, kYellow);
    }
    if (!game.mGameMode && showEditWindowsHint)
        Add(out, "PRESS F3 TO SHOW EDIT WINDOWS OR F2 TO CANCEL EDIT MODE", w * 0.5f, 20.0f, 8.0f, kYellow, true);
    if (!game.mGameMode && game.mControlsInEditMode)
        Add(out, "ROBOT CONTROL IS NOW ENABLED WHILE EDITING (CTRL + F2)", w * 0.5f, 40.0f, 8.0f, kYellow, true);

    // The player's notices above the script-errors line, newest lowest, each wrapped to the
    // window's width: a notice's end often says what was kept, or what to do.
    std::vector<std::string> lines;
    for (const std::string& notice : Notices().GetShown())
        for (std::string& line : WrapHudText(notice, int32_t((w - 30.0f) / 8.0f))) lines.push_back(std::move(line));
    float ny = h - 34.0f - 12.0f * float(lines.size());
    for (std::string& line : lines) {
        ny += 12.0f;
        Add(out, std::move(line), 15.0f, ny, 8.0f, kNoticeColour);
    }
    if (game.GetScriptResultsCounter() != game.mAcknowledgedResultsCounter)
        Add(out, "LUA ERRORS DETECTED (F5 to see them)", 50.0f, h - 20.0f, 8.0f, kRed);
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
        return;
    }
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
    Add(out, robot->GetCaptionToUndo(), w * 0.5f, 45.0f, 8.0f, kYellow, true);
    // What an undo or redo just put back, for the few seconds the robot keeps it.
    if (robot->IsNoticeVisible()) Add(out, robot->GetNotice(), w * 0.5f, 57.0f, 8.0f, kGreen, true);
}

bool LayOutHudTexts(Shape& shape, const std::vector<HudText>& texts)
{
    if (!DrawTextWhite(shape, "", 8.0f, kWhite, VectorF())) return false;
    for (const HudText& t : texts) {
        if (t.mCentred) BitmapFont::DrawTextAligned(shape, t.mText, t.mSize, t.mColour, true, true, t.mAt);
        else BitmapFont::DrawString(shape, t.mText, t.mSize, t.mColour, t.mAt);
    }
    return true;
}

} // namespace KIV
