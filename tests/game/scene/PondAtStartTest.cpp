// The pond is filled at every start in the basin the saved level holds: a
// designer who moved the pond's mound and saved finds the pond in it at the
// next start, at the level it keeps below the mound's tops; a level with no
// basin near the pond's place starts dry, and the player is told why.
#include <gtest/gtest.h>
#include <SDL/SDL.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include "base/Notices.h"
#include "game/scene/ShippedScene.h"
#include "physics/terrain/BendObject.h"
#include "physics/water/Water.h"
#include "support/PlayerHands.h"
#include "support/ShippedGameFixture.h"

using namespace KIV;

namespace {

class PondAtStartTest : public ShippedGameFixture {
protected:
    void TearDown() override
    {
        mHands.reset();
        ShippedGameFixture::TearDown();
    }
    // The shipped scene file back in place, and a start over it, in terrain edit mode.
    void StartOnTheShippedScene()
    {
        namespace fs = std::filesystem;
        mHands.reset();
        fs::copy_file(fs::path(KIV_RUNTREE_DIR) / "Scenes" / "Scene01.kis",
                      fs::path(ToOsPath(mFolder.Path())) / "Scenes" / "Scene01.kis",
                      fs::copy_options::overwrite_existing);
        StartAgain();
        mHands->Tap(SDLK_F2);
        mHands->Frame();
        mHands->Tap(SDLK_2);
        mHands->Frame();
        ASSERT_EQ(mGame->mEditMode, kEditModeTerrain);
    }
    void StartAgain()
    {
        mHands.reset();
        MakeGame();
        StartShippedGame();
        mHands = std::make_unique<PlayerHands>(*mGame);
    }
    BendObject* Mound() const
    {
        for (BendObject* o : mGame->mTerrainObjects)
            if (o->GetOrigTextureFn().find("pond01") != std::string::npos &&
                std::fabs(o->mFrame.GetCentre().mX - ShippedScene::kPondCentre.mX) < 400.0f)
                return o;
        return nullptr;
    }
    // The window point over a world point of the plane of play, as the last frame's view shows it.
    VectorI WindowPointOf(const VectorF& world) const
    {
        const DepthLayer* layer = mGame->mLayers.GetLayer(0);
        const VectorF f = (world - layer->mViewMin) / (layer->mViewMax - layer->mViewMin);
        return VectorI(int32_t(std::lround(f.mX * float(mGame->mWindowWidth))),
                       int32_t(std::lround(f.mY * float(mGame->mWindowHeight))));
    }
    // Clicked until the terrain piece picked is the mound: the pieces in front of it take the
    // first clicks.
    void PickMound()
    {
        BendObject* mound = Mound();
        ASSERT_NE(mound, nullptr);
        // Inside the mound's body, under the bowl's floor and above the ground strip's edge.
        const VectorI at = WindowPointOf(ShippedScene::kPondCentre + VectorF(0.0f, 40.0f));
        mHands->PointAt(at.mX, at.mY);
        for (int32_t click = 0; click < 6 && mGame->mTerrainObjects.GetSelected() != mound; ++click) {
            mHands->Button(true);
            mHands->Frame();
            mHands->Button(false);
            mHands->Frame();
        }
        ASSERT_EQ(mGame->mTerrainObjects.GetSelected(), mound);
    }
    // Shift held, the mound dragged by about the given world offset.
    void DragMound(const VectorF& by)
    {
        PickMound();
        if (HasFatalFailure()) return;
        const VectorF centre = Mound()->mFrame.GetCentre();
        const VectorI from = WindowPointOf(ShippedScene::kPondCentre + VectorF(0.0f, 40.0f));
        const VectorI to = WindowPointOf(ShippedScene::kPondCentre + VectorF(0.0f, 40.0f) + by);
        mHands->KeyDown(SDLK_LSHIFT);
        mHands->Frame();
        mHands->Button(true);
        mHands->Frame();
        for (int32_t i = 1; i <= 5; ++i) {
            mHands->MoveMouse(from.mX + (to.mX - from.mX) * i / 5, from.mY + (to.mY - from.mY) * i / 5);
            mHands->Frame();
        }
        mHands->Button(false);
        mHands->Frame();
        mHands->KeyUp(SDLK_LSHIFT);
        mHands->Frame();
        const VectorF moved = Mound()->mFrame.GetCentre() - centre;
        // A pixel of the window spans about a unit of the world.
        ASSERT_NEAR(moved.mX, by.mX, 3.0f);
        ASSERT_NEAR(moved.mY, by.mY, 3.0f);
    }
    std::unique_ptr<PlayerHands> mHands;
};

TEST_F(PondAtStartTest, TheNextStartFillsThePondInTheBasinTheSavedLevelHolds)
{
    const float usual = ShippedScene::kPoolSeed.mY;
    struct Case {
        const char* what;
        std::function<void()> edit;
        float level;  // the pond's at the next start
        float tolerance;
    };
    const Case cases[] = {
        {"nothing edited", [] {}, usual, 0.0f},
        // Its rim still above the usual level: the pond as ever, bit for bit.
        {"the mound raised 20", [this] { DragMound({0.0f, -20.0f}); }, usual, 0.0f},
        {"the mound lowered 40", [this] { DragMound({0.0f, 40.0f}); }, usual, 0.0f},
        // Its rim now under the usual level, where the water would run over it: the pond keeps
        // its bank below the rim, to within the probes (4 units apart) that found the rim.
        {"the mound lowered 60", [this] { DragMound({0.0f, 60.0f}); }, usual + 60.0f, 5.0f},
        {"the mound lowered 100", [this] { DragMound({0.0f, 100.0f}); }, usual + 100.0f, 5.0f},
        // The pond's point within the mound's right side now.
        {"the mound moved 200 left", [this] { DragMound({-200.0f, 0.0f}); }, usual, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartOnTheShippedScene();
        if (HasFatalFailure()) return;
        c.edit();
        if (HasFatalFailure()) return;
        const VectorF edited = Mound()->mFrame.GetCentre();
        mHands->Type({SDLK_LCTRL, SDLK_s});
        Notices().Clear();
        StartAgain();
        // The start plays the level as saved.
        ASSERT_NE(Mound(), nullptr);
        ASSERT_EQ(Mound()->mFrame.GetCentre(), edited);

        std::string told;
        for (const std::string& notice : Notices().GetShown()) told += notice + "\n";
        EXPECT_EQ(told.find("pond"), std::string::npos) << told;
        ASSERT_EQ(mGame->mWaters.Count(), 1);
        const Water& pond = *mGame->mWaters[0];
        ASSERT_FALSE(pond.IsEmpty()) << pond.GetFailure();
        EXPECT_NEAR(pond.GetLevel(), c.level, c.tolerance);
        // The pond lies in the mound's bowl, wherever the mound went.
        float moundLeft = Mound()->mFrame.GetCorner(0).mX, moundRight = moundLeft;
        for (int32_t k = 1; k < 4; ++k) {
            moundLeft = std::min(moundLeft, Mound()->mFrame.GetCorner(k).mX);
            moundRight = std::max(moundRight, Mound()->mFrame.GetCorner(k).mX);
        }
        float left = pond.mOutline[0].mX, right = left;
        for (const VectorF& p : pond.mOutline) {
            left = std::min(left, p.mX);
            right = std::max(right, p.mX);
        }
        EXPECT_GT(left, moundLeft);
        EXPECT_LT(right, moundRight);
        EXPECT_GT(right - left, 150.0f) << "a pond, not a puddle";
    }
}

// A level whose ground is flat under the pond's place: the start makes no pool and says why.
TEST_F(PondAtStartTest, ALevelWithNoBasinNearThePondStartsDryAndSaysWhy)
{
    MakeGame();
    BendObject* ground = AddGround(0, VectorF());
    ground->ScaleXY(40.0f, 4.0f);
    ground->Move(VectorF(-1000.0f, 1500.0f) - ground->mFrame.GetCentre());
    ground->mSavedFrame.Assign(ground->mFrame);
    ASSERT_TRUE(mGame->SaveScene(mFolder.Path() + "Scenes\\Scene01.kis"));
    Notices().Clear();
    StartAgain();

    EXPECT_EQ(mGame->mWaters.Count(), 0);
    std::string told;
    for (const std::string& notice : Notices().GetShown()) told += notice + "\n";
    EXPECT_NE(told.find("The pond was left dry: traced from its point -1000, 1278, no ground lies to its right; "
                        "and no basin within 320 units to either side and 240 up or down holds water. Water "
                        "mode's Ctrl+Shift pours a pool where the mouse points, until the next start\n"),
              std::string::npos)
        << told;
    // The game goes on.
    mHands->Frames(20);
    EXPECT_FALSE(mGame->mQuit);
}

} // namespace
