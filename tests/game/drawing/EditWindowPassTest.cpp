// How the edit windows are drawn over the frame as they appear and disappear.
#include <gtest/gtest.h>
#include <vector>
#include "game/drawing/EditWindowPass.h"
#include "editor/EditWindow.h"
#include "game/scene/KIVGame.h"
#include "render/Renderer.h"
#include "support/CommandStream.h"

using namespace KIV;

// Appearing, a window fades in and grows to its size; disappearing, it fades out and shrinks; a
// hidden window whose fade has run is not drawn at all.
TEST(EditWindowLook, FadesScaleTheViewAndTheAlpha)
{
    EditWindow w;
    ASSERT_TRUE(w.Setup(nullptr, true, true, EditWindow::kHelp, "HELP", {300, 200}, {100, 100}));
    EXPECT_FALSE(GetWindowLook(w, 255).mDrawn) << "made hidden, with no fade to run";
    struct Step {
        bool show;        // show (or hide) before the step
        uint32_t elapsed; // then this much of the fade
        bool drawn;
        uint8_t alpha, frameAlpha;
        float scale;
    } const steps[] = {
        {true, 0, true, 0, 0, 1.1f},         // shown: nothing of it yet, seen 10% smaller
        {true, 75, true, 90, 128, 1.05f},    // half way in (alpha 180: the window is not the focused one)
        {true, 75, true, 180, 255, 1.0f},    // whole
        {false, 0, true, 180, 255, 1.0f},    // hidden: it starts to fade
        {false, 75, true, 90, 127, 1.05f},   // half way out
        {false, 75, false, 0, 0, 0.0f},      // gone
    };
    bool visible = false;
    for (const Step& s : steps) {
        if (s.show != visible) {
            if (s.show) w.Show();
            else w.Hide(false);
            visible = s.show;
        }
        w.AnimateRect(s.elapsed);
        const WindowLook look = GetWindowLook(w, 180);
        ASSERT_EQ(look.mDrawn, s.drawn) << s.show << " " << s.elapsed;
        if (!look.mDrawn) continue;
        EXPECT_EQ(look.mAlpha, s.alpha) << s.show << " " << s.elapsed;
        EXPECT_EQ(look.mFrameAlpha, s.frameAlpha) << s.show << " " << s.elapsed;
        EXPECT_FLOAT_EQ(look.mViewScale, s.scale) << s.show << " " << s.elapsed;
    }
}


// A page is a picture of the window's own size, drawn unfiltered: each of its
// rows must fall on one row of the game window, or a row of text here and
// there loses its top (the help maximised lost the top of "Terrain: Page Up /
// Down"). The camera the windows are drawn through, put through the camera's
// own projection (its w is the eye's height plus one), lays every pixel centre
// of a window on a pixel centre of the screen, for a window maximised and one
// that stands anywhere.
TEST(EditWindowPassCamera, EveryRowOfAPageFallsOnOneRowOfTheScreen)
{
    constexpr float kWidth = 1024.0f, kHeight = 576.0f;
    for (const VectorI at : {VectorI(0, 18), VectorI(255, 41)}) {
        SCOPED_TRACE(at.mY);
        KIVGame game;
        const int32_t index = game.mEditWindows.AddWindow(true, EditWindow::kHelp, "HELP", "kiv_help.html",
                                                          {int32_t(kWidth) - at.mX, int32_t(kHeight) - at.mY},
                                                          IntPointToVectorF(at));
        ASSERT_GE(index, 0);
        EditWindow* w = game.mEditWindows.GetWindow(index);
        w->Show();
        for (int i = 0; i < 10; ++i) w->AnimateRect(EditWindow::kAnimationLength); // the fade in has run
        Renderer renderer;
        renderer.SetWindowSize(int32_t(kWidth), int32_t(kHeight));
        renderer.ResetDrawBuffer();
        EditWindowPass pass;
        pass.Draw(renderer, game);
        std::vector<CameraPayload> cameras;
        for (const RecordedCommand& c : SplitCommands(renderer.GetDrawBuffer()))
            if (c.mOpcode == kOpCamera) cameras.push_back(c.As<CameraPayload>());
        ASSERT_FALSE(cameras.empty());
        const CameraPayload& p = cameras.front(); // the window's
        const float h = (p.mBottom - p.mTop) * 0.5f, cx = (p.mLeft + p.mRight) * 0.5f, cy = (p.mTop + p.mBottom) * 0.5f;
        const float aspect = (p.mRight - p.mLeft) / (p.mBottom - p.mTop);
        for (float row : {0.5f, 150.5f, 287.5f, 437.5f, 575.5f}) {
            const float shownY = (1.0f - (cy - row) / (h + 1.0f)) * kHeight * 0.5f;
            EXPECT_NEAR(shownY, row, 0.01f) << row;
        }
        for (float column : {0.5f, 300.5f, 1023.5f}) {
            const float shownX = (1.0f + (column - cx) / (aspect * (h + 1.0f))) * kWidth * 0.5f;
            EXPECT_NEAR(shownX, column, 0.01f) << column;
        }
    }
}
