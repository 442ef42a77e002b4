#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "base/Array.h"
#include "base/InputDevices.h"
#include "base/Random.h"
#include "base/Vector.h"
#include "editor/ColorPickerTable.h"
#include "editor/EdyBuilder.h"
#include "editor/EditWindowManager.h"
#include "editor/PageBridge.h"
#include "editor/RobotLibrary.h"
#include "game/loop/Cursors.h"
#include "game/loop/FramePacer.h"
#include "game/loop/WindowSizeWatch.h"
#include "game/loop/FrameTiming.h"
#include "game/loop/SdlEventPump.h"
#include "game/recording/InputFrame.h"
#include "game/scene/LayerList.h"
#include "game/recording/Recording.h"
#include "game/recording/RecordingTerrain.h"
#include "game/robot_editor/RobotEditorPanel.h"
#include "game/robot_editor/RobotEditInput.h"
#include "game/scene_editor/SceneEditor.h"
#include "game/scene/ViewCamera.h"
#include "physics/world/DrawOptions.h"
#include "physics/world/Scene.h"
#include "robots/RobotList.h"
#include "robots/Scenario.h"

namespace KIV {

class ScenePass;
class RobotScripting;
class TextureLib;

// A pending change of the window's size: the GL context is re-created only
// after the window system has settled for a few passes.
struct PendingResize {
    bool mPending = false;
    int32_t mCountdown = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};

// A place on the desktop for the main window (a windows layout's), carried out
// by the next pass of the main loop, or at once by the layout loader.
struct WindowPlaceRequest {
    bool mRaised = false;
    int32_t mX = 0;
    int32_t mY = 0;
};

// A main-window size that a script asked for, carried out at the frame's end.
struct WindowSizeRequest {
    static constexpr int32_t kMaxSide = 16384;
    bool mRaised = false;
    int32_t mWidth = 1024;
    int32_t mHeight = 768;
};

// The one game object. The Scene is its leading part, so the game object's
// address is also the scene's: scripts see one object as "kiv" and "scene".
class KIVGame : public Scene {
public:
    // How long Escape is held to quit, by the clock: the same second at any
    // physics frequency and frame rate.
    static constexpr uint32_t kEscapeHoldMs = 1000;
    static constexpr int32_t kResizeCountdown = 5;
    static constexpr int32_t kSavedNoticeFrames = 200;
    // How far from the steered robot towards the mouse the game camera looks.
    static constexpr float kCameraLeanToMouse = 0.47f;

    KIVGame();
    ~KIVGame();

    // ---- the window and the main loop (GameWindow.cpp) ----
    bool StartUp();
    // Runs until the window closes or Escape is held long enough; the program's exit status.
    int RunMainLoop();
    // One pass of the loop: events, the game frame and its rendering; false
    // when the game is to end.
    bool RunMainLoopPass(ScenePass& scene);
    void RequestWindowResize(int32_t width, int32_t height);
    // The window's video mode set anew, keeping the keys held, and told to
    // the window size watch; false when the window system refused it.
    bool SetWindowMode(int32_t width, int32_t height, uint32_t flags);
    void ToggleFullScreen();
    // Alt+Return, the main loop's own chord, taken before the game frame: its
    // keys' presses end there, and its Return fires nothing while held.
    bool TakeFullScreenChord();
    // Ends the game (Escape held, Alt+F4, the window closed): the loop stops
    // at once, a robot being built with unsaved changes is kept for the next
    // start, and so are the level's unsaved edits.
    void Quit();

    // ---- the game frame (GameFrame.cpp) ----
    // False when no step was due, so the keys and the mouse of this frame were
    // not looked at: the caller keeps them for the next frame instead of
    // ending the input frame, or a key pressed in a quick frame would be lost.
    bool RunGameFrame(uint32_t ticks);
    void FirstFrameStartUp();
    // Escape held for kEscapeHoldMs of the clock (the help not shown) quits.
    void WatchEscapeHold(uint32_t ticks);
    // The per-frame handler that runs when steps are due: keys, step driver, camera.
    void HandleFrame();
    void HandleKeyCommands();
    // ---- the edit windows (EditWindowViews.cpp, EditWindowKeys.cpp) ----
    // The HTML views beside the game's window; without a display the windows
    // have no pages and the game goes on.
    void StartPageViews();
    // The page views started once the scene plays, their web process brought
    // up and the scene's page read before the player first opens the editor.
    void WarmUpPageViews();
    // The nineteen windows, once the screen size is known.
    void CreateEditWindows();
    // The frame's mouse to the page under the mouse, its keys to the page that has them.
    void ForwardInputToPage(const FrameMouse& mouse, const FrameOutcome& outcome);
    // The function keys that open and close the windows; key 0 is F1.
    void HandleEditWindowKey(int32_t functionKey);
    // Out of game mode, with the marked windows and the current mode's page.
    void EnterEditMode();
    // While a mode page shows, the page of the current edit mode is the one shown.
    void FollowEditModePage();
    // The page of the mode in place of the mode page shown; the robot editor
    // stays open beside the pages of a robot's parts.
    void ShowModePage(int32_t mode);
    // Frame interaction and the keys a desktop page window handed over.
    void HandleEditWindowFrame();
    // At the frame's start, before any key or button acts: which window has
    // the mouse and which the keys this frame.
    void FollowInputWithEditWindows();
    // The one rule for a key: it is the game's (the scene's, the robot's, the
    // camera's) unless a window has the keys, the one it went down in.
    bool DoesGameHaveTheKeys() const;
    void UpdateCamera();

    // ---- one simulation step (GameStep.cpp) ----
    void SimulateStep();
    void ApplyPhysicsFrequency(int32_t frequency);
    // Toys that were hit hard enough break into two, overloaded joints break,
    // and tiny loose pieces go (BreakPasses.cpp).
    void BreakPass();
    // Hits that named no outline point find the mesh triangle holding them.
    void HitMarkPass();
    void JointBreakPass();
    void DebrisPass();
    // One listed toy broken in the break pass, with what its break sets off.
    void BreakListedToy(Toy& toy);

    // ---- recording, replay, determinism check and frame capture (GameRecording.cpp) ----
    // Empties the level and builds it again from the scene; replay feeds the
    // recorded frames back, otherwise a new recording starts.
    void ResetLevel(bool replay);
    void Reset() { ResetLevel(false); }
    void Replay();
    // A script's reset or replay waits until no script runs: before the next
    // step, after the page scripts of the frame, or at the end of the step
    // whose robot scripts asked for it. Done at once, it would delete the
    // robot whose script is running and the Lua stack of the call under it.
    enum class PendingRun : uint8_t { kNone, kReset, kReplay };
    void RequestRun(PendingRun run) { mRequestedRun = run; }
    void CarryOutRequestedRun();
    PendingRun mRequestedRun = PendingRun::kNone;
    void KeepLiveChecks() { mRecordedChecks = mLiveChecks; }
    void TakeSyncCheck();
    // False once a live sample differs from the recorded one of the same place.
    bool CompareSyncChecks(const SyncCheckList& recorded);
    // The recorded frame of this step replaces the live one while replaying;
    // while recording the live one is appended.
    void RecordOrReplayInput();
    // The world was changed where no input frame holds it: the recording ends before this step,
    // and the notice gives the reason.
    void StopRecording(const std::string& reason);
    // The level's start (the robot start list, the terrain) differs from the one the recording
    // began with: the recording ends. A replay that runs on the level's own terrain starts
    // again, on the terrain its recording began with.
    void StopRecordingOnStartEdit();
    // A replay runs on the terrain its recording began with, a level of play on the level's own.
    void PlaceTerrainForRun(bool replay);
    RecordingTerrain mRecordingTerrain;
    // The start list the recording began with: a replay starts its robots from it, so that it
    // begins as the recorded run did, whatever the scenario page did since.
    std::optional<std::vector<RobotStartEntry>> mRecordingStartList;
    std::string GetRecordingFilePath() const;
    bool SaveRecording();
    bool LoadRecording();
    void HandleRecordingKeys();
    void ToggleFrameCapture();
    std::string GetCaptureFrameName() const;
    // The next free frame file of the capture folder, "" while capture is off.
    std::string TakeCaptureFrameName();
    void ReportCaptureResult(bool written, const std::string& name);

    // ---- the window size scripts ask for (WindowSizeRequest.cpp) ----
    void SetWannaResizeWindowSizeX(int32_t width) { mWannaResize.mWidth = width; }
    int32_t GetWannaResizeWindowSizeX() const { return mWannaResize.mWidth; }
    void SetWannaResizeWindowSizeY(int32_t height) { mWannaResize.mHeight = height; }
    int32_t GetWannaResizeWindowSizeY() const { return mWannaResize.mHeight; }
    void AskToResizeWindow() { mWannaResize.mRaised = true; }
    // At the frame's end: the window takes the asked size through the video
    // mode setter, and the GL context follows as after any resize. False when
    // nothing was asked, or when the size cannot be had (told to the player).
    bool ApplyWannaResize(const std::function<bool(int32_t width, int32_t height)>& setVideoMode);
    WindowSizeRequest mWannaResize;

    // ---- the window's place on the desktop (WindowPlace.cpp) ----
    void RequestWindowPosition(int32_t x, int32_t y);
    // Moves the window to the requested place, kept reachable on the desktop (told to the player
    // when it had to be), once there is a window; every pass of the main loop, and the layout
    // loader at once.
    void ApplyPendingWindowPosition();
    // The window's outer top-left corner on the desktop; (0, 0) when the window system cannot tell.
    VectorI GetMainWindowPosition() const;
    WindowPlaceRequest mPlaceRequest;

    // ---- settings as scripts reach them (GameSettingsAccess.cpp) ----
    void SetTextureMapping(int32_t v);
    int32_t GetTextureMapping() const;
    // Kept within kMinPhysicsFrequency..kMaxPhysicsFrequency, the player told when it is not
    // what was asked; zero or below is refused.
    static constexpr int32_t kMinPhysicsFrequency = 30;
    static constexpr int32_t kMaxPhysicsFrequency = 1000;
    // A script's number is taken whole (never cut to an integer first): any
    // size, infinity too, is bounded, a fraction runs whole steps, and not a
    // number is refused.
    void SetPhysicsFrequency(double frequency);
    int32_t GetPhysicsFrequency() const { return mTiming.GetFrequency(); }
    void SetGravity(float g);
    float GetGravity() const { return mGravity.mY; }
    void SetMaxvABPSquared(float v);
    float GetMaxvABPSquared() const;
    void SetToySubPlayEnabled(int32_t index, bool on);
    bool GetToySubPlayEnabled(int32_t index) const;
    void SetRestitutionToAllObjects(float restitution);
    void SetElasticityToAllObjects(float elasticity);
    int32_t GetCurrentFPS() const { return mTiming.mFramesPerSecond; }
    // The script results ring's change counter; 0 without a script host.
    int32_t GetScriptResultsCounter() const;

    // ---- the scene file (SceneFile.cpp) ----
    // The default file is data root + "Scenes\Scene01.kis".
    std::string GetSceneFilePath() const;
    // A path as notices show it: relative to the data root when inside it, with "/" between folders.
    std::string GetShownPath(const std::string& path) const;
    // The scene file's bytes of the terrain given and the scenario: each piece
    // drawn as it is, or as a level reset starts it (levelStart).
    bool WriteLevel(MemoryStream& stream, const PtrArray<BendObject>& terrain, bool levelStart) const;
    // Why the scene file's reader would refuse those bytes: the first piece it
    // would take for damage, named by its place in the file and its picture;
    // empty when every piece reads back.
    std::string FindUnreadablePiece(const PtrArray<BendObject>& terrain, bool levelStart) const;
    // Both report every failure as a notice naming the file and the reason.
    bool SaveScene(const std::string& path);
    // The default materials into their file beside the scenes; false, told
    // to the player, when they could not be saved.
    bool SaveMaterials();
    bool LoadScene(const std::string& path);
    // Ctrl+S: saves, and once the file holds the scene reads it back, keeping what the editor had
    // selected and the order of the scene's list: the run goes on as though no save had been
    // made. False, told to the player, when the scene could not be saved.
    bool SaveSceneAndReadItBack(const std::string& path);
    // The level's start as last loaded or saved (UnsavedLevel.cpp), which the level at the
    // game's end is compared with; none until a level was loaded.
    void NoteLevelSaved();
    std::optional<std::vector<uint8_t>> mSavedLevel;
    // After a load or a reset: the terrain's pictures, its collision entries
    // (the toys' grid entries and crossings made anew with them), the layers'
    // terrain lists, the light grid and the lights of the terrain, a shard
    // system for every piece's picture, and the grid's display.
    void RebuildDerivedState();
    // Every layer's terrain list anew, in the scene's order.
    void SortTerrainObjectsIntoLayers();

    // ---- start-up content (StartUpContent.cpp) ----
    void LoadStartUpContent();
    void CreateDefaultToys();
    // A toy built from a picture, in the grid and moving at the given start
    // velocities; null (with a notice naming the picture) when the picture
    // makes no toy or the toy table is full.
    Toy* AddToy(const std::string& picture, const VectorF& position, float angle, float scale, const std::string& name,
                const VectorF& velocity = VectorF(), float angularVelocity = 0.0f, float density = 1.0f);

    // ---- the scripts' test weapon (TestGun.cpp) ----
    // A bullet from the gun toy's muzzle, with heat and recoil; nothing
    // without a gun or a robot, or before the cooldown has run out.
    void GunShot_Test2(Toy* gun, Robot* robot);
    // The step moves the cooldown on towards its limit.
    void StepShotCooldown();
    // A bullet that leaves the world (broken, or gone as debris) leaves its
    // blast where it was: taken before the toy goes, left after.
    struct ShotBlast {
        bool mCarried = false;
        VectorF mAt;
        float mRadius = 0.0f;
        float mStrength = 0.0f;
        float mTime = 0.0f;
    };
    static ShotBlast GetShotBlast(const Toy& toy);
    void LeaveShotBlast(const ShotBlast& blast);
    int32_t mShotCooldown = 0;
    int32_t mShotCooldownLimit = 0;

    // ---- the page bridge and the editor's files (PageMethods.cpp, EditorFiles.cpp) ----
    // Asks the visible pages for their snippets, runs them, and sends the
    // JavaScript queued meanwhile to the pages.
    void RunPageScripts();
    // Before a save or the end: a value typed into a page's field and not yet
    // confirmed is handed over and run now, so that what the field shows is
    // what the game keeps.
    void HandOverTypedValues();
    static constexpr const char* kHandOverTypedScript =
        "if(typeof kiv_hand_over_typed==='function')kiv_hand_over_typed();";
    // Data root + name, for the editor's files and folders.
    std::string GetDataPath(const std::string& name) const;
    PageBridge mPageBridge;
    PageChannel* mPageChannel = nullptr;  // null: the pages' own views
    EdyBuilder mEdyBuilder;
    ColorPickerTable mColorPickerTable;
    RobotLibrary mRobotLibrary{""};
    int32_t mEditSubMode = 0;
    int32_t mRobotEditTarget = 0;  // 0 toys, 1 joints, 2 particle systems
    int32_t mMaterialParticleEditNumber = 0;
    // ---- the scene editor (SceneEditor*.cpp, ToyPull.cpp, SceneMouse.cpp) ----
    // The edit mode's key and mouse actions, once per frame in edit mode.
    void SceneEditInput();
    // Pulling and placing the selected toy with the mouse; once per step. True when it moved a toy.
    bool HandleToyPullInput();
    // Whether toys are pulled in this step: in edit mode, in the modes whose
    // left button has no meaning of its own, with the mouse on the scene, and
    // not in a replay, which shows the recorded run alone.
    bool IsToyPullActive() const;
    // The one rule for the mouse, the edit windows' (SceneMouse.cpp): the
    // scene editor, the toy pull, the robot's aim and fire and the view act on
    // it only while no window has it.
    bool DoesSceneHaveTheMouse() const;
    SceneEditor mSceneEditor{*this};

    // ---- state ----
    Scenario mScenario;
    // The robots' Build and Update scripts, once the script host is up.
    std::unique_ptr<RobotScripting> mRobotScripting;
    void StartRobotScripting();
    // The robots of the running scene (the selected one is steered) and the
    // robot builder's, whose selected robot is the one being edited.
    RobotList mRobots{*this};
    RobotList mEditRobots{*this, true};
    // ---- the robot editor's commands (RobotEditCommands.cpp) ----
    // Each command that replaces the edit robot keeps its unsaved changes
    // unless `force`: it is refused with a notice, and the page that asked is
    // offered the same command forced. False when refused.
    bool MayReplaceEditRobot(bool force, const std::string& forcedSnippet);
    // The edit robot and its parts leave; a new empty robot is edited.
    bool ClearRobotForEditing(bool force = false);
    // A new edit robot from "Robots\" + file (empty when it cannot be loaded); no Build script runs.
    bool LoadRobotForEditing(const std::string& file, bool force = false);
    void LoadRobotDefCurrentVersion(bool force = false);
    // The selected backup becomes the edit robot, changed and with no undo history.
    void LoadRobotDefPrevVersionSelected(bool force = false);
    // True when the file was written: only then is there a robot on disk for its photo to show.
    bool SaveRobot();
    void RobotUndoNow();
    void RobotRedoNow();
    // Records for the general part pages, only while they show a part of the edit robot.
    void RobotUndoAutoSave(const std::string& caption);
    void RobotUndoAutoSaveStartSerie(const std::string& caption);
    void RobotUndoAutoSaveEndSerie();
    bool IsEditingEditRobotPart();
    void EditRobotSetObjectPosByTexture();
    // The builder's toy (joint, particle-system) selection follows the
    // definition's selected object (joint entry, particle-system link).
    bool SelectEditRobotToy();
    bool SelectEditRobotJoint();
    bool SelectEditRobotParticles();
    void SelectEditRobotParts();

    // The current robot takes the step's input, and E and Q hand the controls
    // to the next or the previous living robot; every robot's Update script
    // follows the physics.
    void ApplyRobotControls();
    void RunRobotUpdateScripts();
    // ---- which robot the player steers (RobotRuns.cpp) ----
    // Through the scene's robots, wrapping at the ends, past dead ones; the
    // robot newly selected starts its flash. With no robot alive nothing changes.
    void SelectNextRobot() { SelectRobotStep(1); }
    void SelectPreviousRobot() { SelectRobotStep(-1); }
    void SelectRobotStep(int32_t direction);
    // Once per step: a running flash counts up and stops at kSelectionFlashSteps.
    void StepSelectionFlash();
    void StartSelectionFlash();
    static constexpr int32_t kSelectionFlashSteps = 200;
    // Steps in which a robot took the player's controls, held at its limit rather than wrapping.
    uint32_t mControlCounter = 0;
    Robot* GetEditRobot() const { return mEditRobots.GetCurrentRobot(); }
    // The scenario's robots, each loaded from "Robots\" and built at its start position: those
    // of the start list as it is, or of the list given.
    void CreateScenarioRobots();
    void CreateScenarioRobots(const std::vector<RobotStartEntry>& entries);
    // The robot editor's state between frames (RobotEditInput.cpp).
    RobotEditState mRobotEdit;
    InputDevices mInput;
    // The main loop's: the window system's events into mInput.
    SdlEventPump mEventPump;
    EditWindowManager mEditWindows;
    RobotEditorPanel mRobotPanel; // the robot editor window's own view
    // The robot page: the first F2 of a run opens the robot being built, not the scene.
    int32_t mEditMode = 2;
    FrameTiming mTiming;
    ViewCamera mCamera;
    LayerList mLayers;
    ColorRGBAF mViewColor;  // layer 0's colour, taken each frame: the sky
    InputFrame mInputFrame;
    DrawOptions mDrawOptions;
    CursorSet mCursors;
    TextureLib* mTextureLib = nullptr;
    std::string mDataRoot; // where the game's folders lie; "" until start-up
    std::string mUnreadableScenePath; // the last scene file that was there but would not load

    int32_t mWindowWidth = 1024;
    int32_t mWindowHeight = 576;
    bool mFullScreen = false;
    PendingResize mResize;
    bool mQuit = false;
    bool mFirstFrameDone = false;
    bool mGameMode = true;
    bool mPaused = false;
    bool mSingleStep = false;
    bool mEscapeHeld = false;
    uint32_t mEscapeHeldSince = 0; // the clock's tick when the hold began
    int32_t mFrameIndex = 0;
    int32_t mSavedNoticeCounter = kSavedNoticeFrames;
    int32_t mStepsRunLastFrame = 0;
    VectorF mMouseWorld;
    VectorI mMousePosition;
    VectorI mLastMousePosition;
    VectorI mPreviousFrameMouse; // where the edit-window frames last saw the mouse
    bool mMouseNotYetMoved = true;
    bool mMouseSampled = false; // the first frame has looked at the mouse
    int32_t mMouseMoveCountdown = 5;
    uint8_t mFrameCapture = 0;
    SyncCheckList mLiveChecks;
    SyncCheckList mRecordedChecks;
    RecordedFrames mRecordedFrames;
    bool mDeterminismOk = true;
    bool mCheckOn = false;
    bool mRecording = true;
    bool mReplaying = false;
    bool mLogDisplay = false;
    bool mControlsInEditMode = false;
    // The script results ring's change counter as the player last saw it (F5).
    int32_t mAcknowledgedResultsCounter = 0;
    std::string mCaptureFolder;
    int32_t mCaptureCounter = 0;
    bool mCaptureFailureReported = false;
    float mStepLengthInverse = 0.0f;
    Array<Toy*> mBreakList{32}; // reused from pass to pass

    // ---- the frame and its HUD (drawing/, loop/GameWindow.cpp) ----
    // The HUD's per-toy numbers (1..8, see GetDebugListTitle); 0 shows none. K and Shift+K step it in edit mode.
    int32_t mDebugListSelector = 0;
    // Set, the frame leaves out the toys' debug drawings and the outlines of the toy under the mouse and
    // of the current robot, whatever the draw options say: captured frames show the world alone.
    bool mSuppressToyOverlays = false;
    // The loading screen (the title at start, or what holding Escape does) as one whole frame.
    void RenderLoadingScreen(Shape& text, bool escapeHold);
    // Holds the main loop to the display's pace (RunMainLoop).
    FramePacer mPacer;
    // Catches the window resizes the window system's events leave out (RunMainLoopPass).
    WindowSizeWatch mWindowWatch;
    // Whether the page views were started after the first scene frame, and whether starting them was
    // tried at all: without a display it fails once, with one notice.
    bool mPageViewsWarmed = false;
    bool mPageViewsTried = false;

private:
    void SampleMouse();
    void RunDueSteps();
    void UpdateViews();
};

extern KIVGame* gGame;

} // namespace KIV
