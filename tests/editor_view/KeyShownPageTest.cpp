// A key that shows a page, played through SDL's own event queue and the
// game's event pump into the game's frames, over pages the real engine runs:
// the page the key shows hears none of its repeats.
#include "ViewFixture.h"

#include <SDL/SDL.h>

#include <memory>
#include <string>

#include "game/loop/SdlEventPump.h"
#include "game/scene/KIVGame.h"

using namespace KIV;

namespace {

// Every window's page: one text field, and the window events the game sends.
const char* kFieldPage = R"(<!DOCTYPE html><html><head><script>
function focus_window_event() {}
function blur_window_event() {}
</script></head><body><input id="field" type="text"></body></html>)";

const char* const kPageNames[] = {
    "kiv_edit_scene",  "kiv_edit_terrain", "kiv_edit_robot",  "kiv_edit_object",   "kiv_edit_joint",
    "kiv_edit_particle_system", "kiv_edit_light", "kiv_edit_layers", "kiv_edit_water", "kiv_edit_scenario",
    "kiv_edit_tests",
};

class KeyShownPageTest : public ViewFixture {
protected:
    static void SetUpTestSuite()
    {
        ViewFixture::SetUpTestSuite();
        sSdl = SDL_Init(SDL_INIT_VIDEO) == 0;
    }
    static void TearDownTestSuite()
    {
        if (sSdl) SDL_Quit();
        sSdl = false;
    }
    void SetUp() override
    {
        ViewFixture::SetUp();
        ASSERT_TRUE(sSdl) << SDL_GetError();
        for (const char* name : kPageNames) WritePage(std::string("Editor/") + name + ".html", kFieldPage);
        mGame = std::make_unique<KIVGame>();
        mGame->mLayers.SetDefaultLayers();
        mGame->SetupGrid(RectF(-4000, -4000, 4000, 4000));
        mGame->mWindowWidth = 1024;
        mGame->mWindowHeight = 576;
        mGame->mInput.EnsureKeyboard(0);
        mGame->mInput.EnsureMouse(0);
        mGame->mEditWindows.SetDeferredViews(true);
        mGame->mEditWindows.SetViewFactory(ViewFactory());
        mGame->mEditWindows.CreateAllWindows({1024, 576}, mRoot + "/Editor/");
        // The content is the test's own: the game starts in edit mode with it.
        mGame->mFirstFrameDone = true;
        mGame->mGameMode = false;
        Frame();
    }
    void TearDown() override
    {
        // The windows stop listening before their views go.
        mGame.reset();
        SDL_Event drained;
        while (SDL_PollEvent(&drained)) {
        }
        ViewFixture::TearDown();
    }

    // One pass of the main loop: SDL's queue pumped into the game's input,
    // the game frame, the end of the input frame.
    void Frame()
    {
        PumpResult pumped;
        mGame->mEventPump.Pump(mGame->mInput, pumped);
        mTicks += 20;
        if (mGame->RunGameFrame(mTicks)) mGame->mInput.EndFrame();
    }
    void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i) Frame();
    }
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 0); }
    static void MoveTo(int32_t x, int32_t y)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<Uint16>(x);
        e.motion.y = static_cast<Uint16>(y);
        Push(e);
    }
    // A key's press (or SDL's repeat of it, the same event again) and its
    // release, with the text it types; SDL's key state holds it meanwhile.
    static void Key(bool down, SDLKey key, Uint16 text)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.unicode = text;
        SDL_GetKeyState(nullptr)[key] = down ? SDL_PRESSED : SDL_RELEASED;
        Push(e);
    }
    // Each key pressed in one frame and let go in the next.
    void Type(const std::string& keys)
    {
        for (char c : keys) {
            const SDLKey key = c == '\r' ? SDLK_RETURN : static_cast<SDLKey>(c);
            Key(true, key, static_cast<Uint16>(c));
            Frame();
            Key(false, key, static_cast<Uint16>(c));
            Frame();
        }
    }
    EditWindow& Page(int32_t index) { return *mGame->mEditWindows.GetWindow(index); }
    std::string Field(int32_t index) { return Js(Page(index).GetView(), "document.getElementById('field').value"); }

    static constexpr int32_t kParticlePage = 5;
    static constexpr VectorI kOnThePage{890, 300};
    static constexpr VectorI kOnTheScene{40, 540};
    static inline bool sSdl = false;
    std::unique_ptr<KIVGame> mGame;
    uint32_t mTicks = 1000;
};

} // namespace

// The particle page's field typed into and left focused, the pointer on the
// scene: 5 tapped shows the joint page, 6 held past SDL's repeat delay shows
// the particle page again. The field holds what was typed into it, and the
// next key typed over it once 6 is up is its first since.
TEST_F(KeyShownPageTest, AKeyThatShowsAPageTypesNothingIntoIt)
{
    MoveTo(kOnTheScene.mX, kOnTheScene.mY);
    Type("6");
    ASSERT_TRUE(Page(kParticlePage).IsVisible());
    ASSERT_TRUE(PumpUntil([&] { return Page(kParticlePage).IsPageLoaded(); }));
    MoveTo(kOnThePage.mX, kOnThePage.mY);
    Frames(2);
    ASSERT_EQ(mGame->mEditWindows.GetKeysWindowIndex(), kParticlePage);
    Js(Page(kParticlePage).GetView(), "document.getElementById('field').focus()");
    Type("140\r");
    ASSERT_TRUE(PumpUntil([&] { return Field(kParticlePage) == "140"; })) << Field(kParticlePage);

    MoveTo(kOnTheScene.mX, kOnTheScene.mY);
    Frames(2);
    Type("5");
    ASSERT_FALSE(Page(kParticlePage).IsVisible());
    // Held 0.6 s: SDL repeats it after 200 ms, every 30 ms.
    Key(true, SDLK_6, '6');
    for (int32_t ms = 20; ms <= 600; ms += 20) {
        if (ms >= 200 && ms % 40 == 0) Key(true, SDLK_6, '6');
        Frame();
    }
    Key(false, SDLK_6, '6');
    Frames(2);
    ASSERT_TRUE(Page(kParticlePage).IsVisible());

    MoveTo(kOnThePage.mX, kOnThePage.mY);
    Frames(2);
    Type("7");
    EXPECT_TRUE(PumpUntil([&] {
        const std::string typed = Field(kParticlePage);
        return !typed.empty() && typed.back() == '7';
    })) << Field(kParticlePage);
    EXPECT_EQ(Field(kParticlePage), "1407");
}
