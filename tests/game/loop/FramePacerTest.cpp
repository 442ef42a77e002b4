#include <gtest/gtest.h>
#include "game/loop/FramePacer.h"

using namespace KIV;

// At 50 frames a second each pass may start 20 ms after the one before: a quick frame waits out the
// rest, a late one is followed at once, and a backlog of more than a frame is dropped, not caught up.
TEST(FramePacer, WaitsOutEachFramesShareAndDropsABacklog)
{
    FramePacer pacer;
    pacer.SetRate(50);
    const struct {
        int64_t frameEndsAt;
        int64_t wait;
    } frames[] = {
        {0, 20000},       // the first frame sets the beat
        {25000, 15000},   // quick: the next starts at 40 ms
        {55000, 5000},    // at 60 ms
        {95000, 0},       // a frame took 15 ms too long: the next goes at once
        {98000, 2000},    // and the beat is kept (100 ms)
        {200000, 0},      // a long stall: no burst of frames to catch up
        {205000, 15000},  // the beat starts again from the stall (220 ms)
    };
    for (const auto& f : frames) EXPECT_EQ(pacer.TakeWait(f.frameEndsAt), f.wait) << f.frameEndsAt;
}

TEST(FramePacer, RateFromTheEnvironment)
{
    const struct {
        const char* text;
        int32_t rate;
    } cases[] = {{nullptr, 60}, {"", 60},       {"144", 144}, {"0", 0},
                 {"-5", 60},    {"60fps", 60},  {"5000", 60}, {"30", 30}};
    for (const auto& c : cases) EXPECT_EQ(FramePacer::ReadRate(c.text), c.rate) << (c.text ? c.text : "(unset)");
    FramePacer unlimited;
    unlimited.SetRate(0);
    EXPECT_EQ(unlimited.TakeWait(0), 0);
    EXPECT_EQ(unlimited.TakeWait(1), 0);
}
