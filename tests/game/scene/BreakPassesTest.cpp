// The game step's break passes on plain toys: a toy breaks on into as many
// pieces as its parts allow, an explosive one bursts into smoke, a hit that
// named no outline point finds its triangle a step later, and a flagged toy
// with a sliver at its outline breaks there.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include "physics/particles/ParticleSystem.h"
#include "support/GameFixture.h"

using namespace KIV;

namespace {

int32_t CountSystemsOf(const KIVGame& game, const std::string& picture)
{
    int32_t count = 0;
    for (const ParticleSystem* system : game.mParticleSystems) count += system->mTextureFileName == picture ? 1 : 0;
    return count;
}

} // namespace

// Each break shares out the toy's parts; while the broken toy had any left,
// both pieces are hit again at once and break in the same pass.
TEST_F(GameFixture, AToyWithPartsLeftBreaksOnInTheSamePass)
{
    struct Case {
        int32_t parts;
        int32_t pieces;
    };
    for (const Case c : {Case{0, 2}, Case{1, 4}, Case{4, 6}, Case{6, 8}}) {
        SCOPED_TRACE(c.parts);
        mGame->DeleteAllToys();
        Toy* toy = AddRoundToy(*mGame, 160.0f, {0, 0});
        ASSERT_NE(toy, nullptr);
        toy->SetBreakToyToMoreParts(c.parts);
        toy->SetHitByPosition(0, VectorF(), false);
        const float area = toy->GetArea();
        mGame->BreakPass();
        EXPECT_EQ(mGame->GetToyCount(), c.pieces);
        float pieces = 0.0f;
        for (Toy* t : mGame->mToys) {
            EXPECT_FALSE(t->mHit.IsPending()) << "every piece hit again broke in the pass";
            EXPECT_EQ(t->GetBreakToyToMoreParts(), 0);
            pieces += t->GetArea();
        }
        EXPECT_NEAR(pieces, area, area * 0.01f);
    }
}

// A toy that leaves the world in the step's passes leaves the selection on
// its place in the list: a selected toy that goes hands it to the toy before
// it (the toy page then shows and edits that one), and a toy that leaves
// while another is selected leaves that one selected.
TEST_F(GameFixture, AToyThatLeavesTheWorldLeavesTheSelectionOnItsPlaceInTheList)
{
    struct Case {
        const char* what;
        float radius;
        bool selectTheOneThatGoes;
    };
    const Case cases[] = {
        {"the selected toy breaks", 60.0f, true},
        {"the selected toy crumbles away", 4.0f, true},
        {"another toy breaks", 60.0f, false},
        {"another toy crumbles away", 4.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mGame->DeleteAllToys();
        Toy* before = AddRoundToy(*mGame, 40.0f, {-400, 0});
        Toy* going = AddRoundToy(*mGame, c.radius, {0, 0});
        Toy* after = AddRoundToy(*mGame, 40.0f, {400, 0});
        ASSERT_TRUE(before && going && after);
        PtrArray<Toy>& toys = mGame->mToys;
        Toy* selected = c.selectTheOneThatGoes ? going : after;
        toys.SetSelectedIndex(toys.IndexOf(selected));
        going->SetHitByPosition(0, VectorF(), false);
        mGame->BreakPass();
        mGame->DebrisPass();
        ASSERT_EQ(toys.IndexOf(going), -1) << "the toy left the world";
        EXPECT_EQ(toys.GetSelected(), c.selectTheOneThatGoes ? before : selected);
    }
}

TEST_F(GameFixture, AnExplosiveToyBurstsIntoSmokeWhereItBreaks)
{
    for (const bool explosive : {false, true}) {
        SCOPED_TRACE(explosive);
        mGame->DeleteAllParticleSystems(mGame->mParticleSystems);
        Toy* toy = AddRoundToy(*mGame, 120.0f, {300, 100});
        ASSERT_NE(toy, nullptr);
        toy->mExplosive = explosive ? 1 : 0;
        toy->SetBreakToyToMoreParts(0);
        toy->SetHitByPosition(0, VectorF(), false);
        const VectorF at = toy->mPosition;
        mGame->BreakPass();
        ASSERT_EQ(mGame->mToys.IndexOf(toy), -1);
        EXPECT_EQ(CountSystemsOf(*mGame, "Particles\\shot.png"), explosive ? 1 : 0);
        EXPECT_EQ(CountSystemsOf(*mGame, "Particles\\heat01.png"), explosive ? 1 : 0);
        for (const ParticleSystem* system : mGame->mParticleSystems) {
            EXPECT_EQ(system->mPosition, at);
            EXPECT_GT(system->GetParticleCount(), 0) << system->mTextureFileName;
            EXPECT_TRUE(system->GetDeleteWhenEmpty()) << "smoke that clears";
        }
        for (Toy* piece : mGame->mToys) EXPECT_EQ(piece->mExplosive, 0) << "the pieces burst no more";
    }
}

// A hit that named no outline point waits as a mark; the step after it, the
// mark has become a break at the triangle holding it, or has been dropped.
TEST_F(GameFixture, AHitMarkBreaksTheToyAStepLaterOrIsDropped)
{
    struct Case {
        const char* what;
        VectorF offset;  // from the toy's centre
        bool breaks;
    };
    const Case cases[] = {
        {"inside the toy, near its outline point 0", {45, 2}, true},
        {"beside the toy", {150, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mGame->DeleteAllToys();
        Toy* toy = AddRoundToy(*mGame, 120.0f, {0, -2000});
        ASSERT_NE(toy, nullptr);
        toy->SetBreakToyToMoreParts(0);
        toy->SetHitByPosition(-1, toy->mPosition + c.offset, false);
        mGame->SimulateStep();
        ASSERT_EQ(mGame->mToys.IndexOf(toy), 0) << "a mark breaks nothing in its own step";
        EXPECT_EQ(toy->mHit.mMarkPending, 0);
        EXPECT_EQ(toy->mHit.IsPending(), c.breaks);
        mGame->SimulateStep();
        EXPECT_EQ(mGame->GetToyCount(), c.breaks ? 2 : 1);
    }
}

// A crack can leave a triangle so thin at the outline that nothing holds it;
// a toy flagged for the check breaks there in the next step, and a toy
// without one only loses the flag.
TEST_F(GameFixture, AFlaggedToyBreaksAtASliverOfItsOutline)
{
    // A square with a needle half a unit thick sticking out of its left side.
    const VectorF spiked[7] = {{-60, -60}, {60, -60}, {60, 60}, {-60, 60}, {-60, 0.25f}, {-100, 0}, {-60, -0.25f}};
    struct Case {
        const char* what;
        bool sliver;
    };
    for (const Case c : {Case{"a needle", true}, Case{"a round toy", false}}) {
        SCOPED_TRACE(c.what);
        mGame->DeleteAllToys();
        Toy* toy = c.sliver ? mGame->NewToySlot() : AddRoundToy(*mGame, 120.0f, {0, -2000});
        ASSERT_NE(toy, nullptr);
        if (c.sliver) {
            ASSERT_TRUE(toy->BuildFromPolygon(spiked, 7, 1.0f, {0, -2000}, 0.0f));
            mGame->mGrid.InsertToy(*toy);
            ASSERT_GE(toy->mGeometry.FindSliverTriangle(), 0);
        }
        toy->SetBreakToyToMoreParts(0);
        toy->mSliverCheck = 1;
        const float area = toy->GetArea();
        mGame->SimulateStep();
        EXPECT_EQ(mGame->mToys.IndexOf(toy) < 0, c.sliver);
        if (!c.sliver) {
            EXPECT_EQ(toy->mSliverCheck, 0);
            continue;
        }
        // The needle is chipped off, and goes as debris; the square stays.
        ASSERT_EQ(mGame->GetToyCount(), 1);
        EXPECT_NEAR(mGame->mToys[0]->GetArea(), area - 10.0f, 1.0f);
    }
}

// A robot's toy broken in the step: the robot keeps the first of the two
// pieces the break gives (a robot of one toy has its core in either piece),
// in the broken toy's place, and the other piece leaves it for the world.
TEST_F(GameFixture, ARobotsBrokenToyLeavesTheRobotTheFirstPieceAndTheWorldTheOther)
{
    // A robot of one part, a slab wide enough to break into two sizeable pieces.
    TestPicture slab(100, 80);
    slab.FillRect(2, 2, 98, 78, 200, 120, 40);
    Write("Robots\\slab.png", slab);
    {
        Robot brick;
        brick.SetDataRoot(mFolder.Path());
        brick.SetName("brick");
        brick.AddObject();
        brick.ObjectSetName("body");
        brick.Objects()[0]->mTexture = "Robots\\slab.png";
        brick.ObjectSetMaster(true);
        ASSERT_TRUE(SaveRobotFile(brick));
    }
    // Twins of the robot, far off, break by hand the same way: they tell the
    // pieces apart, and find a crack that leaves two pieces too large for debris.
    int32_t hitPoint = -1;
    float firstArea = 0.0f, secondArea = 0.0f;
    for (int32_t k = 0; k < 40 && hitPoint < 0; ++k) {
        Robot* twin = mGame->mRobots.AddRobot("brick.robot", VectorF(1500, -1500));
        ASSERT_TRUE(twin && twin->GetToyCount() == 1);
        Toy* twinPart = twin->GetToy(0);
        if (k >= twinPart->GetOutlinePointCount()) break;
        twinPart->SetBreakToyToMoreParts(0);
        twinPart->SetHitByPosition(k, VectorF(), false);
        Toy* first = nullptr;
        Toy* second = nullptr;
        if (SplitToyInScene(*mGame, *twinPart, first, second) && first && second && first->GetArea() > 100.0f &&
            second->GetArea() > 100.0f && std::fabs(first->GetArea() - second->GetArea()) > 20.0f) {
            hitPoint = k;
            firstArea = first->GetArea();
            secondArea = second->GetArea();
        }
        if (first) mGame->RemoveToy(first);
        if (second) mGame->RemoveToy(second);
        mGame->mRobots.RemoveRobot(twin);
    }
    ASSERT_GE(hitPoint, 0);

    Robot* robot = mGame->mRobots.AddRobot("brick.robot", VectorF(0, -1500));
    ASSERT_TRUE(robot && robot->GetToyCount() == 1);
    Toy* part = robot->GetToy(0);
    part->SetBreakToyToMoreParts(0);
    part->SetHitByPosition(hitPoint, VectorF(), false);
    mGame->SimulateStep();
    ASSERT_EQ(mGame->mToys.IndexOf(part), -1) << "the toy broke";
    ASSERT_EQ(robot->GetToyCount(), 1);
    Toy* kept = robot->GetToy(0);
    EXPECT_NEAR(kept->GetArea(), firstArea, 1.0f);
    EXPECT_EQ(kept->mOwningRobot, robot);
    int32_t left = 0;
    for (Toy* toy : mGame->mToys) {
        if (toy == kept) continue;
        ++left;
        EXPECT_NEAR(toy->GetArea(), secondArea, 1.0f);
        EXPECT_EQ(toy->mOwningRobot, nullptr) << "the other piece left the robot";
    }
    EXPECT_EQ(left, 1);
    EXPECT_EQ(mGame->mRobots.GetCount(), 1) << "the piece went to the world, not to a robot of its own";
}
