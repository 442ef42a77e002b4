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

// Two quick resizes: the game answers the first by asking SDL for the size
// the window already has, and SDL then ignores the window's sizes until one
// shares a side with it. The second size, unreported, is the player's and is
// taken the first pass the window shows it, while the first is still on its
// way too: waited for, the context made anew at the first size put the
// window back to it. A mode that asks for a change is waited for as ever.
TEST(WindowSizeWatch, TakesAtOnceASizeSdlWasDeafTo)
{
    const int32_t steady = WindowSizeWatch::kSteadyPasses;
    struct Case {
        const char* what;
        int32_t setWidth, setHeight;   // the mode the game set
        int32_t wasWidth, wasHeight;   // the window's size as it set it
        bool pending;                  // the set size still on its way
        int32_t shownWidth, shownHeight;
        int32_t followedAt;
    };
    const Case cases[] = {
        {"700x700 answered, then 1024x576", 700, 700, 700, 700, false, 1024, 576, 1},
        {"the same while the first is on its way", 700, 700, 700, 700, true, 1024, 576, 1},
        {"a change asked, the window not there yet", 700, 700, 800, 600, false, 800, 600, steady},
        {"a change asked, on its way", 700, 700, 800, 600, true, 800, 600, 0},
        {"answered, and the window stays", 700, 700, 700, 700, true, 700, 700, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowSizeWatch watch;
        watch.ModeSet(c.setWidth, c.setHeight, c.wasWidth, c.wasHeight);
        int32_t followedAt = 0, width = 0, height = 0;
        for (int32_t pass = 1; pass <= 3 * steady && followedAt == 0; ++pass) {
            const bool followed =
                c.pending ? watch.ObserveWhilePending(c.shownWidth, c.shownHeight, c.setWidth, c.setHeight, width, height)
                          : watch.Observe(c.shownWidth, c.shownHeight, c.setWidth, c.setHeight, width, height);
            if (followed) followedAt = pass;
        }
        EXPECT_EQ(followedAt, c.followedAt);
        if (followedAt > 0) {
            EXPECT_EQ(width, c.shownWidth);
            EXPECT_EQ(height, c.shownHeight);
        }
    }
}

} // namespace
