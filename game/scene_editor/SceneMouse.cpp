// Whether the scene has the mouse: the scene editor's clicks and drags, the
// toy pull, the robot's aim and the view ask the edit windows, which decide
// it once for the frame, so that a drag is the scene's or a page's from its
// press to its release, whichever button holds it and wherever the mouse
// goes meanwhile.
#include "game/scene/KIVGame.h"

namespace KIV {

bool KIVGame::DoesSceneHaveTheMouse() const { return mEditWindows.DoesSceneHaveTheMouse(); }

} // namespace KIV
