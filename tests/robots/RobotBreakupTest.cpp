// How a robot comes apart: a broken joint parts it (the part without its core
// becomes a dead robot of its own), a broken toy's pieces are shared between
// the robot and the world, and what hangs on a toy is walked through joints.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "physics/joints/Joint.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/toys/Toy.h"
#include "physics/world/Scene.h"
#include "robots/Robot.h"
#include "robots/RobotAttachments.h"
#include "robots/RobotList.h"

using namespace KIV;

namespace {

std::string Names(const Array<Toy*>& toys)
{
    std::string names;
    for (const Toy* t : toys) names += (names.empty() ? "" : " ") + t->GetName().GetInString();
    return names;
}

std::string Names(const Array<Joint*>& joints)
{
    std::string names;
    for (const Joint* j : joints) names += (names.empty() ? "" : " ") + j->GetName().GetInString();
    return names;
}

// A robot of square toys side by side, 60 apart, joined where a case says.
class RobotBreakupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scene.SetupGrid(RectF(-2000, -2000, 2000, 2000)));
        robot = robots.AddRobot("", VectorF());
        ASSERT_NE(robot, nullptr);
    }
    Toy* Part(const std::string& name)
    {
        const VectorF square[4] = {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}};
        Toy* toy = scene.NewToySlot();
        EXPECT_TRUE(toy && toy->BuildFromPolygon(square, 4, 1.0f, VectorF(60.0f * robot->GetToyCount(), 0), 0));
        toy->SetName(name);
        scene.mGrid.InsertToy(*toy);
        robot->AddToy(toy);
        return toy;
    }
    Joint* Join(const std::string& name, Toy* a, Toy* b, bool gear = false, Robot* owner = nullptr)
    {
        Joint* joint = scene.CreateJoint(scene.mJoints, name, a, VectorF(20, 0), b, VectorF(-20, 0), nullptr);
        EXPECT_NE(joint, nullptr);
        joint->mGearJoint = gear;
        a->AddJoint(joint);
        b->AddJoint(joint);
        if (Robot* r = owner ? owner : robot) r->AddJoint(joint);
        return joint;
    }
    // A particle system fixed to the toy, as the robot builder links one.
    ParticleSystem* Emitter(Toy* toy)
    {
        ParticleSystem* system = scene.CreateParticleSystem("spark", robot, "", 0, false);
        EXPECT_NE(system, nullptr);
        system->SetRobotLink(robot, toy, VectorF(), 0.0f, true, true);
        toy->mParticleSystems.AddUnique(system);
        return system;
    }
    Toy* Find(const char* name) const
    {
        for (Toy* t : scene.mToys)
            if (t->GetName().GetInString() == name) return t;
        return nullptr;
    }
    Joint* FindJoint(const char* name) const
    {
        for (Joint* j : scene.mJoints.mJoints)
            if (j->GetName().GetInString() == name) return j;
        return nullptr;
    }

    Scene scene;
    RobotList robots{scene};
    Robot* robot = nullptr;
};

// Each case builds a robot, breaks one joint, and says who holds what.
struct SplitCase {
    const char* what;
    std::vector<const char*> toys;                      // toy 0 first
    std::vector<std::vector<const char*>> joints;       // name, toy A, toy B, "gear" when a gear joint
    const char* broken;
    int32_t robotsAfter;
    const char* robotToys;   // the robot's toys after the break
    const char* robotJoints;
    const char* splitToys;   // the new robot's ("" when none)
    const char* splitJoints;
};

const SplitCase kSplits[] = {
    {"a gear joint is deleted and parts nothing",
     {"head", "arm"}, {{"neck", "head", "arm"}, {"gearbox", "head", "arm", "gear"}}, "gearbox",
     1, "head arm", "neck", "", ""},
    {"the joint at the head: the side without it leaves",
     {"head", "arm", "hand"}, {{"neck", "head", "arm"}, {"wrist", "arm", "hand"}}, "neck",
     2, "head", "", "arm hand", "wrist"},
    {"a joint away from the head: the far side leaves",
     {"head", "arm", "hand"}, {{"neck", "head", "arm"}, {"wrist", "arm", "hand"}}, "wrist",
     2, "head arm", "neck", "hand", ""},
    {"the head named later than toy 0 is still the head",
     {"arm", "head"}, {{"neck", "arm", "head"}}, "neck",
     2, "head", "", "arm", ""},
    {"a gear within the part goes with it, one across the break stays",
     {"head", "arm", "hand"},
     {{"neck", "head", "arm"}, {"gearbox", "head", "arm", "gear"}, {"wrist", "arm", "hand"}, {"cog", "arm", "hand", "gear"}},
     "neck", 2, "head", "gearbox", "arm hand", "wrist cog"},
    {"a gear across the break stays whichever of its toys is the part's",
     {"head", "arm", "hand"},
     {{"neck", "head", "arm"}, {"gearbox", "arm", "head", "gear"}, {"wrist", "arm", "hand"}, {"cog", "hand", "arm", "gear"}},
     "neck", 2, "head", "gearbox", "arm hand", "wrist cog"},
    {"a joint beside another between the same toys parts nothing",
     {"head", "arm"}, {{"neck", "head", "arm"}, {"neck2", "head", "arm"}}, "neck",
     1, "head arm", "neck2", "", ""},
    {"the last joint: the robot keeps its head alone",
     {"head", "arm"}, {{"neck", "head", "arm"}}, "neck",
     2, "head", "", "arm", ""},
    {"a robot without a head is held by its first toy",
     {"body", "leg", "foot"}, {{"hip", "body", "leg"}, {"ankle", "leg", "foot"}}, "hip",
     2, "body", "", "leg foot", "ankle"},
};

TEST_F(RobotBreakupTest, ABrokenJointPartsTheRobotWhereItHeldItTogether)
{
    for (const SplitCase& c : kSplits) {
        SCOPED_TRACE(c.what);
        robots.RemoveAll();
        robot = robots.AddRobot("", VectorF());
        for (const char* name : c.toys) Part(name);
        for (const auto& j : c.joints) Join(j[0], Find(j[1]), Find(j[2]), j.size() > 3);
        Toy* last = Find(c.toys.back());
        ParticleSystem* spark = Emitter(last);
        Joint* broken = FindJoint(c.broken);
        Toy* a = broken->mToyA;
        Toy* b = broken->mToyB;

        ASSERT_TRUE(robots.BreakJoint(broken));
        EXPECT_EQ(FindJoint(c.broken), nullptr) << "deleted from the scene";
        EXPECT_FALSE(a->mJoints.Contains(broken));
        EXPECT_FALSE(b->mJoints.Contains(broken));
        ASSERT_EQ(robots.GetCount(), c.robotsAfter);
        EXPECT_EQ(Names(robot->GetToys()), c.robotToys);
        EXPECT_EQ(Names(robot->GetJoints()), c.robotJoints) << "the broken joint left the robot's list";
        EXPECT_FALSE(robot->IsDead());
        for (Toy* t : robot->GetToys()) EXPECT_EQ(t->mOwningRobot, robot);
        Robot* split = robots.Get(1);
        if (c.robotsAfter == 1) {
            EXPECT_EQ(spark->GetRobotLinked(), robot);
            continue;
        }
        EXPECT_EQ(Names(split->GetToys()), c.splitToys);
        EXPECT_EQ(Names(split->GetJoints()), c.splitJoints);
        EXPECT_TRUE(split->IsDead()) << "a part without a head steers nothing";
        for (Toy* t : split->GetToys()) EXPECT_EQ(t->mOwningRobot, split);
        for (Joint* j : split->GetJoints()) EXPECT_EQ(j->mRobot, split);
        // The emitter on the last toy goes where its toy goes.
        EXPECT_EQ(spark->GetRobotLinked(), last->mOwningRobot);
        EXPECT_EQ(split->GetParticleSystemCount() + robot->GetParticleSystemCount(), 1);
    }
}

TEST_F(RobotBreakupTest, AJointOfNoRobotIsSimplyDeleted)
{
    Toy* head = Part("head");
    Toy* arm = Part("arm");
    Joint* loose = scene.CreateJoint(scene.mJoints, "loose", head, VectorF(), arm, VectorF(), nullptr);
    head->AddJoint(loose);
    arm->AddJoint(loose);
    EXPECT_TRUE(robots.BreakJoint(loose));
    EXPECT_EQ(scene.mJoints.mJoints.Count(), 0);
    EXPECT_EQ(robots.GetCount(), 1);
    EXPECT_EQ(Names(robot->GetToys()), "head arm");
}

// Whatever deletes a robot's joint, the robot lets go of it: a script walking
// the robot's joints, or the next reset deleting them, would reach freed memory.
TEST_F(RobotBreakupTest, AJointDeletedByTheSceneLeavesItsRobot)
{
    Toy* head = Part("head");
    Toy* arm = Part("arm");
    Joint* neck = Join("neck", head, arm);
    Join("neck2", head, arm);
    ASSERT_TRUE(scene.DeleteJoint(scene.mJoints, neck));
    EXPECT_EQ(Names(robot->GetJoints()), "neck2");
    robot->SetAngularSpringPowers("neck", 10.0f);  // walks the joints by name
    robots.RemoveAll();                             // deletes the robot's parts
    EXPECT_EQ(scene.mJoints.mJoints.Count(), 0);
}

// A broken toy's pieces, as Toy::Break leaves them: each holds the joints
// whose anchors it holds. Here the arm breaks between its neck and its wrist.
TEST_F(RobotBreakupTest, ThePieceJoinedToTheHeadStaysAndTheOtherLeavesWithWhatHangsOnIt)
{
    Toy* head = Part("head");
    Toy* arm = Part("arm");
    Toy* hand = Part("hand");
    Joint* neck = Join("neck", head, arm);
    Joint* wrist = Join("wrist", arm, hand);
    ParticleSystem* spark = Emitter(hand);
    Toy* near = Part("arm");
    Toy* far = Part("arm");
    robot->RemoveToy(near);
    robot->RemoveToy(far);
    // The pieces take the joints as a break hands them on.
    neck->mToyB = near;
    wrist->mToyA = far;
    near->AddJoint(neck);
    far->AddJoint(wrist);
    arm->mJoints.Clear();

    robots.ShareBrokenToy(*arm, near, far);
    EXPECT_EQ(Names(robot->GetToys()), "head arm") << "the near piece took the arm's place";
    EXPECT_EQ(robot->GetToy(1), near);
    EXPECT_EQ(arm->mOwningRobot, nullptr);
    EXPECT_EQ(Names(robot->GetJoints()), "neck");
    for (Toy* t : {far, hand}) EXPECT_EQ(t->mOwningRobot, nullptr) << "left for the world";
    EXPECT_EQ(wrist->mRobot, nullptr);
    EXPECT_EQ(spark->GetRobotLinked(), nullptr);
    EXPECT_EQ(robot->GetParticleSystemCount(), 0);
    EXPECT_EQ(robots.GetCount(), 1) << "a broken toy makes no new robot";
}

// The head itself breaks: the piece that holds the rest of the robot stays
// its head, in the head's place, and a chip off it leaves.
TEST_F(RobotBreakupTest, ABrokenHeadLivesOnAsThePieceHoldingTheRest)
{
    Toy* head = Part("head");
    Toy* arm = Part("arm");
    Joint* neck = Join("neck", head, arm);
    Toy* chip = scene.NewToySlot();
    Toy* rest = scene.NewToySlot();
    const VectorF square[4] = {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};
    ASSERT_TRUE(chip->BuildFromPolygon(square, 4, 1.0f, VectorF(), 0) && rest->BuildFromPolygon(square, 4, 1.0f, VectorF(), 0));
    chip->SetName("head");
    rest->SetName("head");
    neck->mToyA = rest;
    rest->AddJoint(neck);
    head->mJoints.Clear();

    robots.ShareBrokenToy(*head, chip, rest);
    EXPECT_EQ(robot->GetToy(0), rest);
    EXPECT_EQ(robot->GetHeadToy(), rest);
    EXPECT_EQ(chip->mOwningRobot, nullptr);
    EXPECT_EQ(Names(robot->GetToys()), "head arm");
}

TEST_F(RobotBreakupTest, AttachmentsAreWalkedThroughJointsOnceEach)
{
    Toy* head = Part("head");
    Toy* arm = Part("arm");
    Toy* hand = Part("hand");
    Toy* wheel = Part("wheel");
    Join("neck", head, arm);
    Join("wrist", arm, hand);
    Join("loop", hand, head);
    Joint* gear = Join("gear", arm, wheel, true);
    Emitter(hand);
    // A world joint on the hand leads nowhere.
    Joint* pin = scene.CreateJoint(scene.mJoints, "pin", hand, VectorF(), nullptr, VectorF(500, 0), robot);
    hand->AddJoint(pin);
    robot->AddJoint(pin);

    ToyAttachments held;
    CollectAttachments(head, false, held);
    EXPECT_EQ(Names(held.mToys), "head arm hand");
    EXPECT_EQ(Names(held.mJoints), "neck loop wrist pin");
    EXPECT_EQ(held.mSystems.Count(), 1);
    ToyAttachments turned;
    CollectAttachments(head, true, turned);
    EXPECT_EQ(Names(turned.mToys), "head arm hand wheel");
    EXPECT_TRUE(AreJoined(hand, head));
    EXPECT_FALSE(AreJoined(wheel, head)) << "a gear joint holds nothing together";

    // Leaving walks past gear joints; joining walks through them.
    robot->RemoveToyWithAttachments(arm);
    EXPECT_EQ(Names(robot->GetToys()), "wheel");
    EXPECT_EQ(Names(robot->GetJoints()), "gear");
    EXPECT_EQ(robot->GetParticleSystemCount(), 0);
    robot->RemoveToy(wheel);
    robot->RemoveJoint(gear);
    Robot* other = robots.AddRobot("", VectorF());
    other->AddToyWithAttachments(head);
    EXPECT_EQ(Names(other->GetToys()), "head arm hand wheel");
    EXPECT_EQ(other->GetJointCount(), 5);
    EXPECT_EQ(other->GetParticleSystemCount(), 1);
    other->AddToyWithAttachments(hand);
    EXPECT_EQ(other->GetToyCount(), 4) << "nothing is listed twice";
}

} // namespace
