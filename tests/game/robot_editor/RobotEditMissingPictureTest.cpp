// A robot whose part has lost its picture, loaded into the robot editor: the
// editor's frames build it without that part and leave the other parts the
// settings the file gave them.
#include <gtest/gtest.h>
#include "game/robot_editor/RobotEditInput.h"
#include "game/scene/KIVGame.h"
#include "physics/toys/Toy.h"
#include "robots/Robot.h"
#include "robots/RobotFiles.h"
#include "support/GameFixture.h"

using namespace KIV;

TEST_F(GameFixture, APartWithoutItsPictureLeavesTheOtherPartsTheirSettingsInTheRobotEditor)
{
    Write("Robots\\block.png", TestPicture::Filled(40, 20, 200, 120, 40));
    Robot* robot = mGame->mEditRobots.AddRobot("", VectorF());
    ASSERT_NE(robot, nullptr);
    robot->SetName("lame");
    for (const char* part : {"body", "lost", "leg"}) {
        robot->AddObject();
        robot->ObjectSetName(part);
        robot->Objects().GetSelected()->mTexture = part == std::string("lost") ? "Robots\\gone.png" : "Robots\\block.png";
        robot->ObjectSetPosX(robot->GetObjectsCount() * 60.0f);
    }
    RobotEditUpdate(*mGame, 16);
    ASSERT_EQ(robot->GetToyCount(), 2) << "the part without its picture is left out";
    robot->GetToyByName("body")->SetDensity(3.0f);
    robot->GetToyByName("leg")->SetDensity(5.0f);
    robot->GetToyByName("leg")->SetMinimalImpulseToBreakHull(4321.0f);
    ASSERT_TRUE(SaveRobotFile(*robot));

    ASSERT_TRUE(mGame->LoadRobotForEditing("lame.robot", true));
    // Frames of the robot editor: the first builds the robot read from the file.
    for (int32_t frame = 0; frame < 3; ++frame) RobotEditUpdate(*mGame, 16);
    Robot* loaded = mGame->GetEditRobot();
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetToyCount(), 2);
    EXPECT_EQ(loaded->GetToy(0)->GetName(), FastName("body"));
    EXPECT_EQ(loaded->GetToyByName("body")->GetDensity(), 3.0f);
    EXPECT_EQ(loaded->GetToyByName("leg")->GetDensity(), 5.0f);
    EXPECT_EQ(loaded->GetToyByName("leg")->GetMinimalImpulseToBreakHull(), 4321.0f);
    // An edit that only moves a part moves it, and keeps the settings too.
    loaded->SelectObject(2);
    loaded->ObjectSetPosY(30.0f);
    RobotEditUpdate(*mGame, 16);
    EXPECT_EQ(loaded->GetToyByName("leg")->GetDensity(), 5.0f);
}
