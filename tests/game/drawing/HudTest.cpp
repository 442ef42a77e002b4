#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include "base/Notices.h"
#include "base/Statistics.h"
#include "base/TextFormat.h"
#include "game/drawing/Hud.h"
#include "robots/Robot.h"
#include "script/ScriptHost.h"
#include "support/GameFixture.h"

using namespace KIV;

namespace {

class HudFixture : public GameFixture {
protected:
    const HudText* Find(const std::string& text)
    {
        BuildHudTexts(*mGame, 1024.0f, 576.0f, false, mTexts);
        auto it = std::find_if(mTexts.begin(), mTexts.end(), [&](const HudText& t) { return t.mText == text; });
        return it == mTexts.end() ? nullptr : &*it;
    }
    std::vector<HudText> mTexts;
};

} // namespace

TEST_F(HudFixture, ModeLinesAndTheirHelp)
{
    struct Case {
        bool gameMode;
        bool log;
        const char* shown;
        const char* hidden;
    } const cases[] = {
        {true, false, "GAME MODE", "EDIT MODE"},
        {true, false, "F9: RESET LEVEL", "edit what keys: 0..9"},
        {false, false, "EDIT MODE", "ROBOT CONTROL:"},
        {false, false, "edit what keys: 0..9", "LOG  (CTRL+F1)"},
        // With the log window on in edit mode the edit-key help gives way.
        {false, true, "LOG  (CTRL+F1)", "edit what keys: 0..9"},
    };
    for (const Case& c : cases) {
        mGame->mGameMode = c.gameMode;
        mGame->mLogDisplay = c.log;
        EXPECT_NE(Find(c.shown), nullptr) << c.shown;
        EXPECT_EQ(Find(c.hidden), nullptr) << c.hidden;
    }
    mGame->mGameMode = true;
    const HudText* mode = Find("GAME MODE");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->mSize, 12.0f);
    EXPECT_EQ(mode->mAt, VectorF(15.0f, 15.0f));
}

TEST_F(HudFixture, ReplayDeterminismAndPauseNotices)
{
    EXPECT_EQ(Find("PLAYING A RECORDING NOW"), nullptr);
    EXPECT_EQ(Find("DETERMINISM OK"), nullptr);
    mGame->mReplaying = true;
    EXPECT_NE(Find("DETERMINISM OK"), nullptr);
    mGame->mDeterminismOk = false;
    const HudText* lost = Find("DETERMINISM CORRUPTED");
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->mColour.mRed, 255);
    EXPECT_EQ(lost->mColour.mGreen, 0);

    EXPECT_EQ(Find("PAUSED"), nullptr);
    mGame->mPaused = true;
    ASSERT_NE(Find("PAUSED"), nullptr);
    EXPECT_EQ(Find("PAUSED")->mAt, VectorF(1024.0f * 0.5f - 36.0f, 576.0f * 0.3f));
}

TEST_F(HudFixture, SavedNoticePhysicsPanelAndScriptErrorsShowOnlyWhenDue)
{
    // Right after start the saved counter is at its limit: nothing was saved.
    EXPECT_EQ(Find("SCENE HAVE BEEN SAVED"), nullptr);
    mGame->mSavedNoticeCounter = 0;
    BuildHudTexts(*mGame, 1024.0f, 576.0f, false, mTexts);
    EXPECT_EQ(std::count_if(mTexts.begin(), mTexts.end(),
                            [](const HudText& t) { return t.mText == "SCENE HAVE BEEN SAVED"; }),
              2); // the shadow and the text

    EXPECT_EQ(Find("Physics Frequency: 210"), nullptr);
    gSettings->mShowPhysicsPanel = 1;
    EXPECT_NE(Find("Physics Frequency: 210"), nullptr);
    EXPECT_NE(Find("Gravity: 800.00"), nullptr);
    EXPECT_NE(Find("play 12: Yes"), nullptr);

    std::unique_ptr<ScriptHost> host;
    if (!gScriptHost) host = std::make_unique<ScriptHost>();
    mGame->mAcknowledgedResultsCounter = gScriptHost->GetResults().GetChangeCounter();
    EXPECT_EQ(Find("LUA ERRORS DETECTED (F5 to see them)"), nullptr);
    gScriptHost->GetResults().Add("attempt to call a nil value", "f()", "test");
    ASSERT_NE(Find("LUA ERRORS DETECTED (F5 to see them)"), nullptr);
    EXPECT_EQ(Find("LUA ERRORS DETECTED (F5 to see them)")->mAt, VectorF(50.0f, 576.0f - 20.0f));
}

TEST_F(HudFixture, NoticesToThePlayerAreShown)
{
    Notices().SetEchoToStderr(false);
    ReportNotice("the recording x.kir was not loaded");
    Notices().SetEchoToStderr(true);
    EXPECT_NE(Find("the recording x.kir was not loaded"), nullptr);
    Notices().Clear();
}

// A notice longer than the window is wide is drawn on as many lines as it
// takes, every line inside the window, all of its words in order.
TEST_F(HudFixture, ALongNoticeIsWrappedToTheWindow)
{
    const std::string notice = "the recording Scenes/recording01.kir was not loaded (an input frame holds a mouse "
                               "or camera no game writes); the current recording is kept";
    Notices().SetEchoToStderr(false);
    ReportNotice(notice);
    Notices().SetEchoToStderr(true);
    BuildHudTexts(*mGame, 400.0f, 576.0f, false, mTexts);
    Notices().Clear();
    std::string joined;
    float lastY = 0.0f;
    int32_t lines = 0;
    for (const HudText& t : mTexts) {
        if (t.mColour.mRed != 255 || t.mColour.mGreen != 210) continue;  // the notices' colour
        EXPECT_LE(15.0f + 8.0f * float(t.mText.size()), 400.0f) << t.mText;
        EXPECT_GT(t.mAt.mY, lastY);
        lastY = t.mAt.mY;
        joined += (joined.empty() ? "" : " ") + t.mText;
        ++lines;
    }
    EXPECT_GE(lines, 3);
    EXPECT_EQ(joined, notice);
    EXPECT_LE(lastY, 576.0f - 34.0f) << "above the script-errors line";

    struct Case {
        const char* text;
        int32_t width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"short", 10, {"short"}},
        {"two words", 5, {"two", "words"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},  // no space: cut at the width
        {"ab cdefghij", 4, {"ab", "cdef", "ghij"}},
        {"", 4, {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(WrapHudText(c.text, c.width), c.lines) << c.text;
}

TEST_F(HudFixture, EditModeKeyHelpScenarioKeysAndTheShowWindowsHint)
{
    const char* const kScenarioTitle = "SCENARIO EDITING FUNCTION KEYS:";
    const char* const kHint = "PRESS F3 TO SHOW EDIT WINDOWS OR F2 TO CANCEL EDIT MODE";
    auto find = [&](const char* text, bool hint) -> const HudText* {
        BuildHudTexts(*mGame, 1024.0f, 576.0f, hint, mTexts);
        for (const HudText& t : mTexts)
            if (t.mText == text) return &t;
        return nullptr;
    };
    struct Case {
        bool gameMode;
        int32_t mode;
        bool hint;
        bool editKeysYellow;
        bool scenarioHelp;
        bool hintShown;
    } const cases[] = {
        {false, kEditModeScene, false, false, false, false},
        {false, kEditModeTests, false, true, false, false},
        {false, kEditModeScenario, false, false, true, false},
        {false, kEditModeScene, true, false, false, true},
        // In play neither the edit help nor the hint shows, whatever the mode and the windows.
        {true, kEditModeScenario, true, false, false, false},
    };
    for (const Case& c : cases) {
        mGame->mGameMode = c.gameMode;
        mGame->mEditMode = c.mode;
        const HudText* keys = find("edit what keys: 0..9", c.hint);
        EXPECT_EQ(keys != nullptr, !c.gameMode) << c.mode;
        if (keys) {
            EXPECT_EQ(keys->mColour.mBlue, c.editKeysYellow ? 0 : 255) << c.mode;
        }
        EXPECT_EQ(find(kScenarioTitle, c.hint) != nullptr, c.scenarioHelp) << c.mode;
        EXPECT_EQ(find("F8: OPEN ROBOT LIBRARY", c.hint) != nullptr, c.scenarioHelp) << c.mode;
        const HudText* hint = find(kHint, c.hint);
        EXPECT_EQ(hint != nullptr, c.hintShown) << c.mode;
        if (hint) {
            EXPECT_TRUE(hint->mCentred);
            EXPECT_EQ(hint->mAt, VectorF(512.0f, 20.0f));
        }
    }
    // The scenario's keys follow the edit-key line, 16 below it and 12 apart.
    mGame->mGameMode = false;
    mGame->mEditMode = kEditModeScenario;
    const float keysY = find("edit what keys: 0..9", false)->mAt.mY;
    EXPECT_EQ(find(kScenarioTitle, false)->mAt.mY, keysY + 16.0f);
    EXPECT_EQ(find("MOUSE CLICK: SELECT ROBOT", false)->mAt.mY, keysY + 28.0f);
}

// The log window: its title, an empty line, then every statistics item of the
// log's list in the list's order, one line each, an empty line where the list
// has one.
TEST_F(HudFixture, TheLogWindowListsEveryStatisticsItemInItsPlace)
{
    Statistics table; // the game's table, its items named as the game names them
    table.InitItems();
    // 0 marks an empty line.
    const int kOrder[] = {1,  2,  3,  4,  5,  0,  6,  7,  8,  11, 12, 13, 14, 16, 17, 18, 15, 19, 20, 21, 22, 23,
                          24, 25, 26, 27, 28, 29, 30, 0,  31, 0,  9,  32, 33, 34, 35, 36, 0,  37, 38, 40, 43, 44,
                          48, 49, 50, 51, 52, 0,  45, 46, 47, 0,  54, 55, 56, 57, 58, 53, 0,  62, 63, 0,  59, 60,
                          61, 0,  41, 42};
    std::vector<HudText> out;
    BuildLogWindowTexts(15.0f, 100.0f, out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0].mText, "LOG  (CTRL+F1)");
    EXPECT_EQ(out[0].mAt, VectorF(15.0f, 100.0f));
    EXPECT_EQ(out[0].mColour.Pack(), ColorRGBA(255, 0, 255, 255).Pack());
    std::vector<std::string> expected, shown;
    float y = 120.0f;
    size_t line = 1;
    for (int item : kOrder) {
        if (item != 0) {
            expected.push_back(table.FormatItemLine(item, 0) + " @ " + FloatToText(0, y, false));
            if (line < out.size()) {
                shown.push_back(out[line].mText + " @ " + FloatToText(0, out[line].mAt.mY, false));
                EXPECT_EQ(out[line].mAt.mX, 15.0f);
                EXPECT_EQ(out[line].mColour.Pack(), ColorRGBA(255, 255, 255, 255).Pack());
            }
            ++line;
        }
        y += 10.0f;
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(out.size(), line);
}

// Every joint's line of the JOINTS list stays on the screen, however many
// joints the scene has; the list goes on down to near the bottom.
TEST_F(HudFixture, TheJointsListStaysOnTheScreen)
{
    mGame->mGameMode = false;
    mGame->mDebugListSelector = 5;
    Toy* a = AddRoundToy(*mGame, 40.0f, {100, 50});
    Toy* b = AddRoundToy(*mGame, 40.0f, {-200, 0});
    ASSERT_TRUE(a && b);
    for (int32_t i = 0; i < 60; ++i)
        ASSERT_NE(mGame->CreateJoint(mGame->mJoints, "j" + IntToText(i), a, VectorF(), b, VectorF(), nullptr), nullptr);
    for (float height : {576.0f, 300.0f}) {
        SCOPED_TRACE(height);
        std::vector<HudText> out;
        BuildDebugListTexts(*mGame, 1024.0f, height, out);
        ASSERT_GT(out.size(), 2u);
        EXPECT_EQ(out[0].mText, "JOINTS");
        for (size_t i = 1; i < out.size(); ++i) {
            EXPECT_EQ(out[i].mText.rfind("j" + IntToText(int32_t(i - 1)) + " ( ", 0), 0u) << out[i].mText;
            EXPECT_LE(out[i].mAt.mY + out[i].mSize, height) << out[i].mText;
        }
        EXPECT_GE(out.back().mAt.mY, height - 60.0f) << "the list is cut short";
    }
}

// Each list writes one number per toy at the toy's place on the screen (the plane of play's view
// mapped onto the window), under its title; the joints' list names each joint and its toys.
TEST_F(HudFixture, DebugListsNumberEachToyWhereItShows)
{
    mGame->mGameMode = false;
    DepthLayer* play = mGame->mLayers.GetLayer(0);
    ASSERT_NE(play, nullptr);
    play->mViewMin = VectorF(-512, -288);
    play->mViewMax = VectorF(512, 288);
    Toy* a = AddRoundToy(*mGame, 40.0f, {100, 50});
    Toy* b = AddRoundToy(*mGame, 40.0f, {-200, 0});
    ASSERT_TRUE(a && b);
    a->SetVelocity(VectorF(12.5f, -3.0f));
    ASSERT_NE(mGame->CreateJoint(mGame->mJoints, "hinge", a, VectorF(), b, VectorF(), nullptr), nullptr);

    auto texts = [&](int32_t selector) {
        mGame->mDebugListSelector = selector;
        std::vector<HudText> out;
        BuildDebugListTexts(*mGame, 1024.0f, 576.0f, out);
        return out;
    };
    for (int32_t selector : {1, 2, 3, 4, 6, 7, 8}) {
        const std::vector<HudText> out = texts(selector);
        ASSERT_EQ(out.size(), 3u) << selector;
        EXPECT_EQ(out[0].mText, GetDebugListTitle(selector));
        EXPECT_EQ(out[0].mAt, VectorF(512.0f, 30.0f));
        EXPECT_EQ(out[0].mSize, 12.0f);
        // Toys are listed in scene order, each at its own place.
        EXPECT_EQ(out[1].mAt, VectorF(612.0f, 338.0f)) << selector;
        EXPECT_EQ(out[2].mAt, VectorF(312.0f, 288.0f)) << selector;
    }
    EXPECT_EQ(texts(1)[1].mText, FloatToText(2, a->GetWeight(), false));
    EXPECT_EQ(texts(6)[1].mText, "12.50, -3 0 RAD");
    EXPECT_EQ(std::string(GetDebugListTitle(8)), "MOMENT OF INERTIA");

    const std::vector<HudText> joints = texts(5);
    ASSERT_EQ(joints.size(), 2u);
    EXPECT_EQ(joints[0].mText, "JOINTS");
    EXPECT_EQ(joints[1].mText, "hinge ( " + a->GetName().GetInString() + " - " + b->GetName().GetInString() + " )");

    EXPECT_TRUE(texts(0).empty());
    EXPECT_TRUE(texts(9).empty());
    // In play the lists stay off, selected or not.
    mGame->mDebugListSelector = 1;
    mGame->mGameMode = true;
    EXPECT_EQ(Find("OBJECT WEIGHTS"), nullptr);
    mGame->mGameMode = false;
    EXPECT_NE(Find("OBJECT WEIGHTS"), nullptr);
}

// The robot editor's texts: what the mode edits and which part is selected, the caption of the step
// an undo would take back, and what the last undo or redo put back while its notice lasts.
TEST_F(HudFixture, RobotEditingOverlayNamesTheSelectionTheUndoStepAndTheLastRestore)
{
    std::vector<HudText> out;
    BuildRobotEditInfoTexts(nullptr, 0, 600.0f, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].mText, "robot editing error");
    EXPECT_EQ(out[0].mAt, VectorF(174.0f, 6.0f));

    Robot* robot = mGame->mEditRobots.AddRobot("", VectorF());
    ASSERT_NE(robot, nullptr);
    robot->AddObject();
    robot->ObjectSetName("body");
    robot->AddObject();
    robot->ObjectSetName("leg");
    robot->RobotDef::AddJoint();
    robot->JointSetName("knee");
    const struct {
        int32_t mode;
        const char* title;
        std::vector<std::string> lines;
    } cases[] = {
        {0, "OBJECTS", {"selected object: leg"}},
        {1, "JOINTS", {"selected joint: knee"}},
        {2, "PARTICLE SYSTEMS", {"selected particle system: "}},
        {3, "POSES", {"object: leg", "joint: knee basic ( 0 )"}},
    };
    for (const auto& c : cases) {
        BuildRobotEditInfoTexts(robot, c.mode, 600.0f, out);
        ASSERT_GE(out.size(), c.lines.size() + 2) << c.title;
        EXPECT_EQ(out[0].mText, c.title);
        EXPECT_EQ(out[0].mSize, 12.0f);
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(out[1 + i].mText, c.lines[i]) << c.title;
            EXPECT_EQ(out[1 + i].mAt, VectorF(174.0f, 28.0f + 10.0f * float(i)));
        }
        const HudText& caption = out[1 + c.lines.size()];
        EXPECT_EQ(caption.mText, robot->GetCaptionToUndo());
        EXPECT_TRUE(caption.mCentred);
        EXPECT_EQ(caption.mAt, VectorF(300.0f, 45.0f));
    }

    robot->SetNotice("UNDO APPLIED > robotdef: object name");
    BuildRobotEditInfoTexts(robot, 0, 600.0f, out);
    EXPECT_EQ(out.back().mText, "UNDO APPLIED > robotdef: object name");
    robot->AdvanceNotice(Robot::kNoticeMilliseconds);
    BuildRobotEditInfoTexts(robot, 0, 600.0f, out);
    EXPECT_NE(out.back().mText, "UNDO APPLIED > robotdef: object name") << "the notice lasts four seconds";
    mGame->mEditRobots.RemoveAll();
}
