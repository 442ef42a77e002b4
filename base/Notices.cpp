/*
 * Keeps the program-wide list of notices on show, each with a countdown of frames, behind one
 * mutex so any thread may report. Report echoes the text to stderr, takes an earlier copy of the
 * same text off the list, drops the oldest once kKeptNotices are on show, and appends the new one
 * with kShownFrames to live. AgeOneFrame counts every entry down and removes the spent ones, and
 * Withdraw removes entries by prefix.
 */
#include "base/Notices.h"
#include <cstdio>

namespace KIV {

void NoticeBoard::Report(const std::string& text)
{
    std::lock_guard<std::mutex> hold(mLock);
    if (mEcho) std::fprintf(stderr, "Orlimbar: %s\n", text.c_str());
    // The same notice again only renews its time on screen.
    for (size_t i = 0; i < mShown.size(); ++i)
        if (mShown[i].mText == text) {
            // Taking the old copy out and appending anew moves it to the newest end with a full
            // countdown, so GetShown stays oldest first.
            mShown.erase(mShown.begin() + long(i));
            break;
        }
    // With eight on show, the oldest leaves before the ninth goes in.
    if (int32_t(mShown.size()) >= kKeptNotices) mShown.erase(mShown.begin());
    mShown.push_back(Entry{text, kShownFrames});
    mLast = text;
    ++mReported;
}

void NoticeBoard::AgeOneFrame()
{
    std::lock_guard<std::mutex> hold(mLock);
    for (Entry& e : mShown) --e.mFramesLeft;
    // An entry starts at 600, so it leaves on the 600th call after its report.
    std::erase_if(mShown, [](const Entry& e) { return e.mFramesLeft <= 0; });
}

std::vector<std::string> NoticeBoard::GetShown() const
{
    std::lock_guard<std::mutex> hold(mLock);
    std::vector<std::string> out;
    for (const Entry& e : mShown) out.push_back(e.mText);
    return out;
}

void NoticeBoard::Withdraw(const std::string& prefix)
{
    std::lock_guard<std::mutex> hold(mLock);
    // An empty prefix matches every entry and clears the HUD; mLast and the count stay.
    std::erase_if(mShown, [&](const Entry& e) { return e.mText.compare(0, prefix.size(), prefix) == 0; });
}

int32_t NoticeBoard::GetReportedCount() const
{
    std::lock_guard<std::mutex> hold(mLock);
    return mReported;
}

std::string NoticeBoard::GetLast() const
{
    std::lock_guard<std::mutex> hold(mLock);
    return mLast;
}

void NoticeBoard::Clear()
{
    std::lock_guard<std::mutex> hold(mLock);
    mShown.clear();
    mLast.clear();
    mReported = 0;
}

NoticeBoard& Notices()
{
    // Built on the first call; the language runs that initialization once even when threads reach
    // it together.
    static NoticeBoard board;
    return board;
}

void ReportNotice(const std::string& text) { Notices().Report(text); }

} // namespace KIV
