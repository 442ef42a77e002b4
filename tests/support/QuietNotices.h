#pragma once
#include <string>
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

// The notices on show, one a line, oldest first; the board is emptied for the
// next look. A frame may tell more than one thing (an edit, and the recording
// it ends), so the one a test looks for need not be the last.
inline std::string TakeNotices()
{
    std::string told;
    for (const std::string& notice : KIV::Notices().GetShown()) told += notice + "\n";
    KIV::Notices().Clear();
    return told;
}
