#pragma once
#include <memory>
#include "physics/terrain/BendObject.h"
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

    // The strip of ground the shipped robot stands on, made the picked piece
    // (marked and current, as a click makes it); null when none lies under it.
    BendObject* PickGroundUnderRobot()
    {
        const float robotX = Spider()->GetPosition().mX;
        for (BendObject* o : mGame->mTerrainObjects) {
            const RectF& box = o->mTexturedShape.mBounds;
            if (o->GetOrigTextureFn() == "Ground\\ground01.png" && o->GetLayer() == 0 && box.x1 < robotX &&
                box.x2 > robotX)
                mGame->mSceneEditor.MakeCurrentTerrainObject(o);
        }
        return mGame->mTerrainObjects.GetSelected();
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
