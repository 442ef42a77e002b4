// The pages that edit what is selected in the scene: terrain pieces, particle
// systems, toys.
#include <gtest/gtest.h>
#include <cmath>
#include <iterator>
#include <string>
#include "base/Notices.h"
#include "base/TextFormat.h"
#include "editor/PageCalls.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/toys/Toy.h"
#include "robots/Robot.h"
#include "support/PageMethodsFixture.h"
#include "support/ShippedBuilder.h"

using namespace KIV;

#ifdef KIV_RUNTREE_DIR
// The shipped terrain page's shape buttons, clicked with a piece of ground
// picked: each does to the piece what its caption says (the size and the
// turn of the frame's top edge, and the size of its left edge).
TEST_F(PageMethodsTest, TheTerrainPagesShapeButtonsDoWhatTheirCaptionsSay)
{
    KIVGame& g = *mGame;
    EdyBuilder builder;
    ASSERT_TRUE(ReadShippedBuilder(builder));
    constexpr int32_t kTerrainPage = 1;
    const EdyPage* page = builder.GetPage(kTerrainPage);
    ASSERT_NE(page, nullptr);
    mMode = g.mEditWindows.GetWindow(kTerrainPage);
    mMode->Show();
    struct Case {
        const char* mCaption;
        float mWidth, mHeight, mDegrees;
    };
    const Case cases[] = {
        {"Rotate -5\u00b0", 1.0f, 1.0f, -5.0f}, {"Rotate +5\u00b0", 1.0f, 1.0f, 5.0f},
        {"Scale 90%", 0.9f, 0.9f, 0.0f},       {"Scale 110%", 1.1f, 1.1f, 0.0f},
        {"Default fragments", 1.0f, 1.0f, 0.0f},
    };
    int32_t clicked = 0;
    float turns = 0.0f;
    for (const auto& control : page->mControls) {
        if (control->mType != "button" || ControlParameter(*control, "append to obj") != "sto_shape") continue;
        const std::string caption = ControlParameter(*control, "label string");
        SCOPED_TRACE(caption);
        const Case* c = nullptr;
        for (const Case& k : cases)
            if (caption == k.mCaption) c = &k;
        if (!c) {
            ADD_FAILURE() << "a shape button that no row here checks";
            continue;
        }
        ++clicked;
        g.mTerrainObjects.DeleteAll();
        BendObject* piece = AddGround(0, {100, 100});
        g.RebuildDerivedState();
        piece->mEditSelected = 1;
        g.mTerrainObjects.SetSelectedIndex(0);
        const VectorF top = piece->mFrame.GetCorner(1) - piece->mFrame.GetCorner(0);
        const VectorF side = piece->mFrame.GetCorner(3) - piece->mFrame.GetCorner(0);
        RunOnModePage(ControlParameter(*control, "lua on click"));
        const VectorF topAfter = piece->mFrame.GetCorner(1) - piece->mFrame.GetCorner(0);
        const VectorF sideAfter = piece->mFrame.GetCorner(3) - piece->mFrame.GetCorner(0);
        EXPECT_NEAR(topAfter.GetLength() / top.GetLength(), c->mWidth, 1e-4f);
        EXPECT_NEAR(sideAfter.GetLength() / side.GetLength(), c->mHeight, 1e-4f);
        // Which way a positive angle turns is the engine's own rule: the two
        // buttons turn by their five degrees, one each way.
        const float turned = (std::atan2(topAfter.mY, topAfter.mX) - std::atan2(top.mY, top.mX)) * 57.29578f;
        EXPECT_NEAR(std::fabs(turned), std::fabs(c->mDegrees), 1e-3f);
        turns += c->mDegrees > 0.0f ? turned : -turned;
    }
    EXPECT_EQ(clicked, int32_t(std::size(cases))) << "every row's button is on the page";
    EXPECT_NEAR(std::fabs(turns), 10.0f, 1e-3f) << "the two rotate buttons turn opposite ways";
    EXPECT_EQ(mHost->GetResults().GetCount(), 0) << mHost->GetResults().GetNewest(0)->mResult;
}
#endif

// A page's snippet sets the fragment grid of every marked terrain piece; a size that is not a
// grid changes nothing.
TEST_F(PageMethodsTest, AFragmentsSnippetSetsTheGridOfEveryMarkedPiece)
{
    KIVGame& g = *mGame;
    BendObject* first = AddGround(0, {0, 0});
    BendObject* second = AddGround(0, {200, 0});
    BendObject* unmarked = AddGround(0, {400, 0});
    g.RebuildDerivedState();
    first->mEditSelected = second->mEditSelected = 1;
    g.mTerrainObjects.SetSelectedIndex(0);
    const VectorI before = unmarked->GetFragmentSize();
    ASSERT_NE(before, VectorI(4, 3));
    RunOnModePage("scene:STO_SetFragments(4, 3)");
    for (const BendObject* piece : {first, second}) {
        EXPECT_EQ(piece->GetFragmentSize(), VectorI(4, 3));
        EXPECT_EQ(piece->mTexturedShape.mTriangles.Count(), 2 * 4 * 3) << "two triangles a cell of the whole picture";
        EXPECT_GE(piece->mStaticSlot, 0) << "its edges are back in the grid";
    }
    EXPECT_EQ(unmarked->GetFragmentSize(), before);
    for (const char* bad : {"scene:STO_SetFragments(0, 3)", "scene:STO_SetFragments(3, -1)"}) {
        RunOnModePage(bad);
        EXPECT_EQ(first->GetFragmentSize(), VectorI(4, 3)) << bad;
    }
    EXPECT_EQ(mHost->GetResults().GetCount(), 0);
}

// The particle page's snippets name the toy and the robot the selected system is linked to, and
// nothing when no system is selected or the system has no link.
TEST_F(PageMethodsTest, TheSelectedSystemsLinksAreNamedToThePage)
{
    KIVGame& g = *mGame;
    Robot* robot = g.mRobots.AddRobot("", VectorF());
    ASSERT_NE(robot, nullptr);
    robot->SetName("walker");
    Toy* gun = AddRoundToy(g, 20.0f, VectorF());
    ASSERT_NE(gun, nullptr);
    gun->mName.SetByString("gun");
    ASSERT_TRUE(robot->AddToy(gun));
    ParticleSystem* loose = g.CreateParticleSystem("loose", nullptr, "", 0, false);
    ParticleSystem* jet = g.CreateParticleSystem("jet", robot, "", 0, false);
    ParticleSystem* spare = g.CreateParticleSystem("spare", robot, "", 0, false);
    ASSERT_TRUE(loose && jet && spare);
    jet->mLinkedToy = gun;
    struct Case {
        const char* what;
        ParticleSystem* selected;
        const char* toy;
        const char* robot;
    };
    const Case cases[] = {
        {"none selected", nullptr, "", ""},
        {"a system without links", loose, "", ""},
        {"a system on the robot's gun", jet, "gun", "walker"},
        {"a system of the robot on no toy", spare, "", "walker"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.mParticleSystems.mSystems.SetSelectedIndex(g.mParticleSystems.mSystems.IndexOf(c.selected));
        EXPECT_EQ(RunOnModePage("kiv:EdyUpdateLabel('toy', scene:SPS_GetLinkedToyName())"),
                  std::string("update_label('toy','") + c.toy + "');");
        EXPECT_EQ(RunOnModePage("kiv:EdyUpdateLabel('robot', scene:SPS_GetLinkedRobotName())"),
                  std::string("update_label('robot','") + c.robot + "');");
    }
    EXPECT_EQ(mHost->GetResults().GetCount(), 0);
    robot->ReleaseParts();
}

#ifdef KIV_RUNTREE_DIR
// The toy page's Density keeps to the weights the step carries, by the toy's
// own thickness: the field holds no fixed bounds (they would send a density
// the toy refuses, or bring a mistyped one in unsaid), the page shows the
// toy's, and a value outside them is brought to the nearest, with a notice
// that says what was typed and what the toy took.
TEST_F(PageMethodsTest, TheToyPagesDensityKeepsToWhatTheToysThicknessAllows)
{
    EdyBuilder shipped;
    ASSERT_TRUE(LoadShippedPages(KIV_RUNTREE_DIR, shipped));
    const EdyPage* page = shipped.GetPage(kEditModeObject);
    ASSERT_NE(page, nullptr);
    const EdyControl* density = nullptr;
    for (const auto& control : page->mControls)
        if (!control->mValues.empty() && DecodeJsText(control->mValues[0]) == "toy_density") density = control.get();
    ASSERT_NE(density, nullptr) << "the toy page has no Density field";
    EXPECT_EQ(ControlParameter(*density, "min value"), "");
    EXPECT_EQ(ControlParameter(*density, "max value"), "");
    const std::string snippet = ControlParameter(*density, "lua onchange");
    const std::string bounds = GetShippedSnippet(shipped, kEditModeObject, "toy_density_b", "lua to get value");

    Toy* toy = AddRoundToy(*mGame, 80.0f, VectorF(0, 0));
    ASSERT_NE(toy, nullptr);
    toy->SetName("crate");
    mGame->mToys.SetSelectedIndex(mGame->mToys.IndexOf(toy));
    struct Case {
        float thickness;
        const char* sent;
        float density;    // what the toy has afterwards
        const char* says; // in the notice, "" for none
    };
    // A density of 0 afterwards: the one the bounds give, which the notice names.
    const Case cases[] = {
        {1.0f, "50", 50.0f, ""},
        {1.0f, "1e30", 100.0f, "density 1e+30 is outside 0.1 to 100, what its thickness 1 allows"},
        {1.0f, "-3", 0.1f, "density -3 is outside 0.1 to 100"},
        {1.0f, "0.1", 0.1f, ""},
        {0.85f, "0.1", 0.0f, "density 0.1 is outside 0.1177 to 117.647, what its thickness 0.85 allows"},
        {0.85f, "1e30", 0.0f, "it takes density 117.647"},
        {0.85f, "2", 2.0f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sent) + " at thickness " + std::to_string(c.thickness));
        toy->SetDensity(1.0f);
        toy->SetVolumeZ(c.thickness);
        const IntervalF allowed = toy->GetDensityBounds();
        EXPECT_EQ(RunOnModePage(bounds), "update_label('toy_density_b','" + JsNumberText(allowed.mMinValue) + ".." +
                                             JsNumberText(allowed.mMaxValue) + "');");
        std::string run = snippet;
        run.replace(run.find("$v"), 2, c.sent);
        const int32_t notices = Notices().GetReportedCount();
        RunOnModePage(run);
        if (c.density > 0.0f) {
            EXPECT_FLOAT_EQ(toy->GetDensity(), c.density);
        }
        const float perArea = toy->GetDensity() * toy->GetVolumeZ();
        EXPECT_TRUE(perArea >= Toy::kMinAreaWeight && perArea <= Toy::kMaxAreaWeight) << perArea;
        EXPECT_EQ(mGame->mToys.GetSelected(), toy);
        if (*c.says == '\0') {
            EXPECT_EQ(Notices().GetReportedCount(), notices);
            continue;
        }
        ASSERT_EQ(Notices().GetReportedCount(), notices + 1);
        EXPECT_EQ(Notices().GetLast().rfind("toy \"crate\": density", 0), 0u) << Notices().GetLast();
        EXPECT_NE(Notices().GetLast().find(c.says), std::string::npos) << Notices().GetLast();
    }
}

// At thicknesses where the plain quotient times the thickness rounds above
// the weight bound, the page still shows bounds the toy takes: each typed
// into Density as the page shows it is taken as typed, with no notice, and
// the toy's weight per unit of area stays within the bound.
TEST_F(PageMethodsTest, TheDensityBoundsThePageShowsAreOnesTheToyTakes)
{
    EdyBuilder shipped;
    ASSERT_TRUE(LoadShippedPages(KIV_RUNTREE_DIR, shipped));
    const std::string snippet = GetShippedSnippet(shipped, kEditModeObject, "toy_density", "lua onchange");
    const std::string bounds = GetShippedSnippet(shipped, kEditModeObject, "toy_density_b", "lua to get value");
    ASSERT_NE(snippet.find("$v"), std::string::npos);
    Toy* toy = AddRoundToy(*mGame, 80.0f, VectorF(0, 0));
    ASSERT_NE(toy, nullptr);
    mGame->mToys.SetSelectedIndex(mGame->mToys.IndexOf(toy));
    const std::string head = "update_label('toy_density_b','";
    for (float thickness : {0.33f, 0.39f, 0.66f, 0.78f, 1.32f, 1.53f, 0.85f, 1.0f}) {
        SCOPED_TRACE("thickness " + std::to_string(thickness));
        toy->SetDensity(1.0f);
        toy->SetVolumeZ(thickness);
        ASSERT_EQ(toy->GetVolumeZ(), thickness);
        const std::string label = RunOnModePage(bounds);
        ASSERT_EQ(label.rfind(head, 0), 0u) << label;
        const size_t dots = label.find("..");
        ASSERT_NE(dots, std::string::npos) << label;
        const std::string shown[2] = {label.substr(head.size(), dots - head.size()),
                                      label.substr(dots + 2, label.size() - dots - 2 - std::string("');").size())};
        for (const std::string& typed : shown) {
            SCOPED_TRACE("typed " + typed);
            toy->SetDensity(1.0f);
            std::string run = snippet;
            run.replace(run.find("$v"), 2, typed);
            const int32_t notices = Notices().GetReportedCount();
            RunOnModePage(run);
            // Lua reads the number typed; the toy holds it as a float.
            EXPECT_EQ(toy->GetDensity(), static_cast<float>(std::stod(typed)));
            EXPECT_EQ(Notices().GetReportedCount(), notices) << Notices().GetLast();
            const float perArea = toy->GetDensity() * toy->GetVolumeZ();
            EXPECT_TRUE(perArea >= Toy::kMinAreaWeight && perArea <= Toy::kMaxAreaWeight) << perArea;
        }
    }
}
#endif
