// Robots come and go with every level start (a replay runs through level
// starts for as long as it is left running): the script host must let go of
// everything a robot left in it, or it fills up to its cap and every script
// fails from then on.
#include <gtest/gtest.h>
#include <lua.hpp>
#include <algorithm>
#include "base/MemoryStream.h"
#include "support/ShippedGameFixture.h"

using namespace KIV;

namespace {

class RobotScriptMemoryTest : public ShippedGameFixture {
protected:
    // What the host holds once nothing unreachable is left.
    size_t HeldMemory()
    {
        lua_gc(mHost.GetState(), LUA_GCCOLLECT, 0);
        return mHost.GetLimits().GetMemoryUsed();
    }
};

} // namespace

TEST_F(RobotScriptMemoryTest, RobotsMadeAndRemovedLeaveTheHostsMemoryFlat)
{
    ASSERT_GE(mGame->mRobots.GetCount(), 1) << "the shipped level has its spider";
    // A copy of the robot being built, which has no name yet, put into the
    // scene as the robot editor's Insert does: each such robot has a preset
    // of its own.
    Robot* unnamed = mGame->mEditRobots.AddRobot("spider1.robot", VectorF());
    ASSERT_NE(unnamed, nullptr);
    unnamed->SetName("");
    MemoryStream copy;
    ASSERT_TRUE(unnamed->WriteToStream(copy));

    struct Case {
        const char* what;
        void (*makeAndRemove)(KIVGame& game, MemoryStream& copy);
    };
    const Case cases[] = {
        {"level starts", [](KIVGame& game, MemoryStream&) { game.Reset(); }},
        {"unnamed copies",
         [](KIVGame& game, MemoryStream& copy) {
             copy.SetPosition(0);
             Robot* robot = game.mRobots.AddRobotFromStream(copy, VectorF(0, -500));
             ASSERT_NE(robot, nullptr);
             ASSERT_TRUE(robot->mScript.mDeclared);
             game.mRobots.RemoveRobot(robot);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first rounds may still grow the tables that every round uses.
        for (int32_t round = 0; round < 5; ++round) c.makeAndRemove(*mGame, copy);
        const size_t before = HeldMemory();
        size_t most = before;
        for (int32_t round = 0; round < 30; ++round) {
            c.makeAndRemove(*mGame, copy);
            most = std::max(most, HeldMemory());
        }
        // Kept, one robot's call chunks alone took over 600 bytes, and an
        // unnamed robot's functions about 5 KB: 30 rounds would hold 18 KB and more.
        EXPECT_LT(most, before + 1024) << "held " << before << " bytes, then up to " << most;
        EXPECT_EQ(mHost.GetLimits().GetLastStop(), ScriptLimits::Stop::kNone);
    }
}
