#pragma once
#include <cstdlib>
#include <string_view>

// CI installs a virtual X server for the tests that open windows (the CI
// script sets CI=true): there a window that cannot be opened is a fault to
// report, not a machine without a display, and the test fails instead of
// skipping.
inline bool UnderCi()
{
    const char* ci = std::getenv("CI");
    return ci && std::string_view(ci) == "true";
}
