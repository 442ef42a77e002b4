// The robot page: saving the robot being edited, loading another in its place,
// its earlier versions, and the switches of what the robot editor draws.
#include <gtest/gtest.h>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>
#include "base/FileUtils.h"
#include "base/Notices.h"
#include "base/TextFormat.h"
#include "editor/PageCalls.h"
#include "game/drawing/ScenePass.h"
#include "game/robot_editor/RobotPhotoRequest.h"
#include "render/Renderer.h"
#include "robots/Robot.h"
#include "support/CommandStream.h"
#include "support/PageMethodsFixture.h"
#include "support/PlayerHands.h"
#include "support/ShippedBuilder.h"

using namespace KIV;

// The robot page's Save with the Name field emptied: no file can be named, and
// the designer is told the robot was not saved, not only that its photo was not.
TEST_F(PageMethodsTest, SavingARobotWithNoNameSaysItWasNotSaved)
{
    const std::string folder = ToOsPath(mGame->GetDataPath("Robots"));
    std::filesystem::create_directories(folder);
    mGame->mEditRobots.AddRobot("", VectorF());
    Notices().Clear();
    RunOnModePage("local d = scene:GetEditRobotDef() d:SetName('') d:AddObject() scene:SaveRobot()");
    EXPECT_EQ(Notices().GetLast().rfind("Robot not saved: it has no name", 0), 0u) << Notices().GetLast();
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_TRUE(mGame->GetEditRobot()->GetChanged()) << "the edits are still unsaved";
}

// Every command that replaces the edit robot keeps unsaved changes: it is
// refused with a notice and the page is asked, and only the forced form that
// the page sends back discards them. A saved robot is replaced at once.
TEST_F(PageMethodsTest, ReplacingAChangedEditRobotAsksThePageAndOnlyTheForcedFormDiscards)
{
    std::filesystem::create_directories(ToOsPath(mGame->GetDataPath("Robots")));
    mGame->mEditRobots.AddRobot("", VectorF());
    // Saved twice, so that one earlier version stands in the backups.
    RunOnModePage("local d = scene:GetEditRobotDef() d:SetName('walker') d:AddObject() scene:SaveRobot() scene:SaveRobot()");
    const std::string question = "The robot being edited has unsaved changes. Discard them?";
    // What the command puts in the edit robot's place: a new empty robot, or
    // the saved walker of one part (both of its saved versions hold one).
    struct Case {
        const char* command;
        const char* forced;
        const char* name;
        int32_t objects;
    };
    const Case cases[] = {
        {"scene:ClearRobotForEditing()", "scene:ClearRobotForEditing(true)", "", 0},
        {"scene:LoadRobotForEditing('walker.robot')",
         "scene:LoadRobotForEditing(kiv:UnEscapeString('walker%2Erobot'), true)", "walker", 1},
        {"scene:LoadRobotDefCurrentVersion()", "scene:LoadRobotDefCurrentVersion(true)", "walker", 1},
        {"scene:LoadRobotDefPrevVersionSelected()", "scene:LoadRobotDefPrevVersionSelected(true)", "walker", 1},
        {"kiv:EdyLoadRobotDef('walker%2Erobot')", "kiv:EdyLoadRobotDef('walker%2Erobot', true)", "walker", 1},
        {"kiv:EdyLoadRobotDefCurrentVersion()", "kiv:EdyLoadRobotDefCurrentVersion(true)", "walker", 1},
        {"kiv:EdyLoadRobotDefPrevVersionSelected()", "kiv:EdyLoadRobotDefPrevVersionSelected(true)", "walker", 1},
    };
    // The edit robot's slot is used again by the next one: its parts tell them apart.
    auto objects = [&] { return mGame->GetEditRobot()->GetObjectsCount(); };
    auto expectReplaced = [&](const Case& c) {
        ASSERT_NE(mGame->GetEditRobot(), nullptr);
        EXPECT_EQ(mGame->GetEditRobot()->GetName(), c.name);
        EXPECT_EQ(objects(), c.objects);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        RunOnModePage("kiv:EdyLoadRobotDef('walker%2Erobot', true)");
        RunOnModePage("scene:GetEditRobotDef():AddObject()");
        ASSERT_EQ(objects(), 2);
        // Once saved, the robot goes without a question.
        mGame->GetEditRobot()->SetChanged(false);
        EXPECT_EQ(RunOnModePage(c.command), "");
        expectReplaced(c);

        RunOnModePage("kiv:EdyLoadRobotDef('walker%2Erobot', true)");
        RunOnModePage("scene:GetEditRobotDef():AddObject()");
        ASSERT_TRUE(mGame->GetEditRobot()->GetChanged());
        const int32_t notices = Notices().GetReportedCount();
        EXPECT_EQ(RunOnModePage(c.command), PageCalls::ConfirmForced(question, c.forced));
        EXPECT_EQ(Notices().GetReportedCount(), notices + 1);
        EXPECT_EQ(objects(), 2) << "the changes are all kept";

        EXPECT_EQ(RunOnModePage(c.forced), "");
        SCOPED_TRACE("forced: the unsaved part is gone");
        expectReplaced(c);
    }
    // Commands run outside a page are refused all the same, with nothing queued anywhere.
    mGame->GetEditRobot()->AddObject();
    EXPECT_FALSE(mGame->ClearRobotForEditing());
    EXPECT_TRUE(mGame->ClearRobotForEditing(true));
}

// "Load selected" on the robot page brings back the robot as it was saved
// before the last save, as the robot being edited; saving it then makes it the
// current file again, so it counts as changed and starts a fresh history.
TEST_F(PageMethodsTest, LoadSelectedBringsBackTheEarlierVersionOfTheRobot)
{
    KIVGame& g = *mGame;
    ASSERT_NE(g.mEditRobots.AddRobot("", VectorF()), nullptr);
    RunOnModePage("local d = scene:GetEditRobotDef() d:SetName('walker') d:AddObject() scene:SaveRobot()");
    RunOnModePage("local d = scene:GetEditRobotDef() d:AddObject() d:AddObject() scene:SaveRobot()");
    ASSERT_EQ(RunOnModePage("local o = scene:GetEditRobot() kiv:EdyUpdateListBox('rb_prev', "
                            "o:GetPrevVersionsListArray(), o:GetPrevVersionSelectedIndex())")
                  .rfind("update_listbox('rb_prev',['", 0),
              0u)
        << "one earlier version is listed";
    RunOnModePage("kiv:EdyLoadRobotDefPrevVersionSelected()");
    Robot* robot = g.GetEditRobot();
    ASSERT_NE(robot, nullptr);
    EXPECT_EQ(robot->GetName(), "walker");
    EXPECT_EQ(robot->GetObjectsCount(), 1);
    EXPECT_TRUE(robot->GetChanged());
    EXPECT_EQ(robot->GetUndoHistory().GetCount(), 0);
    EXPECT_EQ(mHost->GetResults().GetCount(), 0) << mHost->GetResults().GetNewest(0)->mResult;
}

// A robot whose name holds what a file name may not hold is saved under its
// name percent-encoded, and that file loads back wherever a robot is loaded:
// "Back to current", the robot library, the scenario.
TEST_F(PageMethodsTest, ARobotSavedUnderAnyNameLoadsBack)
{
    KIVGame& g = *mGame;
    ASSERT_NE(g.mEditRobots.AddRobot("", VectorF()), nullptr);
    for (const char* name : {"mk:2", "..\\x", "a/b..c"}) {
        SCOPED_TRACE(name);
        const std::string lua = "kiv:UnEscapeString('" + PercentEncodeText(name) + "')";
        RunOnModePage("scene:ClearRobotForEditing(true) local d = scene:GetEditRobotDef() d:SetName(" + lua +
                      ") d:AddObject() scene:SaveRobot()");
        const std::string file = g.GetEditRobot()->GetFileName() + ".robot";
        ASSERT_TRUE(IsExistingFile(g.GetDataPath("Robots\\" + file))) << file;
        Notices().Clear();

        // A part added and then discarded, as the page's question bar does.
        RunOnModePage("scene:GetEditRobotDef():AddObject()");
        RunOnModePage("kiv:EdyLoadRobotDefCurrentVersion(true)");
        EXPECT_EQ(g.GetEditRobot()->GetName(), name) << "back to current";
        EXPECT_EQ(g.GetEditRobot()->GetObjectsCount(), 1) << "back to current";

        RunOnModePage("scene:ClearRobotForEditing(true) kiv:EdyReloadRobotLib()");
        RunOnModePage("kiv:EdySelectRobotInLib('" + PercentEncodeText(file) + "')");
        EXPECT_EQ(Sent(EditWindow::kRobotLibrary), "robotlib_select_robot('" + PercentEncodeText(file) + "');");
        RunOnModePage("kiv:EdyLoadRobotDef('" + PercentEncodeText(file) + "')");
        EXPECT_EQ(g.GetEditRobot()->GetName(), name) << "the robot library";

        // The scenario's start list names the file the library chose; a level
        // start makes its robots.
        g.mScenario.Clear();
        g.mScenario.AddRobot(g.mRobotLibrary.GetSelected());
        g.mRobots.RemoveAll();
        g.CreateScenarioRobots();
        ASSERT_EQ(g.mRobots.GetCount(), 1);
        EXPECT_EQ(g.mRobots.Get(0)->GetName(), name) << "the scenario";
        EXPECT_EQ(Notices().GetReportedCount(), 0) << Notices().GetLast();
    }
}

// A load that cannot be had (a missing file, a damaged one) leaves the robot
// being edited as it was, with its undo history, and says why.
TEST_F(PageMethodsTest, AFailedLoadKeepsTheRobotBeingEdited)
{
    KIVGame& g = *mGame;
    ASSERT_NE(g.mEditRobots.AddRobot("", VectorF()), nullptr);
    RunOnModePage("local d = scene:GetEditRobotDef() d:SetName('walker') d:AddObject() d:AddObject() scene:SaveRobot()");
    mFolder.WriteFile("Robots\\damaged.robot", "\x09 not a robot");
    Robot* robot = g.GetEditRobot();
    const int32_t steps = robot->GetUndoHistory().GetCount();
    ASSERT_GT(steps, 0);
    for (const char* file : {"missing%2Erobot", "damaged%2Erobot"}) {
        SCOPED_TRACE(file);
        Notices().Clear();
        RunOnModePage(std::string("kiv:EdyLoadRobotDef('") + file + "', true)");
        EXPECT_EQ(g.GetEditRobot(), robot);
        EXPECT_EQ(robot->GetObjectsCount(), 2);
        EXPECT_EQ(robot->GetUndoHistory().GetCount(), steps);
        EXPECT_EQ(Notices().GetReportedCount(), 1);
        EXPECT_NE(Notices().GetLast().find("could not load robot file"), std::string::npos) << Notices().GetLast();
    }
}

#ifdef KIV_RUNTREE_DIR
// The robot page's Save asks for a photo only of a robot that reached its
// file: a refused save leaves the library's picture alone and says why, and a
// good one says it saved and takes the refusal off the HUD.
TEST_F(PageMethodsTest, TheRobotPagesSaveTakesAPhotoOnlyOfASavedRobot)
{
    EdyBuilder shipped;
    ASSERT_TRUE(LoadShippedPages(KIV_RUNTREE_DIR, shipped));
    const std::string save = GetShippedSnippet(shipped, kEditModeRobot, "rb_save", "lua on click");
    ASSERT_FALSE(save.empty()) << "the robot page has no Save button";
    KIVGame& g = *mGame;
    ASSERT_NE(g.mEditRobots.AddRobot("", VectorF()), nullptr);
    RobotPhotoRequest& photo = g.mSceneEditor.mPhotoRequest;
    const std::string robots = ToOsPath(g.GetDataPath("Robots"));
    struct Case {
        const char* what;
        const char* name;
        std::function<void()> spoil; // makes the save fail
        const char* told;            // what the refusal says
    };
    const Case cases[] = {
        {"no name", "", [] {}, "Robot not saved: it has no name"},
        {"a file where the robots folder goes", "walker",
         [&] { mFolder.WriteFile("Robots", "not a folder"); }, "could not save robot file Robots/walker.robot"},
        {"a file where the backups folder goes", "walker",
         [&] {
             std::filesystem::create_directories(robots);
             mFolder.WriteFile("Robots\\walker.robot", "the saved robot");
             mFolder.WriteFile("Robots\\backups", "not a folder");
         },
         "could not be kept as a dated backup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(robots);
        photo = RobotPhotoRequest();
        Notices().Clear();
        RunOnModePage(std::string("scene:GetEditRobotDef():SetName('") + c.name + "') scene:GetEditRobotDef():AddObject()");
        c.spoil();
        RunOnModePage(save);
        EXPECT_FALSE(photo.IsPending()) << "a photo of a robot the file does not hold";
        EXPECT_EQ(photo.GetRecorded(), nullptr);
        const std::vector<std::string> shown = Notices().GetShown();
        ASSERT_FALSE(shown.empty());
        EXPECT_NE(shown.back().find(c.told), std::string::npos) << shown.back();

        // Mended, the same button saves: it says so, and the refusal leaves the HUD.
        std::filesystem::remove_all(robots);
        std::filesystem::create_directories(robots);
        RunOnModePage("scene:GetEditRobotDef():SetName('walker')");
        RunOnModePage(save);
        EXPECT_TRUE(IsExistingFile(g.GetDataPath("Robots\\walker.robot")));
        EXPECT_TRUE(photo.IsPending());
        EXPECT_EQ(photo.GetRecorded(), g.GetEditRobot());
        EXPECT_EQ(Notices().GetShown(), std::vector<std::string>{"Robot \"walker\" saved as Robots/walker.robot"});
    }
    EXPECT_EQ(mHost->GetResults().GetCount(), 0) << mHost->GetResults().GetNewest(0)->mResult;
}
#endif

#ifdef KIV_RUNTREE_DIR
// The robot page's four draw switches choose what the robot editor draws
// over the robot being built, each on its own; every particle system of the
// robot shows its emitter marker (direction, speed arrow, and for the one the
// particle page shows, its spread) whatever the switches say.
TEST_F(PageMethodsTest, TheRobotBuilderDrawSwitchesChooseWhatTheRobotEditorDraws)
{
    EdyBuilder shipped;
    ASSERT_TRUE(LoadShippedPages(KIV_RUNTREE_DIR, shipped));
    KIVGame& g = *mGame;
    Write("Robots\\block.png", TestPicture::Filled(40, 20, 200, 120, 40));
    Robot* robot = g.mEditRobots.AddRobot("", VectorF());
    for (const char* name : {"body", "knee"}) {
        robot->AddObject();
        robot->ObjectSetName(name);
        robot->Objects().GetSelected()->mTexture = "Robots\\block.png";
        robot->ObjectSetPosX(name[0] == 'b' ? 0.0f : 40.0f);
    }
    robot->RobotDef::AddJoint();
    robot->JointSetObjAName("body");
    robot->JointSetObjBName("knee");
    robot->AddParticles();
    robot->ParticlesSetLinkObjName("knee");

    PlayerHands hands(g);
    // Edit mode, the robot's mode; the robot editor builds its robot in the next frame.
    for (SDLKey key : {SDLK_F2, SDLK_3}) {
        hands.Tap(key);
        hands.Frame();
    }
    hands.Frame();
    ASSERT_TRUE(g.mEditWindows.GetRobotEditorWindow()->IsVisible());
    ASSERT_EQ(robot->GetParticleSystemCount(), 1);
    EditWindow* robotPage = g.mEditWindows.GetWindow(kEditModeRobot);
    ASSERT_TRUE(robotPage->IsVisible());

    // The colours of every line the game's frame draws.
    Renderer renderer;
    renderer.SetWindowSize(g.mWindowWidth, g.mWindowHeight);
    ScenePass pass(g);
    auto drawnLines = [&] {
        renderer.GetDrawBuffer().Clear();
        renderer.ResetDrawBuffer();
        pass.DrawScene(renderer, false);
        std::set<uint32_t> colours;
        for (const RenderMesh* m : WireMeshes(renderer.GetDrawBuffer(), renderer.GetPools())) {
            // A line list of one colour keeps it in its draw state instead of per point.
            for (uint32_t colour : m->mColors) colours.insert(colour);
            if (m->mColors.Count() == 0) colours.insert(m->mDrawState.mFillColor.Pack());
        }
        return colours;
    };
    const char* const switches[] = {"rb_draw_grid", "rb_draw_objects", "rb_draw_triangles", "rb_draw_joints"};
    // What each switch draws, by colour: the grid's strongest lines, the
    // objects' outlines, the mesh edges inside them, the joints' crosses.
    const std::vector<uint32_t> drawnBy[] = {
        {ColorRGBA(255, 255, 255, 40).Pack()},
        {ColorRGBA(255, 255, 255, 160).Pack(), ColorRGBA(120, 160, 255, 120).Pack()},
        {ColorRGBA(255, 0, 0, 155).Pack(), ColorRGBA(0, 255, 0, 155).Pack()},
        {ColorRGBA(255, 120, 40, 255).Pack()},
    };
    const uint32_t arrow = ColorRGBA(255, 235, 215, 255).Pack();
    const uint32_t selectedArrow = ColorRGBA(255, 155, 55, 255).Pack();
    struct Case {
        const char* name;
        bool on[4];
    };
    const Case cases[] = {
        {"all off", {false, false, false, false}}, {"grid", {true, false, false, false}},
        {"objects", {false, true, false, false}},  {"triangles", {false, false, true, false}},
        {"joints", {false, false, false, true}},   {"all on", {true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The page's checkboxes, as clicked.
        std::string clicks;
        for (int32_t k = 0; k < 4; ++k) {
            const std::string snippet =
                GetShippedSnippet(shipped, kEditModeRobot, switches[k], c.on[k] ? "lua on check" : "lua on uncheck");
            ASSERT_FALSE(snippet.empty()) << "the robot page has no checkbox " << switches[k];
            clicks += snippet + " ";
        }
        mPages.mSnippets[robotPage] = clicks;
        hands.Frame();
        const std::set<uint32_t> lines = drawnLines();
        for (int32_t k = 0; k < 4; ++k) {
            bool drawn = false;
            for (uint32_t colour : drawnBy[k]) drawn |= lines.count(colour) > 0;
            EXPECT_EQ(drawn, c.on[k]) << switches[k];
        }
        EXPECT_EQ(lines.count(arrow), 1u) << "the particle system's marker";
    }
    // The system the particle page shows draws its marker as selected.
    mPages.mSnippets[robotPage] = "kiv:GoEditRobotParticles()";
    hands.Frames(2);
    ASSERT_TRUE(g.mEditWindows.GetRobotEditorWindow()->IsVisible());
    const std::set<uint32_t> lines = drawnLines();
    EXPECT_EQ(lines.count(selectedArrow), 1u);
    EXPECT_EQ(lines.count(arrow), 0u);
    EXPECT_EQ(mHost->GetResults().GetCount(), 0) << mHost->GetResults().GetNewest(0)->mResult;
}
#endif
