// A mouse button whose release the game never hears (another X window took
// it, or the window system's queue dropped it) is let go once SDL's own
// button state has it up: what it held ends, and nothing that a release
// triggers happens. Played through the window system's events and the game's
// own frames.
#include <gtest/gtest.h>
#include <memory>
#include "game/robot_editor/RobotEditInput.h"
#include "physics/particles/ParticleSystem.h"
#include "robots/Robot.h"
#include "support/GameFixture.h"
#include "support/PlayerHands.h"
#include "support/ShippedGameFixture.h"

using namespace KIV;

namespace {

class ShippedGunTest : public ShippedGameFixture {
protected:
    void SetUp() override
    {
        ShippedGameFixture::SetUp();
        mGame->CreateEditWindows();
    }
    int32_t RecordedFrames(int32_t from, uint8_t KeyTriple::*part) const
    {
        int32_t count = 0;
        for (int32_t i = from; i < mGame->mRecordedFrames.Count(); ++i) count += mGame->mRecordedFrames[i].mFire.*part;
        return count;
    }
};

// The gun fires while the button is held, and stops once SDL has it up,
// without a release reaching the robot or the recording.
TEST_F(ShippedGunTest, TheGunStopsWhenTheButtonWasLetGoElsewhere)
{
    KIVGame& g = *mGame;
    g.ResetLevel(false);
    PlayerHands hands(g);
    hands.PointAt(512, 300);
    hands.Frames(5);
    ASSERT_TRUE(g.mRecording);
    const ParticleSystem* gun = Spider()->GetParticlesByName("gunfire");
    ASSERT_NE(gun, nullptr);
    const int32_t start = g.mRecordedFrames.Count();
    hands.Button(true);
    hands.Frames(10);
    ASSERT_GT(gun->GetParticleCount(), 0) << "held, the gun fires";
    ASSERT_GT(RecordedFrames(start, &KeyTriple::mIsDown), 0);
    const int32_t letGo = g.mRecordedFrames.Count();
    hands.ButtonUpElsewhere();
    hands.Frames(10);
    EXPECT_EQ(RecordedFrames(letGo, &KeyTriple::mIsDown), 0) << "the fire button still held";
    EXPECT_EQ(RecordedFrames(start, &KeyTriple::mWentUp), 0) << "no release was heard";
    EXPECT_TRUE(g.mRecording);
}

// The editor with its windows, in edit mode, a new recording running.
class EditorHandsTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        mGame->CreateEditWindows();
        mHands = std::make_unique<PlayerHands>(*mGame);
        mHands->Type({SDLK_F9});
        mHands->Type({SDLK_F2});
        ASSERT_FALSE(mGame->mGameMode);
    }
    void TearDown() override
    {
        mHands.reset();
        mGame->mEditRobots.RemoveAll();
        GameFixture::TearDown();
    }
    // Held at `from`, moved by `step` a frame for `frames` frames.
    void PressAndMove(VectorI from, VectorI step, int32_t frames)
    {
        mHands->PointAt(from.mX, from.mY);
        mHands->Button(true);
        mHands->Frame();
        MoveBy(from, step, frames);
    }
    void MoveBy(VectorI from, VectorI step, int32_t frames)
    {
        for (int32_t i = 1; i <= frames; ++i) {
            mHands->MoveMouse(from.mX + step.mX * i, from.mY + step.mY * i);
            mHands->Frame();
        }
    }

    std::unique_ptr<PlayerHands> mHands;
};

// A terrain piece dragged with Shift follows the mouse while the button is
// held, and no further once SDL has the button up.
TEST_F(EditorHandsTest, ATerrainDragEndsWhenTheButtonWasLetGoElsewhere)
{
    KIVGame& g = *mGame;
    BendObject* piece = AddGround(0, {0, 0});
    const VectorI at{300, 300};
    piece->Move(g.mLayers.ConvertPoint(0, VectorF(float(at.mX) / float(g.mWindowWidth),
                                                   float(at.mY) / float(g.mWindowHeight))) -
                piece->mFrame.GetCentre());
    g.RebuildDerivedState();
    g.mPaused = true;
    mHands->Type({SDLK_2});
    mHands->PointAt(at.mX, at.mY);
    mHands->Button(true);
    mHands->Frame();
    mHands->Button(false);
    mHands->Frame();
    ASSERT_EQ(g.mSceneEditor.GetFirstSelectedTerrainObject(), piece);

    mHands->KeyDown(SDLK_LSHIFT);
    const VectorF before = piece->mFrame.GetCentre();
    PressAndMove(at, {4, 0}, 5);
    const VectorF dragged = piece->mFrame.GetCentre();
    ASSERT_GT(dragged.mX, before.mX) << "the piece follows the drag";
    mHands->ButtonUpElsewhere();
    MoveBy(at + VectorI(20, 0), {4, 0}, 5);
    EXPECT_EQ(piece->mFrame.GetCentre().mX, dragged.mX) << "the drag went on";
    mHands->KeyUp(SDLK_LSHIFT);
    mHands->Frame();
}

// A window dragged by its title bar stops following the mouse, where the
// last frame the button was held left it.
TEST_F(EditorHandsTest, AWindowDragEndsWhenTheButtonWasLetGoElsewhere)
{
    KIVGame& g = *mGame;
    mHands->Type({SDLK_F4});
    const EditWindow& library = *g.mEditWindows.GetWindow(11);
    ASSERT_TRUE(library.IsVisible());
    mHands->PointAt(library.GetPosition().mX + 100, library.GetPosition().mY + 100);
    const VectorI title = library.GetPosition() + VectorI(100, -8);
    const VectorI before = library.GetPosition();
    PressAndMove(title, {-3, 0}, 5);
    const VectorI dragged = library.GetPosition();
    ASSERT_LT(dragged.mX, before.mX - 10) << "the window follows its title bar";
    mHands->ButtonUpElsewhere();
    MoveBy(title + VectorI(-15, 0), {-3, 0}, 5);
    EXPECT_EQ(library.GetPosition(), dragged) << "the drag went on";
}

// A part dragged in the robot editor is one undo step even when the game
// never hears its button come up: the next edit is a step of its own.
TEST_F(EditorHandsTest, ARobotEditorDragLetGoElsewhereEndsItsUndoStep)
{
    KIVGame& g = *mGame;
    Write("Robots\\block.png", TestPicture::Filled(40, 20, 200, 120, 40));
    Robot* robot = g.mEditRobots.AddRobot("", VectorF());
    g.mEditRobots.SelectRobot(robot);
    for (const char* name : {"body", "arm"}) {
        robot->AddObject();
        robot->ObjectSetName(name);
        robot->Objects().GetSelected()->mTexture = "Robots\\block.png";
        robot->ObjectSetPosX(name == std::string("arm") ? 30.0f : 0.0f);
        robot->ObjectSetMaster(name == std::string("body"));
    }
    // Edit mode opens on the robot page with the robot editor beside it; F7
    // opens it from any other page.
    const EditWindow* window = g.mEditWindows.GetRobotEditorWindow();
    if (window && !window->IsVisible()) mHands->Type({SDLK_F7});
    ASSERT_TRUE(window && window->IsVisible());
    mHands->PointAt(window->GetPosition().mX + window->GetSize().mX / 2,
                    window->GetPosition().mY + window->GetSize().mY / 2);
    robot->GetUndoHistory().Clear();
    const RobotEditView panel = g.mRobotPanel.GetRobotEditView(*window);
    const VectorF armAt = robot->Objects()[1]->mPosition;
    const VectorI arm(int32_t(panel.mWindowPosition.mX + (armAt.mX - panel.mWorld.x1) /
                                                          (panel.mWorld.x2 - panel.mWorld.x1) * panel.mWindowSize.mX),
                      int32_t(panel.mWindowPosition.mY + (armAt.mY - panel.mWorld.y1) /
                                                          (panel.mWorld.y2 - panel.mWorld.y1) * panel.mWindowSize.mY));
    robot->SelectObject(0);
    PressAndMove(arm, {3, 0}, 4);
    ASSERT_EQ(robot->GetObjectSelectedIndex(), 1);
    ASSERT_GT(robot->Objects()[1]->mPosition.mX, armAt.mX) << "the arm follows the drag";
    ASSERT_EQ(robot->GetUndoHistory().GetCount(), 1);
    mHands->ButtonUpElsewhere();
    mHands->Frame();
    robot->ObjectSetName("hand");
    EXPECT_EQ(robot->GetUndoHistory().GetCount(), 2) << "the renaming joined the drag's step";
}

} // namespace
