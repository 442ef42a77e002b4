// The scene editor's particle-system mode shows the selected system: its
// emitter marker and the outline of its particles, in its layer's camera,
// and nothing of it anywhere else.
#include <gtest/gtest.h>
#include <vector>
#include "game/drawing/ScenePass.h"
#include "game/scene/KIVGame.h"
#include "physics/particles/ParticleSystem.h"
#include "robots/Robot.h"
#include "render/Renderer.h"
#include "support/CommandStream.h"
#include "support/GameFixture.h"

using namespace KIV;

namespace {

// Checks the scene pass's overlay for a selected particle system in the scene editor. The fixture
// places one system at (100, 50), pins two particles at (90, 20) and (160, 70), selects the system
// and switches to particle edit mode. Each case then alters that setup, draws one frame and reads
// back every wireframe mesh the frame recorded. The marker is recognised by its first vertex
// colour. The outline is read from the pass's selected-particles state, so a case with no marker
// must also leave that outline empty.
struct WireMesh {
    std::vector<VectorF> points;
    std::vector<uint32_t> colours;
};

class SelectedParticlesOverlayTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        KIVGame& g = *mGame;
        g.mCamera.mPosition = g.mCamera.mTargetPosition = VectorF(0, 0);
        g.mTiming.mElapsedMs = 5;
        g.UpdateCamera();
        mRenderer.SetWindowSize(1024, 576);
        mSystem = g.CreateParticleSystem("jet", nullptr, "Particles\\rock.png", 0, false);
        ASSERT_NE(mSystem, nullptr);
        mSystem->SetPositionX(100.0f);
        mSystem->SetPositionY(50.0f);
        mSystem->SetStartMoveVector(VectorF(40.0f, 0.0f));
        mSystem->SetScattering(0.5f);
        mSystem->SetLineX(20.0f);
        for (const VectorF p : {VectorF(90.0f, 20.0f), VectorF(160.0f, 70.0f)}) {
            // A negative slot means nothing was emitted; the assertion ends setup before
            // mPositions is indexed with it.
            const int32_t slot = mSystem->EmitOne();
            ASSERT_GE(slot, 0);
            mSystem->mPositions[slot] = p;
        }
        // The positions are overwritten before the bounds are updated, so the outline checks can
        // expect the rectangle around these two fixed points.
        mSystem->UpdateBounds();
        // Selection goes by the system's index in the scene's particle systems; the test body
        // reselects by this same index for each case.
        g.mParticleSystems.mSystems.Select(g.mParticleSystems.IndexOf(mSystem));
        g.mGameMode = false;
        g.mEditMode = kEditModeParticles;
    }
    // The line lists drawn as wire in one frame of the scene pass.
    std::vector<WireMesh> Wires(ScenePass& pass)
    {
        // Drops the previous frame's commands so the returned list holds only this draw's wires.
        mRenderer.GetDrawBuffer().Clear();
        mRenderer.ResetDrawBuffer();
        pass.DrawScene(mRenderer, false);
        std::vector<WireMesh> wires;
        // No mesh is named yet. Each draw uses the mesh from the last vertex-array command, and
        // the bounds check below skips draws with no mesh or an index outside the pool.
        uint32_t mesh = 0xFFFFFFFFu;
        for (const RecordedCommand& c : SplitCommands(mRenderer.GetDrawBuffer())) {
            if (c.mOpcode == kOpVertexArrays) mesh = c.As<uint32_t>();
            if (c.mOpcode != kOpDrawWireframe || mesh >= uint32_t(mRenderer.GetPools().mMeshes.Count())) continue;
            const RenderMesh& m = *mRenderer.GetPools().mMeshes[int32_t(mesh)];
            wires.push_back({std::vector<VectorF>(m.mVertices.begin(), m.mVertices.end()),
                             std::vector<uint32_t>(m.mColors.begin(), m.mColors.end())});
        }
        return wires;
    }

    Renderer mRenderer;
    ParticleSystem* mSystem = nullptr;
};

} // namespace

TEST_F(SelectedParticlesOverlayTest, TheSelectedSystemShowsItsMarkerAndOutlineOnlyInItsMode)
{
    KIVGame& g = *mGame;
    ScenePass pass(g);
    const int32_t selected = g.mParticleSystems.IndexOf(mSystem);
    const uint32_t shaft = ColorRGBA(255, 155, 55, 255).Pack();  // the selected marker's arrow
    // Each case changes the shared setup through set. Its marker count of 32 against 28 shows that
    // the gravity point adds four points to the marker.
    struct Case {
        const char* name;
        void (*set)(KIVGame&, ParticleSystem&);
        size_t markerPoints;  // 0: no marker drawn
    } const cases[] = {
        {"particle mode", [](KIVGame&, ParticleSystem&) {}, 28},
        {"with its gravity point", [](KIVGame&, ParticleSystem& s) { s.SetDoGravityToPoint(true); }, 32},
        {"game mode", [](KIVGame& game, ParticleSystem&) { game.mGameMode = true; }, 0},
        {"objects mode", [](KIVGame& game, ParticleSystem&) { game.mEditMode = kEditModeObject; }, 0},
        {"nothing selected", [](KIVGame& game, ParticleSystem&) { game.mParticleSystems.mSystems.SetSelectedIndex(-1); }, 0},
        // The robot builder's systems live in its own window, in no layer of the scene.
        {"the robot builder's system",
         [](KIVGame& game, ParticleSystem&) {
             // Created with the last argument true and selected among the edit particle systems
             // rather than the scene's.
             ParticleSystem* built = game.CreateParticleSystem("built", nullptr, "", 0, true);
             ASSERT_NE(built, nullptr);
             built->SetStartMoveVector(VectorF(40.0f, 0.0f));
             game.mEditParticleSystems.mSystems.Select(game.mEditParticleSystems.IndexOf(built));
             // The particle link of the robot being edited that built it, chosen.
             Robot* robot = game.mEditRobots.AddRobot("", VectorF());
             ASSERT_NE(robot, nullptr);
             robot->AddParticles();
             robot->ParticleLinks().GetSelected()->mBuiltSystemId = built->mPoolIndex;
             game.mSceneEditor.mParticlesInRobotBuilder = true;
         },
         0},
    };
    // Every case restarts from particle mode, the fixture's system selected and no gravity point,
    // because set leaves changes that would carry into the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g.mGameMode = false;
        g.mEditMode = kEditModeParticles;
        g.mParticleSystems.mSystems.Select(selected);
        mSystem->SetDoGravityToPoint(false);
        c.set(g, *mSystem);
        const std::vector<WireMesh> wires = Wires(pass);
        const WireMesh* marker = nullptr;
        // When several wires start with the shaft colour, the last one is kept.
        for (const WireMesh& w : wires)
            if (!w.colours.empty() && w.colours[0] == shaft) marker = &w;
        // With no marker expected, the outline must be empty too, so neither part of the overlay
        // was built.
        if (c.markerPoints == 0) {
            EXPECT_EQ(marker, nullptr);
            EXPECT_EQ(pass.mSelectedParticles.GetOutline().mPoints.Count(), 0);
            continue;
        }
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->points.size(), c.markerPoints);
        // The shaft runs from the emitter along the start move vector.
        EXPECT_EQ(marker->points[0], VectorF(100.0f, 50.0f));
        // (100, 50) plus the start move vector (40, 0) gives the shaft's end, (140, 50).
        EXPECT_EQ(marker->points[1], VectorF(140.0f, 50.0f));
        // The outline is the rectangle around the two particles.
        const Shape& outline = pass.mSelectedParticles.GetOutline();
        // Index 0 holds the lower corner (90, 20) and index 3 the upper corner (160, 70): the
        // minimum and maximum of the two particle positions.
        ASSERT_EQ(outline.mPoints.Count(), 8);
        EXPECT_EQ(outline.mPoints[0], VectorF(90.0f, 20.0f));
        EXPECT_EQ(outline.mPoints[3], VectorF(160.0f, 70.0f));
    }
}
