// A list box on a shipped mode page, clicked as a designer clicks it: the
// button goes down over an entry, stays down for some frames while the page
// keeps refreshing its lists from the game, and comes up. The entry is chosen
// however long the button was held.
#include "editor_view/ViewFixture.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include "editor/EditWindowManager.h"
#include "editor/PageBridge.h"
#include "editor/PageCalls.h"
#include "editor/PageChannel.h"
#include "base/TextFormat.h"
#include "script/ScriptHost.h"

#include <lua.hpp>

using namespace KIV;

namespace {

PageBridge* sBridge = nullptr;
// The game's side of the list: its entries and which one it has selected.
std::string sItems;
int32_t sSelected = -1;
int32_t sPicks = 0;

// The list's entries as the game keeps them, for a removal: as the scenario's
// Remove erases its selected entry, the one before it, or the first, is
// selected after.
std::vector<std::string> sEntries;
void ShowEntries()
{
    sItems = "[";
    for (size_t i = 0; i < sEntries.size(); ++i) sItems += (i ? ",'" : "'") + sEntries[i] + "'";
    sItems += "]";
}
int RemoveSelected(lua_State*)
{
    if (sSelected < 0 || sSelected >= static_cast<int32_t>(sEntries.size())) return 0;
    sEntries.erase(sEntries.begin() + sSelected);
    sSelected = sEntries.empty() ? -1 : std::max(0, sSelected - 1);
    ShowEntries();
    return 0;
}

// The list's select snippet: the game takes the entry.
int Pick(lua_State* state)
{
    sSelected = static_cast<int32_t>(luaL_checkinteger(state, 1));
    ++sPicks;
    return 0;
}

// The list's refresh snippet: the game sends what it holds, as the mode
// pages' getters do through kiv:EdyUpdateListBox.
int ShowList(lua_State* state)
{
    sBridge->QueueForCurrent(PageCalls::UpdateListBox(luaL_checkstring(state, 1), sItems, sSelected));
    return 0;
}

void TestApi(ScriptHost& host)
{
    lua_register(host.GetState(), "pick", &Pick);
    lua_register(host.GetState(), "show_list", &ShowList);
    lua_register(host.GetState(), "remove_selected", &RemoveSelected);
}

// The builder's statement for the list, percent-encoded as the game sends it.
std::string ListStatement(int32_t lines)
{
    const std::string statement = "add_listbox(\"list\", " + std::to_string(lines) +
                                  ", 236, \"\", \"pick($v)\", \"\", \"show_list('list')\", \"\", \"\", \"\", true, \"\", \"\")";
    return "['" + PercentEncodeText(statement) + "']";
}
// The list and, below it, a button that removes the game's selected entry.
std::string ListAndRemoveStatements()
{
    const std::string button = "add_button(\"remove\", \"Remove\", \"\", \"\", \"remove_selected()\", \"\", \"\", "
                               "\"\", true, \"\", \"\", \"\", \"\")";
    std::string list = ListStatement(6);
    list.pop_back();
    return list + ",'" + PercentEncodeText(button) + "']";
}

class ListBoxClickTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        sBridge = &mBridge;
        sSelected = -1;
        sPicks = 0;
        mHost.InitScriptVM(&TestApi);
        mWindows.SetViewFactory(ViewFactory());
        const std::string page = std::string(KIV_TEST_RUNTREE) + "/Editor/kiv_edit_tests.html";
        mIndex = mWindows.AddWindow(true, EditWindow::kEditModePage, "EDITOR (F2)", page, {256, 556}, {763, 5});
        mWindow = mWindows.GetWindow(mIndex);
        ASSERT_NE(mWindow, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return mWindow->IsPageLoaded(); }));
        mWindow->Show();
        mWindows.FocusWindow(mIndex);
    }
    void TearDown() override
    {
        sBridge = nullptr;
        // The windows stop listening before their views go.
        mOwner.reset();
        ViewFixture::TearDown();
    }

    // One game frame with the mouse at a point of the page: the frames, the
    // mouse to the page, the page scripts; a frame's time passes for real, so
    // the page's own timers run as they do in the game.
    void Frame(VectorI pagePoint, bool held, bool down, bool up)
    {
        FrameMouse m;
        m.mPosition = mWindow->GetPosition() + pagePoint;
        m.mPrevious = mLastMouse;
        m.mMoved = m.mPosition != mLastMouse;
        mLastMouse = m.mPosition;
        m.mLeftDown = down;
        m.mLeftUp = up;
        m.mLeftClicked = up;
        m.mAnyButtonActive = held || down || up;
        const FrameOutcome outcome = mWindows.HandleFrame(m, {1024, 576}, 20);
        if (outcome.mForwardInput) mWindows.ForwardMouseToFocused(m);
        mBridge.RunPageScripts(mWindows, mHost, mChannel);
        PumpFor(0.02);
    }
    void Frames(int32_t count, VectorI pagePoint)
    {
        for (int32_t i = 0; i < count; ++i) Frame(pagePoint, false, false, false);
    }
    // Frames with the pointer at the point until the condition holds: the
    // game's refreshes and the page's snippets take a frame or two, a busy
    // machine's web process many more.
    bool FramesUntil(VectorI pagePoint, const std::function<bool()>& done)
    {
        return PumpUntil([&] {
            Frames(1, pagePoint);
            return done();
        });
    }
    bool FramesUntilMarked(VectorI pagePoint, int32_t entry)
    {
        return FramesUntil(pagePoint, [&] { return PageSelection() == std::to_string(entry); });
    }

    // The page point over entry `entry` of the list, from the list's own layout.
    VectorI EntryPoint(int32_t entry)
    {
        const std::string at = Js(mWindow->GetView(),
                                  "(function(){var s=document.getElementById('list');var r=s.getBoundingClientRect();"
                                  "var row=s.clientHeight/s.size;return Math.round(r.left+r.width/3)+','+"
                                  "Math.round(r.top+s.clientTop+(" + std::to_string(entry) + "+0.5)*row);})()");
        const size_t comma = at.find(',');
        return {std::stoi(at.substr(0, comma)), std::stoi(at.substr(comma + 1))};
    }
    VectorI ElementCentre(const char* id)
    {
        const std::string at = Js(mWindow->GetView(), std::string("(function(){var r=document.getElementById('") + id +
                                                          "').getBoundingClientRect();return Math.round(r.left+r.width/2)+','+"
                                                          "Math.round(r.top+r.height/2);})()");
        const size_t comma = at.find(',');
        return {std::stoi(at.substr(0, comma)), std::stoi(at.substr(comma + 1))};
    }
    std::string PageSelection() { return Js(mWindow->GetView(), "String(document.getElementById('list').selectedIndex)"); }

    // The page rebuilt with the list, shown and filled from the game.
    void BuildList(int32_t lines) { BuildPage(ListStatement(lines)); }
    void BuildPage(const std::string& statements)
    {
        mWindow->QueueJavascript(PageCalls::ReloadEdyPage(statements));
        ASSERT_TRUE(FramesUntil({10, 10}, [&] {
            return Js(mWindow->GetView(), "String(document.getElementById('list') && "
                                          "document.getElementById('list').options.length)") ==
                   std::to_string(std::count(sItems.begin(), sItems.end(), ',') + 1);
        }));
    }

    // One click on a point of the page, the button held for some frames.
    void Click(VectorI at, int32_t heldFrames)
    {
        Frames(8, at); // the pointer settles over the point, the focus follows it
        Frame(at, true, true, false);
        for (int32_t i = 0; i < heldFrames; ++i) Frame(at, true, false, false);
        Frame(at, false, false, true);
    }

    std::unique_ptr<EditWindowManager> mOwner = std::make_unique<EditWindowManager>();
    EditWindowManager& mWindows = *mOwner;
    ScriptHost mHost;
    PageBridge mBridge;
    ViewPageChannel mChannel;
    int32_t mIndex = -1;
    EditWindow* mWindow = nullptr;
    VectorI mLastMouse;
};

} // namespace

// Clicks held for one frame, for about the time of a quick click, and for
// longer than the page's refresh period, on a list of one entry and on the
// fourth entry of a list of six; the game has nothing selected, or already
// the entry clicked (the designer chooses it all the same: the game then acts
// on it, as it starts editing a material chosen in its list).
TEST_F(ListBoxClickTest, AClickChoosesTheEntryHoweverLongTheButtonIsHeld)
{
    struct Case {
        const char* mItems;
        int32_t mEntry;
        int32_t mHeldFrames;
        int32_t mGameSelected;
    };
    const char* const kOne = "['default']";
    const char* const kSix = "['a','b','c','d','e','f']";
    const Case cases[] = {
        {kOne, 0, 0, -1}, {kOne, 0, 6, -1}, {kOne, 0, 40, -1}, {kOne, 0, 0, 0}, {kOne, 0, 40, 0},
        {kSix, 3, 0, -1}, {kSix, 3, 6, -1}, {kSix, 3, 40, 1}, {kSix, 3, 6, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mItems) + " held " + std::to_string(c.mHeldFrames) + " frames, the game having " +
                     std::to_string(c.mGameSelected));
        sItems = c.mItems;
        sSelected = c.mGameSelected;
        BuildList(6);
        ASSERT_TRUE(FramesUntilMarked({10, 10}, c.mGameSelected)) << "the page shows " << PageSelection();
        sPicks = 0;
        const VectorI at = EntryPoint(c.mEntry);
        Click(at, c.mHeldFrames);
        // The page's snippet reaches the game, and the page shows the choice
        // through its refreshes afterwards.
        EXPECT_TRUE(FramesUntil(at, [&] { return sPicks > 0; })) << "the page shows " << PageSelection();
        EXPECT_EQ(sPicks, 1);
        EXPECT_EQ(sSelected, c.mEntry);
        Frames(30, at);
        EXPECT_EQ(PageSelection(), std::to_string(c.mEntry));
    }
}

// A click in the list below its entries chooses nothing, and the entry the
// game has stays shown.
TEST_F(ListBoxClickTest, AClickBesideTheEntriesChoosesNothing)
{
    sItems = "['a','b']";
    sSelected = 1;
    BuildList(6);
    ASSERT_TRUE(FramesUntilMarked({10, 10}, 1)) << "the page shows " << PageSelection();
    sPicks = 0;
    for (int32_t held : {0, 40}) {
        SCOPED_TRACE(held);
        Click(EntryPoint(4), held);
        Frames(30, EntryPoint(4));
        EXPECT_EQ(sPicks, 0);
        EXPECT_EQ(sSelected, 1);
        EXPECT_EQ(PageSelection(), "1");
    }
}

// The second entry chosen, then removed with the page's button: the game
// selects the first, and the list marks it, however the second was chosen:
// by the game (a click on the robot in the scene), by a click on the list, or
// by a press on the list let go off the page, over the scene (a release the
// page hears, as the game sends the button's release to the page it went down
// on), or by a press whose release the page never heard (the Remove button's
// press then takes the list's focus, and with it the held choice).
TEST_F(ListBoxClickTest, RemovingTheChosenEntryMarksTheOneTheGameSelects)
{
    enum class Pick { kByTheGame, kClickOnTheList, kLetGoOverTheScene, kReleaseLost };
    for (const Pick pick : {Pick::kByTheGame, Pick::kClickOnTheList, Pick::kLetGoOverTheScene, Pick::kReleaseLost}) {
        SCOPED_TRACE(static_cast<int>(pick));
        sEntries = {"first", "second"};
        ShowEntries();
        sSelected = pick == Pick::kByTheGame ? 1 : 0;
        BuildPage(ListAndRemoveStatements());
        ASSERT_TRUE(FramesUntilMarked({10, 10}, sSelected)) << "the page shows " << PageSelection();
        if (pick != Pick::kByTheGame) {
            const VectorI entry = EntryPoint(1);
            Frames(8, entry);
            Frame(entry, true, true, false);
            const VectorI letGo = pick == Pick::kLetGoOverTheScene ? VectorI(-200, entry.mY) : entry;
            for (int32_t i = 0; i < 4; ++i) Frame(letGo, true, false, false);
            Frame(letGo, false, false, pick != Pick::kReleaseLost);
            Frames(30, letGo);
            if (pick == Pick::kClickOnTheList) {
                ASSERT_TRUE(FramesUntil(letGo, [&] { return sSelected == 1; })) << "the click never reached the game";
            }
            if (pick != Pick::kReleaseLost) {
                EXPECT_EQ(PageSelection(), std::to_string(sSelected)) << "the list marks other than the game has";
            }
        }
        const int32_t removed = sSelected;
        Click(ElementCentre("remove"), 2);
        ASSERT_TRUE(FramesUntil({10, 10}, [&] { return sEntries.size() == 1; })) << "Remove never reached the game";
        EXPECT_TRUE(FramesUntilMarked({10, 10}, 0)) << "after the removal of entry " << removed << " the list marks " << PageSelection()
                 << " while the game has " << sSelected;
    }
}
