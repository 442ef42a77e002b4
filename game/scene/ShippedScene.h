#pragma once
#include "base/Color.h"
#include "base/Vector.h"

namespace KIV {

// What the scene generator lays out and the game's start-up content relies
// on. The scene file keeps terrain only: the sky and the water are made at
// start-up, where the generator put the pond for them.
namespace ShippedScene {

// The centre of the mound with the pond in its top. Its picture is cropped to
// its opaque part (rows 100 to 255, drawn twice its size): it spans 1218 to
// 1530 down, its feet behind the ground strip's edge (1451 to 1499), its tops
// at 1218 to 1242 and the bowl's floor at 1388.
inline constexpr VectorF kPondCentre(-1000.0f, 1374.0f);
// Near both ends of the world (which reaches 8000 either side of the origin) stands a mound like the
// pond's, centred this far out, without water: a robot walking on, or a toy rolling, stops at its foot
// before the ground ends. It sits lower than the pond's, its tops (1298 to 1322 down) below the
// pool's level: a pool's trace looks along its level to the right for ground that would let the
// water out.
inline constexpr VectorF kWorldEndMound(7300.0f, 1454.0f);
// Below both tops of the mound and above the bowl's floor: the pool's level.
inline constexpr VectorF kPoolSeed(-1000.0f, 1278.0f);
// How far the pool's level lies below the lowest point of the mound's rim,
// where the water would first run over: a pond in a basin a designer reshaped
// keeps this much bank above its water.
inline constexpr float kPoolFreeboard = 48.0f;
// The robot the scene starts with, and where: on a level stretch of ground
// right of the mound, its feet just above the grass, with open ground ahead.
inline constexpr const char* kRobotFile = "spider1.robot";
inline constexpr VectorF kRobotStart(-400.0f, 1300.0f);
// Where the scene's rock particles start at every level start: on the grass
// just ahead of the robot, so their faint dust rises from the ground there
// and the robot walks through it.
inline constexpr VectorF kRockDebris(-250.0f, 1440.0f);
// The view the game opens on: the default toys falling at the left, the pond,
// and the robot beside the rising dust at the right, with room to walk on.
inline constexpr VectorF kOpeningView(-1070.0f, 1130.0f);
inline constexpr float kOpeningZoom = 1.45f;
// Layer 0's colour: a clear afternoon sky.
inline constexpr ColorRGBAF kSkyColor(0.42f, 0.63f, 0.86f, 1.0f);

} // namespace ShippedScene
} // namespace KIV
