/*
 * Shows the edit robot in a panel with its own camera. The constructor builds the grid once and a
 * 4×4 white texture. Input moves only the camera's target zoom and position, and Update moves the
 * camera. Draw works in layers: the background, then a world view stretched over the whole window
 * so that the panel's rectangle shows GetWorldRect, cut to the panel by the scissor. The grid and
 * the robot with its overlay go there, then the texts and plain buttons in panel pixels, and last
 * the chrome in window pixels with the scissor cleared.
 */
#include "game/robot_editor/RobotEditorPanel.h"
#include "base/Color.h"
#include "base/InputDevices.h"
#include "editor/EditWindow.h"
#include "game/drawing/Hud.h"
#include "game/loop/GameKeys.h"
#include "physics/particles/ParticleSystem.h"
#include "physics/world/DrawOptions.h"
#include "render/Renderer.h"
#include "robots/Robot.h"
#include "robots/RobotPictures.h"
#include <algorithm>

namespace KIV {

namespace {
constexpr int32_t kKeypadMinus = 269, kKeypadPlus = 270;
} // namespace

RobotEditorPanel::RobotEditorPanel()
{
    // Current and target values are set alike, so the camera starts with nothing to move toward.
    mCamera.mPosition = mCamera.mTargetPosition = VectorF(0.0f, 0.0f);
    mCamera.mZoom = mCamera.mTargetZoom = kStartZoom;
    mCamera.mAccumulatorMs = 0;
    BuildGrid();
    // Every pixel is set to opaque white and marked changed so the renderer uploads it. The mode
    // faces get their colour from their corners.
    if (mWhite.InitBlank(VectorI(4, 4))) {
        mWhite.mOwnPixels.Fill(0xFFFFFFFFu);
        mWhite.mOwnPixelsChanged = true;
    }
}

// Each pass adds 401 lines, at i = 0..400, coordinate −1000 + 5i. Line i takes alpha kAlphas[i %
// 4], so lines at −1000, −980, … (every 20 units) are strongest. Each line pushes two points and
// two matching colours, so mPoints and mColours stay the same length.
void RobotEditorPanel::BuildGrid()
{
    // Lines every 5 units from -1000 to 1000 both ways, their strength
    // cycling so that every fourth line stands out a little.
    constexpr uint8_t kAlphas[4] = {40, 10, 20, 10};
    mPoints.Clear();
    mColours.Clear();
    for (int32_t pass = 0; pass < 2; ++pass) {
        for (int32_t i = 0; i <= 400; ++i) {
            const float at = -1000.0f + 5.0f * float(i);
            const uint32_t colour = ColorRGBA(255, 255, 255, kAlphas[i % 4]).Pack();
            if (pass == 0) {
                mPoints.PushBack(VectorF(at, -1000.0f));
                mPoints.PushBack(VectorF(at, 1000.0f));
            } else {
                mPoints.PushBack(VectorF(-1000.0f, at));
                mPoints.PushBack(VectorF(1000.0f, at));
            }
            mColours.PushBack(colour);
            mColours.PushBack(colour);
        }
    }
    mGrid.InitColouredPoints(1, mPoints, mColours);
}

void RobotEditorPanel::HandleInput(const InputDevices& in, bool mouseHere, bool keysHere)
{
    if (mouseHere) HandleMouse(in);
    if (keysHere) HandleKeys(in);
}

void RobotEditorPanel::HandleMouse(const InputDevices& in)
{
    ViewCamera& c = mCamera;
    const int32_t wheel = in.GetMouseWheel(0);
    if (wheel != 0) {
        // The wheel changes the target zoom by 0.1 per notch down to about 0.11, then by 0.03,
        // never below kMinZoom. From 0.25, one notch gives 0.15, the next 0.05, the next 0.02.
        const float step = c.mTargetZoom > 0.1101f ? 0.1f : 0.03f;
        c.mTargetZoom = std::max(kMinZoom, c.mTargetZoom - step * float(wheel));
    }
    // Mouse motion is scaled by the current zoom into world units and subtracted, so while button
    // 3 is held the world follows the pointer.
    if (in.IsMouseButtonDown(0, 3)) c.mTargetPosition -= in.GetMouseMotion(0) * c.mZoom;
}

void RobotEditorPanel::HandleKeys(const InputDevices& in)
{
    ViewCamera& c = mCamera;
    // Ctrl+Z resets only the zoom; the position is kept.
    if (IsCombo(in, ComboWhen::kPressed, kCtrl, Key::Letter('z'))) c.mTargetZoom = kStartZoom;
    // These change the zoom once per call while the key is held: "-" divides by 0.97 and "="
    // multiplies by 0.97, so the rate depends on how often the input is handled.
    if (in.IsKeyDown(0, Key::kMinus) || in.IsKeyDown(0, kKeypadMinus))
        c.mTargetZoom = std::max(kMinZoom, c.mTargetZoom / 0.97f);
    if (in.IsKeyDown(0, Key::kEquals) || in.IsKeyDown(0, kKeypadPlus))
        c.mTargetZoom = std::max(kMinZoom, c.mTargetZoom * 0.97f);
    const bool modifier = in.IsKeyDown(0, Key::kLCtrl) || in.IsKeyDown(0, Key::kRCtrl) ||
                          in.IsKeyDown(0, Key::kLShift) || in.IsKeyDown(0, Key::kRShift);
    // The arrows pan only while Ctrl or Shift is held: 20 horizontally and 15 vertically per call,
    // scaled by the zoom.
    if (modifier) {
        if (in.IsKeyDown(0, Key::kLeft)) c.mTargetPosition.mX -= 20.0f * c.mZoom;
        if (in.IsKeyDown(0, Key::kRight)) c.mTargetPosition.mX += 20.0f * c.mZoom;
        if (in.IsKeyDown(0, Key::kUp)) c.mTargetPosition.mY -= 15.0f * c.mZoom;
        if (in.IsKeyDown(0, Key::kDown)) c.mTargetPosition.mY += 15.0f * c.mZoom;
    }
}

RectF RobotEditorPanel::GetWorldRect(VectorI size)
{
    // Getting the rect also sets the camera's screen size to the page area.
    mCamera.SetScreenSize(size.mX, size.mY);
    return mCamera.GetViewRect();
}

RectF RobotEditorPanel::GetWindowWorldRect(VectorI position, VectorI size, VectorI window)
{
    const RectF panel = GetWorldRect(size);
    // An empty page area returns the panel rect unchanged instead of dividing by zero.
    if (size.mX <= 0 || size.mY <= 0) return panel;
    const float sx = (panel.x2 - panel.x1) / float(size.mX);
    const float sy = (panel.y2 - panel.y1) / float(size.mY);
    // Extends the panel's world rect to the whole window at the same scale. A panel at (100,50) of
    // 400×300 showing 0..200 by 0..150 has sx = sy = 0.5; in an 800×600 window this gives
    // (−50,−25) to (350,275).
    return RectF(panel.x1 - sx * float(position.mX), panel.y1 - sy * float(position.mY),
                 panel.x1 + sx * float(window.mX - position.mX), panel.y1 + sy * float(window.mY - position.mY));
}

RobotEditView RobotEditorPanel::GetRobotEditView(const EditWindow& window)
{
    RobotEditView view;
    view.mWindowPosition = IntPointToVectorF(window.GetPosition());
    view.mWindowSize = IntPointToVectorF(window.GetSize());
    view.mWorld = GetWorldRect(window.GetSize());
    return view;
}

void RobotEditorPanel::Draw(Renderer& renderer, const EditWindow& window, const Robot* robot,
                            RobotEditOverlay& overlay, TextureLib* textures, int32_t mode, const DrawOptions& options)
{
    const VectorI p = window.GetPosition();
    const VectorI s = window.GetSize();
    const VectorI screen{renderer.GetWindowWidth(), renderer.GetWindowHeight()};
    // Nothing is drawn for an empty panel or window.
    if (s.mX <= 0 || s.mY <= 0 || screen.mX <= 0 || screen.mY <= 0) return;
    const RectF windowPixels(0.0f, 0.0f, float(screen.mX), float(screen.mY));
    if (textures) mChrome.DrawBackground(renderer, *textures, p, s);
    // With this view the panel's pixels show exactly GetWorldRect; the scissor then keeps drawing
    // inside the panel.
    renderer.SetView(GetWindowWorldRect(p, s, screen), 0.0f);
    renderer.SetScissor(RectI(p.mX, p.mY, p.mX + s.mX, p.mY + s.mY));
    if (options.mRobotBuilderGrid) renderer.DrawShapeWireframe(mGrid);
    // The panel's pixels, for the texts and the plain mode buttons.
    const RectF panelPixels(-float(p.mX), -float(p.mY), float(screen.mX - p.mX), float(screen.mY - p.mY));
    if (robot) {
        // The overlay's marks are line lists: drawn as lines, they have no triangles to fill.
        RobotWires wires;
        if (options.mRobotBuilderObjects) {
            wires.mToyOutlines = &overlay.mToyOutlines;
            wires.mSecondOutlines = &overlay.mToyBoxes;
            // −1 highlights no toy; a toy is highlighted only in objects mode.
            wires.mHighlightedToy = mode == RobotEditState::kObjects ? robot->GetObjectSelectedIndex() : -1;
        }
        if (options.mRobotBuilderTriangles)
            for (Shape* triangles : overlay.mToyTriangles) wires.mMarks.push_back(triangles);
        if (options.mRobotBuilderJoints) wires.mMarks.push_back(&overlay.mJointMarks);
        // What the editor's tools act on shows whatever the switches say.
        wires.mMarks.push_back(&overlay.mSelectedJointMark);
        for (ParticleSystem* system : robot->GetParticleSystems())
            if (system) wires.mMarks.push_back(&system->mMarkerShape);
        mParticles.Begin();
        DrawRobot(renderer, *robot, mParticles, &wires);
        // Drawn after the robot so the selected toy's outline lies on top.
        renderer.DrawShapeWireframe(overlay.mSelectedToyOutline);
    }
    // What is being edited, and what the last undo or redo put back.
    BuildRobotEditInfoTexts(robot, mode, float(s.mX), mInfoTexts);
    if (LayOutHudTexts(mInfoText, mInfoTexts)) {
        renderer.SetView(panelPixels, 0.0f);
        renderer.UploadTextureIfPending(mInfoText.mTexture);
        renderer.DrawShape(mInfoText, false, 255, true);
    }
    // The mode buttons are the chrome's pictures; where they are not loaded the
    // overlay's plain faces and names stand in for them on the same squares.
    if (robot && !RobotEditorChrome::HasModeButtonPictures(textures)) {
        // The mode buttons are laid out in pixels from the page area's corner.
        renderer.SetView(panelPixels, 0.0f);
        if (overlay.mModeFaces.mTriangles.Count() > 0) {
            // Faces take their colour from their corners, through a white picture.
            overlay.mModeFaces.mTexture = &mWhite;
            renderer.UploadTextureIfPending(&mWhite);
            renderer.DrawShape(overlay.mModeFaces, false, 255, true);
        }
        renderer.DrawShapeWireframe(overlay.mModeFrames);
        if (overlay.mModeNames.mTexture) {
            renderer.UploadTextureIfPending(overlay.mModeNames.mTexture);
            renderer.DrawShape(overlay.mModeNames, false, 255, true);
        }
    }
    // The chrome is drawn without the panel cut.
    renderer.ClearScissor();
    // The controls, the frame and the title are drawn in window pixels again.
    renderer.SetView(windowPixels, 0.0f);
    if (textures) mChrome.DrawControls(renderer, *textures, p, s, mode, robot);
}

} // namespace KIV
