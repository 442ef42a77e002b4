#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "base/Array.h"

namespace KIV {

class ParticleMeshes;
class Renderer;
class Robot;
class Shape;

// What is drawn as wire over a robot's pictures, each part only where it is given: the outline of
// every toy but the highlighted one, a second outline set (the robot editor's boxes), the
// highlighted toy's outline over them, and marks (the joints' and the particle systems').
struct RobotWires {
    const PtrArray<Shape>* mToyOutlines = nullptr; // one per toy, in the robot's toy order
    const PtrArray<Shape>* mSecondOutlines = nullptr;
    int32_t mHighlightedToy = -1;
    std::vector<Shape*> mMarks;
};

// Every toy picture of the robot, each drawn as the scene draws it, into the
// renderer's current view.
void DrawRobotPictures(Renderer& renderer, const Robot& robot);

// The robot as the renderer draws it for its photo and the robot editor: the particle systems that
// lie behind the plane of play, the toys' pictures, the particle systems in front of them, then the
// wires when given. The particles go into the caller's meshes, begun by the caller.
void DrawRobot(Renderer& renderer, const Robot& robot, ParticleMeshes& particles, const RobotWires* wires = nullptr);

// The robot's photo: the robot alone (its pictures and particles), framed by its bounds, read back
// off screen and saved at `path` as a square picture. False when it could not be taken or written;
// an older picture at `path` stays then.
bool SaveRobotPhoto(Renderer& renderer, const Robot& robot, const std::string& path);

} // namespace KIV
