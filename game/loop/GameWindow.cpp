#include <SDL/SDL.h>
#include <chrono>
#include <cstdlib>
#include <thread>
#include "base/Platform.h"
#include "base/Statistics.h"
#include "game/loop/GameKeys.h"
#include "game/loop/WindowSystem.h"
#include "game/scene/KIVGame.h"
#include "game/robot_editor/EditRobotRecovery.h"
#include "game/scene/UnsavedLevel.h"
#include "game/robot_editor/RobotPhoto.h"
#include "game/drawing/ScenePass.h"
#include "game/loop/SdlEventPump.h"
#include "physics/world/GameSettings.h"
#include "render/Renderer.h"
#include "render/VideoMode.h"
#include "script/ScriptHost.h"

namespace KIV {

namespace {
constexpr const char* kWindowTitle = "Orlimbar";

// The desktop's size: the window system reports it only before the first
// video mode is set, afterwards it reports the mode's own size.
VectorI gDesktopSize(1024, 768);

void ReadDesktopSize()
{
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (info && info->current_w > 0 && info->current_h > 0) gDesktopSize = {info->current_w, info->current_h};
}
} // namespace

bool KIVGame::StartUp()
{
    if (gStatistics) gStatistics->InitItems();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_JOYSTICK | SDL_INIT_NOPARACHUTE) != 0) return false;
    SDL_EnableUNICODE(1);
    SDL_EnableKeyRepeat(200, 30);
    SDL_WM_SetCaption(kWindowTitle, kWindowTitle);
    ReadDesktopSize();
    mPacer.SetRate(FramePacer::ReadRate(std::getenv(FramePacer::kRateVariable)));
    if (!gRenderer) return false;
    // Without a limit on the frame rate nothing waits for the display either.
    gRenderer->SetSwapInterval(mPacer.GetRate() > 0 ? 1 : 0);
    if (!gRenderer->Init(mWindowWidth, mWindowHeight)) return false;
    // A picture at once: the content and the editor load in the first game frame.
    {
        Shape text;
        RenderLoadingScreen(text, false);
    }
    mCursors.Build();
    mInput.AddKeyboard();
    mInput.AddMouse();
    mInput.AddJoystick();
    ApplyPhysicsFrequency(mTiming.GetFrequency());
    return true;
}

void KIVGame::RequestWindowResize(int32_t width, int32_t height)
{
    // The latest size wins; the countdown keeps running from the first request,
    // so a stream of resize events re-creates the context once, at the final size.
    if (!mResize.mPending) {
        mResize.mPending = true;
        mResize.mCountdown = kResizeCountdown;
    }
    mResize.mWidth = width;
    mResize.mHeight = height;
}

void KIVGame::ToggleFullScreen()
{
    if (!mFullScreen) {
        const VectorI screen = gDesktopSize;
        RequestWindowResize(screen.mX, screen.mY);
        gRenderer->SetFullScreen(true);
        SetWindowMode(screen.mX, screen.mY, SDL_OPENGL | SDL_FULLSCREEN);
        mFullScreen = true;
    } else {
        gRenderer->SetFullScreen(false);
        SetWindowMode(800, 600, SDL_OPENGL | SDL_RESIZABLE);
        RequestWindowResize(800, 600);
        mFullScreen = false;
    }
}

bool KIVGame::SetWindowMode(int32_t width, int32_t height, uint32_t flags)
{
    int32_t shownWidth = 0, shownHeight = 0;
    if (ReadWindowSystemSize(shownWidth, shownHeight)) mWindowWatch.ModeSet(width, height, shownWidth, shownHeight);
    return SetVideoModeKeepingKeys(width, height, flags) != nullptr;
}

bool KIVGame::TakeFullScreenChord()
{
    bool altReturn = false;
    for (int32_t alt : {Key::kLAlt, Key::kRAlt, Key::kMode})
        altReturn = altReturn || mInput.IsComboPressed(0, alt, Key::kReturn, 0);
    if (altReturn) mInput.EndFrame();
    return altReturn;
}

void KIVGame::Quit()
{
    if (mQuit) return;
    mQuit = true;
    HandOverTypedValues();
    KeepUnsavedEditRobot(*this);
    KeepUnsavedLevel(*this);
}

int KIVGame::RunMainLoop()
{
    ScenePass scene(*this);
    while (RunMainLoopPass(scene)) {
        const int64_t wait = mPacer.TakeWait(GetTimerTicks());
        if (wait > 0) std::this_thread::sleep_for(std::chrono::microseconds(wait));
    }
    return 0;
}

void KIVGame::RenderLoadingScreen(Shape& text, bool escapeHold)
{
    FrameRequest loading;
    loading.mLoadingScreen = true;
    loading.mEscapeHold = escapeHold;
    loading.mTextShape = &text;
    gRenderer->RenderFrame(loading);
}

bool KIVGame::RunMainLoopPass(ScenePass& scene)
{
    // The clock is read before the events, so a key the frame sees held was
    // held at least until then. Read after them, a stall in between (a round
    // trip to a busy window system, a drawing context made anew) was timed as
    // held by a key let go during it, and a short press of Escape could end
    // the game.
    const uint32_t ticks = SDL_GetTicks();
    PumpResult pumped;
    mEventPump.Pump(mInput, pumped);
    int32_t shownWidth = 0, shownHeight = 0;
    if (pumped.mResized || mFullScreen || !ReadWindowSystemSize(shownWidth, shownHeight))
        mWindowWatch.Forget();
    else if (mResize.mPending)
        // A size the player gave while the last one is on its way: left to
        // the countdown's end, the context made anew at the last size would
        // put the window back to it.
        pumped.mResized = mWindowWatch.ObserveWhilePending(shownWidth, shownHeight, mResize.mWidth, mResize.mHeight,
                                                           pumped.mWidth, pumped.mHeight);
    else
        pumped.mResized = mWindowWatch.Observe(shownWidth, shownHeight, mWindowWidth, mWindowHeight, pumped.mWidth,
                                               pumped.mHeight);
    // The pump gives the window's size now: the window may stand at the
    // picture's size again, and nothing is to be done.
    if (pumped.mResized && pumped.mWidth == mWindowWidth && pumped.mHeight == mWindowHeight && !mResize.mPending &&
        !mFullScreen)
        pumped.mResized = false;
    if (pumped.mResized) {
        SetWindowMode(pumped.mWidth, pumped.mHeight, SDL_OPENGL | SDL_RESIZABLE);
        RequestWindowResize(pumped.mWidth, pumped.mHeight);
    }
    if (pumped.mQuit) Quit();
    if (mQuit) return false;

    if (!gRenderer->IsContextValid()) {
        mResize.mPending = false;
        gRenderer->Init(mWindowWidth, mWindowHeight);
        RenderLoadingScreen(scene.mTextShape, false);
    } else if (!mFirstFrameDone) {
        // The first game frame loads the content and the editor: the loading screen stays meanwhile.
        RenderLoadingScreen(scene.mTextShape, false);
    }

    if (TakeFullScreenChord()) ToggleFullScreen();
    ApplyPendingWindowPosition();

    if (mResize.mPending) {
        if (mResize.mCountdown > 0) {
            --mResize.mCountdown;
        } else {
            mResize.mPending = false;
            mWindowWidth = mResize.mWidth;
            mWindowHeight = mResize.mHeight;
            ApplyPhysicsFrequency(mTiming.GetFrequency());
            gRenderer->RecreateContext(mWindowWidth, mWindowHeight);
            mEditWindows.MarkPagePicturesForUpload();
            mCursors.Build();
        }
    }

    if (gStatistics) gStatistics->ResetFrame();
    if (RunGameFrame(ticks)) mInput.EndFrame();
    if (mQuit) return false;
    const std::string captureName = TakeCaptureFrameName();
    // Whatever a script left on the stack still reaches the results ring,
    // except while frames are captured.
    if (gScriptHost && captureName.empty()) gScriptHost->CollectLuaResults("", "undefined so far");

    FrameRequest frame;
    frame.mScene = &scene;
    // While Escape is held the frame says what holding it does, in place of the scene.
    frame.mLoadingScreen = mEscapeHeld && captureName.empty();
    frame.mEscapeHold = true;
    frame.mTextShape = &scene.mTextShape;
    frame.mHold = mResize.mPending;
    frame.mTextureMapping = gSettings->mTextureMapping;
    frame.mClearColor = mViewColor;
    frame.mCaptureFileName = captureName;
    // Captured frames show the world only, not the HUD nor the toys' debug drawings.
    frame.mScreenOverlays = frame.mCaptureFileName.empty();
    mSuppressToyOverlays = !frame.mCaptureFileName.empty();
    gRenderer->RenderFrame(frame);
    if (!frame.mCaptureFileName.empty())
        ReportCaptureResult(gRenderer->GetLastCaptureOk(), frame.mCaptureFileName);
    // A photo drawn while frames are captured would land in the capture.
    else
        TakeRequestedRobotPhoto(*this, *gRenderer);
    // The page views start once the scene plays: their web process is brought up and the scene's
    // page read meanwhile, so the first opening of the editor is quick, but none of it keeps the
    // player waiting for the scene.
    if (mFirstFrameDone && !mPageViewsWarmed) {
        mPageViewsWarmed = true;
        WarmUpPageViews();
    }
    ApplyWannaResize([this](int32_t width, int32_t height) {
        if (SetWindowMode(width, height, SDL_OPENGL | SDL_RESIZABLE)) return true;
        // A refused mode may leave no window behind: the old one comes back.
        SetWindowMode(mWindowWidth, mWindowHeight, SDL_OPENGL | SDL_RESIZABLE);
        return false;
    });
    return true;
}

} // namespace KIV
