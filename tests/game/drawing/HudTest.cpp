#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include "base/Notices.h"
#include "base/Statistics.h"
#include "base/TextFormat.h"
#include "editor/FrameZones.h"
#include "game/drawing/Hud.h"
#include "robots/Robot.h"
#include "script/ScriptHost.h"
#include "support/GameFixture.h"

using namespace KIV;

namespace {

bool Overlap(const RectF& p, const RectF& q) { return p.x1 < q.x2 && q.x1 < p.x2 && p.y1 < q.y2 && q.y1 < p.y2; }

class HudFixture : public GameFixture {
protected:
    // Where the shown pages lie on the window: what the HUD's lines keep off or go over.
    static std::vector<RectF> VisiblePages(const KIVGame& game)
    {
        std::vector<RectF> pages;
        for (int32_t i = 0; i < game.mEditWindows.GetWindowCount(); ++i) {
            const EditWindow* window = game.mEditWindows.GetWindow(i);
            if (!window->IsVisible()) continue;
            const RectI r = window->GetFrameArea();
            pages.emplace_back(float(r.mP1.mX), float(r.mP1.mY), float(r.mP2.mX), float(r.mP2.mY));
        }
        return pages;
    }
    const HudText* Find(const std::string& text)
    {
        BuildHudTexts(*mGame, 1024.0f, 576.0f, false, mTexts);
        auto it = std::find_if(mTexts.begin(), mTexts.end(), [&](const HudText& t) { return t.mText == text; });
        return it == mTexts.end() ? nullptr : &*it;
    }
    // The line of that text as the game builds the HUD for the window, or null.
    static const HudText* Find(const KIVGame& game, float w, float h, const std::string& text)
    {
        static std::vector<HudText> texts;
        BuildHudTexts(game, w, h, !game.mEditWindows.IsAnyShown(), texts);
        auto it = std::find_if(texts.begin(), texts.end(), [&](const HudText& t) { return t.mText == text; });
        return it == texts.end() ? nullptr : &*it;
    }
    // No line over another: the saved notice's shadow lies under its own letters, and a debug
    // list's numbers are written where their toys are, whatever is there.
    static void ExpectNoLineOverAnother(const std::vector<HudText>& texts)
    {
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const HudText& p = texts[i];
                const HudText& q = texts[j];
                if (p.mGroup == HudGroup::kAtToys || q.mGroup == HudGroup::kAtToys) continue;
                if (p.mGroup == HudGroup::kSaved && q.mGroup == HudGroup::kSaved) continue;
                const RectF r = GetHudTextArea(p), s = GetHudTextArea(q);
                EXPECT_FALSE(r.x1 < s.x2 && s.x1 < r.x2 && r.y1 < s.y2 && s.y1 < r.y2)
                    << "\"" << p.mText << "\" and \"" << q.mText << "\"";
            }
    }
    // The plane of play seen over a 1024 x 576 window, and two toys on it: one right of and below
    // its middle, one left of it.
    std::pair<Toy*, Toy*> AddTwoToysInView()
    {
        DepthLayer* play = mGame->mLayers.GetLayer(0);
        EXPECT_NE(play, nullptr);
        if (!play) return {nullptr, nullptr};
        play->mViewMin = VectorF(-512, -288);
        play->mViewMax = VectorF(512, 288);
        return {AddRoundToy(*mGame, 40.0f, {100, 50}), AddRoundToy(*mGame, 40.0f, {-200, 0})};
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

// What the player reads at the window's foot and at its top, over window sizes and the pages the
// game shows there: every notice whole, in lines that lie on the window and beside the pages shown
// in it (or over them, where no stretch beside them is wide enough to read), and no line of the
// HUD over another. The HUD is built as the game builds it each frame, and the windows are opened
// and fitted onto the window by the game's own keys and frame.
TEST_F(HudFixture, NoticesAreReadWholeAndNoTwoLinesOfTheHudOverlap)
{
    const std::vector<std::string> notices = {
        "the recording ends at step 14427: a toy was placed by hand in edit mode, and F10 replays the run up "
        "to here",
        "robot \"spider1\" had unsaved changes when the game ended: they are back in the robot editor (F7); save "
        "the robot to keep them",
        "Scene saved",
    };
    enum class Where { kBeside, kOver, kEither };
    enum class Pages { kNone, kEditModeHidden, kEditMode, kHelp, kEditModeHelpAndLibrary, kMaximised };
    struct Case {
        VectorI size;
        Pages pages;
        Where where;
    };
    const Case cases[] = {
        {{1024, 576}, Pages::kNone, Where::kBeside},
        {{1024, 576}, Pages::kEditModeHidden, Where::kBeside},
        {{1024, 576}, Pages::kEditMode, Where::kBeside},
        {{1024, 576}, Pages::kHelp, Where::kOver},  // the help, in the middle, leaves a quarter each side
        {{1024, 576}, Pages::kEditModeHelpAndLibrary, Where::kEither},
        {{1024, 576}, Pages::kMaximised, Where::kOver},
        {{800, 600}, Pages::kEditMode, Where::kBeside},
        {{800, 600}, Pages::kEditModeHelpAndLibrary, Where::kEither},
        {{640, 480}, Pages::kEditModeHidden, Where::kBeside},
        {{640, 480}, Pages::kEditMode, Where::kBeside},
        {{640, 480}, Pages::kHelp, Where::kEither},
        {{320, 200}, Pages::kNone, Where::kBeside},
        {{320, 200}, Pages::kEditModeHidden, Where::kBeside},
        {{320, 200}, Pages::kEditMode, Where::kOver},
        {{320, 200}, Pages::kEditModeHelpAndLibrary, Where::kOver},
        {{1280, 800}, Pages::kEditModeHelpAndLibrary, Where::kEither},
        {{1920, 1080}, Pages::kEditMode, Where::kBeside},
    };
    // What else the HUD can show at once: each state with the notices and the script-errors line.
    const std::function<void(KIVGame&)> states[] = {
        [](KIVGame&) {},
        [](KIVGame& g) {
            g.mReplaying = true;  // at the top, beside edit mode's hints
            g.mControlsInEditMode = true;
        },
        [](KIVGame& g) {
            g.mPaused = true;
            g.mSavedNoticeCounter = 0;
            g.mEditMode = kEditModeScenario;
            g.mDebugListSelector = 5;
        },
        [](KIVGame& g) {
            g.mLogDisplay = true;
            g.mDebugListSelector = 1;
            gSettings->mShowPhysicsPanel = 1;
            g.mReplaying = true;
            g.mDeterminismOk = false;
        },
    };
    std::unique_ptr<ScriptHost> host;
    if (!gScriptHost) host = std::make_unique<ScriptHost>();
    Statistics table;
    table.InitItems();

    int32_t overCount = 0, besideCount = 0;
    for (const Case& c : cases) {
        MakeGame();
        KIVGame& g = *mGame;
        // Two toys close together, and a long joints list.
        Toy* a = AddRoundToy(g, 40.0f, {0, 0});
        Toy* b = AddRoundToy(g, 40.0f, {30, 10});
        ASSERT_TRUE(a && b);
        for (int32_t i = 0; i < 40; ++i)
            ASSERT_NE(g.CreateJoint(g.mJoints, "joint" + IntToText(i), a, VectorF(), b, VectorF(), nullptr), nullptr);
        g.mLayers.GetLayer(0)->mViewMin = VectorF(-512, -288);
        g.mLayers.GetLayer(0)->mViewMax = VectorF(512, 288);
        g.mWindowWidth = c.size.mX;
        g.mWindowHeight = c.size.mY;
        g.mEditWindows.CreateAllWindows({1024, 576}, "pages/");
        g.mGameMode = true;
        if (c.pages != Pages::kNone && c.pages != Pages::kHelp) g.HandleEditWindowKey(1);  // F2
        if (c.pages == Pages::kEditModeHidden) g.HandleEditWindowKey(2);                     // F3
        if (c.pages == Pages::kHelp || c.pages == Pages::kEditModeHelpAndLibrary) g.HandleEditWindowKey(0); // F1
        if (c.pages == Pages::kEditModeHelpAndLibrary) g.HandleEditWindowKey(3);                        // F4
        if (c.pages == Pages::kMaximised) {
            g.mEditWindows.FocusWindow(g.mEditMode);
            g.mEditWindows.ToggleMaximised();
        }
        // The frames that follow: maximised windows grow to the window, and every window is
        // fitted onto it.
        for (int32_t frame = 0; frame < 3; ++frame) {
            g.mEditWindows.PlaceMaximisedWindows(c.size);
            for (int32_t i = 0; i < g.mEditWindows.GetWindowCount(); ++i)
                g.mEditWindows.GetWindow(i)->AnimateRect(EditWindow::kAnimationLength);
            g.mEditWindows.KeepWindowsOnScreen(c.size);
        }
        const int32_t editMode = g.mEditMode;
        for (size_t state = 0; state < std::size(states); ++state) {
            SCOPED_TRACE(::testing::Message() << c.size.mX << " x " << c.size.mY << ", pages " << int(c.pages)
                                              << ", state " << state);
            g.mReplaying = g.mControlsInEditMode = g.mPaused = g.mLogDisplay = false;
            g.mDeterminismOk = true;
            g.mSavedNoticeCounter = KIVGame::kSavedNoticeFrames;
            g.mEditMode = editMode;
            g.mDebugListSelector = 0;
            states[state](g);
            Notices().Clear();
            for (const std::string& notice : notices) ReportNotice(notice);
            gScriptHost->GetResults().Add("attempt to call a nil value", "f()", "test");

            const float w = float(c.size.mX), h = float(c.size.mY);
            BuildHudTexts(g, w, h, !g.mEditWindows.IsAnyShown(), mTexts);
            *gSettings = mSavedSettings;

            const std::vector<RectF> pages = VisiblePages(g);
            ASSERT_EQ(pages.empty(), c.pages == Pages::kNone || c.pages == Pages::kEditModeHidden);
            auto overlap = [](const RectF& p, const RectF& q) {
                return p.x1 < q.x2 && q.x1 < p.x2 && p.y1 < q.y2 && q.y1 < p.y2;
            };

            std::string joined;
            bool errorsLine = false;
            std::vector<bool> over;
            for (const HudText& t : mTexts) {
                if (t.mGroup != HudGroup::kNotices) continue;
                const RectF area = GetHudTextArea(t);
                EXPECT_GE(area.x1, 0.0f) << t.mText;
                EXPECT_GE(area.y1, 0.0f) << t.mText;
                EXPECT_LE(area.x2, w) << t.mText;
                EXPECT_LE(area.y2, h) << t.mText;
                over.push_back(t.mOverPages);
                for (const RectF& page : pages) {
                    if (!t.mOverPages) {
                        EXPECT_FALSE(overlap(area, page)) << t.mText << " lies under a page";
                    }
                }
                if (t.mText == "LUA ERRORS DETECTED (F5 to see them)") errorsLine = true;
                else joined += (joined.empty() ? "" : " ") + t.mText;
            }
            std::string all;
            for (const std::string& notice : notices) all += (all.empty() ? "" : " ") + notice;
            EXPECT_EQ(joined, all) << "every notice, whole and in order";
            EXPECT_TRUE(errorsLine);
            ASSERT_FALSE(over.empty());
            EXPECT_TRUE(std::all_of(over.begin(), over.end(), [&](bool o) { return o == over[0]; }));
            if (c.where != Where::kEither) {
                EXPECT_EQ(over[0], c.where == Where::kOver);
            }
            (over[0] ? overCount : besideCount) += 1;

            ExpectNoLineOverAnother(mTexts);
            // A replay's lines stay on the window, however narrow.
            for (const HudText& t : mTexts)
                if (t.mGroup == HudGroup::kReplay) {
                    EXPECT_GE(GetHudTextArea(t).x1, 0.0f) << t.mText;
                    EXPECT_LE(GetHudTextArea(t).x2, w) << t.mText;
                }
            // The edit mode's own lines are still there, moved where they had to be (a window
            // smaller than that has room for the notices first).
            if (state == 1 && !g.mGameMode && !g.mEditWindows.IsAnyShown() && c.size.mX >= 640) {
                EXPECT_NE(Find(g, w, h, "PRESS F3 TO SHOW EDIT WINDOWS OR F2 TO CANCEL EDIT MODE"), nullptr);
                EXPECT_NE(Find(g, w, h, "PLAYING A RECORDING NOW"), nullptr);
                EXPECT_NE(Find(g, w, h, "DETERMINISM OK"), nullptr);
            }
            Notices().Clear();
        }
    }
    EXPECT_GT(overCount, 0);
    EXPECT_GT(besideCount, 0);
}

// A debug list's title is read above its numbers whatever else the top of the window shows: a
// replay's lines, moved down under edit mode's hints, push the title further down rather than
// take its place; no line of the HUD lies over another, and every line lies on the window.
TEST_F(HudFixture, ADebugListKeepsItsTitleReadableBesideAReplayAndTheHints)
{
    const std::function<void(KIVGame&)> states[] = {
        [](KIVGame&) {},
        [](KIVGame& g) { g.mReplaying = true; },
        [](KIVGame& g) {
            g.mReplaying = true;
            g.mControlsInEditMode = true;
            g.mDeterminismOk = false;
        },
        [](KIVGame& g) {
            g.mReplaying = true;
            g.mPaused = true;
            g.mSavedNoticeCounter = 0;
            gSettings->mShowPhysicsPanel = 1;
        },
    };
    mGame->mGameMode = false;
    const auto [a, b] = AddTwoToysInView();
    ASSERT_TRUE(a && b);
    for (int32_t i = 0; i < 3; ++i)
        ASSERT_NE(mGame->CreateJoint(mGame->mJoints, "joint" + IntToText(i), a, VectorF(), b, VectorF(), nullptr),
                  nullptr);
    for (const VectorF size : {VectorF(1024, 576), VectorF(800, 600), VectorF(640, 480)})
        for (int32_t selector : {1, 5, 7})
            for (size_t state = 0; state < std::size(states); ++state) {
                SCOPED_TRACE(::testing::Message() << size.mX << " x " << size.mY << ", list " << selector
                                                  << ", state " << state);
                mGame->mReplaying = mGame->mControlsInEditMode = mGame->mPaused = false;
                mGame->mDeterminismOk = true;
                mGame->mSavedNoticeCounter = KIVGame::kSavedNoticeFrames;
                *gSettings = mSavedSettings;
                mGame->mDebugListSelector = selector;
                states[state](*mGame);
                BuildHudTexts(*mGame, size.mX, size.mY, true, mTexts);
                *gSettings = mSavedSettings;

                const std::string title = GetDebugListTitle(selector);
                auto found = std::find_if(mTexts.begin(), mTexts.end(),
                                          [&](const HudText& t) { return t.mText == title; });
                ASSERT_NE(found, mTexts.end()) << title << " is not drawn";
                const RectF area = GetHudTextArea(*found);
                EXPECT_GE(area.y1, 0.0f);
                EXPECT_LE(area.y2, size.mY);
                EXPECT_LE(area.x2, size.mX);
                if (selector == 5) {
                    EXPECT_NE(std::find_if(mTexts.begin(), mTexts.end(),
                                           [&](const HudText& t) { return t.mText.rfind("joint0 ( ", 0) == 0; }),
                              mTexts.end())
                        << "the joints' first line";
                } else {
                    EXPECT_EQ(std::count_if(mTexts.begin(), mTexts.end(),
                                            [](const HudText& t) { return t.mGroup == HudGroup::kAtToys; }),
                              2)
                        << "one number per toy";
                }
                ExpectNoLineOverAnother(mTexts);
            }
}

// The notices at the window's foot lie beside the pages shown there only where the stretch they
// leave is wide enough to read: forty characters and the margins each side. A page that lies
// within another's span (a small page over a wide one) covers nothing the wide one leaves free.
TEST_F(HudFixture, NoticesBesidePagesAtTheFootKeepAReadableWidthAndStayOffEveryPage)
{
    struct Page {
        int32_t kind;
        float x1, x2;
    };
    struct Case {
        const char* what;
        std::vector<Page> pages;
        bool over;
    } const cases[] = {
        // 350 pixels hold forty characters of 8 and the two margins of 15; 320 hold the letters only.
        {"a gap of 340", {{EditWindow::kHelp, 0, 342}, {EditWindow::kTextureLibrary, 682, 1024}}, true},
        {"a gap of 350", {{EditWindow::kHelp, 0, 337}, {EditWindow::kTextureLibrary, 687, 1024}}, false},
        {"a gap of 400", {{EditWindow::kHelp, 0, 312}, {EditWindow::kTextureLibrary, 712, 1024}}, false},
        {"a page within a page", {{EditWindow::kTextureLibrary, 100, 900}, {EditWindow::kHelp, 300, 600}}, true},
        {"a page within a page, room at the left",
         {{EditWindow::kTextureLibrary, 400, 1000}, {EditWindow::kHelp, 500, 800}}, false},
    };
    const std::string notice = "the robot \"spider1\" was not loaded: its file names a texture that is not in "
                               "the library; the robot is left out";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeGame();
        KIVGame& g = *mGame;
        g.mEditWindows.CreateAllWindows({1024, 576}, "pages/");
        std::vector<RectF> frames;
        for (const Page& p : c.pages) {
            EditWindow* window = nullptr;
            for (int32_t i = 0; i < g.mEditWindows.GetWindowCount() && !window; ++i)
                if (g.mEditWindows.GetWindow(i)->GetKind() == p.kind) window = g.mEditWindows.GetWindow(i);
            ASSERT_NE(window, nullptr);
            // The frame from 300 down to the window's foot, between the page's two edges.
            const RectF frame(p.x1, 300.0f, p.x2, 576.0f);
            const VectorI size = window->GetSize();
            window->Resize(int32_t(frame.x2 - frame.x1) - 10 - size.mX,
                           int32_t(frame.y2 - frame.y1) - 10 - kTitleBarHeight - size.mY, 0, 0, false);
            const VectorI at = window->GetPosition();
            window->Move({int32_t(frame.x1) + 5 - at.mX, int32_t(frame.y1) + 5 + kTitleBarHeight - at.mY});
            window->Show();
            const RectI shown = window->GetFrameArea();
            ASSERT_EQ(RectF(float(shown.mP1.mX), float(shown.mP1.mY), float(shown.mP2.mX), float(shown.mP2.mY)),
                      frame);
            frames.push_back(frame);
        }
        Notices().Clear();
        ReportNotice(notice);
        BuildHudTexts(g, 1024.0f, 576.0f, false, mTexts);
        Notices().Clear();
        std::string joined;
        for (const HudText& t : mTexts) {
            if (t.mGroup != HudGroup::kNotices) continue;
            EXPECT_EQ(t.mOverPages, c.over) << t.mText;
            joined += (joined.empty() ? "" : " ") + t.mText;
            const RectF area = GetHudTextArea(t);
            if (t.mOverPages) continue;
            for (const RectF& page : frames) {
                EXPECT_FALSE(area.x1 < page.x2 && page.x1 < area.x2 && area.y1 < page.y2 && page.y1 < area.y2)
                    << t.mText << " lies under a page";
            }
        }
        EXPECT_EQ(joined, notice);
    }
}

// With the default windows of edit mode (the mode's page down the right, the robot editor at the
// top) and in play, over the window sizes players use, the K lists' title and the JOINTS lines
// and the Ctrl+F1 statistics table are each drawn whole where they can be read: every line on the
// window, under none of the pages shown, over no other line; the table in its order, read down a
// column and on at the head of the next, on a dark band that keeps its white letters off the pale
// sky.
TEST_F(HudFixture, TheDebugListsAndTheStatisticsTableAreReadWholeBesideTheDefaultWindows)
{
    Statistics table;
    table.InitItems();
    size_t items = 0;
    {
        std::vector<HudText> log;
        BuildLogWindowTexts(15.0f, 0.0f, log);
        items = log.size();
    }
    constexpr int32_t kJoints = 14;
    struct Case {
        VectorI size;
        bool editMode;
    } const cases[] = {
        {{1024, 576}, true}, {{800, 600}, true}, {{1280, 800}, true},
        {{1024, 576}, false}, {{800, 600}, false},
    };
    const std::function<void(KIVGame&)> states[] = {
        [](KIVGame& g) { g.mDebugListSelector = 5; },
        [](KIVGame& g) { g.mDebugListSelector = 1; },
        [](KIVGame& g) { g.mLogDisplay = true; },
        [](KIVGame& g) {
            g.mLogDisplay = true;
            g.mDebugListSelector = 5;
            g.mReplaying = true;
        },
    };
    for (const Case& c : cases) {
        MakeGame();
        KIVGame& g = *mGame;
        const auto [a, b] = AddTwoToysInView();
        ASSERT_TRUE(a && b);
        for (int32_t i = 0; i < kJoints; ++i)
            ASSERT_NE(g.CreateJoint(g.mJoints, "spider1_knee_joint" + IntToText(i), a, VectorF(), b, VectorF(), nullptr),
                      nullptr);
        g.mWindowWidth = c.size.mX;
        g.mWindowHeight = c.size.mY;
        g.mEditWindows.CreateAllWindows(c.size, "pages/");
        g.mGameMode = true;
        if (c.editMode) {
            g.HandleEditWindowKey(1);  // F2: the mode's page and the robot editor
            ASSERT_TRUE(g.mEditWindows.GetRobotEditorWindow()->IsVisible());
        }
        g.mEditWindows.KeepWindowsOnScreen(c.size);
        const std::vector<RectF> pages = VisiblePages(g);
        ASSERT_EQ(pages.size(), c.editMode ? 2u : 0u);
        const float w = float(c.size.mX), h = float(c.size.mY);
        for (size_t state = 0; state < std::size(states); ++state) {
            SCOPED_TRACE(::testing::Message() << c.size.mX << " x " << c.size.mY << (c.editMode ? ", edit" : ", play")
                                              << ", state " << state);
            g.mLogDisplay = g.mReplaying = false;
            g.mDebugListSelector = 0;
            states[state](g);
            BuildHudTexts(g, w, h, false, mTexts);
            ExpectNoLineOverAnother(mTexts);

            std::vector<const HudText*> list, log;
            for (const HudText& t : mTexts) {
                if (t.mGroup == HudGroup::kDebugList) list.push_back(&t);
                if (t.mGroup == HudGroup::kLogWindow) log.push_back(&t);
            }
            for (const auto* group : {&list, &log})
                for (const HudText* t : *group) {
                    const RectF area = GetHudTextArea(*t);
                    EXPECT_TRUE(area.x1 >= 0.0f && area.y1 >= 0.0f && area.x2 <= w && area.y2 <= h)
                        << "\"" << t->mText << "\" runs off the window";
                    if (t->mOverPages) continue;
                    for (const RectF& page : pages) {
                        EXPECT_FALSE(area.x1 < page.x2 && page.x1 < area.x2 && area.y1 < page.y2 && page.y1 < area.y2)
                            << "\"" << t->mText << "\" lies under a page";
                    }
                }
            if (c.editMode && g.mDebugListSelector == 5 && !g.mLogDisplay) {
                ASSERT_FALSE(list.empty());
                EXPECT_EQ(list.front()->mText, "JOINTS");
                EXPECT_EQ(list.size(), size_t(1 + kJoints)) << "every joint's line";
            }
            if (c.editMode && g.mDebugListSelector == 1) {
                ASSERT_EQ(list.size(), 1u);
                EXPECT_EQ(list.front()->mText, "OBJECT WEIGHTS");
            }
            if (!g.mLogDisplay) continue;
            ASSERT_EQ(log.size(), items) << "every line of the table";
            EXPECT_EQ(log.front()->mText, "LOG  (CTRL+F1)");
            // One band under the whole table, over the pages or under them as the table is.
            const std::vector<RectF> bands = GetHudBands(mTexts, log.front()->mOverPages);
            ASSERT_EQ(std::count_if(bands.begin(), bands.end(),
                                    [&](const RectF& b) { return Overlap(b, GetHudTextArea(*log.front())); }),
                      1);
            const RectF band = *std::find_if(bands.begin(), bands.end(),
                                             [&](const RectF& b) { return Overlap(b, GetHudTextArea(*log.front())); });
            for (size_t k = 0; k < log.size(); ++k) {
                const RectF area = GetHudTextArea(*log[k]);
                EXPECT_EQ(log[k]->mOverPages, log.front()->mOverPages);
                EXPECT_TRUE(area.x1 >= band.x1 && area.y1 >= band.y1 && area.x2 <= band.x2 && area.y2 <= band.y2)
                    << log[k]->mText << " is off the band";
                if (k == 0) continue;
                // Read in order: down the column, or on in a column to the right.
                const VectorF was = log[k - 1]->mAt, at = log[k]->mAt;
                EXPECT_TRUE((at.mX == was.mX && at.mY > was.mY) || at.mX > was.mX)
                    << log[k]->mText << " out of order after " << log[k - 1]->mText;
            }
        }
    }
}

// In edit mode with every page hidden, a replay's lines and the hint to bring the pages back
// both show at the top of the default window, the one below the other.
TEST_F(HudFixture, AReplayInEditModeLeavesTheHintToShowThePagesReadable)
{
    const char* const kHint = "PRESS F3 TO SHOW EDIT WINDOWS OR F2 TO CANCEL EDIT MODE";
    mGame->mGameMode = false;
    mGame->mReplaying = true;
    BuildHudTexts(*mGame, 1024.0f, 576.0f, true, mTexts);
    std::vector<RectF> areas;
    for (const char* text : {kHint, "PLAYING A RECORDING NOW", "DETERMINISM OK"}) {
        auto it = std::find_if(mTexts.begin(), mTexts.end(), [&](const HudText& t) { return t.mText == text; });
        ASSERT_NE(it, mTexts.end()) << text;
        areas.push_back(GetHudTextArea(*it));
    }
    // The hint keeps its place; the replay's lines give way to it.
    EXPECT_EQ(areas[0].y1, 16.0f);
    for (size_t k : {1u, 2u}) EXPECT_GE(areas[k].y1, areas[0].y2) << k;
    EXPECT_GE(areas[2].y1, areas[1].y2);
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
    const auto [a, b] = AddTwoToysInView();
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
        // Under the selection's last line, as far below it as in the modes of one line.
        EXPECT_EQ(caption.mAt, VectorF(300.0f, 45.0f + 10.0f * float(c.lines.size() - 1)));
    }

    // In every mode, with a long joint name and a notice showing, each line is read whole on its own.
    robot->JointSetName("a_knee_whose_name_runs_across_the_panel");
    robot->SetNotice("REDO APPLIED > robotdef: joint name");
    for (const auto& c : cases)
        for (float width : {450.0f, 600.0f, 1000.0f}) {
            BuildRobotEditInfoTexts(robot, c.mode, width, out);
            ASSERT_EQ(out.back().mText, "REDO APPLIED > robotdef: joint name");
            for (size_t i = 0; i < out.size(); ++i)
                for (size_t j = i + 1; j < out.size(); ++j) {
                    const RectF p = GetHudTextArea(out[i]), q = GetHudTextArea(out[j]);
                    EXPECT_FALSE(p.x1 < q.x2 && q.x1 < p.x2 && p.y1 < q.y2 && q.y1 < p.y2)
                        << c.title << " at " << width << ": \"" << out[i].mText << "\" and \"" << out[j].mText
                        << "\"";
                }
        }
    robot->JointSetName("knee");

    robot->SetNotice("UNDO APPLIED > robotdef: object name");
    BuildRobotEditInfoTexts(robot, 0, 600.0f, out);
    EXPECT_EQ(out.back().mText, "UNDO APPLIED > robotdef: object name");
    robot->AdvanceNotice(Robot::kNoticeMilliseconds);
    BuildRobotEditInfoTexts(robot, 0, 600.0f, out);
    EXPECT_NE(out.back().mText, "UNDO APPLIED > robotdef: object name") << "the notice lasts four seconds";
    mGame->mEditRobots.RemoveAll();
}
