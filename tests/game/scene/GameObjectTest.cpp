/*
 * Tests of KIVGame as a whole, each run on the fixture's fresh game. They cover the settings
 * accessors and how a new physics frequency reaches the toys and particle systems, and the state
 * right after start. Scene saving and loading is checked for byte size, round trips, backups,
 * damaged files and the notice each one gives. Further tests drive camera updates, the step's
 * breaking of toys and joints, crumbling debris, input across frames with and without steps, and
 * the frame statistics.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>
#include "base/MemoryStream.h"
#include "base/Notices.h"
#include "base/Statistics.h"
#include "game/robot_editor/RobotEditInput.h"
#include "game/scene/KIVGame.h"
#include "physics/particles/ParticleSystem.h"
#include "robots/Robot.h"
#include "physics/world/GameSettings.h"
#include "physics/joints/Joint.h"
#include "physics/toys/Toy.h"
#include "render/TextureLib.h"
#include "support/GameFixture.h"
#include "support/PlayerHands.h"

using namespace KIV;


TEST_F(GameFixture, SettingsAccessors)
{
    KIVGame& g = *mGame;
    // The default squared limit reads 40, and setting 40 again leaves it at 40 within 1e-4.
    EXPECT_NEAR(g.GetMaxvABPSquared(), 40.0f, 1e-4f);
    g.SetMaxvABPSquared(40.0f);
    EXPECT_NEAR(g.GetMaxvABPSquared(), 40.0f, 1e-4f);

    // Stages 0 and 13 read as enabled even when set false, while 1 and 12 follow the flag; stage 5
    // set true reads true.
    struct { int32_t index; bool set; bool expected; } stages[] = {
        {0, false, true}, {13, false, true}, {1, false, false}, {12, false, false}, {5, true, true}};
    for (auto& s : stages) {
        g.SetToySubPlayEnabled(s.index, s.set);
        EXPECT_EQ(g.GetToySubPlayEnabled(s.index), s.expected) << s.index;
    }

    g.SetGravity(500.0f);
    EXPECT_EQ(g.GetGravity(), 500.0f);
    // The scalar gravity is stored as the y component of mGravity, with x left at zero.
    EXPECT_EQ(g.mGravity, VectorF(0.0f, 500.0f));
}

TEST_F(GameFixture, ANewFrequencyReachesToysAndParticleSystemsAndZeroIsIgnored)
{
    KIVGame& g = *mGame;
    Toy* toy = g.NewToySlot();
    ASSERT_NE(toy, nullptr);
    // Made under the start-up step, in the simulated list and the robot builder's.
    ParticleSystem* systems[] = {g.CreateParticleSystem("jet", nullptr, "", 0, false),
                                 g.CreateParticleSystem("built", nullptr, "", 0, true)};
    for (const ParticleSystem* system : systems) ASSERT_NE(system, nullptr);
    // At 100 Hz the step is 1/100 = 0.01, its half square is 0.5 * 0.0001, and the particles'
    // inverse step is 100.
    g.SetPhysicsFrequency(100);
    EXPECT_EQ(g.GetPhysicsFrequency(), 100);
    EXPECT_FLOAT_EQ(toy->mStepLength, 0.01f);
    EXPECT_FLOAT_EQ(toy->mHalfStepLengthSquared, 0.5f * 0.01f * 0.01f);
    for (const ParticleSystem* system : systems) {
        EXPECT_FLOAT_EQ(system->mDt, 0.01f) << system->GetName();
        EXPECT_FLOAT_EQ(system->mInverseDt, 100.0f) << system->GetName();
        EXPECT_FLOAT_EQ(system->mHalfDtSquared, 0.5f * 0.01f * 0.01f) << system->GetName();
    }
    // Zero and negative frequencies are ignored: the game, the global settings, the toy and the
    // systems all keep the 100 Hz values.
    for (int32_t bad : {0, -210}) {
        g.SetPhysicsFrequency(bad);
        EXPECT_EQ(g.GetPhysicsFrequency(), 100);
        EXPECT_EQ(gSettings->mPhysicsFrequency, 100);
        EXPECT_FLOAT_EQ(toy->mStepLength, 0.01f);
        EXPECT_FLOAT_EQ(systems[0]->mDt, 0.01f);
    }
}

// Right after start: play, recording, no replay, the determinism mark set, no
// pause, and edit mode 2, so the first F2 opens the robot page with the robot
// editor beside it.
TEST_F(GameFixture, AFreshGamePlaysAndItsFirstF2OpensTheRobotPage)
{
    KIVGame& g = *mGame;
    EXPECT_TRUE(g.mGameMode);
    EXPECT_EQ(g.mEditMode, 2);
    EXPECT_TRUE(g.mRecording);
    EXPECT_FALSE(g.mReplaying);
    EXPECT_TRUE(g.mDeterminismOk);
    EXPECT_FALSE(g.mPaused);
    g.CreateEditWindows();
    PlayerHands hands(g);
    hands.Tap(SDLK_F2);
    hands.Frames(2);
    EXPECT_FALSE(g.mGameMode);
    // Every mode page is checked, so a stray visible page fails the test as well as a missing
    // robot page.
    for (int32_t i = 0; i < EditWindowManager::kModePageCount; ++i)
        EXPECT_EQ(g.mEditWindows.GetWindow(i)->IsVisible(), i == 2) << "mode page " << i;
    EXPECT_TRUE(g.mEditWindows.GetWindow(EditWindowManager::kRobotEditorIndex)->IsVisible());
}

TEST_F(GameFixture, AnEmptySceneIs22Bytes)
{
    std::string path = mFolder.PathOf("Scenes\\Scene01.kis");
    // A save with no terrain, robots or scenario entries must come to exactly 22 bytes, compared
    // byte for byte.
    ASSERT_TRUE(mGame->SaveScene(path));
    const unsigned char expected[22] = {3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::string bytes = Bytes(path);
    ASSERT_EQ(bytes.size(), 22u);
    EXPECT_EQ(std::memcmp(bytes.data(), expected, 22), 0);
}

TEST_F(GameFixture, SceneRoundTripKeepsObjectsOutsideTheLayersAndTheScenario)
{
    AddGround(0, {100, 200});
    AddGround(-5, {-300, 50});
    AddGround(40, {7, 7}); // outside the layer stack: still saved
    mGame->RebuildDerivedState();
    mGame->mScenario.AddRobot("walker");
    mGame->mScenario.SetSelectedRobotPosition({5, 6});
    std::string path = mFolder.PathOf("Scenes\\Scene01.kis");
    ASSERT_TRUE(mGame->SaveScene(path));

    // Clearing the objects and the scenario first means the counts checked below can only come
    // from the loaded file.
    mGame->mTerrainObjects.DeleteAll();
    mGame->mScenario.Clear();
    ASSERT_TRUE(mGame->LoadScene(path));
    ASSERT_EQ(mGame->mTerrainObjects.Count(), 3);
    // Written layer by layer: back layers first, the stray object last.
    EXPECT_EQ(mGame->mTerrainObjects[0]->GetLayer(), -5);
    EXPECT_EQ(mGame->mTerrainObjects[1]->GetLayer(), 0);
    EXPECT_EQ(mGame->mTerrainObjects[2]->GetLayer(), 40);
    EXPECT_EQ(mGame->mScenario.GetRobotsCount(), 1);
    EXPECT_EQ(mGame->mScenario.GetSelectedRobotPosition(), VectorF(5, 6));

    // Saving again keeps the first file as a dated backup.
    ASSERT_TRUE(mGame->SaveScene(path));
    // The second save moves the first file into backups, and exactly one file there matches the
    // Scene01.*.kis pattern.
    EXPECT_EQ(ListFolder(mFolder.PathOf("Scenes\\backups"), "Scene01.*.kis").size(), 1u);
}

// A load replaces every terrain piece: the toys' crossings are made anew against the loaded
// pieces, so no toy goes on naming a piece that is gone.
TEST_F(GameFixture, AfterALoadTheToysCrossTheLoadedPieces)
{
    AddGround(0, {100, 100});
    Toy* toy = AddRoundToy(*mGame, 20.0f, {130, 100});  // sunk halfway into the piece's top
    ASSERT_NE(toy, nullptr);
    // Collects the terrain owner of each of the toy's line contacts; contacts with a negative
    // mStaticSegment are skipped.
    const auto crossed = [&] {
        std::vector<const void*> owners;
        for (const ContactRecord& c : toy->mLineContacts)
            if (c.mStaticSegment >= 0) owners.push_back(c.mStaticOwner);
        return owners;
    };
    mGame->RebuildDerivedState();
    ASSERT_FALSE(crossed().empty());
    for (const void* owner : crossed()) EXPECT_EQ(owner, mGame->mTerrainObjects[0]);

    // After the save and read-back, the owners are compared with the loaded object, so a contact
    // still naming the piece from before the load fails.
    ASSERT_TRUE(mGame->SaveSceneAndReadItBack(mGame->GetSceneFilePath()));
    ASSERT_EQ(mGame->mTerrainObjects.Count(), 1);
    EXPECT_FALSE(crossed().empty());
    for (const void* owner : crossed()) EXPECT_EQ(owner, mGame->mTerrainObjects[0]) << "the loaded piece";
}

TEST_F(GameFixture, DamagedScenesLeaveTheSceneAsItWas)
{
    AddGround(0, {0, 0});
    AddGround(1, {0, 0});
    mGame->mScenario.AddRobot("keep");
    std::string path = mFolder.PathOf("Scenes\\Scene01.kis");
    ASSERT_TRUE(mGame->SaveScene(path));
    std::string whole = Bytes(path);

    auto expectUnchanged = [&](const char* what) {
        EXPECT_EQ(mGame->mTerrainObjects.Count(), 2) << what;
        EXPECT_EQ(mGame->mScenario.GetRobotsCount(), 1) << what;
    };
    // A missing file must fail and leave the two objects and the one robot exactly as they were
    // set up.
    EXPECT_FALSE(mGame->LoadScene(mFolder.PathOf("Scenes\\missing.kis")));
    expectUnchanged("missing");

    std::string future = whole;
    // Byte 0 holds the version, and 4 is above the highest accepted, which is 3.
    future[0] = 4;
    mFolder.WriteFile("future.kis", future);
    EXPECT_FALSE(mGame->LoadScene(mFolder.PathOf("future.kis")));
    expectUnchanged("future version");

    std::string huge = whole;
    // Bytes 1 to 3 are raised, so the object count claims far more records than the file holds.
    huge[1] = huge[2] = huge[3] = '\x7f';
    mFolder.WriteFile("huge.kis", huge);
    EXPECT_FALSE(mGame->LoadScene(mFolder.PathOf("huge.kis")));
    expectUnchanged("count beyond the bytes");

    // Every prefix either loads or leaves the scene whole; none crashes.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        mFolder.WriteFile("cut.kis", whole.substr(0, cut));
        if (!mGame->LoadScene(mFolder.PathOf("cut.kis"))) expectUnchanged("prefix");
    }
}

// Every refused load names the file and the reason; a cut inside the last
// record loads with defaults and says which object they completed.
TEST_F(GameFixture, EachDamagedSceneGivesANoticeWithItsReason)
{
    AddGround(0, {0, 0});
    AddGround(1, {0, 0});
    mGame->mScenario.AddRobot("keep");
    std::string path = mFolder.PathOf("Scenes\\Scene01.kis");
    ASSERT_TRUE(mGame->SaveScene(path));
    const std::string whole = Bytes(path);
    // Each terrain record is a fixed part plus its texture name, here the 12 characters of
    // Ground\g.png.
    const int32_t recordSize = int32_t(BendObject::kRecordFixedSize + std::string("Ground\\g.png").size());
    // The file is a 5-byte header, two records, and 34 bytes for the one robot start.
    ASSERT_EQ(whole.size(), size_t(5 + 2 * recordSize + 34)) << "two objects and one robot's start";

    std::string huge = whole;
    huge[1] = huge[2] = huge[3] = '\x7f';
    std::string absurd = whole;
    const float farAway = -3.0e38f;
    std::memcpy(&absurd[5 + recordSize + 1 + 4 + 12 + 4 + 1 + 1 + 16], &farAway, 4);  // object 2, side 1's start vector
    std::string random(300, '\0');
    // A fixed formula fills the bytes, so the case is the same on every run; byte 0 becomes 2, a
    // version the loader accepts, so the failure comes from the object count that follows.
    for (size_t i = 0; i < random.size(); ++i) random[i] = char((i * 7919 + 13) % 251);
    random[0] = 2;
    struct Case {
        std::string name, bytes, notice;
        bool loads;
    };
    // A cut 160 bytes into the second record is reported at byte 5 + recordSize + 158, and the
    // file still loads with that object completed by defaults; dropping the last 3 bytes is
    // reported at size - 4, in the robot start list.
    const Case cases[] = {
        {"missing", "", "could not be loaded: not found", false},
        {"empty", "", "could not be loaded: the file is empty", false},
        {"version 4", std::string(1, '\x04') + whole.substr(1), "could not be loaded: damaged, or not a scene file: it begins with the byte 4 where a scene file's version (at most 3) stands", false},
        {"random bytes", std::string(1, '\x08') + random.substr(1), "could not be loaded: damaged, or not a scene file: it begins with the byte 8", false},
        {"short", whole.substr(0, 3), "could not be loaded: damaged at byte 1: the file ends early", false},
        {"huge", huge, "could not be loaded: damaged at byte 1: it claims 8355711 terrain objects", false},
        {"random", random, "could not be loaded: damaged at byte 1: it claims", false},
        {"absurd", absurd, "could not be loaded: damaged at byte " + std::to_string(5 + recordSize) + ": terrain object 2 holds values out of range", false},
        {"cut in the last", whole.substr(0, 5 + recordSize + 160), "ends early at byte " + std::to_string(5 + recordSize + 158) + ": terrain object 2 (Textures/Ground/g.png) was completed with defaults", true},
        {"cut in the robots", whole.substr(0, whole.size() - 3), "ends early at byte " + std::to_string(whole.size() - 4) + ": the robot start list was completed with defaults", true},
    };
    for (const Case& c : cases) {
        const std::string name = "Scenes\\" + c.name + ".kis";
        // Only the missing case writes no file; the empty case writes a file of zero length.
        if (c.name != "missing") mFolder.WriteFile(name, c.bytes);
        Notices().Clear();
        EXPECT_EQ(mGame->LoadScene(mFolder.PathOf(name)), c.loads) << c.name;
        // Each load, whether refused or completed with defaults, must report exactly one notice.
        EXPECT_EQ(Notices().GetReportedCount(), 1) << c.name;
        const std::string shown = "Scenes/" + c.name + ".kis";
        // rfind from position 0 checks that the last notice begins with the shown path and the
        // case's text, so a longer message may go on past it.
        EXPECT_EQ(Notices().GetLast().rfind("Scene " + shown + " " + c.notice, 0), 0u) << Notices().GetLast();
        if (!c.loads) {
            EXPECT_EQ(mGame->mTerrainObjects.Count(), 2) << c.name;
            EXPECT_EQ(mGame->mScenario.GetRobotsCount(), 1) << c.name;
        }
        if (c.name != "missing") {
            // Reading the file back checks that its bytes are as they were written before the
            // load.
            EXPECT_EQ(mFolder.ReadFile(name), c.bytes) << "a load never writes";
        }
    }
}

TEST_F(GameFixture, SavingOverADamagedSceneKeepsItAsABackupAndSaysSo)
{
    AddGround(0, {0, 0});
    const std::string name = "Scenes\\Scene01.kis";
    std::filesystem::create_directories(OsPath("Scenes"));
    // The version byte 3 followed by garbage fails to load, so the save that follows writes over a
    // damaged scene.
    mFolder.WriteFile(name, "\x03garbage");
    EXPECT_FALSE(mGame->LoadScene(mFolder.PathOf(name)));
    Notices().Clear();
    ASSERT_TRUE(mGame->SaveScene(mFolder.PathOf(name)));
    EXPECT_EQ(Notices().GetLast(),
              "Scene Scenes/Scene01.kis was damaged: it is kept in Scenes/backups and the scene was saved over it");
    const auto backups = ListFolder(mFolder.PathOf("Scenes\\backups"), "Scene01.*.kis");
    ASSERT_EQ(backups.size(), 1u);
    // The backup holds the damaged bytes unchanged.
    EXPECT_EQ(mFolder.ReadFile("Scenes\\backups\\" + backups[0].mName), "\x03garbage");
    Notices().Clear();
    ASSERT_TRUE(mGame->LoadScene(mFolder.PathOf(name)));
    // The scene just saved loads with no notice at all.
    EXPECT_EQ(Notices().GetReportedCount(), 0);
}

TEST_F(GameFixture, AFailedSaveIsReportedAndShowsNoNotice)
{
    // A folder where the file should be: the save cannot replace it.
    std::filesystem::create_directories(OsPath("Scenes\\Scene01.kis"));
    EXPECT_FALSE(mGame->SaveScene(mFolder.PathOf("Scenes\\Scene01.kis")));
    EXPECT_EQ(Notices().GetLast(), "Scene Scenes/Scene01.kis could not be saved: a folder, not a file");
}

TEST_F(GameFixture, AMinimisedWindowKeepsTheLastViews)
{
    KIVGame& g = *mGame;
    // A first camera update at normal window size sets the front layer's view to compare against.
    g.mTiming.mElapsedMs = 5;
    g.UpdateCamera();
    DepthLayer* front = g.mLayers.GetLayer(0);
    VectorF before = front->mViewMin;
    // A zero-size window with a distant target must leave the front layer's view as it was and put
    // no NaN in the draw view rectangle.
    g.mWindowWidth = 0;
    g.mWindowHeight = 0;
    g.mCamera.mTargetPosition = VectorF(5000, 5000);
    g.UpdateCamera();
    EXPECT_EQ(front->mViewMin, before);
    EXPECT_FALSE(std::isnan(g.mDrawOptions.mViewRect.x1));
}

// Layer 0's colour becomes the view colour the frame clears to: the sky.
TEST_F(GameFixture, LayerZeroColourIsTheSky)
{
    KIVGame& g = *mGame;
    g.mWindowWidth = 640;
    g.mWindowHeight = 360;
    g.mLayers.GetLayer(0)->mColor = ColorRGBAF(0.1f, 0.2f, 0.3f, 1.0f);
    // Layer -3 gets a different colour, to show that only layer 0 feeds the view colour.
    g.mLayers.GetLayer(-3)->mColor = ColorRGBAF(1.0f, 0.0f, 0.0f, 1.0f);
    g.UpdateCamera();
    EXPECT_EQ(g.mViewColor.mRed, 0.1f);
    EXPECT_EQ(g.mViewColor.mGreen, 0.2f);
    EXPECT_EQ(g.mViewColor.mBlue, 0.3f);
    EXPECT_EQ(g.mViewColor.mAlpha, 1.0f);
}


TEST_F(GameFixture, AHitToyBreaksInTheStepAndLooseCrumbsGo)
{
    KIVGame& g = *mGame;
    Toy* big = AddRoundToy(g, 160.0f, {0, 0});
    ASSERT_NE(big, nullptr);
    Toy* crumb = AddRoundToy(g, 8.0f, {500, 0}); // area about 50: debris
    ASSERT_NE(crumb, nullptr);
    big->SetHitByPosition(0, VectorF(), false);
    big->SetBreakToyToMoreParts(0);  // into two, and no further
    const float area = big->GetArea();

    g.SimulateStep();
    ASSERT_EQ(g.mToys.Count(), 2); // the two pieces; the crumb is gone
    float pieces = 0.0f;
    for (Toy* t : g.mToys) {
        EXPECT_FALSE(t->mHit.IsPending());
        pieces += t->GetArea();
    }
    // The two pieces together must keep the big toy's area within 1%.
    EXPECT_NEAR(pieces, area, area * 0.01f);
}

// Only the overloaded joint breaks, wherever it stands in the scene's list: first, between
// others, or last.
TEST_F(GameFixture, AnOverloadedJointBreaksInTheStep)
{
    KIVGame& g = *mGame;
    Toy* a = AddRoundToy(g, 100.0f, {0, 0});
    Toy* b = AddRoundToy(g, 100.0f, {150, 0});
    ASSERT_TRUE(a && b);
    for (const int32_t weakAt : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "the weak joint at " << weakAt);
        std::vector<Joint*> strong;
        Joint* weak = nullptr;
        for (int32_t i = 0; i < 3; ++i) {
            // Joint i joins a at (50, y) to b at (-50, y), with y = -20, 0 and 20 for i = 0, 1 and
            // 2.
            const float y = 20.0f * float(i) - 20.0f;
            Joint* joint = g.CreateJoint(g.mJoints, i == weakAt ? "weak" : "strong", a, VectorF(50, y), b,
                                         VectorF(-50, y), nullptr);
            ASSERT_NE(joint, nullptr);
            if (i == weakAt) weak = joint;
            else strong.push_back(joint);
        }
        weak->SetBreakJointMinForce(-1.0f); // any load breaks it
        g.SimulateStep();
        // The two strong joints stay in their earlier order, whichever slot the weak one held.
        ASSERT_EQ(g.mJoints.mJoints.Count(), 2);
        EXPECT_EQ(g.mJoints.mJoints[0], strong[0]);
        EXPECT_EQ(g.mJoints.mJoints[1], strong[1]);
        // The strong joints are deleted so each round starts with an empty joint list, while toys
        // a and b stay for the next round.
        for (Joint* joint : strong) g.DeleteJoint(g.mJoints, joint);
    }
}

// A piece smaller than 80 square units crumbles away in the step unless a live joint holds it;
// a joint that lost its other toy holds nothing.
TEST_F(GameFixture, ASmallToyCrumblesUnlessALiveJointHoldsIt)
{
    KIVGame& g = *mGame;
    struct Case {
        const char* what;
        bool joined;
        bool partnerGone;  // the joint's other toy left the scene: the joint is dead
        bool stays;
    };
    const Case cases[] = {
        {"no joint", false, false, false},
        {"a live joint", true, false, true},
        {"a dead joint", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Toy* crumb = AddRoundToy(g, 8.0f, {0, 0});  // area about 50
        Toy* holder = AddRoundToy(g, 100.0f, {300, 0});
        ASSERT_TRUE(crumb && holder);
        if (c.joined) {
            // The joint is also added to both toys, so each of them lists it.
            Joint* joint = g.CreateJoint(g.mJoints, "j", crumb, VectorF(), holder, VectorF(-300, 0), nullptr);
            ASSERT_NE(joint, nullptr);
            crumb->AddJoint(joint);
            holder->AddJoint(joint);
        }
        if (c.partnerGone) {
            // Removing the holder leaves the joint without its other toy, so it is dead before the
            // step runs.
            ASSERT_TRUE(g.RemoveToy(holder));
            holder = nullptr;
        }
        // When the toys are joined, the first joint must be dead exactly when the partner was
        // removed; with no joint, this only checks that partnerGone is false.
        ASSERT_EQ(!c.joined || !g.mJoints.mJoints[0]->IsDead(), !c.partnerGone);
        g.SimulateStep();
        EXPECT_EQ(g.mToys.IndexOf(crumb) >= 0, c.stays);
        // Joints are deleted from the end and all toys are removed, so each case starts from an
        // empty scene.
        for (int32_t i = g.mJoints.mJoints.Count() - 1; i >= 0; --i) g.DeleteJoint(g.mJoints, g.mJoints.mJoints[i]);
        g.DeleteAllToys();
    }
}

// A key pressed during a frame too quick to run a step is seen by the next frame that runs one:
// the main loop ends the input frame only when the frame looked at the input.
TEST_F(GameFixture, AKeyPressedInAFrameWithoutStepsIsNotLost)
{
    KIVGame& g = *mGame;
    g.mInput.AddKeyboard();
    g.mInput.AddMouse();
    g.mFirstFrameDone = true;
    // Works like the main loop: the input frame ends only when RunGameFrame says it handled the
    // frame, so input that arrives during a frame with no step is kept.
    auto frame = [&g](uint32_t ticks) {
        const bool handled = g.RunGameFrame(ticks);
        if (handled) g.mInput.EndFrame();
        return handled;
    };
    // The frame at tick 1000 sets the clock; key 'p' then goes down and up before the next frame.
    ASSERT_TRUE(frame(1000));
    InputEvent press;
    press.mType = InputEvent::kKeyDown;
    press.mCode = 'p';
    g.mInput.HandleEvent(press);
    InputEvent release = press;
    release.mType = InputEvent::kKeyUp;
    g.mInput.HandleEvent(release);
    // At 1001 only 1 ms has passed, too little for a step, so the frame is not handled and the
    // press stays queued.
    EXPECT_FALSE(frame(1001)) << "one millisecond runs no step";
    EXPECT_FALSE(g.mPaused);
    // By 1010 a step runs and sees the queued press.
    EXPECT_TRUE(frame(1010));
    EXPECT_TRUE(g.mPaused) << "the press of the quick frame pauses the game";
    // The press was used up at 1010, so the frame at 1020 does not toggle the pause again.
    EXPECT_TRUE(frame(1020));
    EXPECT_TRUE(g.mPaused) << "and only once";
}

// The log window's counts: each step the toys' point contacts and penetrations apart, each frame
// the robot builder's toys and joints and the scene's robots, which change in edit mode, where the
// scenario mode runs no step.
TEST_F(GameFixture, FrameStatisticsCountContactsBuilderPartsAndRobots)
{
    KIVGame& g = *mGame;
    Toy* a = AddRoundToy(g, 100.0f, {0, 0});
    Toy* b = AddRoundToy(g, 100.0f, {80, 0});
    ASSERT_TRUE(a && b);
    // After one step of two overlapping toys, each contact statistic must equal its sum over every
    // toy.
    g.SimulateStep();
    int32_t points = 0, penetrations = 0;
    for (const Toy* toy : g.mToys) {
        points += toy->mPointContacts.Count();
        penetrations += toy->mPenetrationContacts.Count();
    }
    ASSERT_GT(points + penetrations, 0) << "the overlapping toys touch";
    EXPECT_EQ(StatGetInt(kStatToysContactsCount), points);
    EXPECT_EQ(StatGetInt(kStatToysPenContactsCount), penetrations);

    Robot* edited = g.mEditRobots.AddRobot("", VectorF());
    ASSERT_NE(edited, nullptr);
    g.mEditRobots.SelectRobot(edited);
    for (const char* name : {"body", "leg"}) {
        edited->AddObject();
        edited->ObjectSetName(name);
        edited->Objects().GetSelected()->mTexture = "Ground\\g.png";
    }
    edited->RobotDef::AddJoint();
    edited->JointSetObjAName("body");
    edited->JointSetObjBName("leg");
    // After this update, the frame below must count the builder's two toys and one joint.
    RobotEditUpdate(g, 0);
    ASSERT_NE(g.mRobots.AddRobot("", VectorF()), nullptr);
    ASSERT_NE(g.mRobots.AddRobot("", VectorF()), nullptr);
    g.mInput.AddKeyboard();
    g.mInput.AddMouse();
    // Scenario edit mode, out of play, with one step due: the frame must still update the builder
    // and robot counts.
    g.mEditMode = kEditModeScenario;
    g.mGameMode = false;
    g.mTiming.mStepsDue = 1;
    g.HandleFrame();
    EXPECT_EQ(StatGetInt(kStatToysEditCount), 2);
    EXPECT_EQ(StatGetInt(kStatJointsEditCount), 1);
    EXPECT_EQ(StatGetInt(kStatRobotsCount), 2);
    // The edit and scene robots are removed at the end of the test.
    g.mEditRobots.RemoveAll();
    g.mRobots.RemoveAll();
}
