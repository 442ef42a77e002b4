/*
 * Tests of adding toys to the scene and of the break pass on a full table. A toy built from a
 * picture in the test folder goes into the grid with the motion it was given, its name clipped,
 * and the game's step length. A missing picture adds nothing and leaves a notice naming the path.
 * A pending break on a full table waits.
 */
#include <gtest/gtest.h>
#include "base/Notices.h"
#include "support/GameFixture.h"

using namespace KIV;

TEST_F(GameFixture, AToyFromAPictureStartsMovingInTheGrid)
{
    Write("Toys\\box.png", TestPicture::Filled(40, 30, 200, 100, 50));
    // The 26-character name is kept only to its first 16 characters, as the name check below
    // shows; the velocity and angular velocity come as the last two arguments.
    Toy* toy = mGame->AddToy("Toys\\box.png", VectorF(100.0f, 50.0f), 0.0f, 1.0f, "a-name-longer-than-sixteen",
                             VectorF(30.0f, -5.0f), 0.5f);
    ASSERT_NE(toy, nullptr);
    EXPECT_EQ(mGame->GetToyCount(), 1);
    EXPECT_GE(toy->mGridSlot, 0);
    EXPECT_EQ(toy->mVelocity, VectorF(30.0f, -5.0f));
    EXPECT_EQ(toy->mAngularVelocity, 0.5f);
    EXPECT_FLOAT_EQ(toy->mStepLength, mGame->mStepLength);
    EXPECT_EQ(toy->mName.GetInString(), "a-name-longer-th");
    // The start velocities are the ones the step goes on with.
    mGame->mGravity = VectorF();
    mGame->SimulateStep();
    EXPECT_NEAR(toy->mVelocity.mX, 30.0f, 0.1f);
    EXPECT_NEAR(toy->mVelocity.mY, -5.0f, 0.1f);
    EXPECT_NEAR(toy->mAngularVelocity, 0.5f, 0.01f);
    // With x velocity 30 and no gravity, one step must carry the toy right of its start at x =
    // 100.
    EXPECT_GT(toy->GetPosition().mX, 100.0f);
}

TEST_F(GameFixture, AMissingPictureMakesNoToyAndSaysWhich)
{
    // Echo is off only around the failing call, so the expected notice stays out of the test
    // output, and it is turned back on at once.
    Notices().SetEchoToStderr(false);
    EXPECT_EQ(mGame->AddToy("Toys\\none.png", VectorF(), 0.0f, 1.0f, "x"), nullptr);
    Notices().SetEchoToStderr(true);
    EXPECT_EQ(mGame->GetToyCount(), 0);
    EXPECT_EQ(mGame->GetToySlots().GetUsedCount(), 0);
    // The notice shows the picture's path under Textures with forward slashes, not the backslashed
    // name that was passed in.
    EXPECT_NE(Notices().GetLast().find("Textures/Toys/none.png"), std::string::npos);
}

// A break needs two free slots before it gives its own back: with the table
// full, a pending hit waits and nothing is lost.
TEST_F(GameFixture, TheBreakPassWaitsWhileTheToyTableIsFull)
{
    // Every slot is filled; toys sit in rows of 64 at 30 units apart, so toy 100 goes to (36 * 30,
    // 1 * 30) = (1080, 30).
    for (int32_t i = 0; i < Scene::kMaxToys; ++i)
        ASSERT_NE(AddRoundToy(*mGame, 20.0f, VectorF(float(i % 64) * 30.0f, float(i / 64) * 30.0f)), nullptr) << i;
    Toy* hit = mGame->GetToy(5);
    // An outline index and a position on toy 5's hit give the break pass a break to try.
    hit->mHit.mOutlineIndex = 3;
    hit->mHit.mPosition = hit->mPosition;
    mGame->BreakPass();
    // The count stays at kMaxToys, toy 5 keeps its slot and its hit is still pending, so the break
    // can be tried on a later pass.
    EXPECT_EQ(mGame->GetToyCount(), Scene::kMaxToys);
    EXPECT_EQ(mGame->GetToy(5), hit);
    EXPECT_TRUE(hit->mHit.IsPending());
}
