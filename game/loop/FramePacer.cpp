/*
 * Turns a frame rate into a period in microseconds and, after each frame, into the wait until that
 * frame's successor is due.
 */
#include "game/loop/FramePacer.h"
#include <cstdlib>

namespace KIV {

void FramePacer::SetRate(int32_t framesPerSecond)
{
    mRate = framesPerSecond > 0 ? framesPerSecond : 0;
    mPeriod = mRate > 0 ? 1000000 / mRate : 0;
    mNext = -1;
}

int32_t FramePacer::ReadRate(const char* text)
{
    if (!text || !*text) return kDefaultRate;
    char* end = nullptr;
    const long rate = std::strtol(text, &end, 10);
    if (*end != '\0' || rate < 0 || rate > 1000) return kDefaultRate;
    return int32_t(rate);
}

int64_t FramePacer::TakeWait(int64_t nowMicros)
{
    if (mPeriod <= 0) return 0;
    if (mNext < 0) mNext = nowMicros;
    mNext += mPeriod;
    if (mNext > nowMicros) return mNext - nowMicros;
    // More than a period behind, say at 60 frames a second (period 16666) and 40000 late, the
    // schedule restarts from now.
    if (nowMicros - mNext > mPeriod) mNext = nowMicros;
    return 0;
}

} // namespace KIV
