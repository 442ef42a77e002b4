#pragma once
#include "editor/ColorPickerTable.h"

namespace KIV {

// The colour picker's palette as the game ships it: a row of greys, ten rows
// of twelve hues from dark through full to pale, and a row of white fading
// to nothing, for smoke and fog.
ColorPickerTable MakeShippedPalette();

} // namespace KIV
