/*
 * Builds robots from their definitions into a scene and checks what comes out. The fixture writes
 * a picture into a test folder and creates a texture library over that folder. It then defines a
 * leg of three objects, with the body as master, joined at a hip and a knee. Each test edits that
 * definition and calls BuildRobot, sometimes with the update or editor option, or saves the robot
 * to a file and loads it back through a RobotList. Teardown releases the robot's parts, then
 * deletes the scene's particle systems and toys, and only after that drops the texture library.
 */
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "base/MemoryStream.h"
#include "physics/joints/Joint.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/toys/Toy.h"
#include "physics/world/Scene.h"
#include "render/TextureLib.h"
#include "robots/Robot.h"
#include "robots/RobotBuild.h"
#include "robots/RobotFiles.h"
#include "robots/RobotList.h"
#include "support/PictureFolder.h"

using namespace KIV;

namespace {

// A leg: a master body, a thigh on the hip and a shin on the knee.
class RobotBuildTest : public PictureFolderTest {
protected:
    void SetUp() override
    {
        PictureFolderTest::SetUp();
        // The picture is 40 by 20 with a filled rectangle inside a two-pixel border; it is written
        // before the library is created over the root, so the objects' texture name can be found
        // there.
        TestPicture block(40, 20);
        block.FillRect(2, 2, 38, 18, 200, 120, 40);
        Write("Robots\\block.png", block);
        mLib = std::make_unique<TextureLib>(Root());
        scene.mStepLength = 1.0f / 210.0f;

        // Each object is set up right after it is added, through the selection: GetSelected is
        // expected to return the object AddObject just made.
        for (const char* name : {"body", "thigh", "shin"}) {
            robot.AddObject();
            robot.ObjectSetName(name);
            robot.Objects().GetSelected()->mTexture = "Robots\\block.png";
        }
        // Only object 0, the body, is master; the tests expect it as toy 0, the toy placed at the
        // build offset.
        robot.SelectObject(0);
        robot.ObjectSetMaster(true);
        // The anchors sit 15 either side of each joint, and the angles stack along the chain: the
        // thigh ends at 0.5 and the shin at 0.5 + (-0.25) = 0.25.
        AddJoint("hip", "body", {15, 0}, "thigh", {-15, 0}, 0.5f);
        AddJoint("knee", "thigh", {15, 0}, "shin", {-15, 0}, -0.25f);
    }
    void TearDown() override
    {
        // The robot lets go of its parts first, so the scene deletes toys no robot still lists.
        robot.ReleaseParts();
        // The shard systems of the toys' pictures, like the toys, go before the pictures do.
        scene.DeleteAllParticleSystems(scene.mParticleSystems);
        scene.DeleteAllToys();
        mLib.reset();
        PictureFolderTest::TearDown();
    }
    void AddJoint(const char* name, const char* a, VectorF anchorA, const char* b, VectorF anchorB, float angle)
    {
        robot.AddJoint();
        robot.JointSetName(name);
        robot.JointSetObjAName(a);
        robot.JointSetObjBName(b);
        robot.JointSetObjAByPic(false);
        robot.JointSetObjBByPic(false);
        robot.JointSetObjAPosX(anchorA.mX);
        robot.JointSetObjAPosY(anchorA.mY);
        robot.JointSetObjBPosX(anchorB.mX);
        robot.JointSetObjBPosY(anchorB.mY);
        robot.JointSetAngle(angle);
    }
    void AddLink(const char* name, const char* toy, VectorF at, float direction)
    {
        robot.AddParticles();
        robot.ParticlesSetName(name);
        robot.ParticlesSetLinkObjName(toy);
        robot.ParticlesSetLinkObjPosX(at.mX);
        robot.ParticlesSetLinkObjPosY(at.mY);
        robot.ParticlesSetLinkObjOrientation(direction);
    }
    // Maps anchor B from toy B's local frame into the world, so it can be compared with the world
    // point A of the same joint.
    static VectorF WorldB(const Joint& j) { return j.GetToyB()->LocalToWorld(j.GetPointB()); }
    // The systems of a list apart from the shard systems of the toys' pictures.
    static int32_t Emitters(const ParticleSystemList& list)
    {
        int32_t count = 0;
        for (const ParticleSystem* p : list) count += p->GetShardSystem() ? 0 : 1;
        return count;
    }

    std::unique_ptr<TextureLib> mLib;
    Scene scene;
    Robot robot;
};

} // namespace

TEST_F(RobotBuildTest, PartsAreBuiltInOrderAndPlacedAlongTheJointsAtTheirAngles)
{
    robot.SetStartDead(false);
    RobotBuildOptions at;
    at.mOffset = {100, 50};
    // The offset (100, 50) is where toy 0 lands; each joint's two anchors must then meet within
    // 1e-3 in the world.
    ASSERT_TRUE(BuildRobot(scene, &robot, at));
    ASSERT_EQ(robot.GetToyCount(), 3);
    ASSERT_EQ(robot.GetJointCount(), 2);
    EXPECT_EQ(robot.GetToy(0)->GetName(), FastName("body"));
    EXPECT_EQ(robot.GetToy(2)->GetName(), FastName("shin"));
    EXPECT_EQ(robot.GetToy(0)->GetPosition(), VectorF(100, 50));
    EXPECT_FALSE(robot.IsDead());
    for (int i = 0; i < 2; ++i) {
        const Joint& j = *robot.GetJoint(i);
        const VectorF a = j.GetWorldPointA(), b = WorldB(j);
        EXPECT_NEAR(a.mX, b.mX, 1e-3) << i;
        EXPECT_NEAR(a.mY, b.mY, 1e-3) << i;
        EXPECT_EQ(j.mRobot, &robot);
    }
    EXPECT_NEAR(robot.GetToy(1)->GetOrientation(), 0.5f, 1e-6);
    EXPECT_NEAR(robot.GetToy(2)->GetOrientation(), 0.25f, 1e-6);
    // The jointed objects took their placement back into the definition.
    EXPECT_NEAR(robot.Objects()[2]->mOrientation, 0.25f, 1e-6);
}

TEST_F(RobotBuildTest, AnUpdateRemovesOnlyWhatTheDefinitionLost)
{
    ASSERT_TRUE(BuildRobot(scene, &robot, {}));
    Toy* body = robot.GetToy(0);
    Toy* thigh = robot.GetToy(1);
    // The shin and the knee leave the definition; the update must keep the body and thigh toys at
    // the same addresses and delete only the shin.
    robot.SelectObject(2);
    robot.DeleteSelectedObject();
    robot.SelectJoint(1);
    robot.DeleteSelectedJoint();
    RobotBuildOptions update;
    update.mUpdate = true;
    ASSERT_TRUE(BuildRobot(scene, &robot, update));
    ASSERT_EQ(robot.GetToyCount(), 2);
    EXPECT_EQ(robot.GetToy(0), body);
    EXPECT_EQ(robot.GetToy(1), thigh);
    EXPECT_EQ(robot.GetJointCount(), 1);
    EXPECT_EQ(scene.GetToys().Count(), 2);
}

TEST_F(RobotBuildTest, JointsNamingNoToyAreSkippedAndGearsMoveNothing)
{
    // The hip's object A now names no toy, so the hip is skipped; the knee becomes a gear, so the
    // shin keeps orientation 0 instead of 0.25.
    robot.SelectJoint(0);
    robot.JointSetObjAName("nobody");
    robot.SelectJoint(1);
    robot.JointSetGearJoint(true);
    ASSERT_TRUE(BuildRobot(scene, &robot, {}));
    EXPECT_EQ(robot.GetJointCount(), 1) << "the hip names no toy";
    EXPECT_EQ(robot.GetToy(2)->GetOrientation(), 0.0f) << "a gear does not place the toy at its other end";

    // A definition with no objects builds to zero toys and still succeeds; only a null robot
    // fails.
    Robot empty;
    EXPECT_TRUE(BuildRobot(scene, &empty, {}));
    EXPECT_EQ(empty.GetToyCount(), 0);
    EXPECT_FALSE(BuildRobot(scene, nullptr, {}));
}

TEST_F(RobotBuildTest, RobotsComeFromTheirFilesAndLeaveWithTheirParts)
{
    TempFolder data;
    robot.SetDataRoot(data.Path());
    robot.SetName("leg");
    AddLink("exhaust", "body", {-15, 0}, 0.0f);
    ASSERT_TRUE(SaveRobotFile(robot));

    RobotList robots(scene);
    robots.SetDataRoot(data.Path());
    Robot* leg = robots.AddRobot("leg.robot", {300, 40});
    ASSERT_NE(leg, nullptr);
    ASSERT_EQ(leg->GetToyCount(), 3);
    EXPECT_EQ(leg->GetToy(0)->GetPosition(), VectorF(300, 40)) << "built at its start position";
    EXPECT_EQ(leg->GetJointCount(), 2);
    EXPECT_EQ(robots.GetCurrentRobot(), leg);

    // A toy the physics takes away (broken, or removed as debris) leaves its robot too.
    Toy* shin = leg->GetToy(2);
    // The scene removing a toy takes it out of the robot's list too: 3 toys become 2.
    scene.RemoveToy(shin);
    EXPECT_EQ(leg->GetToyCount(), 2);

    const int32_t before = scene.GetToys().Count();
    ASSERT_EQ(leg->GetParticleSystemCount(), 1);
    Toy* body = leg->GetToy(0);
    EXPECT_TRUE(body->mParticleSystems.Contains(leg->GetParticleSystem(0)));
    EXPECT_TRUE(robots.RemoveRobot(leg));
    // Two toys remain to go with the robot, because the shin was already removed: 3 built, minus
    // 1.
    EXPECT_EQ(scene.GetToys().Count(), before - 2);
    EXPECT_EQ(Emitters(scene.mParticleSystems), 0) << "its emitters left with it";
    EXPECT_EQ(scene.mParticleSystems.GetUsedCount(), scene.mParticleSystems.Count());
    // The shard systems of its toys' pictures go once their shards have.
    for (const ParticleSystem* p : scene.mParticleSystems) EXPECT_TRUE(p->GetDeleteWhenEmpty());
    EXPECT_EQ(scene.mJoints.mJoints.Count(), 0);
    EXPECT_EQ(robots.GetCount(), 0);

    // A file that is not there still gives a robot, only an empty one.
    Robot* missing = robots.AddRobot("nowhere.robot", {});
    ASSERT_NE(missing, nullptr) << "a missing file leaves an empty robot";
    EXPECT_EQ(missing->GetToyCount(), 0);
}

// The robot editor keeps the pose it was showing; a robot put into play
// starts from its first pose whatever pose was selected when it was saved.
TEST_F(RobotBuildTest, ARobotInPlayStartsInItsFirstPose)
{
    TempFolder data;
    robot.SetDataRoot(data.Path());
    robot.SetName("leg");
    robot.SelectJoint(0);
    // AddPose selects the new pose as pose 1; the hip is set to 1.2 and the knee to -0.8.
    robot.AddPose();  // "bent", selected in every joint
    robot.SetSelectedPoseAngle(1.2f);
    robot.SelectJoint(1);
    robot.SetSelectedPoseAngle(-0.8f);
    ASSERT_EQ(robot.GetSelectedPoseIndex(), 1);
    ASSERT_TRUE(SaveRobotFile(robot));

    const struct {
        const char* what;
        bool editor;
        int32_t pose;
        float thigh;  // the turn of the thigh on the hip: the pose's hip angle
        float shin;
    } cases[] = {{"in play", false, 0, 0.5f, 0.25f}, {"in the robot editor", true, 1, 1.2f, 0.4f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The second argument picks the editor's kind of list; that choice decides which pose a
        // loaded robot starts in.
        RobotList robots(scene, c.editor);
        robots.SetDataRoot(data.Path());
        Robot* leg = robots.AddRobot("leg.robot", {});
        ASSERT_NE(leg, nullptr);
        ASSERT_EQ(leg->GetToyCount(), 3);
        leg->SelectJoint(0);
        EXPECT_EQ(leg->GetSelectedPoseIndex(), c.pose);
        EXPECT_NEAR(leg->GetToy(1)->GetOrientation(), c.thigh, 1e-5f);
        EXPECT_NEAR(leg->GetToy(2)->GetOrientation(), c.shin, 1e-5f);
    }
}

TEST_F(RobotBuildTest, ParticleLinksBecomeEmittersThatFollowTheirToys)
{
    AddLink("jet", "shin", {10, 0}, 0.5f);
    // "loose" names no toy, so its emitter stays at the link point moved by the offset: (5, 5) +
    // (100, 50) = (105, 55).
    AddLink("loose", "nobody", {5, 5}, 0.0f);
    struct Case {
        const char* what;
        bool editor;
    };
    for (const Case c : {Case{"scene", false}, Case{"robot builder", true}}) {
        SCOPED_TRACE(c.what);
        Scene world;
        world.mStepLength = scene.mStepLength;
        RobotBuildOptions at;
        at.mOffset = {100, 50};
        at.mEditor = c.editor;
        ASSERT_TRUE(BuildRobot(world, &robot, at));
        const ParticleSystemList& list = c.editor ? world.mEditParticleSystems : world.mParticleSystems;
        const ParticleSystemList& other = c.editor ? world.mParticleSystems : world.mEditParticleSystems;
        ASSERT_EQ(robot.GetParticleSystemCount(), 2);
        EXPECT_EQ(Emitters(list), 2);
        // In play every built toy gets a shard system, so the list holds 2 + 3 = 5 systems; the
        // editor list holds the two emitters only.
        EXPECT_EQ(list.Count(), c.editor ? 2 : 2 + robot.GetToyCount()) << "a shard system per simulated toy";
        EXPECT_EQ(other.Count(), 0);

        ParticleSystem* jet = robot.GetParticlesByName("jet");
        ASSERT_EQ(jet, robot.GetParticleSystem(0)) << "system i belongs to link i";
        EXPECT_EQ(jet->GetRobotLinked(), &robot);
        // The definition's link records the pool index of the system built for it; the update test
        // relies on this to keep the same emitters.
        EXPECT_EQ(robot.ParticleLinks()[0]->mBuiltSystemId, jet->mPoolIndex);
        Toy* shin = robot.GetToyByName("shin");
        ASSERT_TRUE(jet->IsLinkedToToy());
        EXPECT_TRUE(shin->mParticleSystems.Contains(jet));
        EXPECT_EQ(jet->GetPosition(), shin->LocalToWorld({10, 0}));

        // The emitter rides on its toy: a particle starts at the toy's point
        // wherever the toy has gone, and leaves along the link's direction.
        shin->SetPlacement({400, 300}, 1.0f, false);
        jet->SetStartSpeed(100.0f);
        jet->SetScattering(0.0f);
        const int32_t slot = jet->EmitOne();
        ASSERT_GE(slot, 0);
        const VectorF start = shin->LocalToWorld({10, 0});
        EXPECT_NEAR(jet->mPositions[slot].mX, start.mX, 1e-3f);
        EXPECT_NEAR(jet->mPositions[slot].mY, start.mY, 1e-3f);
        const VectorF along = VectorF(100.0f, 0.0f).GetRotatedClockwise(1.5f);
        EXPECT_NEAR(jet->mVelocities[slot].mX, along.mX, 1e-2f);
        EXPECT_NEAR(jet->mVelocities[slot].mY, along.mY, 1e-2f);

        ParticleSystem* loose = robot.GetParticleSystem(1);
        EXPECT_FALSE(loose->IsLinkedToToy()) << "a link naming no toy stays where it is put";
        EXPECT_EQ(loose->GetPosition(), VectorF(105, 55));

        // The next case builds afresh in a world of its own.
        robot.ReleaseParts();
        // The built ids go back to -1, so no part of the definition still points at parts in the
        // world this case is leaving.
        for (ParticlesDef* l : robot.ParticleLinks()) l->mBuiltSystemId = -1;
        for (ObjectDef* o : robot.Objects()) o->mBuiltToyId = -1;
        for (JointDef* j : robot.Joints()) j->mBuiltJointId = -1;
    }
}

TEST_F(RobotBuildTest, AnUpdateKeepsTheEmittersOfLinksStillThere)
{
    AddLink("left", "body", {-10, 0}, 0.0f);
    AddLink("right", "body", {10, 0}, 0.0f);
    ASSERT_TRUE(BuildRobot(scene, &robot, {}));
    ParticleSystem* right = robot.GetParticleSystem(1);
    robot.SelectParticles(0);
    // Deleting link 0 moves "right" to index 0; the update must keep its system, not make a new
    // one, and take the stale emitter off the body.
    robot.DeleteSelectedParticles();
    RobotBuildOptions update;
    update.mUpdate = true;
    ASSERT_TRUE(BuildRobot(scene, &robot, update));
    ASSERT_EQ(robot.GetParticleSystemCount(), 1);
    EXPECT_EQ(robot.GetParticleSystem(0), right);
    EXPECT_EQ(Emitters(scene.mParticleSystems), 1);
    EXPECT_EQ(robot.GetToyByName("body")->mParticleSystems.Count(), 1) << "the stale emitter left its toy";
    // Moving the link takes the same emitter along.
    robot.ParticlesSetLinkObjName("shin");
    ASSERT_TRUE(BuildRobot(scene, &robot, update));
    EXPECT_EQ(robot.GetParticleSystem(0), right);
    EXPECT_EQ(robot.GetToyByName("body")->mParticleSystems.Count(), 0);
    EXPECT_TRUE(robot.GetToyByName("shin")->mParticleSystems.Contains(right));
}

TEST_F(RobotBuildTest, AGunFiresFromItsToy)
{
    AddLink("gun", "shin", {20, 0}, 0.0f);
    ASSERT_TRUE(BuildRobot(scene, &robot, {}));
    ParticleSystem* gun = robot.GetParticlesByName("gun");
    ASSERT_NE(gun, nullptr);
    gun->SwitchOFFParticleEmitting();
    // With the minimum and maximum both at 3, one boom gives exactly 3 particles; the first update
    // has emitting off and no boom, so it must add none.
    gun->SetEmitBoomCountMin(3);
    gun->SetEmitBoomCountMax(3);
    scene.UpdateParticleSystems(false);
    EXPECT_EQ(gun->GetParticleCount(), 0) << "a gun that is not fired stays quiet";
    gun->EmitBoom();
    scene.UpdateParticleSystems(false);
    ASSERT_EQ(gun->GetParticleCount(), 3);
    const VectorF muzzle = robot.GetToyByName("shin")->LocalToWorld({20, 0});
    // Walks the moving particles from the head through mNext until the index goes negative.
    for (int32_t slot = gun->GetMovingHead(); slot >= 0; slot = gun->GetLink(slot).mNext)
        EXPECT_LT(VectorF::GetDistance(gun->mPositions[slot], muzzle), 60.0f) << slot;
    // SetDead stops the robot's emitters.
    gun->SwitchONParticleEmitting();
    // SetDead switches emitting off even on a system that was just switched on.
    robot.SetDead();
    EXPECT_FALSE(gun->GetParticleEmitting());
}

// A robot copy whose stream cannot be read (nothing, or a few junk bytes)
// adds no robot, empty or not, and the robot selected before stays selected.
TEST_F(RobotBuildTest, AStreamThatCannotBeReadAddsNoRobotAndKeepsTheSelection)
{
    // Five streams of zero to seven bytes, and no readable robot copy among them.
    const std::vector<std::vector<uint8_t>> streams = {
        {}, {3}, {3, 5, 'x', 'y', 'z'}, {0xFF, 1, 2, 3}, {3, 0xEE, 0, 0, 0, 0, 1},
    };
    for (const bool editor : {false, true}) {
        SCOPED_TRACE(editor ? "robot builder" : "scene");
        RobotList robots(scene, editor);
        // Two robots are added and the first is selected, so an add that failed but still moved
        // the selection would show up.
        Robot* first = robots.AddRobot("", VectorF());
        ASSERT_NE(robots.AddRobot("", VectorF()), nullptr);
        robots.SelectRobot(first);
        for (const std::vector<uint8_t>& bytes : streams) {
            SCOPED_TRACE(bytes.size());
            MemoryStream stream;
            if (!bytes.empty()) stream.WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
            stream.SetPosition(0);
            EXPECT_EQ(robots.AddRobotFromStream(stream, VectorF()), nullptr);
            EXPECT_EQ(robots.GetCount(), 2);
            EXPECT_EQ(robots.GetCurrentRobot(), first);
        }
    }
}
