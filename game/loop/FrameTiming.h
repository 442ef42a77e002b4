#pragma once
#include <cstdint>
#include "base/Array.h"

namespace KIV {

// Turns the millisecond clock into fixed physics steps. At most frequency/30
// steps run per rendered frame, so a slow frame slows the game down instead
// of spiralling: the time of clamped steps is dropped, not carried over.
class FrameTiming {
public:
    static constexpr int32_t kRingSize = 20;

    FrameTiming();

    // Sets the steps due, the elapsed time and the frames per second.
    void Update(uint32_t ticks);

    // A frequency of zero or below is refused: it would make the step
    // infinitely long or the step count run away.
    bool SetFrequency(int32_t frequency);
    int32_t GetFrequency() const { return mFrequency; }
    uint32_t GetMaxStepsPerFrame() const { return static_cast<uint32_t>(mFrequency) / 30u; }
    // A frame's elapsed time as a fade or a repeat clock may take it: at most
    // a thirtieth of a second, as the world's steps are capped. A slow frame
    // then slows a fade as it slows the world, and a key tapped across it is
    // not taken for one held through a whole fade.
    static int32_t ClockMs(int32_t elapsedMs) { return elapsedMs < kMaxClockMs ? elapsedMs : kMaxClockMs; }
    static constexpr int32_t kMaxClockMs = 1000 / 30;

    uint32_t mStepsDue = 0;
    float mAccumulatorMs = 0.0f;
    uint32_t mLastTicks = 0;
    uint32_t mElapsedMs = 0;
    int32_t mFramesPerSecond = 0;

private:
    int32_t mFrequency = 210;
    Array<int32_t> mRing;
    int32_t mRingIndex = 0;
};

} // namespace KIV
