// The editor's selection getters (a robot-builder pick first, else the
// scene's selection) and the page methods that switch to the material pages.
#include <gtest/gtest.h>
#include "game/scene/KIVGame.h"
#include "game/pages/PageMethods.h"
#include "game/scene_editor/SceneSelection.h"
#include "physics/joints/Joint.h"
#include "physics/materials/Material.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/toys/Toy.h"
#include "robots/Robot.h"
#include "support/GameFixture.h"

using namespace KIV;

namespace {

// One toy, joint and particle system each in the scene and in the robot
// builder, every one of them selected.
class SceneSelectionTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        mSceneToy = AddRoundToy(*mGame, 20.0f, {0, 0});
        ASSERT_NE(mSceneToy, nullptr);
        mGame->mToys.SetSelectedIndex(mGame->mToys.IndexOf(mSceneToy));
        mBuilderToy = mGame->mEditToys.AppendNew();
        mGame->mEditToys.SetSelectedIndex(0);
        mSceneJoint = mGame->mJoints.mJoints.AppendNew();
        mGame->mJoints.mJoints.SetSelectedIndex(0);
        mBuilderJoint = mGame->mEditJoints.mJoints.AppendNew();
        mGame->mEditJoints.mJoints.SetSelectedIndex(0);
        mSceneSystem = mGame->NewParticleSystem(mGame->mParticleSystems);
        mGame->mParticleSystems.mSystems.SetSelectedIndex(0);
        mBuilderSystem = mGame->NewParticleSystem(mGame->mEditParticleSystems);
        mGame->mEditParticleSystems.mSystems.SetSelectedIndex(0);
        ASSERT_TRUE(mBuilderToy && mSceneJoint && mBuilderJoint && mSceneSystem && mBuilderSystem);
    }

    Toy* mSceneToy = nullptr;
    Toy* mBuilderToy = nullptr;
    Joint* mSceneJoint = nullptr;
    Joint* mBuilderJoint = nullptr;
    ParticleSystem* mSceneSystem = nullptr;
    ParticleSystem* mBuilderSystem = nullptr;
};

} // namespace

// While the pages follow the robot builder, they answer with what the edit
// robot's chosen part, joint and particle link built: nothing, and a note
// naming the entry, when it built nothing, never what another entry built.
// Without an edit robot the pick is dropped for good and the scene answers.
TEST_F(SceneSelectionTest, ABuilderPickAnswersWithWhatTheChosenEntryBuilt)
{
    KIVGame& g = *mGame;
    EXPECT_EQ(SelectedToy(g), mSceneToy);
    EXPECT_EQ(SelectedJoint(g), mSceneJoint);
    EXPECT_EQ(SelectedParticleSystem(g), mSceneSystem);
    EXPECT_EQ(WhyNoToy(g), "");

    Robot* robot = g.mEditRobots.AddRobot("", VectorF());
    ASSERT_NE(robot, nullptr);
    for (const char* name : {"pa", "pb"}) {
        robot->AddObject();
        robot->ObjectSetName(name);
        robot->AddJoint();
        robot->JointSetName(std::string("j") + name);
        robot->AddParticles();
        robot->ParticlesSetName(std::string("s") + name);
    }
    // pb built the builder's parts; pa, its picture missing, built nothing.
    mBuilderToy->mSlotIndex = 7;
    mBuilderJoint->mFirstIndex = 5;
    robot->Objects()[1]->mBuiltToyId = 7;
    robot->Joints()[1]->mBuiltJointId = 5;
    robot->ParticleLinks()[1]->mBuiltSystemId = mBuilderSystem->mPoolIndex;
    g.mToyClickPick = 1;
    g.mJointClickPick = 1;
    g.mSceneEditor.mParticlesInRobotBuilder = true;

    struct Case {
        const char* what;
        int32_t chosen;
        bool built;
        const char* toyNote;
        const char* jointNote;
        const char* systemNote;
    };
    const Case cases[] = {
        {"the entries that built the builder's parts", 1, true, "", "", ""},
        {"entries that built nothing", 0, false, "The part \"pa\" has no toy: it has no picture yet",
         "The joint \"jpa\" joins nothing", "The particle link \"spa\" has no particle system yet"},
        {"no entry chosen", -1, false, "No part of the robot being edited is chosen",
         "No joint of the robot being edited is chosen", "No particle link of the robot being edited is chosen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        robot->Objects().SetSelectedIndex(c.chosen);
        robot->Joints().SetSelectedIndex(c.chosen);
        robot->ParticleLinks().SetSelectedIndex(c.chosen);
        EXPECT_EQ(SelectedToy(g), c.built ? mBuilderToy : nullptr);
        EXPECT_EQ(SelectedJoint(g), c.built ? mBuilderJoint : nullptr);
        EXPECT_EQ(SelectedParticleSystem(g), c.built ? mBuilderSystem : nullptr);
        EXPECT_EQ(WhyNoToy(g).rfind(c.toyNote, 0), 0u) << WhyNoToy(g);
        EXPECT_EQ(WhyNoJoint(g).rfind(c.jointNote, 0), 0u) << WhyNoJoint(g);
        EXPECT_EQ(WhyNoParticleSystem(g).rfind(c.systemNote, 0), 0u) << WhyNoParticleSystem(g);
    }

    robot->Objects().SetSelectedIndex(1);
    g.mEditRobots.RemoveAll();
    ASSERT_EQ(g.GetEditRobot(), nullptr);
    EXPECT_EQ(SelectedToy(g), mSceneToy);
    EXPECT_EQ(SelectedJoint(g), mSceneJoint);
    EXPECT_EQ(SelectedParticleSystem(g), mSceneSystem);
    EXPECT_EQ(g.mToyClickPick, 0);
    EXPECT_EQ(g.mJointClickPick, 0);
    EXPECT_FALSE(g.mSceneEditor.mParticlesInRobotBuilder);

    g.mToys.SetSelectedIndex(-1);
    g.mParticleSystems.mSystems.SetSelectedIndex(3);
    EXPECT_EQ(SelectedToy(g), nullptr);
    EXPECT_EQ(SelectedParticleSystem(g), nullptr);
    EXPECT_EQ(WhyNoToy(g), "No toy selected: click one in the scene.");
}

// The material particle families: the selected template of the edited
// material's family, and the page switch that opens the particle page on it.
TEST_F(SceneSelectionTest, MaterialFamiliesGiveTheirSelectedTemplate)
{
    KIVGame& g = *mGame;
    g.mDefaultMaterials.AddDefaultMaterial();
    Material& m = *g.mDefaultMaterials.mList[0];
    m.AddDentParticles();
    m.AddEntryHoleParticles();
    m.AddEntryHoleParticles();
    m.AddExitHoleParticles();
    m.SelectEntryHoleParticles(0);
    g.mEditMode = 10;

    PageMethods::GoEditMaterialParticles(g, 4);
    EXPECT_EQ(g.mEditMode, 10) << "the selected object's material is edited, and the toy names a default one";
    EXPECT_EQ(g.mMaterialParticleEditNumber, 0);
    EXPECT_EQ(g.mSceneEditor.mParticleMaterialMode, 0);
    EXPECT_EQ(SelectedParticleSystem(g), mSceneSystem);

    PageMethods::GoEditDefaultMaterial(g);
    EXPECT_EQ(g.mEditMode, 10);
    EXPECT_EQ(EditedMaterial(g), &m);
    struct Case {
        int32_t number;
        ParticleSystem* shown;
        int32_t mode;
    };
    const Case cases[] = {
        {3, m.GetDentParticlesSelected(), 5},
        {4, m.mEntryHole.mTemplates[0], 5},
        {5, m.GetExitHoleParticlesSelected(), 5},
        {1, nullptr, 10},
        {6, nullptr, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        g.mEditMode = 10;
        PageMethods::GoEditMaterialParticles(g, c.number);
        EXPECT_EQ(g.mEditMode, c.mode);
        EXPECT_EQ(g.mMaterialParticleEditNumber, c.shown ? c.number : 0);
        if (c.shown) EXPECT_EQ(SelectedParticleSystem(g), c.shown);
        else EXPECT_EQ(SelectedParticleSystem(g), mSceneSystem) << "back to the scene's own systems";
    }
    PageMethods::GoEditMaterialParticles(g, 0);
    EXPECT_EQ(SelectedParticleSystem(g), mSceneSystem);

    // The toy's own material, once it has one.
    PageMethods::GoEditObjectMaterial(g);
    EXPECT_EQ(g.mDefaultMaterials.mInUse, -1);
    EXPECT_EQ(EditedMaterial(g), nullptr);
    mSceneToy->SetUseDefaultMaterial(false);
    ASSERT_NE(mSceneToy->mOwnMaterial, nullptr);
    mSceneToy->mOwnMaterial->AddDentParticles();
    PageMethods::GoEditMaterialParticles(g, 3);
    EXPECT_EQ(g.mEditMode, 5);
    EXPECT_EQ(SelectedParticleSystem(g), mSceneToy->mOwnMaterial->GetDentParticlesSelected());
}
