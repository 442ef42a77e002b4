#pragma once
#include <SDL/SDL.h>
#include <memory>
#include <string>
#include "editor/EdyBuilder.h"
#include "support/PlayerHands.h"
#include "support/ScriptedPages.h"
#include "support/ShippedBuilder.h"
#include "support/ShippedGameFixture.h"

namespace KIV {

#ifdef KIV_RUNTREE_DIR
// A robot builder at the shipped game in edit mode (F2): the shipped spider is
// the robot being edited, every edit window is there with its page loaded,
// the mode pages are the shipped ones, and the player's hands drive the keys
// and the mouse. A page's control is used by handing its shipped snippet, as
// the page fills it, to the page bridge of the running game.
class BuilderSession : public ShippedGameFixture {
protected:
    void SetUp() override
    {
        ShippedGameFixture::SetUp();
        ASSERT_TRUE(LoadShippedPages(KIV_RUNTREE_DIR, mShipped));
        EnterEditMode();
    }
    // The next start of the game over the same folders, in edit mode as the first.
    void StartAgainInEditMode()
    {
        mHands.reset();
        MakeGame();
        // The scripts' state outlives the game object here, not in a game started anew.
        SetScriptGameGlobals(mHost);
        StartShippedGame();
        EnterEditMode();
    }
    void TearDown() override
    {
        mHands.reset();
        ShippedGameFixture::TearDown();
    }

    void EnterEditMode()
    {
        KIVGame& g = *mGame;
        OpenScriptedPages(g, mPages);
        mHands = std::make_unique<PlayerHands>(g);
        Press(SDLK_F2);
        ASSERT_FALSE(g.mGameMode);
    }
    void Press(SDLKey key)
    {
        mHands->Tap(key);
        mHands->Frame();
    }
    // Ctrl with a key, as the fingers do it: Ctrl held, the key tapped.
    void PressWithCtrl(SDLKey key)
    {
        mHands->KeyDown(SDLK_LCTRL);
        mHands->Tap(key);
        mHands->Frame();
        mHands->KeyUp(SDLK_LCTRL);
        mHands->Frame();
    }
    // The control's snippet for the parameter ("lua onchange", "lua on click"
    // ...) run from the page of the edit mode, $v filled with the value the
    // page hands over; what the game sent back to that page in the frame.
    std::string Use(int32_t mode, const std::string& id, const std::string& parameter, const std::string& value = "")
    {
        std::string snippet = GetShippedSnippet(mShipped, mode, id, parameter);
        EXPECT_FALSE(snippet.empty()) << "page " << mode << " has no " << id << " to use";
        for (size_t at = snippet.find("$v"); at != std::string::npos; at = snippet.find("$v", at + value.size()))
            snippet.replace(at, 2, value);
        EditWindow* page = mGame->mEditWindows.GetWindow(mode);
        EXPECT_TRUE(page && page->IsVisible()) << "the page of mode " << mode << " is not shown";
        mPages.mRun.clear();
        mPages.mSnippets[page] = snippet;
        mHands->Frame();
        // The mode page that the snippet switched to shows in the next frame.
        mHands->Frame();
        std::string sent;
        for (const std::string& js : mPages.mRun[page]) sent += js;
        return sent;
    }
    // The page of the mode, through the mode buttons every mode page starts with.
    void OpenPage(int32_t mode)
    {
        if (mGame->mEditMode != mode) Use(mGame->mEditMode, "nav" + std::to_string(mode), "lua on click");
        ASSERT_EQ(mGame->mEditMode, mode);
    }
    // The robot editor (F7) under the mouse, so that it takes the keys.
    void PointAtRobotEditor()
    {
        const EditWindow* editor = mGame->mEditWindows.GetRobotEditorWindow();
        ASSERT_NE(editor, nullptr);
        if (!editor->IsVisible()) Press(SDLK_F7);
        ASSERT_TRUE(editor->IsVisible());
        const VectorI centre = editor->GetPosition() + editor->GetSize() / 2;
        mHands->PointAt(centre.mX, centre.mY);
        mHands->Frames(4);
        ASSERT_EQ(mGame->mEditWindows.GetFocusedWindow(), editor);
    }
    Robot* EditRobot() const { return mGame->GetEditRobot(); }
    int32_t Steps() const { return EditRobot()->GetUndoHistory().GetCount(); }
    // Where the robot's history stands: one further for each step recorded.
    int32_t StepIndex() const { return EditRobot()->GetUndoHistory().GetCurrentIndex(); }

    EdyBuilder mShipped;
    FakePageChannel mPages;
    std::unique_ptr<PlayerHands> mHands;
};
#endif

} // namespace KIV
