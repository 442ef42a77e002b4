// The Lua console: what it sets for the whole game, and what it shows of the
// values a chunk returns.
#include <gtest/gtest.h>
#include "base/Notices.h"
#include "physics/toys/Toy.h"
#include "physics/world/GameSettings.h"
#include "support/PageMethodsFixture.h"
#include "support/PlayerHands.h"

using namespace KIV;

// A frequency typed into the Lua console is kept where the game can run it,
// and the player is told when it was not taken as typed: below 30 no step was
// ever due again, so no key and no page was looked at; far above, one frame
// ran thousands of steps.
TEST_F(PageMethodsTest, TheLuaConsoleKeepsThePhysicsFrequencyWhereTheGameRuns)
{
    KIVGame& g = *mGame;
    EditWindow* console = PageBridge::FirstOfKind(g.mEditWindows, EditWindow::kLuaConsole);
    console->Show();
    struct Case {
        const char* mTyped;
        int32_t mKept;
        const char* mNotice; // null: nothing to tell
    } const cases[] = {
        {"10", 30, "the physics frequency 10 is outside 30 to 1000; the physics runs 30 steps a second"},
        {"29", 30, "the physics frequency 29 is outside 30 to 1000"},
        {"1000000", 1000, "the physics frequency 1000000 is outside 30 to 1000; the physics runs 1000 steps a second"},
        {"30", 30, nullptr},
        {"1000", 1000, nullptr},
        {"0", 1000, "the physics frequency 0 was refused; the physics keeps 1000 steps a second"},
        {"210", 210, nullptr},
        {"1", 30, "the physics frequency 1 is outside"},
        // Numbers beyond the integers are taken whole, not wrapped or cut to nothing.
        {"1e308", 1000, "the physics frequency 1e+308 is outside 30 to 1000; the physics runs 1000 steps a second"},
        {"210", 210, nullptr},
        {"math.huge", 1000, "the physics frequency inf is outside 30 to 1000; the physics runs 1000"},
        {"3e9", 1000, "the physics frequency 3000000000 is outside 30 to 1000; the physics runs 1000"},
        {"4294967346", 1000, "the physics frequency 4294967346 is outside 30 to 1000; the physics runs 1000"},
        {"0/0", 1000, "a physics frequency that is not a number was refused; the physics keeps 1000 steps a second"},
        {"-math.huge", 1000, "the physics frequency -inf was refused"},
        {"0.5", 30, "the physics frequency 0.5 is outside 30 to 1000; the physics runs 30"},
        {"100.5", 100, "the physics frequency 100.5 is not a whole number of steps; the physics runs 100 steps a second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mTyped);
        Notices().Clear();
        const int32_t told = Notices().GetReportedCount();
        mPages.mSnippets[console] = std::string("kiv:SetPhysicsFrequency(") + c.mTyped + ")";
        g.RunPageScripts();
        EXPECT_EQ(g.GetPhysicsFrequency(), c.mKept);
        EXPECT_EQ(gSettings->mPhysicsFrequency, c.mKept);
        EXPECT_EQ(Notices().GetReportedCount(), told + (c.mNotice ? 1 : 0));
        if (c.mNotice) {
            EXPECT_EQ(Notices().GetLast().rfind(c.mNotice, 0), 0u) << Notices().GetLast();
        }
    }
    // The game goes on looking at the player's keys: every frame long enough for a step runs one.
    PlayerHands hands(g);
    for (int32_t i = 0; i < 5; ++i) EXPECT_TRUE(hands.Frame(40)) << i;
}

// Every value a chunk typed into the console returns comes back as text a
// reader understands, the last first (the page shows them in the chunk's
// order): numbers and strings as they are, true and false, nil, a name as
// its text (the console's own example), another object by its class.
TEST_F(PageMethodsTest, TheLuaConsoleShowsEveryValueAChunkReturns)
{
    KIVGame& g = *mGame;
    Toy* toy = AddRoundToy(g, 20.0f, VectorF());
    ASSERT_NE(toy, nullptr);
    toy->SetName("crate");
    g.mToys.SetSelectedIndex(g.mToys.IndexOf(toy));
    EditWindow* console = PageBridge::FirstOfKind(g.mEditWindows, EditWindow::kLuaConsole);
    console->Show();
    console->TakePendingJavascript();
    struct Case {
        const char* typed;
        const char* shown; // the calls the page gets
    } const cases[] = {
        {"return 1, 2, 3", "write_lua_result('3');write_lua_result('2');write_lua_result('1');"},
        {"return 'a b'", "write_lua_result('a b');"},
        {"return true, false", "write_lua_result('false');write_lua_result('true');"},
        {"return nil", "write_lua_result('nil');"},
        {"return scene:ST():GetName()", "write_lua_result('crate');"},
        {"return scene:ST()", "write_lua_result('(Toy)');"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        mPages.mRun.clear();
        mPages.mSnippets[console] = c.typed;
        g.RunPageScripts();
        EXPECT_EQ(Sent(EditWindow::kLuaConsole), c.shown);
    }
}
