#pragma once
#include <cstdint>
#include "editor/FrameZones.h"
#include "editor/webview/WebViewListener.h"

namespace KIV {

class EditWindow;

// A page window's mouse mode from the cursor its page shows where the mouse is: 0 the arrow (also
// for the text bar, which the game has no cursor for), 1 the crosshair, 2 the pointing hand, 3 the
// four-way move.
int32_t GetPageMouseMode(WebCursor cursor);
// The cursor kind of a mouse mode: 0 kind one, 1 kind two, 2 kind four, 3 kind three.
int32_t CursorKindOfMouseMode(int32_t mode);

// The cursor kind (1..9, see Cursors.h) for this frame: outside the edit
// windows the arrow in play and the crosshair in edit mode; over a window's
// frame the double arrow of the edge or corner, or the close arrow on the
// close button; over its page the cursor of the page's mouse mode.
int32_t ChooseCursorKind(const EditWindow* current, bool gameMode);

} // namespace KIV
