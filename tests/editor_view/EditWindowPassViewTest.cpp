// The game's drawing of its edit windows over pages the real engine draws:
// which window is drawn whole and which lets the scene show through, and how
// the frame picture is filtered.
#include "editor_view/ViewFixture.h"

#include <map>
#include <memory>
#include "game/drawing/EditWindowPass.h"
#include "game/scene/KIVGame.h"
#include "render/ImageFile.h"
#include "render/Renderer.h"
#include "render/TextureLib.h"
#include "render/WindowFrame.h"
#include "support/CommandStream.h"
#include "support/PictureWriter.h"

using namespace KIV;

namespace {

const char kPlainPage[] = "<!DOCTYPE html><html><body style='background:#208020'></body></html>";

class EditWindowPassViewTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        // The frame picture in a pictures folder of the test's own.
        mSavedRegistry = gImageFiles;
        mSavedDirectory = GetTexturesDirectory();
        gImageFiles = &mRegistry;
        SetTexturesDirectory(mPictures.Path());
        std::filesystem::create_directories(ToOsPath(mPictures.PathOf("Editor\\")));
        ASSERT_TRUE(TestPicture::Filled(128, 32, 200, 200, 200).Save(mPictures.PathOf(kWindowFramePictureName)));
        std::string root = mPictures.Path();
        root.pop_back();
        mTextures = std::make_unique<TextureLib>(root);
        mGame = std::make_unique<KIVGame>();
        mGame->mTextureLib = mTextures.get();
        mGame->mEditWindows.SetViewFactory(ViewFactory());
        const std::string page = WritePage("Editor/plain.html", kPlainPage);
        for (VectorF at : {VectorF(100, 100), VectorF(400, 200)}) {
            const int32_t index = mGame->mEditWindows.AddWindow(true, EditWindow::kTextureLibrary, "PAGE", page,
                                                                {300, 200}, at);
            ASSERT_GE(index, 0);
            EditWindow* w = mGame->mEditWindows.GetWindow(index);
            ASSERT_TRUE(PumpUntil([&] { return w->IsPageLoaded(); }));
            w->Show();
            for (int i = 0; i < 10; ++i) w->AnimateRect(EditWindow::kAnimationLength); // the fade in has run
        }
        mRenderer.SetWindowSize(1024, 576);
    }
    void TearDown() override
    {
        // The windows stop listening before their views go.
        mGame.reset();
        mTextures.reset();
        gImageFiles = mSavedRegistry;
        SetTexturesDirectory(mSavedDirectory);
        ViewFixture::TearDown();
    }

    // One frame of the windows through the game's pass, as the commands it records.
    std::vector<RecordedCommand> DrawWindows()
    {
        mRenderer.GetDrawBuffer().Clear();
        mRenderer.ResetDrawBuffer();
        mPass.Draw(mRenderer, *mGame);
        return SplitCommands(mRenderer.GetDrawBuffer());
    }
    // The alpha each window's page picture is drawn with, by window index.
    std::map<int32_t, int32_t> PageAlphas()
    {
        std::map<int32_t, int32_t> alphas;
        int32_t window = -1;
        int32_t alpha = 255;
        for (const RecordedCommand& c : DrawWindows()) {
            if (c.mOpcode == kOpVertexArrays) {
                window = -1;
                alpha = 255;
            } else if (c.mOpcode == kOpBindTexture) {
                for (int32_t i = 0; i < mGame->mEditWindows.GetWindowCount(); ++i) {
                    const TextureUpload* page = mGame->mEditWindows.GetWindow(i)->GetContentTexture().mRendererHandle;
                    if (page && uint32_t(page->mPoolIndex) == c.As<BindTexturePayload>().mUpload) window = i;
                }
            } else if (c.mOpcode == kOpColorWash) {
                alpha = c.As<ColorRGBA>().mAlpha;
            } else if (c.mOpcode == kOpDrawIndexed && window >= 0) {
                alphas[window] = alpha;
            }
        }
        return alphas;
    }

    TempFolder mPictures;
    ImageFileRegistry mRegistry;
    ImageFileRegistry* mSavedRegistry = nullptr;
    std::string mSavedDirectory;
    std::unique_ptr<TextureLib> mTextures;
    std::unique_ptr<KIVGame> mGame;
    Renderer mRenderer;
    EditWindowPass mPass;
};

} // namespace

// The window the designer works in is drawn whole, the others let the scene
// show through; with no window focused every one is drawn whole.
TEST_F(EditWindowPassViewTest, TheFocusedWindowIsDrawnWholeAndTheOthersSeeThrough)
{
    struct Case {
        int32_t mFocused;
        int32_t mFirst, mSecond;
    } const cases[] = {{0, 255, 180}, {1, 180, 255}, {-1, 255, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mFocused);
        if (c.mFocused >= 0) mGame->mEditWindows.FocusWindow(c.mFocused);
        else mGame->mEditWindows.FocusWindowUnderMouse({2000, 2000});
        const std::map<int32_t, int32_t> alphas = PageAlphas();
        EXPECT_EQ(alphas, (std::map<int32_t, int32_t>{{0, c.mFirst}, {1, c.mSecond}}));
    }
}

// The frame picture is drawn pixel for pixel (mapping 1), whatever the
// game's own filtering.
TEST_F(EditWindowPassViewTest, TheFramePictureIsDrawnWithNearestFiltering)
{
    const Texture* frame = mTextures->GetTexture(kWindowFramePictureName);
    ASSERT_NE(frame, nullptr);
    int32_t binds = 0;
    for (const RecordedCommand& c : DrawWindows()) {
        if (c.mOpcode != kOpBindTexture || !frame->mRendererHandle ||
            c.As<BindTexturePayload>().mUpload != uint32_t(frame->mRendererHandle->mPoolIndex))
            continue;
        ++binds;
        EXPECT_EQ(c.As<BindTexturePayload>().mMapping, 1);
    }
    EXPECT_EQ(binds, 2) << "one frame per window";
}
