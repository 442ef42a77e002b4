// A robot's saved part settings come back to their own parts whichever
// parts' pictures are missing when it is saved and when it is loaded: toy i
// belongs to object i, and each record is read into the part of its entry.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "base/MemoryStream.h"
#include "base/Notices.h"
#include "physics/joints/Joint.h"
#include "physics/materials/Material.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/toys/Toy.h"
#include "physics/world/Scene.h"
#include "render/TextureLib.h"
#include "robots/Robot.h"
#include "robots/RobotFiles.h"
#include "robots/RobotList.h"
#include "support/PictureFolder.h"
#include "support/QuietNotices.h"

using namespace KIV;

namespace {

const char* const kParts[] = {"a", "b", "c", "d"};
constexpr int32_t kPartCount = 4;

// Part i's own settings, apart from every other part's and from a new toy's.
float DensityOf(int32_t i) { return 2.0f + float(i); }
float HullImpulseOf(int32_t i) { return 1000.0f * float(i + 1); }
int32_t MorePartsOf(int32_t i) { return i + 1; }
std::string MaterialOf(int32_t i) { return std::string("mat_") + kParts[i]; }
// Joint i holds part i (its toy A) to part i + 1.
float MotorPowerOf(int32_t i) { return 10.0f * float(i + 1); }
// System i rides on part i.
float ParticleWeightOf(int32_t i) { return 0.5f + float(i); }

// One run of the game: a scene and the texture library over the pictures
// found at its start, with an image registry of its own, so a picture
// deleted since the last run is missing in this one.
struct GameRun {
    struct Registry {
        ImageFileRegistry files;
        ImageFileRegistry* saved = gImageFiles;
        Registry() { gImageFiles = &files; }
        ~Registry() { gImageFiles = saved; }
    } registry;
    TextureLib library;
    Scene scene;
    RobotList robots;

    GameRun(const std::string& pictures, const std::string& dataRoot, bool editor)
        : library(pictures), robots(scene, editor)
    {
        scene.mStepLength = 1.0f / 210.0f;
        robots.SetDataRoot(dataRoot);
    }
    ~GameRun()
    {
        robots.RemoveAll();
        // The shard systems of the toys' pictures, like the toys, go before the pictures do.
        scene.DeleteAllParticleSystems(scene.mParticleSystems);
        scene.DeleteAllParticleSystems(scene.mEditParticleSystems);
        scene.DeleteAllToys();
    }
};

class RobotPartStatesTest : public PictureFolderTest {
protected:
    QuietNotices mQuiet;
    // Each part's picture, but those of the missing parts.
    void LayOutPictures(const std::set<std::string>& missing)
    {
        for (const char* part : kParts) {
            const std::string name = std::string("Robots\\") + part + ".png";
            std::filesystem::remove(OsPath(name));
            if (missing.count(part)) continue;
            TestPicture block(40, 20);
            block.FillRect(2, 2, 38, 18, 200, 120, 40);
            Write(name, block);
        }
    }
    // Four parts in a chain, one joint from each to the next, an emitter on each.
    static void DefineChain(Robot& robot)
    {
        robot.SetName("chain");
        for (const char* part : kParts) {
            robot.AddObject();
            robot.ObjectSetName(part);
            robot.Objects().GetSelected()->mTexture = std::string("Robots\\") + part + ".png";
            robot.ObjectSetPosX(60.0f * float(robot.GetObjectsCount()));
        }
        robot.SelectObject(0);
        robot.ObjectSetMaster(true);
        for (int32_t i = 0; i + 1 < kPartCount; ++i) {
            robot.AddJoint();
            robot.JointSetName(std::string("j") + kParts[i]);
            robot.JointSetObjAName(kParts[i]);
            robot.JointSetObjBName(kParts[i + 1]);
        }
        for (const char* part : kParts) {
            robot.AddParticles();
            robot.ParticlesSetName(std::string("p") + part);
            robot.ParticlesSetLinkObjName(part);
        }
    }
    static int32_t IndexOfPart(const std::string& name)
    {
        for (int32_t i = 0; i < kPartCount; ++i)
            if (name == kParts[i]) return i;
        return -1;
    }
    // Saves the chain from the robot editor as the player would, with the given pictures missing.
    void SaveChain(const std::set<std::string>& missing)
    {
        LayOutPictures(missing);
        GameRun run(Root(), mFolder.Path(), true);
        Robot* robot = run.robots.AddRobot("", VectorF());
        ASSERT_NE(robot, nullptr);
        DefineChain(*robot);
        run.robots.BuildParts(*robot, VectorF());
        ASSERT_EQ(robot->GetToyCount(), kPartCount - static_cast<int32_t>(missing.size()));
        for (Toy* toy : robot->GetToys()) {
            const int32_t i = IndexOfPart(toy->GetName().GetInString());
            toy->SetDensity(DensityOf(i));
            toy->SetMinimalImpulseToBreakHull(HullImpulseOf(i));
            toy->SetBreakToyToMoreParts(MorePartsOf(i));
            toy->SetUseDefaultMaterial(false);
            ASSERT_NE(toy->mOwnMaterial, nullptr);
            toy->mOwnMaterial->SetName(MaterialOf(i));
        }
        for (Joint* joint : robot->GetJoints()) {
            const int32_t i = IndexOfPart(joint->GetNameA());
            joint->SetMotor(true, MotorPowerOf(i), 3.0f);
        }
        ASSERT_EQ(robot->GetParticleSystemCount(), kPartCount);
        for (int32_t i = 0; i < kPartCount; ++i) {
            ParticleSystem* system = robot->GetParticlesByName(std::string("p") + kParts[i]);
            system->SetParticleWeight(ParticleWeightOf(i));
            // Its place and how it rides on its toy are the link's, as the
            // robot is built: a system set apart from it comes back to it.
            system->SetDoRotateByLinkedToy(false);
        }
        ASSERT_TRUE(SaveRobotFile(*robot));
    }
};

struct MissingCase {
    std::set<std::string> atSave;
    std::set<std::string> atLoad;
};

std::string Describe(const MissingCase& c)
{
    std::string text = "missing at the save:";
    for (const std::string& p : c.atSave) text += " " + p;
    text += "; at the load:";
    for (const std::string& p : c.atLoad) text += " " + p;
    return text;
}

} // namespace

TEST_F(RobotPartStatesTest, EachPartGetsItsOwnSettingsWhicheverPicturesAreMissing)
{
    const MissingCase cases[] = {
        {{}, {}},         {{}, {"a"}},      {{"a"}, {}},     {{"a"}, {"a"}},   {{"b"}, {"d"}},
        {{"a", "c"}, {}}, {{}, {"b", "c"}}, {{"d"}, {"a"}},  {{"c"}, {"b"}},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(Describe(c));
        SaveChain(c.atSave);
        LayOutPictures(c.atLoad);
        GameRun run(Root(), mFolder.Path(), false);
        // Where a scenario puts it, away from where it was saved.
        const VectorF start(500.0f, -300.0f);
        Robot* robot = run.robots.AddRobot("chain.robot", start);
        ASSERT_NE(robot, nullptr);

        // The toys stand in the order of their objects, the missing ones left out.
        std::string order, expected;
        for (Toy* toy : robot->GetToys()) order += toy->GetName().GetInString();
        for (const char* part : kParts) expected += c.atLoad.count(part) ? "" : part;
        EXPECT_EQ(order, expected);

        const Toy fresh;
        for (int32_t i = 0; i < kPartCount; ++i) {
            SCOPED_TRACE(kParts[i]);
            Toy* toy = robot->GetToyByName(kParts[i]);
            ASSERT_EQ(toy == nullptr, c.atLoad.count(kParts[i]) == 1);
            if (!toy) continue;
            if (c.atSave.count(kParts[i])) {
                // Nothing was saved for it: it is as its picture builds it.
                EXPECT_EQ(toy->GetDensity(), 1.0f);
                EXPECT_EQ(toy->GetMinimalImpulseToBreakHull(), fresh.GetMinimalImpulseToBreakHull());
                EXPECT_EQ(toy->GetBreakToyToMoreParts(), fresh.GetBreakToyToMoreParts());
                EXPECT_EQ(toy->mOwnMaterial, nullptr);
                continue;
            }
            EXPECT_EQ(toy->GetDensity(), DensityOf(i));
            EXPECT_EQ(toy->GetMinimalImpulseToBreakHull(), HullImpulseOf(i));
            EXPECT_EQ(toy->GetBreakToyToMoreParts(), MorePartsOf(i));
            ASSERT_NE(toy->mOwnMaterial, nullptr);
            EXPECT_EQ(toy->mOwnMaterial->GetName(), MaterialOf(i));
        }
        const Joint freshJoint;
        for (int32_t i = 0; i + 1 < kPartCount; ++i) {
            SCOPED_TRACE(std::string("joint j") + kParts[i]);
            Joint* joint = robot->GetJointByName(std::string("j") + kParts[i]);
            // A joint is built only with its first toy.
            ASSERT_EQ(joint == nullptr, c.atLoad.count(kParts[i]) == 1);
            if (!joint) continue;
            const bool saved = c.atSave.count(kParts[i]) == 0;
            EXPECT_EQ(joint->GetMotorEnabled(), saved);
            EXPECT_EQ(joint->GetMotorPower(), saved ? MotorPowerOf(i) : freshJoint.GetMotorPower());
        }
        ASSERT_EQ(robot->GetParticleSystemCount(), kPartCount);
        for (int32_t i = 0; i < kPartCount; ++i) {
            ParticleSystem* system = robot->GetParticleSystem(i);
            EXPECT_EQ(system->GetName(), std::string("p") + kParts[i]) << "system i belongs to link i";
            EXPECT_EQ(system->GetParticleWeight(), ParticleWeightOf(i)) << kParts[i];
            // Its place is the build's, not the save's: on its toy where that
            // stands, or where its link puts it without the toy.
            const Toy* toy = robot->GetToyByName(kParts[i]);
            EXPECT_EQ(system->IsLinkedToToy(), toy != nullptr) << kParts[i];
            EXPECT_TRUE(system->GetDoRotateByLinkedToy()) << kParts[i];
            const VectorF at = toy ? toy->LocalToWorld(system->mToyLinkLocalPoint)
                                   : robot->ParticleLinks()[i]->mLinkPosition + start;
            EXPECT_NEAR(system->GetPosition().mX, at.mX, 1e-3f) << kParts[i];
            EXPECT_NEAR(system->GetPosition().mY, at.mY, 1e-3f) << kParts[i];
        }
    }
}

// A robot file with a part record of a later version and one damaged by hand
// (density 1e38, a weight the step cannot carry): the later record is read as
// its Part says, the damaged value is refused with a notice, and every record
// after them still reaches its own part.
TEST_F(RobotPartStatesTest, LaterAndDamagedRecordsLeaveTheOtherPartsTheirSettings)
{
    SaveChain({});
    MemoryStream file;
    ASSERT_TRUE(file.LoadFromFile(GetRobotsFolder(mFolder.Path()) + "chain.robot"));
    // Where each toy and joint record starts, found with the readers themselves.
    Robot probe;
    ASSERT_EQ(probe.ReadFromStream(file), RecordRead::Complete);
    uint8_t stateVersion = 0;
    int32_t count = 0;
    ASSERT_TRUE(file.ReadByte(stateVersion) && file.ReadInt(count));
    ASSERT_EQ(count, kPartCount);
    int32_t toyAt[kPartCount];
    for (int32_t& at : toyAt) {
        at = file.GetPosition();
        Toy scratch;
        ASSERT_TRUE(scratch.ReadState(file));
    }
    ASSERT_TRUE(file.ReadInt(count));
    ASSERT_EQ(count, kPartCount - 1);
    const int32_t firstJointAt = file.GetPosition();
    std::vector<uint8_t> bytes(file.GetData(), file.GetData() + file.GetSize());
    bytes[static_cast<size_t>(toyAt[0])] = 3;               // part a: a later version of the toy record
    const float huge = 1e38f;                                // part b: its density
    std::memcpy(&bytes[static_cast<size_t>(toyAt[1] + 7)], &huge, 4);
    bytes[static_cast<size_t>(firstJointAt)] = 7;            // joint ja: a later version of the joint record
    MemoryStream damaged;
    ASSERT_TRUE(damaged.WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size())));
    ASSERT_TRUE(damaged.SaveToFile(GetRobotsFolder(mFolder.Path()) + "chain.robot"));

    LayOutPictures({});
    GameRun run(Root(), mFolder.Path(), false);
    Notices().Clear();
    Robot* robot = run.robots.AddRobot("chain.robot", VectorF());
    ASSERT_NE(robot, nullptr);
    ASSERT_EQ(robot->GetToyCount(), kPartCount);
    EXPECT_NE(Notices().GetLast().find("toy \"b\": saved density 1e+38"), std::string::npos) << Notices().GetLast();
    for (int32_t i = 0; i < kPartCount; ++i) {
        SCOPED_TRACE(kParts[i]);
        const Toy* toy = robot->GetToyByName(kParts[i]);
        EXPECT_EQ(toy->GetDensity(), i == 1 ? 1.0f : DensityOf(i)) << "the damaged part keeps what its picture gave";
        EXPECT_TRUE(std::isfinite(toy->GetWeight()));
        EXPECT_EQ(toy->GetMinimalImpulseToBreakHull(), HullImpulseOf(i));
        ASSERT_NE(toy->mOwnMaterial, nullptr);
        EXPECT_EQ(toy->mOwnMaterial->GetName(), MaterialOf(i));
    }
    for (int32_t i = 0; i + 1 < kPartCount; ++i)
        EXPECT_EQ(robot->GetJointByName(std::string("j") + kParts[i])->GetMotorPower(), MotorPowerOf(i)) << i;
    for (int32_t i = 0; i < kPartCount; ++i)
        EXPECT_EQ(robot->GetParticleSystem(i)->GetParticleWeight(), ParticleWeightOf(i)) << i;
}
