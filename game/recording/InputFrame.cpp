#include "game/recording/InputFrame.h"
#include "base/InputDevices.h"

namespace KIV {

namespace {

// The seven keys of the frame, each with its triple.
struct SampledKey {
    KeyTriple InputFrame::*triple;
    int32_t key;
};
constexpr SampledKey kSampledKeys[] = {{&InputFrame::mW, kKeyW},       {&InputFrame::mS, kKeyS},
                                       {&InputFrame::mA, kKeyA},       {&InputFrame::mD, kKeyD},
                                       {&InputFrame::mSpace, kKeySpace}, {&InputFrame::mUp, kKeyUp},
                                       {&InputFrame::mDown, kKeyDown}};

// A key pressed with Ctrl or Alt held is the key of a command (Ctrl+S,
// Alt+Return), not the robot's: it neither goes down nor comes up for it.
bool IsOwnKey(const InputDevices& d, int32_t key) { return !d.IsKeyInChord(0, key); }

void SampleKey(KeyTriple& t, const InputDevices& d, int32_t key, bool firstStep)
{
    const bool own = IsOwnKey(d, key);
    t.mIsDown = own && (d.IsKeyDown(0, key) || d.IsKeyPressed(0, key));
    t.mWentDown = firstStep && own && d.IsKeyPressed(0, key);
    t.mWentUp = firstStep && own && d.IsKeyReleased(0, key);
}

// A key let go this frame, even if pressed again since, is let go for the
// robot: the new press was the page's.
bool StillHeld(const InputDevices& d, int32_t key)
{
    return d.IsKeyDown(0, key) && !d.IsKeyReleased(0, key) && IsOwnKey(d, key);
}

void KeepKey(KeyTriple& t, bool stillHeld)
{
    const bool wasDown = t.mIsDown != 0;
    t.mWentDown = 0;
    t.mIsDown = wasDown && stillHeld;
    t.mWentUp = wasDown && !stillHeld;
}

void LetGo(KeyTriple& t) { t = {0, 0, t.mIsDown}; }

// One of the two things that fire: the left button or Return.
struct FireSource {
    bool mDown = false;
    bool mPressed = false;
    bool mReleased = false;
};

FireSource ButtonFire(const InputDevices& d)
{
    return {d.IsMouseButtonDown(0, 1), d.IsMouseButtonPressed(0, 1), d.IsMouseButtonReleased(0, 1)};
}

FireSource ReturnFire(const InputDevices& d)
{
    if (!IsOwnKey(d, kKeyReturn)) return {};
    return {d.IsKeyDown(0, kKeyReturn), d.IsKeyPressed(0, kKeyReturn), d.IsKeyReleased(0, kKeyReturn)};
}
} // namespace

void SampleInputFrame(InputFrame& frame, const InputDevices& devices, VectorF mouseWorld, bool clear,
                      bool firstStepOfFrame, HeardControls heard)
{
    if (clear) {
        for (const SampledKey& k : kSampledKeys) LetGo(frame.*k.triple);
        LetGo(frame.mFire);
        frame.mEWentDown = 0;
        frame.mQWentDown = 0;
        return;
    }
    for (const SampledKey& k : kSampledKeys) {
        if (heard.mKeys) SampleKey(frame.*k.triple, devices, k.key, firstStepOfFrame);
        else KeepKey(frame.*k.triple, StillHeld(devices, k.key));
    }
    if (heard.mMouse) {
        frame.mMouseWorldX = mouseWorld.mX;
        frame.mMouseWorldY = mouseWorld.mY;
    }
    // Fire is heard from the button and from Return as far as the game has
    // each: a click on a page fires nothing while Return held over the scene
    // still fires.
    FireSource fire;
    auto hear = [&fire](const FireSource& source) {
        fire.mDown = fire.mDown || source.mDown;
        fire.mPressed = fire.mPressed || source.mPressed;
        fire.mReleased = fire.mReleased || source.mReleased;
    };
    if (heard.mMouse) hear(ButtonFire(devices));
    if (heard.mKeys) hear(ReturnFire(devices));
    frame.mFire.mIsDown = fire.mDown || fire.mPressed;
    frame.mFire.mWentDown = firstStepOfFrame && fire.mPressed;
    frame.mFire.mWentUp = firstStepOfFrame && fire.mReleased;
    frame.mEWentDown = heard.mKeys && firstStepOfFrame && devices.IsKeyPressed(0, kKeyE) && IsOwnKey(devices, kKeyE);
    frame.mQWentDown = heard.mKeys && firstStepOfFrame && devices.IsKeyPressed(0, kKeyQ) && IsOwnKey(devices, kKeyQ);
}

void KeepInputFrame(InputFrame& frame, const InputDevices& devices)
{
    for (const SampledKey& k : kSampledKeys) KeepKey(frame.*k.triple, StillHeld(devices, k.key));
    const bool buttonHeld = devices.IsMouseButtonDown(0, 1) && !devices.IsMouseButtonReleased(0, 1);
    KeepKey(frame.mFire, buttonHeld || StillHeld(devices, kKeyReturn));
    frame.mEWentDown = 0;
    frame.mQWentDown = 0;
}

} // namespace KIV
