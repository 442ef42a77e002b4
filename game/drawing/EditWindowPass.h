#pragma once
#include "render/Shape.h"
#include <vector>

namespace KIV {

class EditWindow;
class KIVGame;
class Renderer;

// How a window is drawn this frame: whether at all (a hidden one only while it fades out), the
// alpha of its page and of its frame, and the scale of the view it is seen through (above 1 it
// shows smaller, about its centre).
struct WindowLook {
    bool mDrawn = false;
    uint8_t mAlpha = 255;
    uint8_t mFrameAlpha = 255;
    float mViewScale = 1.0f;
};
// The look of a window drawn at the given alpha: appearing, it fades in and grows to its size;
// disappearing, it fades out and shrinks.
WindowLook GetWindowLook(const EditWindow& window, uint8_t alpha);

// The visible edit windows over the scene, bottom of the z-order first: the
// page picture (uploaded only when the page drew), its frame and its title.
class EditWindowPass {
public:
    void Draw(Renderer& renderer, KIVGame& game);

private:
    struct WindowShapes {
        Shape mContent;
        Shape mFrame;
        Shape mTitle;
    };
    std::vector<WindowShapes> mShapes;
};

} // namespace KIV
