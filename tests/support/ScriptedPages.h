#pragma once
#include "editor/FakePageChannel.h"
#include "game/scene/KIVGame.h"

namespace KIV {

// The game's edit windows made, each page taken as loaded with nothing yet
// sent to it, and every page reached through the scripted channel.
inline void OpenScriptedPages(KIVGame& game, FakePageChannel& pages)
{
    game.CreateEditWindows();
    for (int32_t i = 0; i < game.mEditWindows.GetWindowCount(); ++i) {
        EditWindow* w = game.mEditWindows.GetWindow(i);
        w->OnPageReady();
        w->TakePendingJavascript();
    }
    game.mPageChannel = &pages;
}

} // namespace KIV
