/*
 * Draws each robot's brackets and washes a just-selected robot's toys white. SelectionBlink saves
 * a picture's fog colour, sets the wash, and restores the saved colour when it goes out of scope.
 */
#include "game/drawing/RobotSelectionDrawing.h"
#include "game/scene/KIVGame.h"
#include "physics/toys/Toy.h"
#include "render/Renderer.h"

namespace KIV {

namespace {
constexpr int32_t kBlinkPeriodSteps = 40;
// White fog close in front of the picture: a strong white wash.
constexpr ColorRGBA kBlinkFog(255, 255, 255, 180);
} // namespace

void DrawRobotBrackets(Renderer& renderer, KIVGame& game)
{
    const Robot* current = game.mRobots.GetCurrentRobot();
    for (Robot* robot : game.mRobots.GetRobots()) {
        robot->BuildOutlineShape(robot == current);
        renderer.DrawShapeWireframe(robot->GetOutlineShape());
    }
}

bool IsSelectionBlinkFrame(const Toy& toy)
{
    const Robot* robot = toy.mOwningRobot;
    // Flash values 0 and 1 never blink. From 2 on, the remainder by 40 decides: 45 gives 5, which
    // is under 20, so washed; 25 gives 25, so plain.
    return robot && robot->mSelectionFlash > 1 && robot->mSelectionFlash % kBlinkPeriodSteps < kBlinkPeriodSteps / 2;
}

SelectionBlink::SelectionBlink(const Toy& toy, Shape& picture)
{
    // Off a blink frame, mWashed stays null, so the destructor leaves the fog alone.
    if (!IsSelectionBlinkFrame(toy)) return;
    mWashed = &picture;
    mOwnFog = picture.mDrawState.mFogColor;
    picture.mDrawState.mFogColor = kBlinkFog;
}

SelectionBlink::~SelectionBlink()
{
    if (mWashed) mWashed->mDrawState.mFogColor = mOwnFog;
}

} // namespace KIV
