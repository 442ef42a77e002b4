// What the game's start-up puts into the world, and what a level reset puts
// back: the lights, the twelve default toys with their settings, the tough
// last toy, and break counts that repeat from reset to reset.
#include <gtest/gtest.h>
#include <vector>
#include "physics/toys/Toy.h"
#include "robots/Robot.h"
#include "support/ShippedGameFixture.h"

using namespace KIV;

namespace {

class StartUpContentTest : public ShippedGameFixture {
protected:
    // Keeps the toys that no robot owns, in the game's toy order, so index i is the toy named
    // "toy" i+1. Robot parts in the list would otherwise shift that numbering.
    std::vector<Toy*> DefaultToys() const
    {
        std::vector<Toy*> toys;
        for (Toy* toy : mGame->mToys)
            if (!toy->mOwningRobot) toys.push_back(toy);
        return toys;
    }
};

} // namespace

TEST_F(StartUpContentTest, TheDefaultToysStartWithTheirSettings)
{
    EXPECT_EQ(mGame->mLights.Count(), 4);
    const std::vector<Toy*> toys = DefaultToys();
    ASSERT_EQ(toys.size(), 12u);
    // Compares by pointer with the last entry of the whole toy list, which may be a robot's part
    // rather than a default toy.
    EXPECT_EQ(mGame->mToys.GetSelected(), mGame->mToys[mGame->mToys.Count() - 1]) << "the last toy made is selected";
    for (size_t i = 0; i < toys.size(); ++i) {
        const Toy& toy = *toys[i];
        const int32_t number = int32_t(i) + 1;
        SCOPED_TRACE(number);
        EXPECT_EQ(toy.GetName().GetInString(), "toy" + std::to_string(number));
        EXPECT_FLOAT_EQ(toy.GetDensity(), 0.85f);
        EXPECT_FLOAT_EQ(toy.GetVolumeZ(), 0.85f);
        // Weight should be density times depth times area, within a thousandth of the weight. For
        // example, an area of 1000 gives 0.85 * 0.85 * 1000 = 722.5.
        EXPECT_NEAR(toy.GetWeight(), 0.85f * 0.85f * toy.GetArea(), 1e-3f * toy.GetWeight());
        // Only toys 1, 6 and 8 start turning, at 17, 15 and 10. Every other toy expects 0.
        const float spin = number == 1 ? 17.0f : number == 6 ? 15.0f : number == 8 ? 10.0f : 0.0f;
        EXPECT_EQ(toy.mAngularVelocityAfterImpulses, spin) << "the step turns it from the start";
        // Toys 1 to 11 share the 3 to 6 break range and no elastic deform. The continue keeps the
        // twelfth toy's fixed settings from being checked against them.
        if (number < 12) {
            EXPECT_GE(toy.GetBreakToyToMoreParts(), 3);
            EXPECT_LE(toy.GetBreakToyToMoreParts(), 6);
            EXPECT_FALSE(toy.GetAllowElasticDeform());
            continue;
        }
        EXPECT_EQ(toy.GetBreakToyToMoreParts(), 2);
        EXPECT_EQ(toy.mStoredValue1, 0.0f);
        EXPECT_EQ(toy.mStoredValue2, 200.0f);
        EXPECT_TRUE(toy.GetAllowElasticDeform());
        EXPECT_TRUE(toy.GetBreakToyCoreToo());
        EXPECT_EQ(toy.GetMinimalImpulseToDeform(), 800.0f);
        EXPECT_EQ(toy.GetMinimalImpulseToBreakHull(), 3000.0f);
        EXPECT_EQ(toy.GetMinimalImpulseToBreakCore(), 3000.0f);
    }
}

TEST_F(StartUpContentTest, AResetRepeatsTheBreakCountsOfTheDefaultToys)
{
    std::vector<int32_t> first;
    // Read before any step, in DefaultToys order, so the later check compares the counts toy by
    // toy.
    for (const Toy* toy : DefaultToys()) first.push_back(toy->GetBreakToyToMoreParts());
    // A while of play draws from the scene's generator in between.
    for (int32_t i = 0; i < 200; ++i) mGame->SimulateStep();
    mGame->ResetLevel(false);
    std::vector<int32_t> again;
    for (const Toy* toy : DefaultToys()) again.push_back(toy->GetBreakToyToMoreParts());
    EXPECT_EQ(again, first);
    // Only the first eleven counts are checked, because the twelfth is always 2. If all eleven
    // were equal, a constant count would pass the repeat check above without showing that the
    // counts repeat.
    EXPECT_NE(std::vector<int32_t>(first.begin(), first.end() - 1), std::vector<int32_t>(11, first[0]))
        << "the counts differ from toy to toy";
}
