// The pages that edit one selected thing, on the game that starts up: each
// shows the thing its edits change, says when it has none, and then takes
// nothing; a new entry is the one edited, and a marked row is the one edited.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include "base/TextFormat.h"
#include "game/scene_editor/SceneEditor.h"
#include "game/scene_editor/SceneSelection.h"
#include "physics/joints/Joint.h"
#include "physics/materials/Material.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/toys/Toy.h"
#include "support/PlayerHands.h"
#include "support/ShippedPagesFixture.h"

using namespace KIV;

namespace {

class EditedThingPagesTest : public ShippedPagesFixture {
protected:
    void SetUp() override
    {
        ShippedPagesFixture::SetUp();
        // Every mode page stands open: what is sent to them is only what they asked for.
        for (int32_t page = 0; page < EditWindowManager::kModePageCount; ++page) {
            mGame->mEditWindows.GetWindow(page)->Show();
            mGame->mEditWindows.GetWindow(page)->TakePendingJavascript();
        }
    }
    // The control used as the designer does (a getter as the page's refresh
    // runs it); what the game sent the pages back.
    std::string Use(int32_t page, const std::string& id, const std::string& parameter, const std::string& value = "nil")
    {
        EXPECT_TRUE(mHands->Use(page, id, parameter, value)) << "the page has no " << id << " to use";
        EXPECT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
        return mHands->Sent();
    }
    std::string Shows(int32_t page, const std::string& id) { return Use(page, id, "lua to get value"); }
    // The robot editor (F7) open on a robot of no parts.
    Robot* OpenEmptyEditRobot(PlayerHands& hands)
    {
        hands.Tap(SDLK_F7);
        hands.Frame();
        return mGame->ClearRobotForEditing(true) ? mGame->GetEditRobot() : nullptr;
    }
    static std::string Subject(const std::string& block, const std::string& note)
    {
        return "update_block_subject('" + block + "','" + PercentEncodeText(note) + "');";
    }
};

} // namespace

// Every page that edits one selected thing is told, before its fields'
// values, whether it has one: with none its blocks say so, and the edits its
// fields send change nothing anywhere.
TEST_F(EditedThingPagesTest, APageWithNothingSelectedSaysSoAndItsFieldsChangeNothing)
{
    KIVGame& g = *mGame;
    struct Case {
        const char* what;
        int32_t page;
        const char* told;       // the control whose getter tells the page
        const char* block;
        const char* note;
        void (*select)(KIVGame&, bool any);
    };
    const Case cases[] = {
        {"the toy page", kEditModeObject, "toy_h", "toy", "No toy selected: click one in the scene.",
         [](KIVGame& game, bool any) { game.mToys.SetSelectedIndex(any ? 0 : -1); }},
        {"the terrain page", kEditModeTerrain, "sto_h1", "sto", "No terrain piece selected: click one in the scene.",
         // Picked as a click picks it: marked and current.
         [](KIVGame& game, bool any) {
             if (any) game.mSceneEditor.MakeCurrentTerrainObject(game.mTerrainObjects[0]);
             else game.mTerrainObjects.SetSelectedIndex(-1);
         }},
        {"the joint page", kEditModeJoint, "sj_h", "sj", "No joint selected: click near one in the scene.",
         [](KIVGame& game, bool any) { game.mJoints.mJoints.SetSelectedIndex(any ? 0 : -1); }},
        // On the scene's own systems, as a click on one of them leaves it: the
        // page starts on the chosen link of the robot being edited.
        {"the particle page", kEditModeParticles, "ps_h", "ps", "No particle system selected: click one in the scene.",
         [](KIVGame& game, bool any) {
             game.mSceneEditor.mParticlesInRobotBuilder = false;
             game.mParticleSystems.mSystems.SetSelectedIndex(any ? 0 : -1);
         }},
        {"the materials page", kEditModeTests, "mt_where", "mt_props",
         "No material to edit: choose one in the list, or select a toy with a material of its own.",
         [](KIVGame& game, bool any) {
             game.mToys.SetSelectedIndex(-1);
             game.mDefaultMaterials.mInUse = any ? 0 : -1;
         }},
        {"the scenario page's start place", kEditModeScenario, "sc_h", "sc_sel",
         "No robot selected: click one in the list or in the scene.",
         // None: as a click on a robot made from no entry of the list leaves it.
         [](KIVGame& game, bool any) {
             if (any) game.mScenario.SelectRobot(0);
             else game.mScenario.SelectRobotBySerial(-1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.select(g, true);
        EXPECT_NE(Shows(c.page, c.told).find(Subject(c.block, "")), std::string::npos) << mHands->Sent();
        c.select(g, false);
        const std::string sent = Shows(c.page, c.told);
        EXPECT_NE(sent.find(Subject(c.block, c.note)), std::string::npos) << sent;
    }

    // A start list with no robot at all says how one is added.
    g.mScenario.Clear();
    EXPECT_NE(Shows(kEditModeScenario, "sc_h")
                  .find(Subject("sc_sel", "No robot starts the level: choose one in the robot library (F8), then "
                                          "press Insert in the scene.")),
              std::string::npos)
        << mHands->Sent();

    // The toy page with no toy: a Density typed there lands on no toy.
    g.mToys.SetSelectedIndex(-1);
    Toy* toy = StartUpToy("toy2");
    ASSERT_NE(toy, nullptr);
    const float density = toy->GetDensity();
    Use(kEditModeObject, "toy_density", "lua onchange", "5");
    for (Toy* t : g.mToys) EXPECT_NE(t->GetDensity(), 5.0f) << t->GetName().GetInString();
    EXPECT_EQ(toy->GetDensity(), density);
}

// A selected toy that leaves the world (broken, crumbled, removed by a
// script) hands the toy page to the toy before it in the list: the page
// shows that toy, and what is typed there changes it.
TEST_F(EditedThingPagesTest, TheToyPageShowsTheToyItEditsAfterTheSelectedToyGoes)
{
    KIVGame& g = *mGame;
    Toy* going = StartUpToy("toy2");
    ASSERT_NE(going, nullptr);
    const int32_t at = g.mToys.IndexOf(going);
    ASSERT_GT(at, 0);
    Toy* before = g.mToys[at - 1];
    g.mToys.SetSelectedIndex(at);
    ASSERT_TRUE(g.RemoveToy(going));
    ASSERT_EQ(SelectedToy(g), before);
    EXPECT_NE(Shows(kEditModeObject, "toy_h").find(Subject("toy", "")), std::string::npos);
    EXPECT_EQ(Shows(kEditModeObject, "toy_name"),
              "update_textbox('toy_name','" + PercentEncodeText(before->GetName().GetInString()) + "');");
    Use(kEditModeObject, "toy_rest", "lua onchange", "0.25");
    EXPECT_EQ(before->GetRestitution(), 0.25f);
}

// The parts, joints and particle links of the robot being edited: a new
// entry and a chosen one are what the toy, joint and particle pages then
// edit; an entry that built nothing (its picture missing, or new) leaves the
// page nothing to edit, and the page says so, rather than go on editing what
// another entry built or what the scene had selected.
TEST_F(EditedThingPagesTest, ANewOrChosenEntryOfTheRobotIsWhatItsPageEdits)
{
    KIVGame& g = *mGame;
    PlayerHands hands(g);
    Robot* robot = OpenEmptyEditRobot(hands);
    ASSERT_NE(robot, nullptr);
    // Two parts, pa with its picture missing and pb with one; a joint of the two.
    Write("Robots\\pb.png", TestPicture::Filled(40, 20, 200, 120, 40));
    for (const char* name : {"pa", "pb"}) {
        robot->AddObject();
        robot->ObjectSetName(name);
        robot->Objects().GetSelected()->mTexture = std::string("Robots\\") + name + ".png";
    }
    robot->RobotDef::AddJoint();
    robot->JointSetName("j1");
    robot->JointSetObjAName("pa");
    robot->JointSetObjBName("pb");
    hands.Frame(); // the robot editor builds them
    ASSERT_EQ(robot->Objects()[0]->mBuiltToyId, -1);
    ASSERT_GE(robot->Objects()[1]->mBuiltToyId, 0);

    // The scene's selection, which the pages edited before.
    Toy* sceneToy = StartUpToy("toy2");
    ASSERT_NE(sceneToy, nullptr);
    g.mToys.SetSelectedIndex(g.mToys.IndexOf(sceneToy));
    g.mToyClickPick = 0;
    ASSERT_GT(g.mJoints.mJoints.Count(), 0);
    g.mJoints.mJoints.SetSelectedIndex(0);
    g.mJointClickPick = 0;
    ASSERT_GT(g.mParticleSystems.mSystems.Count(), 0);
    g.mParticleSystems.mSystems.SetSelectedIndex(0);
    const float sceneDensity = sceneToy->GetDensity();

    // Parts: chosen with a toy, chosen without one, new.
    Use(kEditModeObject, "ob_list", "lua onselect", "1");
    ASSERT_NE(SelectedToy(g), nullptr);
    EXPECT_EQ(SelectedToy(g)->mOwningRobot, robot);
    EXPECT_EQ(Shows(kEditModeObject, "toy_name"), "update_textbox('toy_name','pb');");
    Use(kEditModeObject, "ob_list", "lua onselect", "0");
    EXPECT_EQ(SelectedToy(g), nullptr);
    EXPECT_NE(Shows(kEditModeObject, "toy_h")
                  .find(Subject("toy", "The part \"pa\" has no toy: its picture Robots/pa.png is missing or holds nothing.")),
              std::string::npos)
        << mHands->Sent();
    Use(kEditModeObject, "toy_density", "lua onchange", "5");
    Use(kEditModeObject, "ob_add", "lua on click");
    EXPECT_EQ(robot->GetObjectSelectedIndex(), 1) << "the new part, after pa";
    EXPECT_EQ(SelectedToy(g), nullptr);
    EXPECT_NE(Shows(kEditModeObject, "toy_h").find("has%20no%20toy%3A%20it%20has%20no%20picture%20yet"),
              std::string::npos)
        << mHands->Sent();
    Use(kEditModeObject, "toy_density", "lua onchange", "5");
    EXPECT_EQ(sceneToy->GetDensity(), sceneDensity) << "the scene's toy is no longer the one edited";

    // The joint of pa, which built nothing.
    Joint* sceneJoint = g.mJoints.mJoints[0];
    const float sceneFriction = sceneJoint->GetAngularFriction();
    Use(kEditModeJoint, "jd_list", "lua onselect", "0");
    EXPECT_EQ(SelectedJoint(g), nullptr);
    EXPECT_NE(Shows(kEditModeJoint, "sj_h").find(Subject("sj", "The joint \"j1\" joins nothing: a part it names has no toy.")),
              std::string::npos)
        << mHands->Sent();
    Use(kEditModeJoint, "sj_fric", "lua onchange", "0.75");
    EXPECT_EQ(sceneJoint->GetAngularFriction(), sceneFriction);

    // A new particle link, whose system the robot editor builds in the next frame.
    ParticleSystem* sceneSystem = g.mParticleSystems.mSystems[0];
    const bool emitting = sceneSystem->GetParticleEmitting();
    Use(kEditModeParticles, "pl_add", "lua on click");
    EXPECT_EQ(SelectedParticleSystem(g), nullptr);
    Use(kEditModeParticles, "ps_emit", emitting ? "lua on uncheck" : "lua on check");
    EXPECT_EQ(sceneSystem->GetParticleEmitting(), emitting) << "the scene's system is no longer the one edited";
    hands.Frame();
    ParticleSystem* built = SelectedParticleSystem(g);
    ASSERT_NE(built, nullptr) << "the page turns to the new link's system once it is built";
    EXPECT_EQ(built->mLinkedRobot, robot);
}

// The robot being built has no parts yet, and the toy and joint pages show
// the scene's toy and joint. Add on either page, with nothing chosen in its
// list first, turns the page to the new entry, which has built nothing: the
// page says so, and what is typed there no longer lands on the scene's.
TEST_F(EditedThingPagesTest, AddWithTheScenesThingOnThePageTurnsThePageToTheNewEntry)
{
    KIVGame& g = *mGame;
    PlayerHands hands(g);
    Robot* robot = OpenEmptyEditRobot(hands);
    ASSERT_NE(robot, nullptr);
    Toy* sceneToy = StartUpToy("toy2");
    ASSERT_NE(sceneToy, nullptr);
    ASSERT_GT(g.mJoints.mJoints.Count(), 0);
    Joint* sceneJoint = g.mJoints.mJoints[0];
    struct Case {
        const char* what;
        int32_t page;
        const char* add;
        const char* told;
        std::string shown; // what the page's getter sends while it shows the scene's
        const char* field;
        std::function<void()> showScenes;
        std::function<bool()> onScenes;
        std::function<int32_t()> entries;
    };
    const Case cases[] = {
        {"the toy page", kEditModeObject, "ob_add", "toy_name",
         "update_textbox('toy_name','" + PercentEncodeText(sceneToy->GetName().GetInString()) + "');", "toy_rest",
         [&] {
             g.mToys.SetSelectedIndex(g.mToys.IndexOf(sceneToy));
             g.mToyClickPick = 0;
         },
         [&] { return SelectedToy(g) == sceneToy; }, [&] { return robot->GetObjectsCount(); }},
        {"the joint page", kEditModeJoint, "jd_add", "sj_name",
         "update_textbox('sj_name','" + PercentEncodeText(sceneJoint->GetName().GetInString()) + "');", "sj_fric",
         [&] {
             g.mJoints.mJoints.SetSelectedIndex(0);
             g.mJointClickPick = 0;
         },
         [&] { return SelectedJoint(g) == sceneJoint; }, [&] { return robot->Joints().Count(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.showScenes();
        ASSERT_TRUE(c.onScenes());
        ASSERT_EQ(Shows(c.page, c.told), c.shown);
        const int32_t before = c.entries();
        const float restitution = sceneToy->GetRestitution();
        const float friction = sceneJoint->GetAngularFriction();
        Use(c.page, c.add, "lua on click");
        ASSERT_EQ(c.entries(), before + 1);
        EXPECT_FALSE(c.onScenes()) << "the page still edits the scene's";
        EXPECT_NE(Shows(c.page, c.told), c.shown);
        Use(c.page, c.field, "lua onchange", "0.75");
        EXPECT_EQ(sceneToy->GetRestitution(), restitution);
        EXPECT_EQ(sceneJoint->GetAngularFriction(), friction);
    }
}

// The materials list marks the material the page edits, and nothing while it
// edits none or a toy's own; a new material is named, marked and edited.
TEST_F(EditedThingPagesTest, TheMaterialsListMarksTheMaterialThePageEdits)
{
    KIVGame& g = *mGame;
    g.mToys.SetSelectedIndex(-1);
    ASSERT_EQ(g.mDefaultMaterials.GetEditedWhere(SelectedToy(g), false), "! NULL MATERIAL !");
    const std::string list = "update_listbox('mt_list',['default'],";
    EXPECT_EQ(Shows(kEditModeTests, "mt_list"), list + "-1);");

    Use(kEditModeTests, "mt_add", "lua on click");
    ASSERT_EQ(g.mDefaultMaterials.GetDefaultMaterialsCount(), 2);
    EXPECT_EQ(EditedMaterial(g), g.mDefaultMaterials.mList[1]);
    EXPECT_EQ(Shows(kEditModeTests, "mt_list"), "update_listbox('mt_list',['default','material%202'],1);");
    EXPECT_EQ(Shows(kEditModeTests, "mt_name"), "update_textbox('mt_name','material%202');");
    // Named anew while a name is taken.
    Use(kEditModeTests, "mt_name", "lua onchange", "'material 3'");
    Use(kEditModeTests, "mt_add", "lua on click");
    EXPECT_EQ(EditedMaterial(g)->GetName(), "material 4");

    Use(kEditModeTests, "mt_list", "lua onselect", "0");
    EXPECT_EQ(Shows(kEditModeTests, "mt_list"), "update_listbox('mt_list',['default','material%203','material%204'],0);");
}
