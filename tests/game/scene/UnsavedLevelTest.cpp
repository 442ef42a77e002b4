// A level's edits outlive the game that ends with them unsaved: however the
// game is ended (Escape held, Alt+F4, the window closed), the level is kept
// aside in the scenes' backups folder, never over the scene file, and the
// next start, which plays the level as last saved, says once where the edits
// are. A level with nothing unsaved, or changed by play alone, leaves nothing.
#include <gtest/gtest.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "base/Notices.h"
#include "base/Platform.h"
#include "editor/PageBridge.h"
#include "game/scene/TerrainOrder.h"
#include "game/scene/UnsavedLevel.h"
#include "physics/terrain/BendObject.h"
#include "support/PlayerHands.h"
#include "support/QuietNotices.h"
#include "support/QuitPaths.h"
#include "support/ShippedPagesFixture.h"

using namespace KIV;

#ifdef KIV_RUNTREE_DIR
namespace {

class UnsavedLevelTest : public ShippedPagesFixture, public ::testing::WithParamInterface<QuitPath> {
protected:
    static constexpr const char* kKept = "Scenes\\backups\\unsaved-edit-scene.kis";
    static constexpr const char* kScene = "Scenes\\Scene01.kis";

    void SetUp() override
    {
        ShippedPagesFixture::SetUp();
        if (HasFatalFailure()) return;
        mPlayer = std::make_unique<PlayerHands>(*mGame);
        mPlayer->Tap(SDLK_2);
        mPlayer->Frame();
        ASSERT_EQ(mGame->mEditMode, kEditModeTerrain);
        mScene = mFolder.ReadFile(kScene);
        ASSERT_FALSE(mScene.empty());
    }
    void TearDown() override
    {
        mPlayer.reset();
        ShippedPagesFixture::TearDown();
    }
    // The terrain page's Scale 110%, the designer's edit of the level.
    void ScaleTheGround()
    {
        ASSERT_NE(PickGroundUnderRobot(), nullptr);
        ASSERT_TRUE(mHands->Use(kEditModeTerrain, "sto_su", "lua on click"));
        ASSERT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
    }
    // Keys typed over the scene, the pages put away.
    void Type(std::initializer_list<SDLKey> keys)
    {
        PutPagesAway(*mPlayer);
        mPlayer->PointAt(mGame->mWindowWidth / 4, mGame->mWindowHeight * 3 / 4);
        mPlayer->Type(keys);
    }
    void Quit()
    {
        GetParam().quit(*mGame, *mPlayer);
        ASSERT_TRUE(mGame->mQuit) << "the game ended";
    }
    // The next start of the game over the same folders.
    void StartAgain()
    {
        mPlayer.reset();
        mHands.reset();
        MakeGame();
        StartShippedGame();
    }
    // The level's terrain in the file, each piece's picture, layer and frame corners.
    std::vector<std::string> LevelIn(const std::string& file)
    {
        KIVGame level;
        level.mTextureLib = mTextures.get();
        level.mLayers.SetDefaultLayers();
        EXPECT_TRUE(level.LoadScene(file)) << file;
        std::vector<std::string> pieces;
        for (const BendObject* o : level.mTerrainObjects) {
            std::string piece = o->GetOrigTextureFn() + " " + std::to_string(o->GetLayer());
            for (int32_t c = 0; c < 4; ++c)
                piece += " " + std::to_string(o->mFrame.GetCorner(c).mX) + "," +
                         std::to_string(o->mFrame.GetCorner(c).mY);
            pieces.push_back(piece);
        }
        return pieces;
    }
    // The edit made by the terrain page's snippet or the Lua console, Ctrl+S, the end and the next start.
    void RefusedBySaveAndEnd(bool fromPage, const char* command, bool anEdit);

    std::unique_ptr<PlayerHands> mPlayer;
    std::string mScene;  // the scene file's bytes as the game started
};

} // namespace

TEST_P(UnsavedLevelTest, UnsavedEditsAreKeptAsideAndTheNextStartSaysWhere)
{
    ScaleTheGround();
    if (HasFatalFailure()) return;
    // Ctrl+S's file, for what the kept copy must hold; then the scene file as it was.
    ASSERT_TRUE(mGame->SaveScene(mFolder.Path() + "Scenes\\edited.kis"));
    TakeNotices();
    Quit();
    ASSERT_TRUE(mFolder.Exists(kKept)) << "the level kept as the game ended";
    EXPECT_EQ(mFolder.ReadFile(kScene), mScene) << "the scene file is left as last saved";
    const std::string atEnd = TakeNotices();
    EXPECT_NE(atEnd.find("The level had unsaved edits: kept in Scenes/backups/unsaved-edit-scene.kis; "
                         "Scenes/Scene01.kis holds the level as last saved\n"),
              std::string::npos)
        << atEnd;
    EXPECT_EQ(LevelIn(mFolder.Path() + kKept), LevelIn(mFolder.Path() + "Scenes\\edited.kis"));

    Notices().Clear();
    StartAgain();
    EXPECT_FALSE(mFolder.Exists(kKept)) << "told of once";
    const std::string told = Notices().GetLast();
    const std::string where = "The level had unsaved edits when the game last ended: they are kept in ";
    ASSERT_EQ(told.rfind(where, 0), 0u) << told;
    const std::string dated = told.substr(where.size(), told.find(';') - where.size());
    EXPECT_EQ(dated.rfind("Scenes/backups/unsaved-edit-scene.", 0), 0u) << dated;
    EXPECT_EQ(LevelIn(mFolder.Path() + FromOsPath(dated)), LevelIn(mFolder.Path() + "Scenes\\edited.kis"));
    EXPECT_EQ(mFolder.ReadFile(kScene), mScene) << "this start plays the level as last saved";
    EXPECT_FALSE(mGame->mQuit);
}

// Nothing is kept of a level as last saved, nor of what play did to it (a
// script's move of a piece, which the next level reset takes back).
TEST_P(UnsavedLevelTest, ALevelWithNothingUnsavedLeavesNothingBehind)
{
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"nothing edited", [] {}},
        {"an edit saved with Ctrl+S",
         [&] {
             ScaleTheGround();
             Type({SDLK_LCTRL, SDLK_s});
         }},
        {"a script's move",
         [&] {
             ASSERT_NE(PickGroundUnderRobot(), nullptr);
             mHands->Hand(*PageBridge::FirstOfKind(mGame->mEditWindows, EditWindow::kLuaConsole),
                          "scene:STO_MoveXY(300, 0)");
             ASSERT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
         }},
    };
    for (const auto& [what, play] : cases) {
        SCOPED_TRACE(what);
        play();
        if (HasFatalFailure()) return;
        Quit();
        EXPECT_FALSE(mFolder.Exists(kKept));
        // The same game goes on to the next case, the quitting keys let go: what an end keeps is
        // all that is looked at.
        mGame->mQuit = false;
        mPlayer->KeyUp(SDLK_ESCAPE);
        mPlayer->KeyUp(SDLK_LALT);
        mPlayer->Frame();
    }
}

// Where the copy cannot be written (the backups folder taken by a file), the
// game still ends, says the edits could not be kept and why, and leaves the
// scene file alone.
TEST_P(UnsavedLevelTest, ALevelThatCannotBeKeptIsToldOf)
{
    ScaleTheGround();
    if (HasFatalFailure()) return;
    std::filesystem::remove_all(ToOsPath(mFolder.Path() + "Scenes\\backups"));
    mFolder.WriteFile("Scenes\\backups", "not a folder");
    TakeNotices();
    Quit();
    const std::string told = TakeNotices();
    const std::string where = "The level had unsaved edits, and they could not be kept in "
                              "Scenes/backups/unsaved-edit-scene.kis: ";
    const size_t at = told.find(where);
    ASSERT_NE(at, std::string::npos) << told;
    EXPECT_GT(told.find('\n', at), at + where.size() + 5) << "and why: " << told;
    EXPECT_EQ(mFolder.ReadFile(kScene), mScene);
}

// A value no scene file can hold (a slippery value or a place beyond a
// million units) is written neither by Ctrl+S nor by the end: each names the
// piece, the scene file stays as it was, and no copy the game would refuse to
// load is kept for the next start to advise taking up. A script's move is
// play's: Ctrl+S, which writes the pieces as drawn, refuses it, and the end,
// which keeps the level's start, has nothing to keep of it.
void UnsavedLevelTest::RefusedBySaveAndEnd(bool fromPage, const char* command, bool anEdit)
{
    ASSERT_NE(PickGroundUnderRobot(), nullptr);
    const std::string piece =
        "terrain object " +
        std::to_string(TerrainInFileOrder(mGame->mLayers, mGame->mTerrainObjects)
                           .IndexOf(mGame->mTerrainObjects.GetSelected()) + 1) +
        " (Textures/Ground/ground01.png): ";
    EditWindow& by = fromPage ? *mGame->mEditWindows.GetWindow(kEditModeTerrain)
                              : *PageBridge::FirstOfKind(mGame->mEditWindows, EditWindow::kLuaConsole);
    mHands->Hand(by, command);
    ASSERT_EQ(mHost.GetResults().GetCount(), 0) << mHost.GetResults().GetNewest(0)->mResult;
    TakeNotices();
    Type({SDLK_LCTRL, SDLK_s});
    const std::string saved = TakeNotices();
    EXPECT_NE(saved.find("Scene Scenes/Scene01.kis could not be saved: " + piece), std::string::npos) << saved;
    EXPECT_EQ(mFolder.ReadFile(kScene), mScene);

    Quit();
    const std::string atEnd = TakeNotices();
    EXPECT_FALSE(mFolder.Exists(kKept));
    const std::string told = "The level had unsaved edits, and they could not be kept in "
                             "Scenes/backups/unsaved-edit-scene.kis: " + piece;
    EXPECT_EQ(atEnd.find(told) != std::string::npos, anEdit) << atEnd;
    EXPECT_EQ(atEnd.find("The level had unsaved edits: kept in"), std::string::npos) << atEnd;
    StartAgain();
    const std::string atStart = TakeNotices();
    EXPECT_EQ(atStart.find("when the game last ended"), std::string::npos) << atStart;
}

TEST_P(UnsavedLevelTest, ASlipperyValueNoSceneFileHoldsIsNeitherSavedNorKept)
{
    RefusedBySaveAndEnd(false, "scene:STO_SetSlippery(2000000)", true);
}

TEST_P(UnsavedLevelTest, APlaceTheTerrainPageMovedBeyondAMillionUnitsIsNeitherSavedNorKept)
{
    RefusedBySaveAndEnd(true, "scene:STO_MoveXY(0, -2000000)", true);
}

TEST_P(UnsavedLevelTest, APieceAScriptMovedBeyondAMillionUnitsIsNotSavedAndNothingIsKept)
{
    RefusedBySaveAndEnd(false, "scene:STO_MoveXY(2000000, 0)", false);
}

INSTANTIATE_TEST_SUITE_P(QuitPaths, UnsavedLevelTest, AllQuitPaths(), QuitPathName);
#endif
