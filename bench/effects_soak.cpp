// effects_soak: the game as it starts, with the spider's gun held down at a
// toy for a long time, as a player holds the left button with the mouse on
// it: every frame goes through the input devices, the game's frame handler,
// its sampling of the controls and its steps. Once a second it prints the
// live effect bursts, all particle systems and particles, the toys, and the
// heap in use; at the end the spread of the bursts and of the heap after the
// first minute, which must stay flat: the bursts end as fast as the gun makes
// them, and nothing the shots leave grows without end. The game records its
// input from the level start, 128 bytes a step, by design: that record is
// told apart, and the heap without it is the one that must stay flat.
//
// The mouse sweeps up and down over the toy, so the shots strike it all over
// and some pass over or under it into the ground. When nothing is left of the
// toy (shot to pieces, the pieces gone as debris), a fresh one is put there,
// as a player would.
//
//   effects_soak [--minutes M] [--threads T]   (defaults: 10 minutes, one thread)
// Reads the runnable tree the build lays out; writes nothing.

#include <malloc.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include "base/InputDevices.h"
#include "base/MathUtil.h"
#include "base/Platform.h"
#include "base/WorkTeam.h"
#include "bench/CountArgument.h"
#include "game/scene/KIVGame.h"
#include "game/scene/ShippedScene.h"
#include "game/script/ScriptAPI.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/toys/Toy.h"
#include "physics/world/GameSettings.h"
#include "render/ImageFile.h"
#include "render/TextureLib.h"
#include "robots/Robot.h"
#include "script/ScriptHost.h"
#include "script/ScriptTemplates.h"

using namespace KIV;

namespace {

constexpr int32_t kWindowWidth = 1024, kWindowHeight = 576;
// The game's frames at its usual rate: 30 a second, 7 steps each at 210 Hz.
constexpr int32_t kFramesPerSecond = 30;
constexpr uint32_t kStepsPerFrame = 7;
// Where the targets stand: on the grass in front of the robot.
const VectorF kTargetSpot = ShippedScene::kRobotStart + VectorF(380.0f, -60.0f);
constexpr float kTargetReach = 300.0f;
// The sweep of the aim about the toy: up and down by this much, once in this many frames.
constexpr float kSweep = 45.0f;
constexpr int32_t kSweepFrames = 100;
const char* const kTargetPicture = "Toys\\new\\NewToys_03.png";

double HeapMb()
{
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// What the recording of the run holds: its input frames and its determinism samples.
double RecordingMb(const KIVGame& game)
{
    double bytes = static_cast<double>(game.mRecordedFrames.GetReservedBytes());
    for (const SyncCheckEntry& check : game.mLiveChecks)
        bytes += sizeof(SyncCheckEntry) + sizeof(int32_t) * static_cast<double>(check.mParticleSums.capacity());
    bytes += sizeof(SyncCheckEntry) * static_cast<double>(game.mLiveChecks.capacity() - game.mLiveChecks.size());
    return bytes / (1024.0 * 1024.0);
}

int32_t EffectSystems(const KIVGame& game)
{
    int32_t n = 0;
    for (const ParticleSystem* s : game.mParticleSystems) n += s->GetDeleteWhenEmpty() ? 1 : 0;
    return n;
}

int32_t Particles(const KIVGame& game)
{
    int32_t n = 0;
    for (const ParticleSystem* s : game.mParticleSystems) n += s->GetParticleCount();
    return n;
}

// The largest toy of the world (no robot's) near the spot, or null.
Toy* TargetNear(KIVGame& game, const VectorF& spot)
{
    Toy* best = nullptr;
    for (Toy* toy : game.mToys)
        if (!toy->mOwningRobot && VectorF::GetDistance(toy->GetPosition(), spot) < kTargetReach &&
            (!best || toy->GetArea() > best->GetArea()))
            best = toy;
    return best;
}

struct Spread {
    double low = 1e300, high = -1e300;
    void Add(double v)
    {
        low = std::min(low, v);
        high = std::max(high, v);
    }
};

} // namespace

int main(int argc, char** argv)
{
    int32_t minutes = 10, threads = 1;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        const char* value = hasValue ? argv[i + 1] : "";
        if ((std::strcmp(argv[i], "--minutes") == 0 && hasValue && ReadCount(value, 1, 10000, minutes)) ||
            (std::strcmp(argv[i], "--threads") == 0 && hasValue && ReadCount(value, 1, 64, threads))) {
            ++i;
        } else {
            std::fprintf(stderr, "usage: effects_soak [--minutes M] [--threads T]\n");
            return 2;
        }
    }
    WorkTeam::Shared().SetThreadCount(threads);
    gSettings->mParallelismEnabled = threads > 1 ? 1 : 0;

    const std::string root = FromOsPath(std::string(KIV_RUNTREE_DIR) + "/");
    ImageFileRegistry images;
    gImageFiles = &images;
    SetTexturesDirectory(root + "Textures\\");
    TextureLib textures(root + "Textures");
    ScriptHost host;
    ScriptTemplates templates{host};
    auto game = std::make_unique<KIVGame>();
    game->mTextureLib = &textures;
    game->mDataRoot = root;
    host.InitScriptVM(&RegisterScriptAPI);
    game->StartRobotScripting();
    game->LoadStartUpContent();
    if (!game->mRobots.GetCurrentRobot()) {
        std::fprintf(stderr, "effects_soak: the scene has no robot: build the content first\n");
        return 2;
    }
    game->mWindowWidth = kWindowWidth;
    game->mWindowHeight = kWindowHeight;
    game->mCamera.SetScreenSize(kWindowWidth, kWindowHeight);
    game->UpdateCamera();

    const auto frame = [&](const InputEvent* event) {
        if (event) game->mInput.HandleEvent(*event);
        game->mTiming.mStepsDue = kStepsPerFrame;
        game->HandleFrame();
        game->mInput.EndFrame();
    };
    // The mouse onto the target: the game aims at a fixed spot until the mouse has moved a few times.
    VectorI mouse(-1, -1);
    const auto aimAt = [&](const VectorF& world, bool force) {
        const VectorF v = game->mLayers.WorldToView(0, world);
        const VectorI at(static_cast<int32_t>(v.mX * kWindowWidth), static_cast<int32_t>(v.mY * kWindowHeight));
        if (at == mouse && !force) return;
        mouse = at;
        InputEvent e;
        e.mType = InputEvent::kMouseMotion;
        e.mX = at.mX;
        e.mY = at.mY;
        game->mInput.HandleEvent(e);
    };

    int32_t targetsPut = 0;
    const auto target = [&]() -> Toy* {
        if (Toy* toy = TargetNear(*game, kTargetSpot)) return toy;
        ++targetsPut;
        return game->AddToy(kTargetPicture, kTargetSpot, 0.0f, 0.45f, "target");
    };
    target();
    for (int32_t i = 0; i < kFramesPerSecond; ++i) frame(nullptr);  // it lands, the robot settles
    for (int32_t i = 0; i < 6; ++i) {
        aimAt(target()->GetPosition() + VectorF(float(i), 0.0f), true);
        frame(nullptr);
    }
    InputEvent press;
    press.mType = InputEvent::kMouseButtonDown;
    press.mCode = 1;
    frame(&press);

    Spread bursts, heap, systems;
    int32_t mostBursts = 0;
    for (int32_t second = 1; second <= minutes * 60; ++second) {
        int32_t secondMost = 0;
        for (int32_t f = 0; f < kFramesPerSecond; ++f) {
            const float phase = kTwoPi * float((second * kFramesPerSecond + f) % kSweepFrames) / float(kSweepFrames);
            if (Toy* toy = target()) aimAt(toy->GetPosition() + VectorF(0.0f, kSweep * std::sin(phase)), false);
            frame(nullptr);
            secondMost = std::max(secondMost, EffectSystems(*game));
        }
        mostBursts = std::max(mostBursts, secondMost);
        const double recording = RecordingMb(*game), mb = HeapMb() - recording;
        if (second > 60) {
            bursts.Add(secondMost);
            heap.Add(mb);
            systems.Add(game->mParticleSystems.Count());
        }
        std::printf("t=%ds bursts=%d (most this second %d) systems=%d particles=%d toys=%d targets=%d "
                    "heap=%.2fMB (and the recording %.2fMB)\n",
                    second, EffectSystems(*game), secondMost, game->mParticleSystems.Count(), Particles(*game),
                    game->GetToyCount(), targetsPut, mb, recording);
        std::fflush(stdout);
    }
    if (minutes < 2) {
        std::printf("most bursts %d; %d targets put; run two minutes or more for the spread\n", mostBursts,
                    targetsPut);
        return 0;
    }
    std::printf("after the first minute: bursts %.0f..%.0f, systems %.0f..%.0f, heap without the recording "
                "%.2f..%.2f MB; most bursts %d; %d targets put\n",
                bursts.low, bursts.high, systems.low, systems.high, heap.low, heap.high, mostBursts, targetsPut);
    // A burst lives two seconds at most, so the gun's ten shots a second keep
    // fewer than a hundred; the heap may breathe with the pools, not climb.
    const bool flat = bursts.high < 200.0 && heap.high - heap.low < 0.05 * heap.low + 4.0;
    std::printf("%s\n", flat ? "flat" : "NOT FLAT");
    game.reset();
    gImageFiles = nullptr;
    return flat ? 0 : 1;
}
