#pragma once
#include "base/Array.h"
#include "base/Rect.h"
#include "base/Vector.h"
#include "game/drawing/Hud.h"
#include "game/robot_editor/RobotEditInput.h"
#include "game/robot_editor/RobotEditorChrome.h"
#include "game/scene/ViewCamera.h"
#include "physics/particles/ParticleMeshes.h"
#include "render/Shape.h"
#include "render/Texture.h"

namespace KIV {

class EditWindow;
class InputDevices;
struct DrawOptions;
class Renderer;
class Robot;
class TextureLib;

// The robot editor's own panel: the robot being edited on a faint grid, seen
// through a camera of its own that the player zooms and pans while the mouse
// is over the panel, whatever the game's camera does.
class RobotEditorPanel {
public:
    static constexpr float kStartZoom = 0.25f;
    static constexpr float kMinZoom = 0.005f;

    RobotEditorPanel();

    // Wheel, Ctrl+Z, "-" and "=" held, right-button drag and the arrow keys
    // with Ctrl or Shift: the wheel and the drag where the panel has the
    // mouse, the keys where it has the keys.
    void HandleInput(const InputDevices& input, bool mouseHere = true, bool keysHere = true);
    void Update(int32_t elapsedMs) { mCamera.Update(elapsedMs); }
    // The part of the world the panel shows for a page area of this size.
    RectF GetWorldRect(VectorI size);
    // The world as the whole window would show it when the panel's page area
    // shows GetWorldRect: the view to set before drawing cut to the panel.
    RectF GetWindowWorldRect(VectorI position, VectorI size, VectorI window);
    // The robot editor's input and overlay work in this panel's page area and world.
    RobotEditView GetRobotEditView(const EditWindow& window);
    // The background, the grid, the robot (its particle systems and pictures)
    // with the editor's overlay over it, the editing texts (what is edited, the
    // undo caption and the last undo or redo), then the mode buttons (mode lit)
    // and the pose time line. The robot builder's draw switches choose the grid,
    // the objects' outlines and boxes, their triangles and the joints' marks;
    // the selection and the particle systems' markers are always drawn.
    void Draw(Renderer& renderer, const EditWindow& window, const Robot* robot, RobotEditOverlay& overlay,
              TextureLib* textures, int32_t mode, const DrawOptions& options);

    ViewCamera mCamera;

private:
    void BuildGrid();
    void HandleMouse(const InputDevices& in);
    void HandleKeys(const InputDevices& in);

    RobotEditorChrome mChrome;
    Shape mGrid;
    ParticleMeshes mParticles; // the edit robot's particle systems
    Shape mInfoText;           // the robot-editing overlay's texts
    std::vector<HudText> mInfoTexts;
    Texture mWhite; // under the mode buttons' faces
    Array<VectorF> mPoints;
    Array<uint32_t> mColours;
};

} // namespace KIV
