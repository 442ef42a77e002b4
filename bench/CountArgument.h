#pragma once
#include <cstdint>
#include <cstdlib>

// A whole number from the command line, in [low, high]; false for anything else.
inline bool ReadCount(const char* text, long low, long high, int32_t& out)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || v < low || v > high) return false;
    out = static_cast<int32_t>(v);
    return true;
}
