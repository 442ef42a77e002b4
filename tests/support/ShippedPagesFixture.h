#pragma once
#include <memory>
#include "physics/toys/Toy.h"
#include "support/ModePageHands.h"
#include "support/PlayerHands.h"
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

    // F3 puts away the pages the last key or control showed, so the scene has
    // the pointer and the keys wherever they are. A page a control was used
    // on came without F3's knowledge: a first F3 may bring back the pages an
    // earlier one put away, and a second puts all of them away.
    void PutPagesAway(PlayerHands& player)
    {
        for (int32_t press = 0; press < 2 && mGame->mEditWindows.IsAnyShown(); ++press) {
            player.Tap(SDLK_F3);
            player.Frame();
        }
        ASSERT_FALSE(mGame->mEditWindows.IsAnyShown());
    }

    std::unique_ptr<ModePageHands> mHands;
};

} // namespace KIV
