#pragma once
#include <functional>
#include "editor/FakePageChannel.h"
#include "game/scene/KIVGame.h"

namespace KIV {

// The game's edit windows made, each page taken as loaded (unless `loaded`
// says a window of that kind has never been opened) with nothing yet sent to
// it, and every page reached through the scripted channel.
inline void OpenScriptedPages(KIVGame& game, FakePageChannel& pages,
                              const std::function<bool(int32_t kind)>& loaded = nullptr)
{
    game.CreateEditWindows();
    for (int32_t i = 0; i < game.mEditWindows.GetWindowCount(); ++i) {
        EditWindow* w = game.mEditWindows.GetWindow(i);
        if (!loaded || loaded(w->GetKind())) w->OnPageReady();
        w->TakePendingJavascript();
    }
    game.mPageChannel = &pages;
}

} // namespace KIV
