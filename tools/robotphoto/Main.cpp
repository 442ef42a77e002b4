// Takes the shipped robot's photo, "Robots\spider1.robot.png", the way the game takes a robot's
// photo when its page saves it: the robot loaded from its file and built, drawn alone in an OpenGL
// window framed by its bounds, read back and scaled to 256 x 256. The robot library shows it. Run
// by the build, under a virtual X server, with the runnable tree's root.
#include <SDL/SDL.h>
#include <cstdio>
#include <string>
#include "base/FileUtils.h"
#include "base/Platform.h"
#include "physics/world/Scene.h"
#include "render/ImageFile.h"
#include "render/Renderer.h"
#include "render/TextureLib.h"
#include "robots/Robot.h"
#include "robots/RobotBuild.h"
#include "robots/RobotFiles.h"
#include "robots/RobotPictures.h"
#include "tools/RunnableTree.h"

using namespace KIV;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: robotphoto <runnable tree root> <robot file name>\n");
        return 2;
    }
    RunnableTree tree(argv[1]);
    const std::string& root = tree.mRoot;

    Scene scene;
    scene.mStepLength = 1.0f / 210.0f;
    Robot robot;
    robot.SetDataRoot(root);
    RobotBuildOptions options;
    options.mEditor = true;
    const bool loaded = LoadRobotFile(robot, argv[2], [&](Robot& r) { BuildRobot(scene, &r, options); });
    if (!loaded || robot.GetToyCount() == 0) {
        std::fprintf(stderr, "robotphoto: the robot %s could not be loaded and built\n", argv[2]);
        return 1;
    }

    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Renderer renderer;
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !renderer.Init(512, 512)) {
        std::fprintf(stderr, "robotphoto: no OpenGL window: %s\n", SDL_GetError());
        return 1;
    }
    const std::string path = GetRobotPhotoPath(robot);
    const bool saved = SaveRobotPhoto(renderer, robot, path);
    robot.ReleaseParts();
    SDL_Quit();
    if (!saved) {
        std::fprintf(stderr, "robotphoto: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
