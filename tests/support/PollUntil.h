#pragma once
// Waits for a state another process brings about (an X server that takes
// connections, a window where the server put it): asks again, a short pause
// apart, until the state holds or the budget runs out. The budget is no
// measure of speed: it is what a machine loaded to many times its cores may
// take, and a state that comes at once is not waited for.
#include <chrono>
#include <thread>

namespace KIV {

template <class Check>
bool PollUntil(Check&& holds, double seconds = 60.0, std::chrono::milliseconds pause = std::chrono::milliseconds(25))
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!holds()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(pause);
    }
    return true;
}

} // namespace KIV
