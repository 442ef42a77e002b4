// The order in which the scene pass draws the layers' terrain and the toys: the toys in the
// toy layer just behind the plane of play, before that layer's terrain, their debug drawings
// over the plane of play.
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include "game/drawing/ScenePass.h"
#include "game/scene/KIVGame.h"
#include "physics/toys/Toy.h"
#include "physics/toys/ToyRenderGeometry.h"
#include "render/Renderer.h"
#include "support/CommandStream.h"
#include "support/GameFixture.h"

using namespace KIV;

TEST_F(GameFixture, ToysLieBehindTheTerrainOfTheToyLayerAndOfThePlaneOfPlay)
{
    KIVGame& g = *mGame;
    // One piece in each of four layers and a toy, all where the camera looks.
    std::map<const Shape*, std::string> names;
    for (const int32_t layer : {-2, -1, 0, 1}) {
        BendObject* piece = AddGround(layer, VectorF(-30, -20));
        names[&piece->mTexturedShape] = "layer " + std::to_string(layer);
    }
    g.RebuildDerivedState();
    Toy* toy = g.AddToy("Ground\\g.png", VectorF(), 0.0f, 0.5f, "toy");
    ASSERT_NE(toy, nullptr);
    names[&toy->mShapes[kToyShapeTextured]] = "toy";
    names[&toy->mShapes[kToyShapePoints]] = "toy's points";
    g.mCamera.mPosition = g.mCamera.mTargetPosition = VectorF();
    g.UpdateCamera();
    g.mDrawOptions = DrawOptions();
    g.mDrawOptions.mSelTerrainObjsVectorBorder = 0;
    g.mDrawOptions.mDoRenderScene = 1;
    g.mDrawOptions.mToyPoints = 1;

    Renderer renderer;
    renderer.SetWindowSize(1024, 576);
    ScenePass pass(g);
    pass.DrawScene(renderer, false);

    // Each draw names its mesh first; the shapes keep the mesh they were drawn through.
    std::map<uint32_t, std::string> meshes;
    for (const auto& [shape, name] : names)
        if (shape->mMeshIndex >= 0) meshes[uint32_t(shape->mMeshIndex)] = name;
    std::vector<std::string> order;
    uint32_t mesh = 0xFFFFFFFFu;
    for (const RecordedCommand& c : SplitCommands(renderer.GetDrawBuffer())) {
        if (c.mOpcode == kOpVertexArrays) mesh = c.As<uint32_t>();
        const bool draw = c.mOpcode == kOpDrawIndexed || c.mOpcode == kOpDrawWireframe;
        if (!draw || !meshes.count(mesh)) continue;
        if (order.empty() || order.back() != meshes[mesh]) order.push_back(meshes[mesh]);
    }
    const std::vector<std::string> expected = {"layer -2", "toy", "layer -1", "layer 0", "toy's points", "layer 1"};
    EXPECT_EQ(order, expected);
}
