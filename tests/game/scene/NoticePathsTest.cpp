// Every notice that names a file names it as the README and the pages name the game's files:
// with "/" between its folders, relative to the data folder where the game knows it.
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include "base/MemoryStream.h"
#include "base/Notices.h"
#include "game/loop/GameKeys.h"
#include "game/scene/KIVGame.h"
#include "physics/particles/ParticleSystem.h"
#include "robots/Robot.h"
#include "robots/RobotFiles.h"
#include "support/GameFixture.h"
#include "support/MouseEvents.h"

using namespace KIV;

namespace {

// The game with its windows, a keyboard and a mouse, the scene editor's view on the square
// (0, 0) to (1000, 1000) of every layer.
class NoticePathsTest : public GameFixture {
protected:
    // Keyboard and mouse go in before CreateEditWindows. Every layer's view and the window are
    // both 1000 wide and high, so a window pixel and a world unit coincide on each layer.
    void SetUp() override
    {
        GameFixture::SetUp();
        KIVGame& g = *mGame;
        g.mInput.AddKeyboard();
        g.mInput.AddMouse();
        g.CreateEditWindows();
        // GetLayerAt walks the layers by position, 0 up to the count, not by their layer index,
        // which can be negative.
        for (int32_t i = 0; i < g.mLayers.GetLayerCount(); ++i) {
            g.mLayers.GetLayerAt(i)->mViewMin = VectorF(0, 0);
            g.mLayers.GetLayerAt(i)->mViewMax = VectorF(1000, 1000);
        }
        g.mWindowWidth = 1000;
        g.mWindowHeight = 1000;
    }
    // Keys down in one frame and up in the next, as the game's frame reads them: its commands,
    // and in edit mode the scene editor's.
    void Type(std::initializer_list<int32_t> keys)
    {
        for (const InputEvent::Type type : {InputEvent::kKeyDown, InputEvent::kKeyUp}) {
            for (int32_t key : keys) mGame->mInput.HandleEvent(KeyEvent(type, key));
            mGame->HandleKeyCommands();
            // The scene editor reads the keys only outside game mode, so a case that needs it must
            // clear mGameMode first.
            if (!mGame->mGameMode) mGame->SceneEditInput();
            // EndFrame closes the frame, so the next frame sees the keys go from down to up.
            mGame->mInput.EndFrame();
        }
    }
    // A folder standing where a file is expected makes reading or writing that file fail.
    void MakeFolder(const std::string& name) { std::filesystem::create_directories(OsPath(name)); }
};

} // namespace

TEST_F(NoticePathsTest, EveryNoticeNamesItsFileWithSlashes)
{
    KIVGame& g = *mGame;
    struct Case {
        const char* what;
        std::function<void()> act;
        std::string shown;  // the file as the notice must name it
    };
    // A test's data folder is not the program's: files there are named whole.
    std::string root = mFolder.Path();
    // With backslashes turned to slashes, the expected texts built on root match notices that name
    // whole paths with slashes.
    std::replace(root.begin(), root.end(), '\\', '/');
    // Each case's act must raise a notice that holds its shown text. The cases run in order and
    // share one folder, so a case can rely on files an earlier one left, or must undo what it did.
    const Case cases[] = {
        {"Ctrl+F10 saves the recording",
         [&] {
             // A simulated step first gives the recording something to save.
             g.SimulateStep();
             Type({Key::kLCtrl, Key::F(10)});
         },
         "to Scenes/recording01.kir"},
        {"Ctrl+F10 with no step recorded",
         [&] {
             // F9 first, so the save finds no step recorded, as the case says, and the file saved
             // by the case before stays.
             Type({Key::F(9)});
             Type({Key::kLCtrl, Key::F(10)});
         },
         "so it was not saved: Scenes/recording01.kir keeps the one saved before"},
        {"a recording that was never saved",
         [&] {
             // The file the first case saved is removed, so the load finds none.
             std::filesystem::remove(OsPath("Scenes\\recording01.kir"));
             g.LoadRecording();
         },
         "none was saved yet (Ctrl+F10 replays the run and saves it to Scenes/recording01.kir)"},
        {"a recording that cannot be read",
         [&] {
             MakeFolder("Scenes\\recording01.kir");
             g.LoadRecording();
             // The folder is removed again, so later cases can write the recording.
             std::filesystem::remove(OsPath("Scenes\\recording01.kir"));
         },
         "no recording to load: Scenes/recording01.kir could not be read: "},
        {"a damaged scene file",
         [&] {
             // Only the damaged file's notice is checked, not how far the load got.
             mFolder.WriteFile("Scenes\\Scene01.kis", "\x09garbage");
             g.LoadScene(g.GetSceneFilePath());
         },
         "Scene Scenes/Scene01.kis could not be loaded"},
        {"F9 makes the default toys, whose pictures are missing", [&] { Type({Key::F(9)}); },
         "its picture Textures/Toys/new/NewToys_"},
        {"a picture that is not there", [&] { g.mTextureLib->GetTexture("Toys\\gone.png"); },
         "Picture Textures/Toys/gone.png could not be loaded"},
        {"Insert of a terrain piece whose picture is damaged",
         [&] {
             mFolder.WriteFile("Ground\\bad.png", "not a picture");
             g.mTextureLib->mSelectedName = "Ground\\bad.png";
             // Terrain edit mode is needed for Insert to reach the scene editor; game mode comes
             // back afterwards for the cases that follow.
             g.mGameMode = false;
             g.mEditMode = kEditModeTerrain;
             Type({Key::kInsert});
             g.mGameMode = true;
         },
         "No terrain object made of Textures/Ground/bad.png"},
        {"a particle system whose picture is missing",
         [&] { g.CreateParticleSystem("jet", nullptr, "Particles\\none.png", 0, false); },
         "picture Textures/Particles/none.png could not be loaded"},
        {"a robot file that is not there", [&] { g.LoadRobotForEditing("nobody.robot", true); },
         "robot file Robots/nobody.robot: not found"},
        {"a robot that cannot be saved",
         [&] {
             MakeFolder("Robots\\walker.robot");
             Robot robot;
             robot.SetDataRoot(mFolder.Path());
             robot.SetName("walker");
             SaveRobotFile(robot);
         },
         "robot file Robots/walker.robot: "},
        {"Ctrl+Shift+R where the recordings folder cannot be made",
         [&] {
             // A file named Recordings keeps the folder of that name from being made.
             mFolder.WriteFile("Recordings", "a file where the folder goes");
             Type({Key::kLCtrl, Key::kLShift, Key::Letter('r')});
         },
         "the folder Recordings/recording "},
        {"a materials file that is not there",
         [&] {
             std::filesystem::remove(OsPath("Scenes\\kiv_default_materials.kim"));
             g.mDefaultMaterials.Load(g.mDataRoot + DefaultMaterials::kFileName);
         },
         "Materials " + root + "Scenes/kiv_default_materials.kim could not be loaded"},
        {"a damaged materials file",
         [&] {
             mFolder.WriteFile("Scenes\\kiv_default_materials.kim", "\x01\x7f");
             g.mDefaultMaterials.Load(g.mDataRoot + DefaultMaterials::kFileName);
         },
         "Materials " + root + "Scenes/kiv_default_materials.kim are damaged"},
        {"a damaged particle-system record in a file",
         [&] {
             mFolder.WriteFile("Robots\\jets.bin", "\x05\x01");
             MemoryStream stream;
             ASSERT_TRUE(stream.LoadFromFile(mFolder.PathOf("Robots\\jets.bin")));
             ParticleSystem jet;
             jet.ReadProps(stream, false);
         },
         root + "Robots/jets.bin: particle system not read"},
        {"the colour picker's table where a folder stands",
         [&] {
             MakeFolder("Editor\\kiv_color_picker.bin");
             g.mColorPickerTable.Save(mFolder.PathOf("Editor\\kiv_color_picker.bin"));
         },
         "saved to " + root + "Editor/kiv_color_picker.bin: "},
        {"a robot deleted from the library without room for its backup",
         [&] {
             SaveBlockRobot("walker2");
             // A file named backups blocks the backup folder the deletion needs.
             mFolder.WriteFile("Robots\\backups", "a file where the folder goes");
             // The library is pointed at the test's Robots folder and reloaded, so it lists
             // walker2.robot, saved just before.
             g.mRobotLibrary.SetFolder(g.GetDataPath("Robots"));
             g.mRobotLibrary.Reload();
             ASSERT_TRUE(g.mRobotLibrary.SelectByName("walker2.robot"));
             g.mRobotLibrary.DeleteSelected();
         },
         "kept as a backup in Robots/backups"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Notices are cleared first, so only the ones this case raised are checked.
        Notices().Clear();
        c.act();
        bool named = false;
        for (const std::string& notice : Notices().GetShown()) {
            // Every notice shown must be free of backslashes, not only the one that matches.
            EXPECT_EQ(notice.find('\\'), std::string::npos) << notice;
            named = named || notice.find(c.shown) != std::string::npos;
        }
        // The last notice is printed to show what came instead of the expected text.
        EXPECT_TRUE(named) << "no notice holds \"" << c.shown << "\"; the last: " << Notices().GetLast();
    }
}
