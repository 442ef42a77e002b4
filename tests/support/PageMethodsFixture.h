#pragma once
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include "editor/FakePageChannel.h"
#include "editor/PageBridge.h"
#include "game/scene/KIVGame.h"
#include "game/script/ScriptAPI.h"
#include "script/ScriptHost.h"
#include "support/GameFixture.h"
#include "support/ScriptedPages.h"

namespace KIV {

// The game with its nineteen windows loaded, the whole script API on a host
// of the test's own, and pages behind a scripted channel.
class PageMethodsTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        mSavedHost = gScriptHost;
        mHost = std::make_unique<ScriptHost>();
        gScriptHost = mHost.get();
        mHost->InitScriptVM(&RegisterScriptAPI);
        KIVGame& g = *mGame;
        OpenScriptedPages(g, mPages, [this](int32_t kind) { return LoadedAtStart(kind); });
        // The scene page stands open, in its own mode.
        g.mEditMode = 0;
        mMode = g.mEditWindows.GetWindow(0);
        mMode->Show();
        mMode->TakePendingJavascript();
    }
    void TearDown() override
    {
        mHost.reset();
        gScriptHost = mSavedHost;
        GameFixture::TearDown();
    }
    // Whether the windows of the kind have their page loaded when the test starts.
    virtual bool LoadedAtStart(int32_t) const { return true; }
    // What the mode page receives when it hands over the snippet.
    std::string RunOnModePage(const std::string& snippet)
    {
        mPages.mRun.clear();
        mPages.mSnippets[mMode] = snippet;
        mGame->RunPageScripts();
        const auto& run = mPages.mRun[mMode];
        return run.empty() ? "" : run.back();
    }
    // What the window of the kind was sent in the last pass.
    std::string Sent(int32_t kind)
    {
        std::string all;
        for (const std::string& js : mPages.mRun[PageBridge::FirstOfKind(mGame->mEditWindows, kind)]) all += js;
        return all;
    }

    ScriptHost* mSavedHost = nullptr;
    std::unique_ptr<ScriptHost> mHost;
    FakePageChannel mPages;
    EditWindow* mMode = nullptr;
};

} // namespace KIV
