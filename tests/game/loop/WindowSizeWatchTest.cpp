// When the picture follows a window size that the window system's events left out.
#include <gtest/gtest.h>
#include <vector>
#include "game/loop/WindowSizeWatch.h"

using namespace KIV;

namespace {

struct Pass {
    int32_t width;
    int32_t height;
    bool forget = false;  // a pass in which the size could not be read
};

// The pass (counted from 1) at which the picture takes the window's size, or 0.
int32_t FollowedAt(const std::vector<Pass>& passes, int32_t& width, int32_t& height)
{
    WindowSizeWatch watch;
    for (size_t i = 0; i < passes.size(); ++i) {
        if (passes[i].forget) {
            watch.Forget();
            continue;
        }
        if (watch.Observe(passes[i].width, passes[i].height, 800, 600, width, height)) return int32_t(i) + 1;
    }
    return 0;
}

std::vector<Pass> Repeat(Pass p, int32_t n) { return std::vector<Pass>(size_t(n), p); }

std::vector<Pass> Join(std::vector<Pass> a, const std::vector<Pass>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(WindowSizeWatch, FollowsOnlyASizeTheWindowKeeps)
{
    const int32_t steady = WindowSizeWatch::kSteadyPasses;
    struct Case {
        const char* what;
        std::vector<Pass> passes;
        int32_t followedAt;
    };
    const Case cases[] = {
        {"the window has the picture's size", Repeat({800, 600}, 100), 0},
        {"dragged to another size and left there", Repeat({900, 500}, 100), steady},
        {"still on its way (a window manager applying a new mode)",
         Join(Repeat({1280, 800}, steady - 1), Repeat({800, 600}, 100)), 0},
        {"dragged on through several sizes", Join(Repeat({850, 550}, steady - 1), Repeat({900, 500}, 100)),
         2 * steady - 1},
        {"an unreadable pass starts the count again",
         Join(Join(Repeat({900, 500}, steady - 1), {{0, 0, true}}), Repeat({900, 500}, 100)), 2 * steady},
        {"a window of no size", Repeat({0, 0}, 100), 0},
    };
    for (const Case& c : cases) {
        int32_t width = 0, height = 0;
        EXPECT_EQ(FollowedAt(c.passes, width, height), c.followedAt) << c.what;
        if (c.followedAt > 0) {
            EXPECT_EQ(width, c.passes.back().width) << c.what;
            EXPECT_EQ(height, c.passes.back().height) << c.what;
        }
    }
}

} // namespace
