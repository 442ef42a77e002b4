#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>
#include "base/FileUtils.h"
#include "base/Notices.h"
#include "base/Platform.h"
#include "base/Statistics.h"
#include "base/TextFormat.h"
#include "game/robot_editor/EditRobotRecovery.h"
#include "game/scene/KIVGame.h"
#include "game/scene/UnsavedLevel.h"
#include "game/scene/ShippedScene.h"
#include "physics/terrain/Light.h"
#include "physics/toys/Toy.h"
#include "robots/RobotFiles.h"

namespace KIV {

namespace {
// The world the spatial grid covers; play stays well inside it.
const RectF kWorldRect(-8000.0f, -4000.0f, 8000.0f, 4000.0f);

struct DefaultLight {
    float x, y, radius, r, g, b;
    uint8_t flag;
};
const DefaultLight kDefaultLights[] = {
    {0.0f, 0.0f, 6000.0f, 0.9f, 0.9f, 0.9f, 0},
    {4000.0f, 100.0f, 600.0f, 0.3f, 0.5f, 0.5f, 1},
    {-2000.0f, -300.0f, 600.0f, 0.5f, 0.5f, 0.5f, 1},
    {0.0f, 1500.0f, 600.0f, 0.5f, 0.5f, 0.5f, 1},
};

constexpr int32_t kDefaultToyCount = 12;
// The default toy pictures are drawn large, for crisp edges when zoomed in;
// they enter the world at this scale, so the row they start in does not overlap.
constexpr float kDefaultToyScale = 0.45f;
// Density and thickness of every default toy: a little lighter than the
// defaults, so the robot's shots and feet move them about.
constexpr float kDefaultToyMaterialFactor = 0.85f;
// Toys 1, 6 and 8 tumble as they fall, turning this fast (radians a second).
float StartSpin(int32_t toy) { return toy == 1 ? 17.0f : toy == 6 ? 15.0f : toy == 8 ? 10.0f : 0.0f; }

// The last default toy is the tough one: it dents only under a hard knock,
// breaks in two, core and all, only under a harder one, and gives elastically
// in between. Its hold point travels with it in robot files.
constexpr int32_t kToughToy = kDefaultToyCount;
constexpr int32_t kToughToyPieces = 2;
constexpr float kToughToyImpulseToDeform = 800.0f;
constexpr float kToughToyImpulseToBreak = 3000.0f;
const VectorF kToughToyHoldPoint(0.0f, 200.0f);

void MakeTough(Toy& toy)
{
    toy.SetBreakToyToMoreParts(kToughToyPieces);
    toy.mStoredValue1 = kToughToyHoldPoint.mX;
    toy.mStoredValue2 = kToughToyHoldPoint.mY;
    toy.SetAllowElasticDeform(true);
    toy.SetBreakToyCoreToo(true);
    toy.SetMinimalImpulseToDeform(kToughToyImpulseToDeform);
    toy.SetMinimalImpulseToBreakHull(kToughToyImpulseToBreak);
    toy.SetMinimalImpulseToBreakCore(kToughToyImpulseToBreak);
}

// Where the start looks for the pond's basin when a saved terrain edit left none at the pond's
// usual point: columns this far apart on either side of it, each probed from this far above the
// point to as far below it, a level every few units.
constexpr float kBasinColumnStep = 80.0f;
constexpr int32_t kBasinColumnsEachSide = 4;
constexpr int32_t kBasinProbesEachWay = 60;
constexpr float kBasinProbeStep = 4.0f;
// A pond lies within this far of the pond's point, the width of its mound and the columns'
// reach. Below the tops of the mounds at the world's ends the whole ground between them holds
// water: a lake the width of the world is no pond.
constexpr float kPondReach = 900.0f;

bool HoldsPond(const Water& pool)
{
    if (pool.IsEmpty()) return false;
    for (const VectorF& p : pool.mOutline)
        if (std::fabs(p.mX - ShippedScene::kPoolSeed.mX) > kPondReach) return false;
    return true;
}

// Where a pond holds in the basin near the pond's point: every column probed at every level,
// the basin's rim the highest level that holds in any column and its floor the lowest. The pond
// is filled to leave the shipped pond's bank above the water, or half way up a basin too shallow
// for that bank, from the nearest column where that level holds.
std::optional<VectorF> FindPondSeed(Scene& scene)
{
    constexpr int32_t kColumns = 2 * kBasinColumnsEachSide + 1, kLevels = 2 * kBasinProbesEachWay + 1;
    // Nearest columns first: the one through the point, then alternately left and right.
    const auto columnX = [](int32_t c) {
        const int32_t k = (c + 1) / 2 * (c % 2 == 1 ? -1 : 1);
        return ShippedScene::kPoolSeed.mX + kBasinColumnStep * float(k);
    };
    // The world's y grows downward: level 0 is the highest probed.
    const auto levelY = [](int32_t i) {
        return ShippedScene::kPoolSeed.mY + kBasinProbeStep * float(i - kBasinProbesEachWay);
    };
    std::vector<bool> holds(kColumns * kLevels, false);
    int32_t rim = kLevels, floor = -1;
    Water probe;
    for (int32_t c = 0; c < kColumns; ++c)
        for (int32_t i = 0; i < kLevels; ++i) {
            if (!probe.Rebuild(&scene, VectorF(columnX(c), levelY(i))) || !HoldsPond(probe)) continue;
            holds[c * kLevels + i] = true;
            rim = std::min(rim, i);
            floor = std::max(floor, i);
        }
    if (floor < 0) return std::nullopt;
    const int32_t bank = int32_t(ShippedScene::kPoolFreeboard / kBasinProbeStep);
    const int32_t level = std::min(rim + bank, (rim + floor) / 2);
    // The level nearest the chosen one that holds, in the nearest column.
    for (int32_t off = 0; off < kLevels; ++off)
        for (const int32_t i : {level + off, level - off})
            for (int32_t c = 0; c < kColumns; ++c)
                if (i >= 0 && i < kLevels && holds[c * kLevels + i]) return VectorF(columnX(c), levelY(i));
    return std::nullopt;
}

// The scene file keeps no water: the pond is filled at the start, in the basin the designer left.
void FillPond(Scene& scene)
{
    Water* pond = scene.AddWater(ShippedScene::kPoolSeed);
    if (!pond) {
        ReportNotice("The pond was left out: out of memory");
        return;
    }
    // The shipped scene's pond as it always was, for every start whose basin is as shipped.
    if (HoldsPond(*pond)) return;
    const std::string usualFailure =
        pond->IsEmpty() ? pond->GetFailure() : "the water would spread beyond the pond's mound";
    if (const std::optional<VectorF> seed = FindPondSeed(scene)) {
        pond->Rebuild(&scene, *seed);
        return;
    }
    scene.mWaters.DeleteAt(scene.mWaters.IndexOf(pond));
    const VectorF seed = ShippedScene::kPoolSeed;
    ReportNotice("The pond was left dry: traced from its point " + FloatToText(0, seed.mX, false) + ", " +
                 FloatToText(0, seed.mY, false) + ", " + usualFailure + "; and no basin within " +
                 FloatToText(0, kBasinColumnStep * float(kBasinColumnsEachSide), false) + " units to either side and " +
                 FloatToText(0, kBasinProbeStep * float(kBasinProbesEachWay), false) +
                 " up or down holds water. Water mode's Ctrl+Shift pours a pool where the mouse points, until the "
                 "next start");
}
} // namespace

void KIVGame::LoadStartUpContent()
{
    for (int32_t item = kStatToysCount; item <= kStatBreakPolygonCalls; ++item) StatSetInt(item, 0);
    SetupGrid(kWorldRect);
    mLayers.SetDefaultLayers();
    if (DepthLayer* play = mLayers.GetLayer(0)) play->mColor = ShippedScene::kSkyColor;

    for (const DefaultLight& d : kDefaultLights) {
        Light* light = mLights.AppendNew();
        if (!light) break;
        light->mPosition = {d.x, d.y};
        light->SetRadius(d.radius);
        light->mBaseColor = {d.r, d.g, d.b, 1.0f};
        light->SetCurrentColor(light->mBaseColor);
        light->mFlickerEnabled = d.flag;
    }

    if (!mDataRoot.empty()) mEditRobots.SetDataRoot(mDataRoot);
    // An empty robot is edited until the robot editor's own is loaded.
    mEditRobots.AddRobot("", VectorF());
    mDefaultMaterials.Load(mDataRoot + DefaultMaterials::kFileName);
    LoadScene(mDataRoot + "Scenes\\Scene01.kis");
    // The terrain's pictures fix its start frames, which the reset goes back to.
    RebuildDerivedState();
    FillPond(*this);
    // The first run is recorded as every later one: from a level reset.
    ResetLevel(false);
    // The level the game ends with is compared with this one.
    NoteLevelSaved();
    if (IsExistingFile(GetRobotsFolder(mDataRoot) + ShippedScene::kRobotFile))
        LoadRobotForEditing(ShippedScene::kRobotFile);
    // A robot left unsaved when the game last ended takes its place.
    BringBackUnsavedEditRobot(*this);
    // Level edits kept at the last end are told of; this start plays the level as last saved.
    TellOfKeptLevel(*this);
    // The first picture already shows the toys falling, the robot to be
    // steered and the dust rising beside it.
    mCamera.mPosition = mCamera.mTargetPosition = ShippedScene::kOpeningView;
    mCamera.mZoom = mCamera.mTargetZoom = ShippedScene::kOpeningZoom;
}

Toy* KIVGame::AddToy(const std::string& picture, const VectorF& position, float angle, float scale,
                     const std::string& name, const VectorF& velocity, float angularVelocity, float density)
{
    Toy* toy = NewToySlot();
    if (!toy) {
        ReportNotice("no toy made from " + ToOsPath("Textures\\" + picture) + ": the scene holds " +
                     IntToText(kMaxToys) + " toys already");
        return nullptr;
    }
    if (!toy->BuildFromTexture(picture, density, false, VectorF(scale, scale), 0.0f, position, false,
                               angle)) {
        // A missing or empty picture makes no toy; the scene goes on without
        // it, and the player hears which toy is missing (the picture layer
        // has said why the picture would not load).
        RemoveToy(toy);
        ReportNotice("Toy " + name + " was left out: its picture " + ToOsPath("Textures\\" + picture) +
                     " could not be used");
        return nullptr;
    }
    toy->mName.SetByString(name);
    toy->mStepLength = mStepLength;
    toy->mInverseStepLength = mStepLengthInverse;
    toy->mHalfStepLengthSquared = 0.5f * mStepLength * mStepLength;
    // Into the working velocities too: the step starts from those, and a
    // shot given only the public ones would start standing still.
    toy->SetVelocity(velocity);
    toy->SetAngularVelocity(angularVelocity);
    mGrid.InsertToy(*toy);
    // Its picture's shards, for the material effects and its breaking.
    EnsureShardParticleSystem(toy->mMainTexture);
    return toy;
}

void KIVGame::CreateDefaultToys()
{
    for (int32_t i = 1; i <= kDefaultToyCount; ++i) {
        std::string picture = "Toys\\new\\NewToys_" + IntToPaddedText(i, 2) + ".png";
        VectorF at(-1500.0f - 55.0f * i, 750.0f + 40.0f * i);
        // The last one drops into the pond.
        if (i == kDefaultToyCount) at = {ShippedScene::kPoolSeed.mX, 900.0f};
        Toy* toy = AddToy(picture, at, 0.0f, kDefaultToyScale, "toy" + IntToText(i), VectorF(), StartSpin(i),
                          kDefaultToyMaterialFactor);
        if (!toy) {
            // The draw of a missing toy is still made, so the others keep their pieces.
            if (i != kToughToy) mRandom.NextInt(4);
            continue;
        }
        toy->SetVolumeZ(kDefaultToyMaterialFactor);
        // Each breaks into a few pieces, a different few from toy to toy but
        // the same from reset to reset: the scene's generator starts anew at each.
        if (i == kToughToy) MakeTough(*toy);
        else toy->SetBreakToyToMoreParts(3 + mRandom.NextInt(4));
    }
    mToys.SetSelectedIndex(mToys.Count() - 1);
}

} // namespace KIV
