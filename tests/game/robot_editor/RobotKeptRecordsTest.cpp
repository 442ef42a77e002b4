// A robot part whose picture is missing keeps what the robot's file holds for
// it: the robot page's Save writes its toy's and its joint's records back in
// their places byte for byte, and so does the copy of an unsaved robot kept
// at the game's end, so that with the picture back the part has its own
// settings again.
#include <gtest/gtest.h>
#include <SDL/SDL.h>
#include <filesystem>
#include <string>
#include "physics/joints/Joint.h"
#include "physics/toys/Toy.h"
#include "robots/Robot.h"
#include "support/BuilderSession.h"
#include "support/RobotRecords.h"

using namespace KIV;

#ifdef KIV_RUNTREE_DIR
namespace {

const char* const kParts[] = {"pa", "pb", "pc", "pd"};
constexpr int32_t kPartCount = 4;
float DensityOf(int32_t i) { return 1.5f + float(i); }
float RestitutionOf(int32_t i) { return 0.3f + 0.1f * float(i); }
float HullImpulseOf(int32_t i) { return 2000.0f + 100.0f * float(i); }
constexpr float kMotorPower = 25.0f;

class RobotKeptRecordsTest : public BuilderSession {
protected:
    std::string Picture(const char* part) const { return std::string("Robots\\") + part + ".png"; }
    std::string File() const { return mFolder.Path() + "Robots\\v51bot.robot"; }

    // "v51bot", built in the robot builder and saved from the robot page:
    // four parts of their own settings, a motor joint from pa to pb and a
    // particle system riding on pa.
    void SaveV51Bot()
    {
        for (const char* part : kParts) Write(Picture(part), TestPicture::Filled(40, 20, 200, 120, 40));
        ReloadTextureLibrary();
        ASSERT_TRUE(mGame->ClearRobotForEditing(true));
        if (!mGame->mEditWindows.GetRobotEditorWindow()->IsVisible()) Press(SDLK_F7);
        Robot& r = *EditRobot();
        r.SetName("v51bot");
        for (int32_t i = 0; i < kPartCount; ++i) {
            r.AddObject();
            r.ObjectSetName(kParts[i]);
            r.Objects().GetSelected()->mTexture = Picture(kParts[i]);
            r.ObjectSetPosX(60.0f * float(i));
        }
        r.SelectObject(1);
        r.ObjectSetMaster(true);
        r.RobotDef::AddJoint();
        r.JointSetName("j1");
        r.JointSetObjAName("pa");
        r.JointSetObjBName("pb");
        r.AddParticles();
        r.ParticlesSetName("p1");
        r.ParticlesSetLinkObjName("pa");
        mHands->Frame();
        ASSERT_EQ(r.GetToyCount(), kPartCount) << "built by the robot editor";
        for (int32_t i = 0; i < kPartCount; ++i) {
            Toy* toy = r.GetToyByName(kParts[i]);
            toy->SetDensity(DensityOf(i));
            toy->SetRestitution(RestitutionOf(i));
            toy->SetMinimalImpulseToBreakHull(HullImpulseOf(i));
        }
        r.GetJointByName("j1")->SetMotor(true, kMotorPower, 3.0f);
        Use(kEditModeRobot, "rb_save", "lua on click");
        ASSERT_FALSE(EditRobot()->GetChanged());
    }
    // The texture library's pictures read again, as its page's Reload does.
    void ReloadTextureLibrary()
    {
        mPages.mSnippets[mGame->mEditWindows.GetWindow(kEditModeRobot)] = "kiv:EdyReloadTextureLib()";
        mHands->Frame();
    }
    // A picture renamed beside the game.
    void RenamePicture(const char* from, const char* to)
    {
        std::filesystem::rename(OsPath(from), OsPath(to));
        ReloadTextureLibrary();
    }
    // The robot page's "Back to current": the saved robot loaded again, built without pa.
    void LoadWithoutPa()
    {
        RenamePicture("Robots\\pa.png", "Robots\\pa-old.png");
        Use(kEditModeRobot, "rb_cur_load", "lua on click");
        mHands->Frame();
        ASSERT_EQ(EditRobot()->GetToyCount(), kPartCount - 1) << "pa has no picture";
        ASSERT_EQ(EditRobot()->GetJointCount(), 0) << "j1 has no first toy";
    }
    // pa's toy record and j1's joint record of a written robot, against the saved file's.
    static void ExpectRecordsOfPaKept(const PartRecords& written, const PartRecords& saved)
    {
        ASSERT_EQ(written.toys.size(), saved.toys.size());
        ASSERT_EQ(written.joints.size(), saved.joints.size());
        EXPECT_EQ(written.toys[0].bytes, saved.toys[0].bytes) << "pa's toy";
        EXPECT_EQ(written.joints[0].bytes, saved.joints[0].bytes) << "j1";
    }
    // The robot being edited holds what was saved for each part.
    void ExpectOwnSettings()
    {
        Robot& r = *EditRobot();
        ASSERT_EQ(r.GetToyCount(), kPartCount);
        for (int32_t i = 0; i < kPartCount; ++i) {
            SCOPED_TRACE(kParts[i]);
            const Toy* toy = r.GetToyByName(kParts[i]);
            EXPECT_EQ(toy->GetDensity(), DensityOf(i));
            EXPECT_EQ(toy->GetRestitution(), RestitutionOf(i));
            EXPECT_EQ(toy->GetMinimalImpulseToBreakHull(), HullImpulseOf(i));
        }
        ASSERT_NE(r.GetJointByName("j1"), nullptr);
        EXPECT_TRUE(r.GetJointByName("j1")->GetMotorEnabled());
        EXPECT_EQ(r.GetJointByName("j1")->GetMotorPower(), kMotorPower);
    }
};

} // namespace

TEST_F(RobotKeptRecordsTest, SaveWritesBackTheRecordsOfAPartWhosePictureIsMissing)
{
    SaveV51Bot();
    const PartRecords saved = SplitRecordsOfFile(File());
    LoadWithoutPa();
    Use(kEditModeRobot, "rb_save", "lua on click");
    ExpectRecordsOfPaKept(SplitRecordsOfFile(File()), saved);

    RenamePicture("Robots\\pa-old.png", "Robots\\pa.png");
    Use(kEditModeRobot, "rb_cur_load", "lua on click");
    mHands->Frame();
    ExpectOwnSettings();
}

// Built again while the robot is edited (its picture back), the part takes
// its saved settings at once.
TEST_F(RobotKeptRecordsTest, APartBuiltAgainTakesItsKeptSettings)
{
    SaveV51Bot();
    LoadWithoutPa();
    RenamePicture("Robots\\pa-old.png", "Robots\\pa.png");
    // Any edit that rebuilds the robot builds pa again.
    Use(kEditModeRobot, "rb_name", "lua onchange", "'v51bot'");
    ExpectOwnSettings();
}

// The game's end keeps an unsaved robot aside: the copy holds pa's records
// too, and the start that brings it back gives pa its settings.
TEST_F(RobotKeptRecordsTest, TheCopyKeptAtTheGamesEndHoldsTheRecordsOfAPartWhosePictureIsMissing)
{
    SaveV51Bot();
    const PartRecords saved = SplitRecordsOfFile(File());
    LoadWithoutPa();
    Use(kEditModeRobot, "rb_notes", "lua onchange", "'pa comes back'");
    ASSERT_TRUE(EditRobot()->GetChanged());
    mHands->KeyDown(SDLK_LALT);
    mHands->Tap(SDLK_F4);
    mHands->Frame();
    ASSERT_TRUE(mGame->mQuit);
    ExpectRecordsOfPaKept(SplitRecordsOfFile(mFolder.Path() + "Robots\\backups\\unsaved-edit-robot.robot"), saved);

    std::filesystem::rename(OsPath("Robots\\pa-old.png"), OsPath("Robots\\pa.png"));
    mTextures->Rescan();
    mHands.reset();
    MakeGame();
    StartShippedGame();
    ASSERT_EQ(EditRobot()->GetName(), "v51bot");
    EXPECT_EQ(EditRobot()->GetNotes(), "pa comes back");
    ExpectOwnSettings();
}
#endif
