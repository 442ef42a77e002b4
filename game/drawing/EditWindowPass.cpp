#include "game/drawing/EditWindowPass.h"
#include <algorithm>
#include <cmath>
#include "game/scene/KIVGame.h"
#include "render/BitmapFont.h"
#include "render/Renderer.h"
#include "render/TextureLib.h"
#include "render/WindowFrame.h"

namespace KIV {

namespace {
uint8_t RoundAlpha(float value) { return uint8_t(std::lround(std::clamp(value, 0.0f, 255.0f))); }
} // namespace

WindowLook GetWindowLook(const EditWindow& window, uint8_t alpha)
{
    WindowLook look;
    const float shown = window.GetShowFadeLevel();
    const float hidden = window.GetHideFadeLevel();
    if (!window.IsVisible() && hidden >= 1.0f) return look;
    look.mDrawn = true;
    look.mAlpha = alpha;
    if (window.IsVisible() && shown < 1.0f) {
        // Appearing: it grows to its size from a little smaller as it fades in.
        look.mAlpha = RoundAlpha(float(alpha) * shown);
        look.mFrameAlpha = RoundAlpha(shown * 255.0f);
        look.mViewScale = 1.1f - 0.1f * shown;
    } else if (!window.IsVisible()) {
        // Disappearing: it shrinks a little as it fades out.
        look.mAlpha = uint8_t(alpha - RoundAlpha(float(alpha) * hidden));
        look.mFrameAlpha = uint8_t(255 - RoundAlpha(hidden * 255.0f));
        look.mViewScale = 1.0f + 0.1f * hidden;
    }
    return look;
}

void EditWindowPass::Draw(Renderer& renderer, KIVGame& game)
{
    EditWindowManager& windows = game.mEditWindows;
    if (windows.GetWindowCount() == 0) return;
    mShapes.resize(static_cast<size_t>(windows.GetWindowCount()));
    const float w = float(renderer.GetWindowWidth()), h = float(renderer.GetWindowHeight());
    if (w <= 0.0f || h <= 0.0f) return;
    const RectF screen(0.0f, 0.0f, w, h);
    Texture* frameTexture = game.mTextureLib ? game.mTextureLib->GetTexture(kWindowFramePictureName) : nullptr;
    // The frame's edges and title-bar buttons are a few pixels each, drawn at
    // the picture's own size: the game's smooth filtering would blur them.
    if (frameTexture) frameTexture->mMapping = 1;
    const int32_t focused = windows.GetFocusedIndex();
    for (int32_t index : windows.GetZOrder()) {
        EditWindow* window = windows.GetWindow(index);
        if (!window || window->IsInOwnWindow()) continue;
        // The window the player works in is drawn whole; the others let the scene show through.
        const WindowLook look = GetWindowLook(*window, focused < 0 || focused == index ? 255 : 180);
        if (!look.mDrawn) continue;
        WindowShapes& shapes = mShapes[static_cast<size_t>(index)];
        const VectorI p = window->GetPosition();
        const VectorI s = window->GetSize();
        const VectorF at = IntPointToVectorF(p);
        // A fading window is drawn through a view scaled about its centre.
        const VectorF centre = at + IntPointToVectorF(s) * 0.5f;
        const float k = look.mViewScale;
        auto toScreen = [&](const VectorF& point) { return centre + (point - centre) * (1.0f / k); };
        const RectF scaledView(centre.mX - centre.mX * k, centre.mY - centre.mY * k, centre.mX + (w - centre.mX) * k,
                               centre.mY + (h - centre.mY) * k);
        renderer.SetPixelExactView(scaledView);
        if (frameTexture &&
            BuildWindowFrameShapes(shapes.mFrame, frameTexture, 3.0f, 16.0f, window->HasButtons(), !window->IsNative(),
                                   true, s.mX, s.mY)) {
            shapes.mFrame.Translate(at);
            renderer.UploadTextureIfPending(frameTexture);
            renderer.DrawShape(shapes.mFrame, false, look.mFrameAlpha, true);
        }
        if (window->IsNative() && window->GetKind() == EditWindow::kRobotEditor) {
            // The panel draws through cameras of its own, at full size.
            if (window->IsVisible())
                game.mRobotPanel.Draw(renderer, *window, game.GetEditRobot(), game.mRobotEdit.mOverlay,
                                      game.mTextureLib, game.mRobotEdit.mMode, game.mDrawOptions);
            renderer.SetPixelExactView(scaledView);
        } else if (!window->IsNative() && window->GetView()) {
            Texture& content = window->GetContentTexture();
            if (window->IsVisible()) window->CopySurfaceToTexture();
            const VectorI storage = content.mStorageSize;
            // The texture is a power of two larger than the page: only the page area shows.
            if (shapes.mContent.InitTexturedQuad(&content, ColorRGBA(255, 255, 255, 255),
                                                 RectF(at.mX, at.mY, at.mX + float(storage.mX), at.mY + float(storage.mY)))) {
                const VectorF from = toScreen(at), to = toScreen(at + IntPointToVectorF(s));
                renderer.SetScissor(RectI(int32_t(std::floor(from.mX)), int32_t(std::floor(from.mY)),
                                          int32_t(std::ceil(to.mX)), int32_t(std::ceil(to.mY))));
                renderer.UploadTextureIfPending(&content);
                renderer.DrawShape(shapes.mContent, false, look.mAlpha, true);
                renderer.ClearScissor();
            }
        }
        if (DrawTextWhite(shapes.mTitle, window->GetTitle(), 8.0f, ColorRGBA(0, 0, 0, 255),
                          VectorF(at.mX + 4.0f, at.mY - 11.0f))) {
            renderer.UploadTextureIfPending(shapes.mTitle.mTexture);
            renderer.DrawShape(shapes.mTitle, false, look.mFrameAlpha, true);
        }
    }
    renderer.SetView(screen, 0.0f);
}

} // namespace KIV
