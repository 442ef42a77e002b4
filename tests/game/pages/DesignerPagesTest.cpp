// The material and particle pages as a level designer uses them on the game
// that starts up: the controls' own snippets, and what their changes do to
// the toys and the particles of the running scene.
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include "game/scene_editor/SceneEditor.h"
#include "game/scene_editor/SceneSelection.h"
#include "physics/materials/Material.h"
#include "physics/materials/MaterialEffects.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/toys/Toy.h"
#include "render/Texture.h"
#include "support/PlayerHands.h"
#include "support/ShippedPagesFixture.h"

using namespace KIV;

namespace {

class DesignerPagesTest : public ShippedPagesFixture {
protected:
    // A control used as the designer does; the test stops where the page has no such control.
    void Use(int32_t page, const std::string& id, const std::string& parameter, const std::string& value = "nil")
    {
        ASSERT_TRUE(mHands->Use(page, id, parameter, value)) << "the page has no " << id << " to use";
        ASSERT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
    }
    void SelectToy(const Toy* toy) { mGame->mToys.SetSelectedIndex(mGame->mToys.IndexOf(const_cast<Toy*>(toy))); }
    void Steps(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i) mGame->SimulateStep();
    }
    ParticleSystem* SystemNamed(const std::string& name) const
    {
        for (ParticleSystem* s : mGame->mParticleSystems)
            if (s->GetName() == name) return s;
        return nullptr;
    }

};

// "Edit its material" opens the materials page on what the toy is made of:
// the default material it names (every toy naming it changes with it), or
// its own once it has one, whichever default material the list had chosen.
TEST_F(DesignerPagesTest, EditItsMaterialEditsTheMaterialTheToyIsMadeOf)
{
    Toy* toy = StartUpToy("toy3");
    ASSERT_NE(toy, nullptr);
    ASSERT_TRUE(toy->GetUseDefaultMaterial());
    SelectToy(toy);
    // A second default material, chosen in the list: not the toy's.
    Use(kEditModeTests, "mt_add", "lua on click");
    ASSERT_EQ(mGame->mDefaultMaterials.GetDefaultMaterialsCount(), 2);
    ASSERT_EQ(mGame->mDefaultMaterials.GetSelectedDefaultMaterialIndex(), 1);
    Material* named = mGame->mDefaultMaterials.mList[0];
    ASSERT_EQ(named->GetName(), "default");

    struct Case {
        const char* mWhat;
        bool mOwnMaterial;
        const char* mWhere;
        float mDensity;
    };
    const Case cases[] = {
        {"the default material it names", false, "one of default materials", 2.5f},
        {"its own material", true, "material of obj. in simulation", 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        if (c.mOwnMaterial) Use(kEditModeObject, "toy_usedef", "lua on uncheck");
        Material* governing = GetToyMaterial(*mGame, toy);
        ASSERT_EQ(governing, c.mOwnMaterial ? toy->mOwnMaterial : named);
        const float namedDensity = named->GetDensity();

        Use(kEditModeObject, "toy_mat_edit", "lua on click");
        EXPECT_EQ(mGame->mEditMode, kEditModeTests);
        Use(kEditModeTests, "mt_where", "lua to get value");
        EXPECT_NE(mHands->Sent().find(c.mWhere), std::string::npos) << mHands->Sent();
        Use(kEditModeTests, "mt_density", "lua onchange", std::to_string(c.mDensity));
        EXPECT_EQ(governing->GetDensity(), c.mDensity);
        EXPECT_EQ(GetToyMaterial(*mGame, toy)->GetDensity(), c.mDensity);
        if (c.mOwnMaterial) {
            EXPECT_EQ(named->GetDensity(), namedDensity) << "the default material stays as it was";
        }
        EXPECT_EQ(mGame->mDefaultMaterials.mList[1]->GetDensity(), 1.0f) << "the list's other material is untouched";
    }
}

// The particle page's "scene gravity" and "fade out" switches on a new
// template of a material: the bursts its hits make fall and fade as the
// switches say, and a burst of any template ends, so hits never pile up
// particles for good.
TEST_F(DesignerPagesTest, ParticleSwitchesActOnTheBurstsOfANewTemplate)
{
    struct Control {
        const char* mId;
        const char* mParameter;
        const char* mValue;
    };
    struct Case {
        const char* mWhat;
        std::vector<Control> mUses;
        bool mFalls;
        float mFadeRate;  // opacity lost a second
    };
    const Case cases[] = {
        // Its particles would live for ever: the burst fades them out.
        {"a template left as it was made", {}, false, 255.0f},
        {"scene gravity", {{"ps_scene_g", "lua on check", "true"}}, true, 255.0f},
        {"scene gravity ticked and unticked",
         {{"ps_scene_g", "lua on check", "true"}, {"ps_scene_g", "lua on uncheck", "false"}},
         false,
         255.0f},
        {"fade out", {{"ps_fade", "lua on check", "true"}}, false, 255.0f},
        {"fade out at a rate of 100", {{"ps_fade", "lua on check", "true"}, {"ps_fade_out", "lua onchange", "100"}},
         false, 100.0f},
        {"both", {{"ps_fade", "lua on check", "true"}, {"ps_scene_g", "lua on check", "true"}}, true, 255.0f},
    };
    const float dt = 1.0f / float(mGame->GetPhysicsFrequency());
    const float gravity = mGame->mGravity.mY;
    ASSERT_GT(gravity, 0.0f);
    Use(kEditModeTests, "mt_list", "lua onselect", "0");
    int32_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        const std::string name = "trial" + std::to_string(++n);
        Use(kEditModeTests, "mt_dent_padd", "lua on click");
        Use(kEditModeTests, "mt_dent_pedit", "lua on click");
        ASSERT_EQ(mGame->mEditMode, kEditModeParticles);
        ParticleSystem* made = SelectedParticleSystem(*mGame);
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(made, EditedMaterial(*mGame)->GetDentParticlesSelected()) << "the new template";
        Use(kEditModeParticles, "ps_name", "lua onchange", "'" + name + "'");
        for (const auto& u : c.mUses) Use(kEditModeParticles, u.mId, u.mParameter, u.mValue);

        // A toy of the default material alone in the sky (the last one has
        // fallen away), hit on its left side by a shot flying left: a dent's
        // burst flies on the same way, away from it.
        Toy* toy = AddRoundToy(*mGame, 40.0f, VectorF(-3000.0f, 200.0f));
        ASSERT_NE(toy, nullptr);
        ASSERT_EQ(GetToyMaterial(*mGame, toy), mGame->mDefaultMaterials.mList[0]);
        const VectorF at = toy->GetPosition() - VectorF(20.0f, 0.0f);
        DoDentEffect(*mGame, toy, 0.5f, at.mX, at.mY, -1.0f, 0.0f);
        ParticleSystem* burst = SystemNamed(name);
        ASSERT_NE(burst, nullptr);
        ASSERT_GE(burst->GetParticleCount(), 100) << "the template's burst count";
        const int32_t steps = 105;  // half a second
        Steps(steps);
        ASSERT_EQ(burst->GetParticleCount(), burst->GetMovingCount());
        const float t = float(steps) * dt;
        for (int32_t slot = burst->GetMovingHead(); slot >= 0; slot = burst->GetLink(slot).mNext) {
            EXPECT_NEAR(burst->mVelocities[slot].mX, -100.0f, 0.01f);
            EXPECT_NEAR(burst->mVelocities[slot].mY, c.mFalls ? gravity * t : 0.0f, 0.5f);
            EXPECT_NEAR(float(burst->mColors[slot].mAlpha), 255.0f - c.mFadeRate * t, 2.0f);
        }
        // Gone once faded, and its system with it.
        Steps(int32_t(std::ceil(255.0f / c.mFadeRate / dt)) + 2 - steps);
        EXPECT_EQ(SystemNamed(name), nullptr) << "the burst is over";
    }
}

// The same switches on a new particle link of the robot being edited: a copy
// of the robot put into the scene emits particles that fall and fade, each
// as far as its age says.
TEST_F(DesignerPagesTest, ParticleSwitchesActOnANewRobotLink)
{
    PlayerHands hands(*mGame);
    hands.Tap(SDLK_F7);  // the robot editor
    hands.Frame();
    ASSERT_NE(mGame->GetEditRobot(), nullptr);
    Use(kEditModeParticles, "pl_add", "lua on click");
    hands.Frame();  // the robot editor builds the new link's system
    const int32_t link = mGame->GetEditRobot()->GetParticlesSelectedIndex();
    Use(kEditModeParticles, "pl_list", "lua onselect", std::to_string(link));
    ParticleSystem* made = SelectedParticleSystem(*mGame);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->GetParticleCount(), 0) << "a new link's system, never run in the editor";
    Use(kEditModeParticles, "ps_name", "lua onchange", "'newlink'");
    Use(kEditModeParticles, "ps_scene_g", "lua on check", "true");
    Use(kEditModeParticles, "ps_fade", "lua on check", "true");

    // Insert in robot mode puts a copy of the robot at the mouse, beside the
    // windows and high enough that its particles fall free of the ground for
    // the whole run (the link names no toy: its emitter stands where the copy does).
    hands.Tap(SDLK_3);
    hands.Frame();
    ASSERT_EQ(mGame->mEditMode, kEditModeRobot);
    hands.PointAt(mGame->mWindowWidth / 8, mGame->mWindowHeight / 6);
    const int32_t robots = mGame->mRobots.GetCount();
    hands.Tap(SDLK_INSERT);
    hands.Frame();
    ASSERT_EQ(mGame->mRobots.GetCount(), robots + 1);
    ParticleSystem* running = SystemNamed("newlink");
    ASSERT_NE(running, nullptr);
    hands.RunSteps(160);
    ASSERT_GT(running->GetParticleCount(), 5);
    const float gravity = mGame->mGravity.mY;
    int32_t aged = 0;
    for (int32_t slot = running->GetMovingHead(); slot >= 0; slot = running->GetLink(slot).mNext) {
        // Fading at 255 a second and falling from rest, a particle's loss of
        // opacity and its speed downwards tell the same age.
        const float age = (255.0f - float(running->mColors[slot].mAlpha)) / 255.0f;
        EXPECT_NEAR(running->mVelocities[slot].mY, gravity * age, 8.0f);
        EXPECT_NEAR(running->mVelocities[slot].mX, 100.0f, 0.01f);
        aged += age > 0.3f ? 1 : 0;
    }
    EXPECT_GT(aged, 0) << "particles half a second old and more";
}

// A break decal made on the materials page: a new one has no picture and
// stamps nothing; given a picture, a size and an opacity on the page, it is
// stamped along the crack when a toy of that material breaks.
TEST_F(DesignerPagesTest, ABreakDecalSetUpOnThePageIsStampedWhenTheToyBreaks)
{
    Use(kEditModeTests, "mt_add", "lua on click");
    Use(kEditModeTests, "mt_list", "lua onselect", "1");
    Use(kEditModeTests, "mt_name", "lua onchange", "'glass'");
    Use(kEditModeTests, "mt_break_dadd", "lua on click");
    const Material* glass = mGame->mDefaultMaterials.mList[1];
    ASSERT_EQ(glass->GetName(), "glass");
    ASSERT_EQ(glass->mBreakDecals.Count(), 1);

    struct Case {
        const char* mToy;
        std::vector<std::pair<const char*, const char*>> mChanges;  // control, new value
        bool mStamps;
    };
    const Case cases[] = {
        {"toy3", {}, false},
        {"toy4",
         {{"mt_break_dtex", "'Toys/decals/decal1.png'"},
          {"mt_break_dsize", "0.5"},
          {"mt_break_dsize_max", "0.5"},
          {"mt_break_dop", "1"},
          {"mt_break_dop_max", "1"}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mToy);
        for (const auto& [id, value] : c.mChanges) Use(kEditModeTests, id, "lua onchange", value);
        Toy* toy = StartUpToy(c.mToy);
        ASSERT_NE(toy, nullptr);
        toy->SetDefaultMaterialName(FastName("glass"));
        ASSERT_EQ(GetToyMaterial(*mGame, toy), glass);
        ASSERT_TRUE(toy->HasDecalPixels());
        const Texture* picture = toy->mMainTexture;
        const std::vector<uint32_t> before(picture->mKeptPixels.begin(), picture->mKeptPixels.end());
        const int32_t toys = mGame->mToys.Count();
        toy->SetHitByPosition(0, VectorF(), false);
        mGame->BreakPass();
        ASSERT_GT(mGame->mToys.Count(), toys) << "the toy broke";
        int32_t changed = 0;
        for (size_t i = 0; i < before.size(); ++i) changed += before[i] != picture->mKeptPixels[int32_t(i)] ? 1 : 0;
        if (c.mStamps) EXPECT_GT(changed, 50) << "the decal is stamped along the crack";
        else EXPECT_EQ(changed, 0) << "a decal without a picture stamps nothing";
    }
}

}  // namespace

// Every pair of least and most fields writes each its own end of its range,
// and each shows its own end back: a least field that wrote the most (or read
// it) would pass a test that gives both the same value.
TEST_F(DesignerPagesTest, EachLeastAndMostFieldWritesAndShowsItsOwnEnd)
{
    // The fields edit each family's chosen decal: a new one.
    Use(kEditModeTests, "mt_list", "lua onselect", "0");
    for (const char* add : {"mt_dent_dadd", "mt_entryhole_dadd", "mt_exithole_dadd", "mt_break_dadd"})
        Use(kEditModeTests, add, "lua on click");
    Material& m = *EditedMaterial(*mGame);
    ASSERT_EQ(&m, mGame->mDefaultMaterials.mList[0]);
    mGame->mParticleSystems.mSystems.SetSelectedIndex(0);
    ParticleSystem* system = SelectedParticleSystem(*mGame);
    ASSERT_NE(system, nullptr);
    auto whole = [](IntervalI r) { return IntervalF(float(r.mMinValue), float(r.mMaxValue)); };
    struct Pair {
        int32_t page;
        const char* least; // the most field's id is this one's with "_max"
        std::function<IntervalF()> range;
    };
    const Pair pairs[] = {
        {kEditModeTests, "mt_dent_dsize", [&] { return m.GetDentDecalSize(m.GelDentDecalSelectedIndex()); }},
        {kEditModeTests, "mt_dent_dop", [&] { return m.GetDentDecalOpacity(m.GelDentDecalSelectedIndex()); }},
        {kEditModeTests, "mt_dent_shards", [&] { return whole(m.GetDentShardsCount()); }},
        {kEditModeTests, "mt_entryhole_dsize", [&] { return m.GetEntryHoleDecalSize(m.GelEntryHoleDecalSelectedIndex()); }},
        {kEditModeTests, "mt_entryhole_dop", [&] { return m.GetEntryHoleDecalOpacity(m.GelEntryHoleDecalSelectedIndex()); }},
        {kEditModeTests, "mt_entryhole_shards", [&] { return whole(m.GetEntryHoleShardsCount()); }},
        {kEditModeTests, "mt_exithole_dsize", [&] { return m.GetExitHoleDecalSize(m.GelExitHoleDecalSelectedIndex()); }},
        {kEditModeTests, "mt_exithole_dop", [&] { return m.GetExitHoleDecalOpacity(m.GelExitHoleDecalSelectedIndex()); }},
        {kEditModeTests, "mt_exithole_shards", [&] { return whole(m.GetExitHoleShardsCount()); }},
        {kEditModeTests, "mt_break_dsize", [&] { return m.GetBreakDecalSize(m.GelBreakDecalSelectedIndex()); }},
        {kEditModeTests, "mt_break_dop", [&] { return m.GetBreakDecalOpacity(m.GelBreakDecalSelectedIndex()); }},
        {kEditModeTests, "mt_break_dist", [&] { return m.GetBreakDecalsDistance(); }},
        {kEditModeParticles, "ps_interval", [&] { return system->GetEmittingInterval(); }},
        {kEditModeParticles, "ps_airc", [&] { return system->GetAirFrictionCoef(); }},
        {kEditModeParticles, "ps_sizing_by", [&] { return system->GetSizingBy(); }},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.least);
        const std::string most = std::string(p.least) + "_max";
        Use(p.page, p.least, "lua onchange", "0");
        Use(p.page, most, "lua onchange", "1");
        EXPECT_EQ(p.range().mMinValue, 0.0f);
        EXPECT_EQ(p.range().mMaxValue, 1.0f);
        ASSERT_TRUE(mHands->Use(p.page, p.least, "lua to get value"));
        EXPECT_EQ(mHands->Sent(), "update_number('" + std::string(p.least) + "','0');");
        ASSERT_TRUE(mHands->Use(p.page, most, "lua to get value"));
        EXPECT_EQ(mHands->Sent(), "update_number('" + most + "','1');");
    }
}
