#pragma once
#include "render/DrawState.h"

namespace KIV {

class KIVGame;
class Renderer;
class Shape;
class Toy;

// What shows the player which robot the keys move: brackets at the corners of
// every robot, yellow round the steered one, and the toys of a robot just
// selected blinking white.
//
// The brackets of every robot of the scene, in the current view.
void DrawRobotBrackets(Renderer& renderer, KIVGame& game);

// Whether the toy's robot is in a white frame of its selection flash: past the
// flash's first step, twenty steps washed, twenty plain.
bool IsSelectionBlinkFrame(const Toy& toy);

// For as long as it lives, a toy's picture is washed white (by fog) while its
// robot's flash is in a white frame; the picture's own fog comes back after.
class SelectionBlink {
public:
    SelectionBlink(const Toy& toy, Shape& picture);
    ~SelectionBlink();
    SelectionBlink(const SelectionBlink&) = delete;
    SelectionBlink& operator=(const SelectionBlink&) = delete;

private:
    Shape* mWashed = nullptr;
    ColorRGBA mOwnFog;
};

} // namespace KIV
