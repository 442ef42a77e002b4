// The general part pages (toy, joint, particle system, material) on the parts
// of the robot being built: each edit there is an undo step of the robot's
// own and makes it count as changed, as the robot's own pages do; an edit of
// a toy of the scene is none of the robot's business.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include "base/MemoryStream.h"
#include "base/TextFormat.h"
#include "game/scene_editor/SceneEditor.h"
#include "game/scene_editor/SceneSelection.h"
#include "physics/joints/Joint.h"
#include "physics/materials/Material.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/toys/Toy.h"
#include "robots/Robot.h"
#include "robots/RobotFiles.h"
#include "support/BuilderSession.h"

using namespace KIV;

#ifdef KIV_RUNTREE_DIR
namespace {

class RobotPartPagesTest : public BuilderSession {
protected:
    // The scene toy's place in the game window's pixels, where a click picks it.
    VectorI PixelOf(const VectorF& world) const
    {
        const RectF view = mGame->mDrawOptions.mViewRect;
        return VectorI(int32_t((world.mX - view.x1) / (view.x2 - view.x1) * float(mGame->mWindowWidth)),
                       int32_t((world.mY - view.y1) / (view.y2 - view.y1) * float(mGame->mWindowHeight)));
    }
    // In the game window and under none of the edit windows.
    bool InSight(const VectorI& p) const
    {
        if (p.mX < 0 || p.mY < 0 || p.mX >= mGame->mWindowWidth || p.mY >= mGame->mWindowHeight) return false;
        for (int32_t i = 0; i < mGame->mEditWindows.GetWindowCount(); ++i) {
            const EditWindow* w = mGame->mEditWindows.GetWindow(i);
            const VectorI at = w->GetPosition(), size = w->GetSize();
            if (w->IsVisible() && p.mX >= at.mX - 8 && p.mY >= at.mY - 24 && p.mX < at.mX + size.mX + 8 &&
                p.mY < at.mY + size.mY + 8)
                return false;
        }
        return true;
    }
    void ClickAt(const VectorI& pixel)
    {
        mHands->PointAt(pixel.mX, pixel.mY);
        mHands->Button(true);
        mHands->Frame();
        mHands->Button(false);
        mHands->Frame();
    }
    // A number as a page hands it over.
    static std::string Number(float v) { return std::to_string(v); }
    // A part of the robot chosen from the robot page's button for its page
    // and that page's list of the robot's parts.
    void ChoosePart(const char* goButton, int32_t mode, const char* list, int32_t part)
    {
        OpenPage(kEditModeRobot);
        Use(kEditModeRobot, goButton, "lua on click");
        Use(mode, list, "lua onselect", IntToText(part));
    }
    // Ctrl+Z (with Shift: Ctrl+Shift+Z) in the robot editor, as the fingers do it.
    void UndoInTheRobotEditor(bool redo = false)
    {
        PointAtRobotEditor();
        if (!redo) return PressWithCtrl(SDLK_z);
        mHands->KeyDown(SDLK_LSHIFT);
        PressWithCtrl(SDLK_z);
        mHands->KeyUp(SDLK_LSHIFT);
        mHands->Frame();
    }
    // A point of the game window that no edit window covers.
    VectorI SceneInSight() const
    {
        for (int32_t y = mGame->mWindowHeight / 4; y < mGame->mWindowHeight * 3 / 4; y += 16)
            for (int32_t x = 16; x < mGame->mWindowWidth / 2; x += 16)
                if (InSight({x, y})) return {x, y};
        return {-1, -1};
    }
    // A drag over the scene where no page lies, with the keys held as a hand
    // holds them: down before the button, up after it.
    void DragInScene(const std::vector<SDLKey>& keys)
    {
        const VectorI at = SceneInSight();
        ASSERT_GE(at.mX, 0) << "no point of the scene in sight";
        mHands->PointAt(at.mX, at.mY);
        for (SDLKey key : keys) mHands->KeyDown(key);
        mHands->Frame();
        mHands->Button(true);
        mHands->Frame();
        for (int32_t i = 1; i <= 4; ++i) {
            mHands->MoveMouse(at.mX + 10 * i, at.mY - 5 * i);
            mHands->Frame();
        }
        mHands->Button(false);
        mHands->Frame();
        for (SDLKey key : keys) mHands->KeyUp(key);
        mHands->Frame();
    }
    // The number a field of the particle page shows, as its getter sends it.
    float Shown(const char* id)
    {
        const std::string sent = Use(kEditModeParticles, id, "lua to get value");
        const std::string call = std::string("update_number('") + id + "','";
        const size_t at = sent.find(call);
        EXPECT_NE(at, std::string::npos) << id << ": " << sent;
        return at == std::string::npos ? NAN : std::strtof(sent.c_str() + at + call.size(), nullptr);
    }
};

// What the robot keeps of its chosen particle link, as the particle page
// shows it (the link's place and direction) and as its system stands (where
// it emits, which way and how fast, along which line).
struct KeptLink {
    std::vector<float> shown; // the page's X, Y and Direction
    VectorF at, aim, line;
};

// One part page: how the builder gets there with a part of the robot picked
// (the robot page's button, then the page's own list of the robot's parts),
// the control edited and the value it shows.
struct PartPage {
    const char* name;
    int32_t mode;
    const char* goButton;   // on the robot page
    const char* list;       // the robot's parts on the part page
    int32_t part;           // the list entry picked
    const char* control;
    const char* caption;
    std::function<float(KIVGame&)> value;
};

} // namespace

TEST_F(RobotPartPagesTest, AnEditOfAPartOfTheRobotIsAnUndoStepOfItsOwn)
{
    KIVGame& g = *mGame;
    const PartPage pages[] = {
        {"toy", kEditModeObject, "rb_go_obj", "ob_list", 1, "toy_density", "toy: density",
         [](KIVGame& game) { return SelectedToy(game)->GetDensity(); }},
        {"joint", kEditModeJoint, "rb_go_joint", "jd_list", 0, "sj_motor_p", "joint: motor power",
         [](KIVGame& game) { return SelectedJoint(game)->GetMotorPower(); }},
        {"particle system", kEditModeParticles, "rb_go_ps", "pl_list", 0, "ps_speed", "particle system: start speed",
         [](KIVGame& game) { return SelectedParticleSystem(game)->GetStartSpeed(); }},
    };
    PointAtRobotEditor();
    for (const PartPage& p : pages) {
        SCOPED_TRACE(p.name);
        // Saved, so that this page's edit is the one that makes it changed.
        EditRobot()->SetChanged(false);
        OpenPage(kEditModeRobot);
        Use(kEditModeRobot, p.goButton, "lua on click");
        ASSERT_EQ(g.mEditMode, p.mode);
        Use(p.mode, p.list, "lua onselect", IntToText(p.part));
        const float before = p.value(g);
        const int32_t step = StepIndex();

        Use(p.mode, p.control, "lua onchange", Number(before + 7.5f));
        EXPECT_FLOAT_EQ(p.value(g), before + 7.5f);
        EXPECT_EQ(StepIndex(), step + 1);
        EXPECT_EQ(EditRobot()->GetUndoCaption(), p.caption);
        EXPECT_TRUE(EditRobot()->GetChanged());

        // Ctrl+Z in the robot editor takes the edit back.
        PointAtRobotEditor();
        PressWithCtrl(SDLK_z);
        EXPECT_FLOAT_EQ(p.value(g), before);
    }
    EXPECT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
}

// A wheel turn over a number of a part's page sends its undo series however
// the page takes it: a turn that only scrolled the page (the value stays)
// leaves no step, so the caption still names the last change and the change
// Ctrl+Z took back comes again with Ctrl+Shift+Z; a turn that changed the
// value is one step named for it.
TEST_F(RobotPartPagesTest, AWheelTurnThatChangesNoValueLeavesNoStepAndKeepsRedo)
{
    KIVGame& g = *mGame;
    ChoosePart("rb_go_obj", kEditModeObject, "ob_list", 0);
    Toy* part = SelectedToy(g);
    ASSERT_EQ(part->mOwningRobot, EditRobot());
    Use(kEditModeObject, "toy_rest", "lua onchange", "0.54");
    Use(kEditModeObject, "toy_rest", "lua onchange", "0.55");
    UndoInTheRobotEditor();
    part = SelectedToy(g);
    ASSERT_FLOAT_EQ(part->GetRestitution(), 0.54f);
    ASSERT_TRUE(EditRobot()->CanRedo());
    const std::string caption = EditRobot()->GetCaptionToUndo();
    const float density = part->GetDensity();

    Use(kEditModeObject, "toy_density", "wheel undo start lua");
    Use(kEditModeObject, "toy_density", "wheel undo end lua");
    EXPECT_EQ(EditRobot()->GetCaptionToUndo(), caption);
    EXPECT_TRUE(EditRobot()->CanRedo());
    UndoInTheRobotEditor(true);
    part = SelectedToy(g);
    EXPECT_FLOAT_EQ(part->GetRestitution(), 0.55f) << "the change Ctrl+Z took back";

    Use(kEditModeObject, "toy_density", "wheel undo start lua");
    Use(kEditModeObject, "toy_density", "lua onchange", Number(density + 0.5f));
    Use(kEditModeObject, "toy_density", "lua onchange", Number(density + 1.0f));
    Use(kEditModeObject, "toy_density", "wheel undo end lua");
    EXPECT_EQ(EditRobot()->GetCaptionToUndo(), "toy: density");
    UndoInTheRobotEditor();
    EXPECT_FLOAT_EQ(SelectedToy(g)->GetDensity(), density) << "the whole turn is one step";
    EXPECT_FLOAT_EQ(SelectedToy(g)->GetRestitution(), 0.55f);
}

// The particle page, the particle-systems mode's drag and the robot editor's
// markers work on one system: after Add, the new link's, which the page
// shows. A Shift drag in the scene moves it and leaves the one chosen before
// where it was, and the marker drawn as the page's is the new one's.
TEST_F(RobotPartPagesTest, ADragMovesTheParticleSystemThePageShowsAfterAdd)
{
    KIVGame& g = *mGame;
    ChoosePart("rb_go_ps", kEditModeParticles, "pl_list", 0);
    Use(kEditModeParticles, "pl_add", "lua on click");
    ParticleSystem* added = SelectedParticleSystem(g);
    ASSERT_NE(added, nullptr) << "the new link's system, built in the frame after the Add";
    ParticleSystem* first = EditRobot()->ParticleSystemsByLink()[0];
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first, added);
    const VectorF addedAt = added->GetPosition();
    // Where every other system of the robot stands, the one chosen before among them.
    auto others = [&] {
        std::vector<VectorF> at;
        for (const ParticleSystem* s : EditRobot()->GetParticleSystems())
            if (s != added) at.push_back(s->GetPosition());
        return at;
    };
    const std::vector<VectorF> othersAt = others();

    DragInScene({SDLK_LSHIFT});
    EXPECT_NE(added->GetPosition(), addedAt) << "the system the page shows moved";
    EXPECT_EQ(others(), othersAt) << "the one chosen before, and every other, stays";
    EXPECT_EQ(EditRobot()->GetCaptionToUndo(), "particle system: position");

    // The page's system is drawn in the selection's yellow, the other not.
    const uint32_t yellow = ColorRGBA(255, 255, 0, 255).Pack();
    auto marked = [&](const ParticleSystem& s) {
        for (uint32_t c : s.mMarkerColours)
            if (c == yellow) return true;
        return false;
    };
    EXPECT_TRUE(marked(*added));
    EXPECT_FALSE(marked(*first));
}

// A drag of the chosen link's system in the particle-systems mode changes
// what the robot keeps: Shift the link's place and Ctrl its direction (the
// start speed with it), which the page shows and the file holds, Ctrl+Shift
// the system's line; each drag changes nothing else and is one step named for
// it. The robot rebuilt (the robot editor's next mode), Ctrl+Z and
// Ctrl+Shift+Z in the robot editor, a save and "Back to current" show the
// system where the robot keeps it.
TEST_F(RobotPartPagesTest, ADragOfTheRobotsParticleSystemChangesWhatTheRobotKeeps)
{
    KIVGame& g = *mGame;
    auto kept = [&] {
        OpenPage(kEditModeParticles);
        KeptLink k{{Shown("pl_x"), Shown("pl_y"), Shown("pl_angle")}, {}, {}, {}};
        ParticleSystem* system = SelectedParticleSystem(g);
        EXPECT_NE(system, nullptr);
        if (!system) return k;
        k.at = system->FollowLink();
        k.aim = system->UpdateLinkDirection();
        k.line = system->GetLine();
        return k;
    };
    auto all = [](const KeptLink& k) {
        return std::vector<float>{k.shown[0], k.shown[1], k.shown[2], k.at.mX,  k.at.mY,
                                  k.aim.mX,   k.aim.mY,   k.line.mX,  k.line.mY};
    };
    auto expectNear = [&](const KeptLink& got, const KeptLink& wanted, const char* when) {
        const std::vector<float> a = all(got), b = all(wanted);
        for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-2f) << when << ", value " << i;
    };
    struct Tool {
        const char* caption;
        std::vector<SDLKey> keys;
        std::vector<size_t> changes; // which of `all` the drag changes
    };
    const Tool tools[] = {
        {"particle system: position", {SDLK_LSHIFT}, {0, 1, 3, 4}},
        {"particle system: direction", {SDLK_LCTRL}, {2, 5, 6}},
        {"particle system: line", {SDLK_LCTRL, SDLK_LSHIFT}, {7, 8}},
    };
    // The shipped link "gunfire" on the gun, and a new one on no part, whose
    // system keeps its own direction: there Ctrl leaves the link's as it is.
    struct Link {
        const char* what;
        bool onPart;
    };
    const Link links[] = {{"gunfire, on the gun", true}, {"a new link, on no part", false}};
    ChoosePart("rb_go_ps", kEditModeParticles, "pl_list", 0);
    Use(kEditModeParticles, "pl_add", "lua on click");
    std::vector<KeptLink> last;
    for (int32_t entry = 0; entry < 2; ++entry) {
        const Link& l = links[entry];
        SCOPED_TRACE(l.what);
        Use(kEditModeParticles, "pl_list", "lua onselect", IntToText(entry));
        for (const Tool& t : tools) {
            SCOPED_TRACE(t.caption);
            std::vector<size_t> changes = t.changes;
            if (!l.onPart) changes.erase(std::remove(changes.begin(), changes.end(), size_t(2)), changes.end());
            const KeptLink before = kept();
            const int32_t step = StepIndex();
            DragInScene(t.keys);
            const KeptLink dragged = kept();
            const std::vector<float> a = all(before), b = all(dragged);
            for (size_t i = 0; i < a.size(); ++i) {
                if (std::find(changes.begin(), changes.end(), i) != changes.end()) {
                    EXPECT_GT(std::fabs(b[i] - a[i]), 1e-2f) << "value " << i << " follows the drag";
                } else {
                    EXPECT_EQ(b[i], a[i]) << "value " << i << " stays";
                }
            }
            EXPECT_EQ(StepIndex(), step + 1) << "one step for the whole drag";
            EXPECT_EQ(EditRobot()->GetCaptionToUndo(), t.caption);
            EXPECT_TRUE(EditRobot()->GetChanged());

            PointAtRobotEditor();
            Press(SDLK_TAB);
            expectNear(kept(), dragged, "rebuilt");
            UndoInTheRobotEditor();
            expectNear(kept(), before, "taken back");
            UndoInTheRobotEditor(true);
            expectNear(kept(), dragged, "brought again");
        }
        last.push_back(kept());
    }

    OpenPage(kEditModeRobot);
    Use(kEditModeRobot, "rb_save", "lua on click");
    ASSERT_FALSE(EditRobot()->GetChanged()) << "saved";
    Use(kEditModeRobot, "rb_cur_load", "lua on click");
    ASSERT_EQ(Steps(), 0) << "loaded again from its file, with a history of its own";
    MemoryStream file;
    ASSERT_TRUE(ReadRobotFile(mFolder.Path(), "spider1.robot", file));
    Robot read;
    ASSERT_EQ(read.ReadFromStream(file), RecordRead::Complete);
    ASSERT_EQ(read.GetParticlesCount(), 2);
    for (int32_t entry = 0; entry < 2; ++entry) {
        SCOPED_TRACE(links[entry].what);
        OpenPage(kEditModeParticles);
        Use(kEditModeParticles, "pl_list", "lua onselect", IntToText(entry));
        const KeptLink& was = last[size_t(entry)];
        expectNear(kept(), was, "saved and loaded again");
        const ParticlesDef& link = *read.ParticleLinks()[entry];
        EXPECT_NEAR(link.mLinkPosition.mX, was.shown[0], 1e-3f) << "the file holds what the page shows";
        EXPECT_NEAR(link.mLinkPosition.mY, was.shown[1], 1e-3f);
        EXPECT_NEAR(link.mLinkOrientation, was.shown[2], 1e-3f);
    }
    EXPECT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
}

// A drag of the chosen link's system goes the pointer's way and as far: Shift puts the system where
// the pointer takes it (the pointer's world move, whether the link's place is kept from the part's
// middle or in its picture's pixels), and Ctrl adds the pointer's move to the system's start
// vector, its direction and its speed both, on a part turned as on one that is not, and on no part.
TEST_F(RobotPartPagesTest, ALinkDragGoesThePointersWayAndAsFar)
{
    KIVGame& g = *mGame;
    struct Case {
        const char* what;
        std::function<void()> setUp;
        int32_t entry;      // the link chosen in the particle page's list
        bool turned;        // the link's part stands turned
    };
    auto turnTheGun = [&] {
        const std::string gun = EditRobot()->ParticleLinks()[0]->mLinkObject.GetInString();
        int32_t index = -1;
        for (int32_t i = 0; i < EditRobot()->Objects().Count(); ++i)
            if (EditRobot()->Objects()[i]->mName.GetInString() == gun) index = i;
        ASSERT_GE(index, 0) << gun;
        ChoosePart("rb_go_obj", kEditModeObject, "ob_list", index);
        Use(kEditModeObject, "ob_angle", "lua onchange", "0.7");
    };
    const Case cases[] = {
        {"gunfire, on the gun", [] {}, 0, false},
        {"gunfire, in the gun's picture pixels",
         [&] {
             ChoosePart("rb_go_ps", kEditModeParticles, "pl_list", 0);
             Use(kEditModeParticles, "pl_pic", "lua on check");
             ASSERT_TRUE(EditRobot()->ParticleLinks()[0]->mLinkByPicture);
         },
         0, false},
        {"gunfire, on the gun turned", turnTheGun, 0, true},
        {"a new link, on no part",
         [&] {
             ChoosePart("rb_go_ps", kEditModeParticles, "pl_list", 0);
             Use(kEditModeParticles, "pl_add", "lua on click");
         },
         1, false},
    };
    // The pointer's move in a drag, in the plane of play's units.
    const RectF view = g.mDrawOptions.mViewRect;
    const VectorF perPixel((view.x2 - view.x1) / float(g.mWindowWidth), (view.y2 - view.y1) / float(g.mWindowHeight));
    const VectorF pointerMove(40.0f * perPixel.mX, -20.0f * perPixel.mY);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        ChoosePart("rb_go_ps", kEditModeParticles, "pl_list", c.entry);
        ParticleSystem* system = SelectedParticleSystem(g);
        ASSERT_NE(system, nullptr);
        if (c.turned) {
            ASSERT_NE(system->mLinkedToy, nullptr);
            ASSERT_GT(std::fabs(system->mLinkedToy->GetOrientation()), 0.3f) << "the part stands turned";
        }
        const VectorF at = system->FollowLink();
        DragInScene({SDLK_LSHIFT});
        system = SelectedParticleSystem(g);
        ASSERT_NE(system, nullptr);
        EXPECT_NEAR(system->FollowLink().mX - at.mX, pointerMove.mX, 0.05f * std::fabs(pointerMove.mX));
        EXPECT_NEAR(system->FollowLink().mY - at.mY, pointerMove.mY, 0.05f * std::fabs(pointerMove.mY));

        const VectorF aim = system->UpdateLinkDirection();
        DragInScene({SDLK_LCTRL});
        system = SelectedParticleSystem(g);
        ASSERT_NE(system, nullptr);
        const VectorF wanted = aim + pointerMove;
        const VectorF got = system->UpdateLinkDirection();
        EXPECT_NEAR(got.GetLength(), wanted.GetLength(), 0.02f * wanted.GetLength()) << "the start speed";
        EXPECT_NEAR(std::atan2(got.mY, got.mX), std::atan2(wanted.mY, wanted.mX), 0.01f) << "the direction";
    }
    EXPECT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
}

// The particle page, the markers and the particle-systems mode's drag name
// one system from the page's first frame: after the game's start, and after a
// start that brought back a robot left unsaved with a new link, key 6 shows
// the list marking the chosen link, the block showing its system, its marker
// alone in the selection's colours, and a Shift drag moves it. A system of
// the scene clicked then leaves no link marked and the link's fields empty.
TEST_F(RobotPartPagesTest, TheParticlePageNamesOneSystemFromItsFirstFrame)
{
    const uint32_t selectedOrange = ColorRGBA(255, 155, 55, 255).Pack();
    auto drawnSelected = [&](const ParticleSystem& s) {
        return std::find(s.mMarkerColours.begin(), s.mMarkerColours.end(), selectedOrange) != s.mMarkerColours.end();
    };
    auto showParticlePage = [&] {
        const VectorI at = SceneInSight();
        ASSERT_GE(at.mX, 0);
        mHands->PointAt(at.mX, at.mY);
        Press(SDLK_6);
        ASSERT_EQ(mGame->mEditMode, kEditModeParticles);
    };
    auto expectOneSystem = [&](int32_t link, const char* when) {
        SCOPED_TRACE(when);
        KIVGame& g = *mGame;
        const std::vector<ParticleSystem*> byLink = EditRobot()->ParticleSystemsByLink();
        ASSERT_LT(size_t(link), byLink.size());
        ParticleSystem* system = byLink[size_t(link)];
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(EditRobot()->GetParticlesSelectedIndex(), link);
        const std::string list = Use(kEditModeParticles, "pl_list", "lua to get value");
        EXPECT_NE(list.find("]," + IntToText(link) + ");"), std::string::npos) << "the list marks it: " << list;
        EXPECT_EQ(SelectedParticleSystem(g), system);
        const std::string name = Use(kEditModeParticles, "ps_name", "lua to get value");
        EXPECT_NE(name.find("update_textbox('ps_name','" + PercentEncodeText(system->GetName()) + "')"),
                  std::string::npos)
            << "the block shows it: " << name;
        const std::string where = Use(kEditModeParticles, "ps_where", "lua to get value");
        EXPECT_NE(where.find("particles in robot builder"), std::string::npos) << where;
        const std::string subject = Use(kEditModeParticles, "pl_h", "lua to get value");
        EXPECT_NE(subject.find("update_block_subject('pl_link','')"), std::string::npos)
            << "its link's fields are there to edit: " << subject;
        for (const ParticleSystem* other : EditRobot()->GetParticleSystems())
            EXPECT_EQ(drawnSelected(*other), other == system) << "marker of " << other->GetName();
        const VectorF place = EditRobot()->ParticleLinks()[link]->mLinkPosition;
        DragInScene({SDLK_LSHIFT});
        EXPECT_NE(EditRobot()->ParticleLinks()[link]->mLinkPosition, place) << "the drag moves it";
        EXPECT_EQ(EditRobot()->GetCaptionToUndo(), "particle system: position");
    };

    showParticlePage();
    expectOneSystem(0, "the game's start");

    Use(kEditModeParticles, "pl_add", "lua on click");
    ASSERT_EQ(EditRobot()->GetParticlesSelectedIndex(), 1);
    mHands->KeyDown(SDLK_ESCAPE);
    for (int32_t i = 0; i < 500 && !mGame->mQuit; ++i) mHands->Frame();
    ASSERT_TRUE(mGame->mQuit);
    StartAgainInEditMode();
    ASSERT_TRUE(EditRobot()->GetChanged()) << "the unsaved robot is back";
    showParticlePage();
    expectOneSystem(1, "a start that brought back an unsaved robot");

    // A system of the scene, clicked where it stands with the pages put away,
    // then the page again.
    KIVGame& g = *mGame;
    Press(SDLK_p);
    for (int32_t press = 0; press < 2 && g.mEditWindows.IsAnyShown(); ++press) Press(SDLK_F3);
    ASSERT_FALSE(g.mEditWindows.IsAnyShown());
    ParticleSystem* sceneSystem = nullptr;
    for (ParticleSystem* s : g.mParticleSystems)
        if (!s->mLinkedRobot && InSight(PixelOf(s->GetPosition()))) sceneSystem = s;
    ASSERT_NE(sceneSystem, nullptr) << "no particle system of the scene in sight";
    ClickAt(PixelOf(sceneSystem->GetPosition()));
    ASSERT_NE(SelectedParticleSystem(g), nullptr);
    EXPECT_EQ(SelectedParticleSystem(g)->mLinkedRobot, nullptr) << "the scene's own";
    Press(SDLK_6);
    EXPECT_NE(Use(kEditModeParticles, "ps_where", "lua to get value").find("particles in simulation"), std::string::npos);
    const std::string list = Use(kEditModeParticles, "pl_list", "lua to get value");
    EXPECT_NE(list.find("],-1);"), std::string::npos) << "no link marked: " << list;
    const std::string subject = Use(kEditModeParticles, "pl_h", "lua to get value");
    EXPECT_EQ(subject.find("update_block_subject('pl_link','')"), std::string::npos) << subject;
    EXPECT_NE(subject.find("update_block_subject('pl_link','"), std::string::npos) << subject;
    EXPECT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
}

// The toy page edits the robot's part while the builder's pick is the page's
// toy: a toy of the scene clicked since then is edited alone, and the robot
// stays as saved; an edit of the part then leaves the robot changed, so
// replacing it asks first.
TEST_F(RobotPartPagesTest, TheToyPageRecordsForTheRobotOnlyWhileItShowsAPartOfIt)
{
    KIVGame& g = *mGame;
    Robot* robot = EditRobot();
    OpenPage(kEditModeRobot);
    Use(kEditModeRobot, "rb_go_obj", "lua on click");
    Use(kEditModeObject, "ob_list", "lua onselect", "0");
    ASSERT_EQ(SelectedToy(g)->mOwningRobot, robot);

    // A toy of the scene, clicked where it lies in sight; the world paused
    // (P), so that it lies still under the mouse.
    Press(SDLK_p);
    ASSERT_TRUE(g.mPaused);
    Toy* sceneToy = nullptr;
    for (Toy* toy : g.mToys)
        if (!toy->mOwningRobot && InSight(PixelOf(toy->GetPosition()))) sceneToy = toy;
    ASSERT_NE(sceneToy, nullptr);
    ClickAt(PixelOf(sceneToy->GetPosition()));
    ASSERT_EQ(SelectedToy(g), sceneToy);
    Use(kEditModeObject, "toy_density", "lua onchange", Number(sceneToy->GetDensity() * 2.0f));
    EXPECT_EQ(Steps(), 0);
    EXPECT_FALSE(robot->GetChanged()) << "the scene's toy is none of the robot's";

    Use(kEditModeObject, "ob_list", "lua onselect", "0");
    ASSERT_EQ(SelectedToy(g)->mOwningRobot, robot);
    Use(kEditModeObject, "toy_sleep", "lua on uncheck");
    EXPECT_EQ(Steps(), 1);
    EXPECT_TRUE(robot->GetChanged());
    OpenPage(kEditModeRobot);
    const std::string asked = Use(kEditModeRobot, "rb_new", "lua on click");
    EXPECT_NE(asked.find("kiv_confirm_forced("), std::string::npos) << asked;
    EXPECT_EQ(EditRobot(), robot) << "the changed robot stays until the builder confirms";
}

// A part's own material is kept with the part in the robot's file: the
// material page's edits of it are the robot's steps too; the scene's default
// materials are not.
TEST_F(RobotPartPagesTest, TheMaterialPageRecordsForAPartsOwnMaterial)
{
    KIVGame& g = *mGame;
    OpenPage(kEditModeRobot);
    Use(kEditModeRobot, "rb_go_obj", "lua on click");
    Use(kEditModeObject, "ob_list", "lua onselect", "0");
    Toy* part = SelectedToy(g);
    ASSERT_EQ(part->mOwningRobot, EditRobot());
    Use(kEditModeObject, "toy_usedef", "lua on uncheck");
    ASSERT_NE(part->mOwnMaterial, nullptr);
    Use(kEditModeObject, "toy_mat_edit", "lua on click");
    ASSERT_EQ(g.mEditMode, kEditModeTests);
    ASSERT_EQ(EditedMaterial(g), part->mOwnMaterial);
    const int32_t steps = Steps();
    const float before = part->mOwnMaterial->GetDensity();
    Use(kEditModeTests, "mt_density", "lua onchange", Number(before + 1.0f));
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(EditRobot()->GetUndoCaption(), "material: density");

    Use(kEditModeTests, "mt_list", "lua onselect", "0");
    ASSERT_NE(EditedMaterial(g), SelectedToy(g)->mOwnMaterial) << "a default material is edited now";
    Use(kEditModeTests, "mt_fric", "lua onchange", "0.5");
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
}
#endif
