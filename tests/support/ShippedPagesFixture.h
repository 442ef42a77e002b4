#pragma once
#include <memory>
#include "physics/toys/Toy.h"
#include "support/ModePageHands.h"
#include "support/ShippedGameFixture.h"

namespace KIV {

// The game that starts up, in edit mode, with a designer at its mode pages.
class ShippedPagesFixture : public ShippedGameFixture {
protected:
    void SetUp() override
    {
        ShippedGameFixture::SetUp();
        mHands = std::make_unique<ModePageHands>(*mGame);
        ASSERT_TRUE(mHands->Loaded());
        mGame->mGameMode = false;
    }
    void TearDown() override
    {
        mHands.reset();
        ShippedGameFixture::TearDown();
    }
    // A toy of the shipped scene by its name, none of a robot's.
    Toy* StartUpToy(const char* name) const
    {
        for (Toy* toy : mGame->mToys)
            if (!toy->mOwningRobot && toy->GetName().GetInString() == name) return toy;
        return nullptr;
    }

    std::unique_ptr<ModePageHands> mHands;
};

} // namespace KIV
