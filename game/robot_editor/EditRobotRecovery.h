#pragma once

namespace KIV {

class KIVGame;

// The robot being built outlives a game that ends with its changes unsaved.
// Escape held, Alt+F4 and the window closed all end the game at once (a
// closing window cannot be asked to wait): the robot is written aside as it
// ends, and the next start brings it back into the robot editor, still
// unsaved, so nothing is lost and nothing is saved over a file unasked.

// The copy's name in the robots folder: a name no robot's file or dated
// backup can have, since robot file names are letters, digits and %XX.
constexpr const char* kEditRobotRecoveryFile = "backups\\unsaved-edit-robot.robot";

// At the end of the game: an edit robot with unsaved changes is written to the
// recovery copy (an older copy kept as a dated backup), with a notice. False
// when there was such a robot and it could not be kept.
bool KeepUnsavedEditRobot(KIVGame& game);

// At start, once the start-up robot is loaded for editing: a recovery copy
// becomes the edit robot, counting as changed, with a notice; the copy moves
// to a dated backup, so it is offered once. True when a robot came back.
bool BringBackUnsavedEditRobot(KIVGame& game);

} // namespace KIV
