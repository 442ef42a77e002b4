#pragma once
#include <filesystem>
#include "game/script/ScriptAPI.h"
#include "script/ScriptHost.h"
#include "script/ScriptTemplates.h"
#include "support/GameFixture.h"

namespace KIV {

// The game as its start-up builds it, on a copy of the runnable tree: the
// shipped scene, robot, pictures and materials file, with the robots' scripts.
class ShippedGameFixture : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        namespace fs = std::filesystem;
        const fs::path tree(KIV_RUNTREE_DIR);
        const fs::path root(ToOsPath(mFolder.Path()));
        ASSERT_TRUE(fs::is_regular_file(tree / "Robots" / "spider1.robot"));
        fs::copy(tree / "Textures", root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        for (const char* folder : {"Scenes", "Robots"}) {
            fs::create_directories(root / folder);
            fs::copy(tree / folder, root / folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        mHost.InitScriptVM(&RegisterScriptAPI);
        StartShippedGame();
    }
    // The start-up's content and scripts in the game object.
    void StartShippedGame()
    {
        mGame->StartRobotScripting();
        mGame->LoadStartUpContent();
    }
    void TearDown() override
    {
        mGame.reset();
        gScriptTemplates = nullptr;
        GameFixture::TearDown();
    }
    Robot* Spider() const { return mGame->mRobots.GetCurrentRobot(); }

    ScriptHost mHost;
    ScriptTemplates mTemplates{mHost};
};

} // namespace KIV
