#pragma once
#include <string>
#include "editor/FakePageChannel.h"
#include "editor/EdyBuilder.h"
#include "game/scene/KIVGame.h"
#include "support/ScriptedPages.h"
#include "support/ShippedBuilder.h"

namespace KIV {

// A designer at the mode pages the game ships: the game's edit windows made
// and ready, and each control's snippet handed to the game as its page hands
// it over, the control's new value in place of $v, through a scripted channel.
class ModePageHands {
public:
    explicit ModePageHands(KIVGame& game) : mGame(game)
    {
        OpenScriptedPages(mGame, mChannel);
        mLoaded = LoadShippedPages(KIV_RUNTREE_DIR, mPages);
    }
    ~ModePageHands() { mGame.mPageChannel = nullptr; }

    bool Loaded() const { return mLoaded; }
    // The snippet the control of the mode page runs for the parameter ("lua
    // on click", "lua onchange", ...), with `value` (Lua) as its $v; empty
    // when the page has no such control or the control no such snippet.
    std::string Snippet(int32_t page, const std::string& id, const std::string& parameter,
                        const std::string& value = "nil") const
    {
        std::string snippet = GetShippedSnippet(mPages, page, id, parameter);
        Replace(snippet, "$id", "'" + id + "'");
        Replace(snippet, "$v", value);
        return snippet;
    }
    // Uses the control as the designer does, on its page's window, and gives
    // what the game sent that window back; false (and nothing sent) when the
    // page has no such snippet.
    bool Use(int32_t page, const std::string& id, const std::string& parameter, const std::string& value = "nil")
    {
        mSent.clear();
        const std::string snippet = Snippet(page, id, parameter, value);
        if (snippet.empty()) return false;
        Hand(*mGame.mEditWindows.GetWindow(page), snippet);
        return true;
    }
    // The window (a page, the Lua console) hands the snippet over, as typed there.
    void Hand(EditWindow& window, const std::string& snippet)
    {
        mSent.clear();
        if (!window.IsVisible()) window.Show();
        mChannel.mRun.clear();
        mChannel.mSnippets[&window] = snippet;
        mGame.RunPageScripts();
        for (const auto& [w, scripts] : mChannel.mRun)
            for (const std::string& js : scripts) mSent += js;
    }
    // What the last use sent the pages.
    const std::string& Sent() const { return mSent; }

private:
    static void Replace(std::string& text, const std::string& marker, const std::string& with)
    {
        for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + with.size()))
            text.replace(at, marker.size(), with);
    }

    KIVGame& mGame;
    FakePageChannel mChannel;
    EdyBuilder mPages;
    bool mLoaded = false;
    std::string mSent;
};

} // namespace KIV
