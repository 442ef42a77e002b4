// Pages resized as the game resizes them, on the real engine: the game window
// made smaller and larger (its pages squeezed onto it and given back their
// size) and a page's frame dragged. Each page is drawn at its new size once
// GTK has taken that size, and GTK never complains of a widget drawn before.
#include "editor_view/ViewFixture.h"

#include <memory>
#include <mutex>
#include <vector>
#include "editor/webview/WebView.h"
#include "game/drawing/EditWindowPass.h"
#include "game/scene/KIVGame.h"
#include "render/Renderer.h"

using namespace KIV;

namespace {

// Green, with a red square in the bottom right corner of whatever size the page has.
const char kCornerPage[] = R"(<!DOCTYPE html><html><head><style>
body { margin: 0; background: #00ff00; }
#corner { position: fixed; right: 0; bottom: 0; width: 12px; height: 12px; background: #ff0000; }
</style></head><body><div id="corner"></div></body></html>)";

uint32_t Rgba(uint8_t r, uint8_t g, uint8_t b) { return r | (g << 8) | (b << 16) | (0xFFu << 24); }

// Every warning and critical any library logs through GLib while it is installed.
class GLibLog {
public:
    GLibLog() { mOld = g_log_set_default_handler(&GLibLog::Keep, this); }
    ~GLibLog() { g_log_set_default_handler(mOld, nullptr); }
    std::vector<std::string> Taken()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mMessages;
    }

private:
    static void Keep(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer data)
    {
        if ((level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) == 0) return;
        auto* self = static_cast<GLibLog*>(data);
        std::lock_guard<std::mutex> lock(self->mLock);
        self->mMessages.push_back(std::string(domain ? domain : "") + ": " + (message ? message : ""));
    }
    GLogFunc mOld = nullptr;
    std::mutex mLock;
    std::vector<std::string> mMessages;
};

// The game with its nineteen windows, their views made by the real engine as
// they are first shown, and the two pages this test shows: the scene's mode
// page and the help.
class PageResizeTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        WritePage("Editor/kiv_edit_scene.html", kCornerPage);
        WritePage("Editor/kiv_help.html", kCornerPage);
        mGame = std::make_unique<KIVGame>();
        mGame->mGameMode = false;
        mGame->mEditMode = kEditModeScene;
        EditWindowManager& windows = mGame->mEditWindows;
        windows.SetViewFactory(ViewFactory());
        windows.SetDeferredViews(true);
        windows.CreateAllWindows({1024, 576}, mRoot + "/Editor/");
        mModePage = windows.GetWindow(kEditModeScene);
        mModePage->Show();
        windows.ShowHideHelp({1024, 576});
        mHelp = windows.GetWindow(EditWindowManager::kHelpIndex);
        ASSERT_TRUE(mHelp->IsVisible());
        ASSERT_TRUE(PumpUntil([&] { return mModePage->IsPageLoaded() && mHelp->IsPageLoaded(); }));
        ASSERT_TRUE(FramesUntilDrawnWhole({1024, 576}));
    }
    void TearDown() override
    {
        // The windows stop listening before their views go.
        mGame.reset();
        ViewFixture::TearDown();
    }

    // One frame of the game at a window size: the edit windows' frame (which ends by fitting
    // them onto the window) and the drawing of the windows, which copies what their pages drew.
    void Frame(VectorI screen)
    {
        mGame->mWindowWidth = screen.mX;
        mGame->mWindowHeight = screen.mY;
        mRenderer.SetWindowSize(screen.mX, screen.mY);
        mGame->HandleEditWindowFrame();
        mRenderer.GetDrawBuffer().Clear();
        mRenderer.ResetDrawBuffer();
        mPass.Draw(mRenderer, *mGame);
    }

    static uint32_t TexturePixel(EditWindow& window, int32_t x, int32_t y)
    {
        const Texture& t = window.GetContentTexture();
        const int64_t at = int64_t(y) * t.mStorageSize.mX + x;
        return at >= 0 && at < t.mOwnPixels.Count() ? t.mOwnPixels[int32_t(at)] : 0u;
    }
    // The window's picture is its page at the window's size: the page's red corner lies in the
    // window's corner, the green beside it.
    static bool DrawnWhole(EditWindow& window)
    {
        const VectorI size = window.GetSize();
        BitmapSurface* surface = window.GetView() ? window.GetView()->GetSurface() : nullptr;
        return surface && surface->GetWidth() == size.mX && surface->GetHeight() == size.mY &&
               TexturePixel(window, size.mX - 3, size.mY - 3) == Rgba(255, 0, 0) &&
               TexturePixel(window, size.mX - 20, size.mY - 3) == Rgba(0, 255, 0) &&
               TexturePixel(window, size.mX - 3, size.mY - 20) == Rgba(0, 255, 0);
    }
    // Frames run until both pages show whole at their windows' sizes, or a bounded time passes.
    bool FramesUntilDrawnWhole(VectorI screen)
    {
        return PumpUntil([&] {
            Frame(screen);
            return DrawnWhole(*mModePage) && DrawnWhole(*mHelp);
        });
    }

    std::unique_ptr<KIVGame> mGame;
    EditWindow* mModePage = nullptr;
    EditWindow* mHelp = nullptr;
    Renderer mRenderer;
    EditWindowPass mPass;
};

} // namespace

TEST_F(PageResizeTest, APageIsDrawnAtItsNewSizeOnceGtkHasTakenIt)
{
    GLibLog log;
    const VectorI modePageSize = mModePage->GetSize(), helpSize = mHelp->GetSize();
    struct Step {
        const char* what;
        VectorI screen;
        int32_t dragWidth, dragHeight;  // the help's frame dragged by this much first
    } const steps[] = {
        {"the game window made 320 x 200", {320, 200}, 0, 0},
        {"then 640 x 480", {640, 480}, 0, 0},
        {"then back to 1024 x 576", {1024, 576}, 0, 0},
        {"the help's frame dragged smaller", {1024, 576}, -120, -90},
        {"and larger again", {1024, 576}, 150, 40},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.dragWidth != 0 || step.dragHeight != 0)
            mHelp->Resize(step.dragWidth, step.dragHeight, 0, 0, false);
        // The frame right after the change draws what the pages have, as the game does.
        Frame(step.screen);
        EXPECT_TRUE(FramesUntilDrawnWhole(step.screen))
            << "mode page " << mModePage->GetSize().mX << " x " << mModePage->GetSize().mY << ", help "
            << mHelp->GetSize().mX << " x " << mHelp->GetSize().mY;
        EXPECT_LE(mModePage->GetPosition().mX + mModePage->GetSize().mX, step.screen.mX);
        EXPECT_LE(mModePage->GetSize().mY, step.screen.mY);
    }
    // Back on the first window size the pages were given back their own sizes along the way.
    EXPECT_EQ(mModePage->GetSize(), modePageSize);
    EXPECT_EQ(mHelp->GetSize(), helpSize + VectorI(30, -50));
    const std::vector<std::string> logged = log.Taken();
    std::string all;
    for (const std::string& line : logged) all += line + "\n";
    EXPECT_TRUE(logged.empty()) << all;
}
