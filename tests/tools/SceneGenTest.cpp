// The shipped scene's generator, run as the build runs it: again and again on
// one run tree, some of whose scenes a designer may have saved over.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include "base/Platform.h"
#include "support/TempFolder.h"

using namespace KIV;

#ifdef KIV_SCENEGEN_PROGRAM
namespace {

int RunTool(const char* program, const std::string& root)
{
    const std::string command = std::string("\"") + program + "\" \"" + ToOsPath(root) + "\" >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SceneGenRun, KeepsNoBackupOfAnUnchangedSceneButKeepsADesignersSave)
{
    TempFolder root;
    ASSERT_EQ(RunTool(KIV_CONTENTGEN_PROGRAM, root.Path()), 0);
    ASSERT_EQ(RunTool(KIV_SCENEGEN_PROGRAM, root.Path()), 0);
    const std::string scene = "Scenes\\Scene01.kis";
    const std::string shipped = root.ReadFile(scene);
    ASSERT_GT(shipped.size(), 1000u);

    // The build runs it again whenever the game's code changes.
    ASSERT_EQ(RunTool(KIV_SCENEGEN_PROGRAM, root.Path()), 0);
    EXPECT_EQ(root.ReadFile(scene), shipped);
    EXPECT_FALSE(root.Exists("Scenes\\backups")) << "a backup of the very same scene";
    EXPECT_FALSE(root.Exists(scene + ".new"));

    // A designer's Ctrl+S in the run tree, then a build: the save survives among the backups.
    const std::string designed = shipped + "x";
    root.WriteFile(scene, designed);
    ASSERT_EQ(RunTool(KIV_SCENEGEN_PROGRAM, root.Path()), 0);
    EXPECT_EQ(root.ReadFile(scene), shipped);
    ASSERT_TRUE(root.Exists("Scenes\\backups"));
    const std::vector<std::string> backups = root.Names("Scenes\\backups");
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(root.ReadFile("Scenes\\backups\\" + backups[0]), designed);
}

} // namespace
#endif
