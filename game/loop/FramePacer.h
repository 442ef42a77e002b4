#pragma once
#include <cstdint>
#include <string>

namespace KIV {

// Holds the main loop to a frame rate. Where the driver waits for the display at each buffer swap
// the frames come at the display's pace anyway; a virtual X server swaps at once, and an unheld
// loop would render hundreds of frames a second on every core it gets, while the HUD's notices,
// counted in frames, would flash by. The physics steps follow the clock, not the frames, so
// holding the rate changes no step and no replay.
class FramePacer {
public:
    static constexpr int32_t kDefaultRate = 60;
    static constexpr const char* kRateVariable = "KIV_FRAME_RATE";

    // Frames per second; 0 or below holds nothing.
    void SetRate(int32_t framesPerSecond);
    int32_t GetRate() const { return mRate; }
    // The rate the environment variable asks for: a whole number of frames per second, 0 for no
    // limit; the default when it is unset or not a number of 0 to 1000.
    static int32_t ReadRate(const char* text);

    // After a frame was shown at `nowMicros`: how long to wait before the next pass. A frame that
    // came late is followed at once, and a backlog of more than one frame is dropped rather than
    // caught up in a burst.
    int64_t TakeWait(int64_t nowMicros);

private:
    int32_t mRate = kDefaultRate;
    int64_t mPeriod = 1000000 / kDefaultRate;
    int64_t mNext = -1;
};

} // namespace KIV
