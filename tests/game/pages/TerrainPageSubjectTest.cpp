// The terrain page and the scene's STO_ calls name one piece: the one the
// designer picked. At a fresh start none is picked, though the scene's list
// points at a piece from the moment the level loads: the page says so, its
// fields change nothing, and a script's getter reads what its setter changed.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "base/TextFormat.h"
#include "editor/PageBridge.h"
#include "game/scene_editor/SceneEditor.h"
#include "physics/terrain/BendObject.h"
#include "support/PlayerHands.h"
#include "support/ShippedPagesFixture.h"

using namespace KIV;

namespace {

class TerrainPageSubjectTest : public ShippedPagesFixture {
protected:
    void SetUp() override
    {
        ShippedPagesFixture::SetUp();
        mPlayer = std::make_unique<PlayerHands>(*mGame);
        mPlayer->Tap(SDLK_2);
        mPlayer->Frame();
        ASSERT_EQ(mGame->mEditMode, kEditModeTerrain);
    }
    void TearDown() override
    {
        mPlayer.reset();
        ShippedPagesFixture::TearDown();
    }
    // What the terrain page's control sends the page, used as the designer uses it.
    std::string Use(const char* id, const char* parameter, const std::string& value = "nil")
    {
        EXPECT_TRUE(mHands->Use(kEditModeTerrain, id, parameter, value)) << "the page has no " << id;
        EXPECT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
        return mHands->Sent();
    }
    // Typed into the Lua console: what it answered.
    std::string Console(const std::string& chunk)
    {
        mHands->Hand(*PageBridge::FirstOfKind(mGame->mEditWindows, EditWindow::kLuaConsole), chunk);
        EXPECT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
        return mHands->Sent();
    }
    // Every piece's fill colour, red channel, in the scene's order.
    std::vector<int32_t> Fills() const
    {
        std::vector<int32_t> reds;
        for (const BendObject* o : mGame->mTerrainObjects) reds.push_back(o->GetFillColor().mRed);
        return reds;
    }

    std::unique_ptr<PlayerHands> mPlayer;
};

} // namespace

TEST_F(TerrainPageSubjectTest, ThePageTheGettersAndTheSettersNameThePickedPieceOrNone)
{
    const std::string note = "No terrain piece selected: click one in the scene.";
    const struct {
        const char* state;
        bool picked;
    } states[] = {{"a fresh start", false}, {"the ground picked", true}, {"a click in the sky beside every piece", false}};
    for (const auto& s : states) {
        SCOPED_TRACE(s.state);
        if (s.picked) {
            ASSERT_NE(PickGroundUnderRobot(), nullptr);
        } else if (std::string(s.state) != "a fresh start") {
            // High over the ground at the scene's left, clear of the pages.
            mPlayer->PointAt(mGame->mWindowWidth / 8, mGame->mWindowHeight / 12);
            mPlayer->Button(true);
            mPlayer->Frame();
            mPlayer->Button(false);
            mPlayer->Frame();
            for (const BendObject* o : mGame->mTerrainObjects) ASSERT_FALSE(o->mEditSelected) << "the click picked a piece";
        }
        ASSERT_NE(mGame->mTerrainObjects.GetSelected(), nullptr) << "the list points at a piece all along";
        const BendObject* named = s.picked ? mGame->mTerrainObjects.GetSelected() : nullptr;

        const std::string subject = Use("sto_h1", "lua to get value");
        EXPECT_NE(subject.find("update_block_subject('sto','" + (s.picked ? "" : PercentEncodeText(note)) + "')"),
                  std::string::npos)
            << subject;

        // The brightness slider and the fill colour, both ways.
        const std::vector<int32_t> before = Fills();
        Use("sto_bright", "lua onchange", "40");
        std::vector<int32_t> expected = before;
        if (named) {
            expected[size_t(mGame->mTerrainObjects.IndexOf(const_cast<BendObject*>(named)))] = 40;
        }
        EXPECT_EQ(Fills(), expected) << "the slider changes the piece the page names, and that alone";
        const std::string shown = Use("sto_bright", "lua to get value");
        EXPECT_NE(shown.find(std::string("update_slider('sto_bright','") + (named ? "40" : "255") + "')"),
                  std::string::npos)
            << "the slider shows what it changed: " << shown;

        const std::string read =
            Console("scene:STO_SetFillColor(ColorRGBA(70,70,70,255)) return scene:STO_GetFillColor().mRed");
        EXPECT_NE(read.find(std::string("write_lua_result('") + (named ? "70" : "255") + "');"), std::string::npos)
            << read;
        if (named) {
            expected[size_t(mGame->mTerrainObjects.IndexOf(const_cast<BendObject*>(named)))] = 70;
        }
        EXPECT_EQ(Fills(), expected);
        const std::string none = Console("return scene:STO() == nil");
        EXPECT_NE(none.find(std::string("write_lua_result('") + (named ? "false" : "true") + "');"), std::string::npos)
            << none;
    }
}
