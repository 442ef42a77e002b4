// The brackets that show the player which robot the keys steer, as the scene
// pass records them.
#include <gtest/gtest.h>
#include <vector>
#include "game/drawing/RobotSelectionDrawing.h"
#include "render/Renderer.h"
#include "support/CommandStream.h"
#include "support/GameFixture.h"

using namespace KIV;

namespace {
class RobotBracketsTest : public GameFixture {};
} // namespace

// Every robot of the scene gets its brackets, in the scene's robot order: the
// steered one in yellow, the others in white.
TEST_F(RobotBracketsTest, TheSteeredRobotIsBracketedInYellowAndTheOthersInWhite)
{
    for (int32_t i = 0; i < 3; ++i) ASSERT_NE(mGame->mRobots.AddRobot("", VectorF(300.0f * float(i), 0.0f)), nullptr);
    Renderer renderer;
    renderer.SetWindowSize(1024, 576);
    renderer.SetView(RectF(-1000.0f, -1000.0f, 1000.0f, 1000.0f), 0.0f);
    const uint32_t yellow = ColorRGBA(255, 255, 0, 255).Pack(), white = ColorRGBA(255, 255, 255, 255).Pack();
    for (int32_t steered = 0; steered < 3; ++steered) {
        SCOPED_TRACE(steered);
        mGame->mRobots.SelectRobot(mGame->mRobots.Get(steered));
        renderer.GetDrawBuffer().Clear();
        renderer.ResetDrawBuffer();
        DrawRobotBrackets(renderer, *mGame);
        // Each bracket shape drawn: its points and the colour they are drawn in.
        struct Drawn {
            int32_t mPoints;
            uint32_t mColour;
        };
        std::vector<Drawn> drawn;
        uint32_t mesh = 0xFFFFFFFFu;
        for (const RecordedCommand& c : SplitCommands(renderer.GetDrawBuffer())) {
            if (c.mOpcode == kOpVertexArrays) mesh = c.As<uint32_t>();
            if (c.mOpcode != kOpDrawWireframe || mesh >= uint32_t(renderer.GetPools().mMeshes.Count())) continue;
            const RenderMesh& m = *renderer.GetPools().mMeshes[int32_t(mesh)];
            drawn.push_back({m.mVertices.Count(), m.mDrawState.mFillColor.Pack()});
        }
        ASSERT_EQ(drawn.size(), 3u);
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(drawn[size_t(i)].mPoints, 16) << "four corners of two strokes each";
            EXPECT_EQ(drawn[size_t(i)].mColour, i == steered ? yellow : white) << i;
        }
    }
    mGame->mRobots.RemoveAll();
}
