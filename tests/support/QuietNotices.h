#pragma once
#include "base/Notices.h"

// Notices a test brings about on purpose are checked on the board, not
// printed: while one of these lives the board starts empty and stays off
// stderr.
struct QuietNotices {
    QuietNotices()
    {
        KIV::Notices().Clear();
        KIV::Notices().SetEchoToStderr(false);
    }
    ~QuietNotices()
    {
        KIV::Notices().SetEchoToStderr(true);
        KIV::Notices().Clear();
    }
    QuietNotices(const QuietNotices&) = delete;
    QuietNotices& operator=(const QuietNotices&) = delete;
};
