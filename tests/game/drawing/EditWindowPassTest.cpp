// How the edit windows are drawn over the frame as they appear and disappear.
#include <gtest/gtest.h>
#include <vector>
#include "game/drawing/EditWindowPass.h"
#include "editor/EditWindow.h"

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

