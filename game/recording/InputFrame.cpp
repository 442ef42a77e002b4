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

void SampleKey(KeyTriple& t, const InputDevices& d, int32_t key, bool clear, bool firstStep)
{
    bool wasDown = t.mIsDown != 0;
    if (clear) {
        t = {0, 0, static_cast<uint8_t>(wasDown)};
        return;
    }
    bool down = d.IsKeyDown(0, key) || d.IsKeyPressed(0, key);
    t.mIsDown = down;
    t.mWentDown = firstStep && d.IsKeyPressed(0, key);
    t.mWentUp = firstStep && d.IsKeyReleased(0, key);
}

// A key let go this frame, even if pressed again since, is let go for the
// robot: the new press was the page's.
bool StillHeld(const InputDevices& d, int32_t key) { return d.IsKeyDown(0, key) && !d.IsKeyReleased(0, key); }

void KeepKey(KeyTriple& t, bool stillHeld)
{
    const bool wasDown = t.mIsDown != 0;
    t.mWentDown = 0;
    t.mIsDown = wasDown && stillHeld;
    t.mWentUp = wasDown && !stillHeld;
}
} // namespace

void SampleInputFrame(InputFrame& frame, const InputDevices& devices, VectorF mouseWorld, bool clear,
                      bool firstStepOfFrame)
{
    for (const SampledKey& k : kSampledKeys) SampleKey(frame.*k.triple, devices, k.key, clear, firstStepOfFrame);

    KeyTriple& fire = frame.mFire;
    if (clear) {
        fire = {0, 0, fire.mIsDown};
        frame.mEWentDown = 0;
        frame.mQWentDown = 0;
        return;
    }
    frame.mMouseWorldX = mouseWorld.mX;
    frame.mMouseWorldY = mouseWorld.mY;
    bool fireDown = devices.IsMouseButtonDown(0, 1) || devices.IsKeyDown(0, kKeyReturn);
    bool firePressed = devices.IsMouseButtonPressed(0, 1) || devices.IsKeyPressed(0, kKeyReturn);
    bool fireReleased = devices.IsMouseButtonReleased(0, 1) || devices.IsKeyReleased(0, kKeyReturn);
    fire.mIsDown = fireDown || firePressed;
    fire.mWentDown = firstStepOfFrame && firePressed;
    fire.mWentUp = firstStepOfFrame && fireReleased;
    frame.mEWentDown = firstStepOfFrame && devices.IsKeyPressed(0, kKeyE);
    frame.mQWentDown = firstStepOfFrame && devices.IsKeyPressed(0, kKeyQ);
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
