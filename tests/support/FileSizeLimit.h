#pragma once
#include <sys/resource.h>
#include <csignal>

namespace KIV {

// Runs `write` with the process's file-size limit lowered to `bytes`, so that
// a write past it fails part-way (as a full disk would, and for root too),
// then puts the limit back; gives what `write` gave.
template <typename Write>
auto WithFileSizeLimit(rlim_t bytes, Write write)
{
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
    auto result = write();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    return result;
}

} // namespace KIV
