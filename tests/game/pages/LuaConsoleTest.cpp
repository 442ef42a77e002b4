// What the Lua console sets for the whole game.
#include <gtest/gtest.h>
#include "base/Notices.h"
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
