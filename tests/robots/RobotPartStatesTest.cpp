// A robot's saved part settings come back to their own parts whichever
// parts' pictures are missing when it is saved and when it is loaded: toy i
// belongs to object i, and each record is read into the part of its entry.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <map>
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
#include "robots/RobotBuild.h"
#include "robots/RobotFiles.h"
#include "robots/RobotList.h"
#include "support/PictureFolder.h"
#include "support/QuietNotices.h"
#include "support/RobotRecords.h"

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

// A toy's or joint's settings: its state record without the slot it was
// written from, which tells only where the part stood in its list.
std::vector<uint8_t> WithoutSlot(std::vector<uint8_t> record)
{
    constexpr size_t kSlotAt = 1, kSlotEnd = 5;
    record.erase(record.begin() + kSlotAt, record.begin() + kSlotEnd);
    return record;
}
template <typename Part>
std::vector<uint8_t> SettingsOf(const Part& part)
{
    return WithoutSlot(RecordOf(part));
}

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
    std::string ChainFile() const { return GetRobotsFolder(mFolder.Path()) + "chain.robot"; }
    // The pictures of the run read again, as the texture library's Reload
    // does, and the robot built again from its definition as the robot
    // editor builds it after an edit.
    static void RebuildWithPictures(GameRun& run, Robot& robot)
    {
        run.library.Rescan();
        RobotBuildOptions update;
        update.mUpdate = true;
        update.mEditor = true;
        update.mKeepPlacement = !robot.NeedsRebuild(robot);
        BuildRobot(run.scene, &robot, update);
    }
    // The records of each toy and joint of the chain built anew, with no
    // file, from the pictures there are, by name.
    std::map<std::string, std::vector<uint8_t>> FreshRecords(const std::set<std::string>& missing)
    {
        LayOutPictures(missing);
        GameRun run(Root(), mFolder.Path(), false);
        Robot* robot = run.robots.AddRobot("", VectorF());
        DefineChain(*robot);
        run.robots.BuildParts(*robot, VectorF());
        std::map<std::string, std::vector<uint8_t>> records;
        for (const Toy* toy : robot->GetToys()) records[toy->GetName().GetInString()] = RecordOf(*toy);
        for (const Joint* joint : robot->GetJoints()) records[joint->GetName().GetInString()] = RecordOf(*joint);
        return records;
    }
    // Each part of the chain loaded with the pictures of the case holds what
    // was saved for it; a part missing at the save is as a new build makes it.
    static void ExpectOwnSettings(Robot& robot, const MissingCase& c, const VectorF& start,
                                  std::map<std::string, std::vector<uint8_t>>& fresh)
    {
        // The toys stand in the order of their objects, the missing ones left out.
        std::string order, expected;
        for (Toy* toy : robot.GetToys()) order += toy->GetName().GetInString();
        for (const char* part : kParts) expected += c.atLoad.count(part) ? "" : part;
        EXPECT_EQ(order, expected);

        for (int32_t i = 0; i < kPartCount; ++i) {
            SCOPED_TRACE(kParts[i]);
            Toy* toy = robot.GetToyByName(kParts[i]);
            ASSERT_EQ(toy == nullptr, c.atLoad.count(kParts[i]) == 1);
            if (!toy) continue;
            if (c.atSave.count(kParts[i])) {
                // Nothing was saved for it: every setting is the one a new build gives it.
                EXPECT_EQ(RecordOf(*toy), fresh[kParts[i]]);
                continue;
            }
            EXPECT_EQ(toy->GetDensity(), DensityOf(i));
            EXPECT_EQ(toy->GetMinimalImpulseToBreakHull(), HullImpulseOf(i));
            EXPECT_EQ(toy->GetBreakToyToMoreParts(), MorePartsOf(i));
            ASSERT_NE(toy->mOwnMaterial, nullptr);
            EXPECT_EQ(toy->mOwnMaterial->GetName(), MaterialOf(i));
        }
        for (int32_t i = 0; i + 1 < kPartCount; ++i) {
            const std::string name = std::string("j") + kParts[i];
            SCOPED_TRACE("joint " + name);
            Joint* joint = robot.GetJointByName(name);
            // A joint is built only with its first toy.
            ASSERT_EQ(joint == nullptr, c.atLoad.count(kParts[i]) == 1);
            if (!joint) continue;
            if (c.atSave.count(kParts[i])) {
                EXPECT_EQ(RecordOf(*joint), fresh[name]);
                continue;
            }
            EXPECT_TRUE(joint->GetMotorEnabled());
            EXPECT_EQ(joint->GetMotorPower(), MotorPowerOf(i));
        }
        ASSERT_EQ(robot.GetParticleSystemCount(), kPartCount);
        for (int32_t i = 0; i < kPartCount; ++i) {
            ParticleSystem* system = robot.GetParticleSystem(i);
            EXPECT_EQ(system->GetName(), std::string("p") + kParts[i]) << "system i belongs to link i";
            EXPECT_EQ(system->GetParticleWeight(), ParticleWeightOf(i)) << kParts[i];
            // Its place is the build's, not the save's: on its toy where that
            // stands, or where its link puts it without the toy.
            const Toy* toy = robot.GetToyByName(kParts[i]);
            EXPECT_EQ(system->IsLinkedToToy(), toy != nullptr) << kParts[i];
            EXPECT_TRUE(system->GetDoRotateByLinkedToy()) << kParts[i];
            const VectorF at = toy ? toy->LocalToWorld(system->mToyLinkLocalPoint)
                                   : robot.ParticleLinks()[i]->mLinkPosition + start;
            EXPECT_NEAR(system->GetPosition().mX, at.mX, 1e-3f) << kParts[i];
            EXPECT_NEAR(system->GetPosition().mY, at.mY, 1e-3f) << kParts[i];
        }
    }
};

} // namespace

TEST_F(RobotPartStatesTest, EachPartGetsItsOwnSettingsWhicheverPicturesAreMissing)
{
    const MissingCase cases[] = {
        {{}, {}},         {{}, {"a"}},      {{"a"}, {}},     {{"a"}, {"a"}},   {{"b"}, {"d"}},
        {{"a", "c"}, {}}, {{}, {"b", "c"}}, {{"d"}, {"a"}},  {{"c"}, {"b"}},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(Describe(c));
        std::map<std::string, std::vector<uint8_t>> fresh = FreshRecords(c.atLoad);
        SaveChain(c.atSave);
        LayOutPictures(c.atLoad);
        GameRun run(Root(), mFolder.Path(), false);
        // Where a scenario puts it, away from where it was saved.
        const VectorF start(500.0f, -300.0f);
        Robot* robot = run.robots.AddRobot("chain.robot", start);
        ASSERT_NE(robot, nullptr);
        ExpectOwnSettings(*robot, c, start, fresh);
    }
}

// A part whose picture is missing when the robot is loaded keeps what was
// saved for it: the robot builder's next save writes its toy's and its
// joint's records back in their places byte for byte, and with the picture
// back the part has its own settings again.
TEST_F(RobotPartStatesTest, APartMissingAtTheLoadKeepsItsRecordsThroughTheNextSave)
{
    const std::set<std::string> cases[] = {{"a"}, {"b", "d"}, {"a", "b", "c", "d"}};
    std::map<std::string, std::vector<uint8_t>> fresh = FreshRecords({});
    for (const std::set<std::string>& missing : cases) {
        const MissingCase c{{}, missing};
        SCOPED_TRACE(Describe(c));
        SaveChain({});
        const PartRecords before = SplitRecordsOfFile(ChainFile());

        LayOutPictures(missing);
        {
            GameRun run(Root(), mFolder.Path(), true);
            Robot* robot = run.robots.AddRobot("chain.robot", VectorF());
            ASSERT_NE(robot, nullptr);
            ASSERT_EQ(robot->GetToyCount(), kPartCount - static_cast<int32_t>(missing.size()));
            ASSERT_TRUE(SaveRobotFile(*robot));
        }
        const PartRecords after = SplitRecordsOfFile(ChainFile());
        ASSERT_EQ(after.toys.size(), before.toys.size());
        ASSERT_EQ(after.joints.size(), before.joints.size());
        for (int32_t i = 0; i < kPartCount; ++i) {
            if (!missing.count(kParts[i])) continue;
            EXPECT_EQ(after.toys[size_t(i)].bytes, before.toys[size_t(i)].bytes) << "toy " << kParts[i];
            if (i + 1 < kPartCount) {
                EXPECT_EQ(after.joints[size_t(i)].bytes, before.joints[size_t(i)].bytes) << "joint j" << kParts[i];
            }
        }

        LayOutPictures({});
        GameRun run(Root(), mFolder.Path(), false);
        Robot* robot = run.robots.AddRobot("chain.robot", VectorF());
        ASSERT_NE(robot, nullptr);
        ExpectOwnSettings(*robot, MissingCase{}, VectorF(), fresh);
    }
}

// A robot file with a part record of a later version and one damaged by hand
// (density 1e38, a weight the step cannot carry): the later record is read as
// far as this version knows it, the damaged density is brought to the nearest
// the bound allows with a notice, and every record after them still reaches
// its own part.
TEST_F(RobotPartStatesTest, LaterAndDamagedRecordsLeaveTheOtherPartsTheirSettings)
{
    SaveChain({});
    MemoryStream file;
    ASSERT_TRUE(file.LoadFromFile(ChainFile()));
    // Where each toy and joint record starts, found with the readers themselves.
    const PartRecords records = SplitRecords(file);
    ASSERT_EQ(records.toys.size(), size_t(kPartCount));
    ASSERT_EQ(records.joints.size(), size_t(kPartCount - 1));
    std::vector<uint8_t> bytes(file.GetData(), file.GetData() + file.GetSize());
    bytes[static_cast<size_t>(records.toys[0].at)] = 3;     // part a: a later version of the toy record
    const float huge = 1e38f;                                // part b: its density
    std::memcpy(&bytes[static_cast<size_t>(records.toys[1].at + 7)], &huge, 4);
    bytes[static_cast<size_t>(records.joints[0].at)] = 7;   // joint ja: a later version of the joint record
    MemoryStream damaged;
    ASSERT_TRUE(damaged.WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size())));
    ASSERT_TRUE(damaged.SaveToFile(ChainFile()));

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
        EXPECT_EQ(toy->GetDensity(), i == 1 ? Toy::kMaxAreaWeight : DensityOf(i));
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

// A stand-in holds the place of a part whose picture was missing at the save:
// its settings, whatever they are (a file of a version whose new toys and
// joints had others), are no part's. The part is as a new build makes it,
// whether its picture is back at the load or only later, when the robot is
// built again.
TEST_F(RobotPartStatesTest, AStandInsSettingsAreNoPartsOwn)
{
    std::map<std::string, std::vector<uint8_t>> fresh = FreshRecords({});
    SaveChain({"a"});
    MemoryStream file;
    ASSERT_TRUE(file.LoadFromFile(ChainFile()));
    const PartRecords records = SplitRecords(file);
    std::vector<uint8_t> bytes(file.GetData(), file.GetData() + file.GetSize());
    // The stand-ins of part a and of its joint ja, with settings of their own.
    const float density = 7.0f, motorPower = 77.0f;
    const size_t toy = size_t(records.toys[0].at), joint = size_t(records.joints[0].at);
    ASSERT_EQ(bytes[toy + 1], 0xFF) << "a stand-in: no slot";
    ASSERT_EQ(bytes[joint + 1], 0xFF) << "a stand-in: no slot";
    std::memcpy(&bytes[toy + 7], &density, 4);
    bytes[joint + 5] = 1;
    std::memcpy(&bytes[joint + 6], &motorPower, 4);
    MemoryStream changed;
    ASSERT_TRUE(changed.WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size())));
    ASSERT_TRUE(changed.SaveToFile(ChainFile()));

    for (bool backLater : {false, true}) {
        SCOPED_TRACE(backLater ? "a's picture back after the load" : "a's picture there at the load");
        LayOutPictures(backLater ? std::set<std::string>{"a"} : std::set<std::string>{});
        GameRun run(Root(), mFolder.Path(), true);
        Robot* robot = run.robots.AddRobot("chain.robot", VectorF());
        ASSERT_NE(robot, nullptr);
        if (backLater) {
            ASSERT_EQ(robot->GetToyByName("a"), nullptr);
            LayOutPictures({});
            RebuildWithPictures(run, *robot);
        }
        ASSERT_NE(robot->GetToyByName("a"), nullptr);
        ASSERT_NE(robot->GetJointByName("ja"), nullptr);
        EXPECT_EQ(SettingsOf(*robot->GetToyByName("a")), WithoutSlot(fresh["a"]));
        EXPECT_EQ(SettingsOf(*robot->GetJointByName("ja")), WithoutSlot(fresh["ja"]));
        EXPECT_EQ(robot->GetToyByName("b")->GetDensity(), DensityOf(1)) << "the records after it are b's";
    }
}

// A part built again (its picture back) takes the settings kept for it once:
// what is changed in it afterwards outlives the robot editor's next builds.
TEST_F(RobotPartStatesTest, AKeptRecordIsTakenOnce)
{
    SaveChain({});
    LayOutPictures({"a"});
    GameRun run(Root(), mFolder.Path(), true);
    Robot* robot = run.robots.AddRobot("chain.robot", VectorF());
    ASSERT_NE(robot, nullptr);
    ASSERT_EQ(robot->GetToyByName("a"), nullptr);
    LayOutPictures({});
    RebuildWithPictures(run, *robot);
    Toy* a = robot->GetToyByName("a");
    Joint* ja = robot->GetJointByName("ja");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(ja, nullptr);
    ASSERT_EQ(a->GetDensity(), DensityOf(0)) << "its kept settings";
    ASSERT_EQ(ja->GetMotorPower(), MotorPowerOf(0));
    a->SetDensity(9.0f);
    ja->SetMotor(true, 99.0f, 3.0f);
    RebuildWithPictures(run, *robot);
    EXPECT_EQ(robot->GetToyByName("a")->GetDensity(), 9.0f);
    EXPECT_EQ(robot->GetJointByName("ja")->GetMotorPower(), 99.0f);
}

// A copy of a part, or of a joint, whose picture is missing becomes a part of
// its own: built once the picture is back, it has a new part's settings, not
// those the file kept for the original, which the original takes.
TEST_F(RobotPartStatesTest, ACopyOfAPartWithoutItsPictureHasANewPartsSettings)
{
    std::map<std::string, std::vector<uint8_t>> fresh = FreshRecords({});
    SaveChain({});
    LayOutPictures({"a"});
    GameRun run(Root(), mFolder.Path(), true);
    Robot* robot = run.robots.AddRobot("chain.robot", VectorF());
    ASSERT_NE(robot, nullptr);
    robot->SelectObject(0);
    robot->CopySelectedObject();
    robot->PasteObject();
    const std::string toyCopy = robot->Objects().GetSelected()->mName.GetInString();
    robot->SelectJoint(0);
    robot->CopySelectedJoint();
    robot->PasteJoint();
    const std::string jointCopy = robot->Joints().GetSelected()->mName.GetInString();
    ASSERT_EQ(robot->GetObjectsCount(), kPartCount + 1);
    ASSERT_EQ(robot->Joints().Count(), kPartCount);
    ASSERT_NE(toyCopy, "a");
    ASSERT_NE(jointCopy, "ja");
    LayOutPictures({});
    RebuildWithPictures(run, *robot);
    ASSERT_NE(robot->GetToyByName(toyCopy), nullptr);
    ASSERT_NE(robot->GetJointByName(jointCopy), nullptr);
    EXPECT_EQ(SettingsOf(*robot->GetToyByName(toyCopy)), WithoutSlot(fresh["a"]));
    EXPECT_EQ(SettingsOf(*robot->GetJointByName(jointCopy)), WithoutSlot(fresh["ja"]));
    EXPECT_EQ(robot->GetToyByName("a")->GetDensity(), DensityOf(0));
    EXPECT_EQ(robot->GetJointByName("ja")->GetMotorPower(), MotorPowerOf(0));
}

// A robot file cut short inside the record of a part whose picture is
// missing: the part keeps nothing of the piece it has (written back, the
// piece would be read on into the records after it), so the robot builder's
// next save is a whole file, and the next load gives every part what was
// saved for it.
TEST_F(RobotPartStatesTest, AFileCutInsideAMissingPartsRecordIsSavedWhole)
{
    SaveChain({});
    MemoryStream file;
    ASSERT_TRUE(file.LoadFromFile(ChainFile()));
    const PartRecords records = SplitRecords(file);
    // Part d's record cut after its version byte and half of its slot.
    MemoryStream cut;
    ASSERT_TRUE(cut.WriteBytes(file.GetData(), records.toys[3].at + 3));
    ASSERT_TRUE(cut.SaveToFile(ChainFile()));
    LayOutPictures({"d"});
    {
        GameRun run(Root(), mFolder.Path(), true);
        Robot* robot = run.robots.AddRobot("chain.robot", VectorF());
        ASSERT_NE(robot, nullptr);
        ASSERT_EQ(robot->GetToyCount(), kPartCount - 1);
        // The joints' and systems' settings the cut took away, set again.
        for (Joint* joint : robot->GetJoints()) joint->SetMotor(true, MotorPowerOf(IndexOfPart(joint->GetNameA())), 3.0f);
        for (int32_t i = 0; i < kPartCount; ++i) robot->GetParticleSystem(i)->SetParticleWeight(ParticleWeightOf(i));
        ASSERT_TRUE(SaveRobotFile(*robot));
    }
    const PartRecords saved = SplitRecordsOfFile(ChainFile());
    EXPECT_EQ(saved.toys.size(), size_t(kPartCount));
    EXPECT_EQ(saved.joints.size(), size_t(kPartCount - 1));

    LayOutPictures({});
    GameRun run(Root(), mFolder.Path(), false);
    const int32_t notices = Notices().GetReportedCount();
    Robot* robot = run.robots.AddRobot("chain.robot", VectorF());
    ASSERT_NE(robot, nullptr);
    EXPECT_EQ(Notices().GetReportedCount(), notices) << Notices().GetLast();
    EXPECT_EQ(robot->GetToyByName("d")->GetVolumeZ(), Toy().GetVolumeZ()) << "d is as a new build makes it";
    for (int32_t i = 0; i + 1 < kPartCount; ++i)
        EXPECT_EQ(robot->GetJointByName(std::string("j") + kParts[i])->GetMotorPower(), MotorPowerOf(i)) << i;
    for (int32_t i = 0; i < kPartCount; ++i)
        EXPECT_EQ(robot->GetParticleSystem(i)->GetParticleWeight(), ParticleWeightOf(i)) << i;
}
