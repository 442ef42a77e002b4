/*
 * Fills the colour picker's table cell by cell: row 0 is a grey ramp, rows 1 to 10 turn the column
 * into a hue at ten saturation and value pairs through an HSV-to-RGB step, and the last row is
 * white with rising alpha.
 */
#include "tools/pagegen/ShippedPalette.h"
#include <cmath>

namespace KIV {

namespace {

// Clamps to 0..1 before scaling, so out-of-range input gives 0 or 255; 0.5 rounds to 128.
uint8_t Channel(float value) { return static_cast<uint8_t>(std::lround(std::fmin(1.0f, std::fmax(0.0f, value)) * 255.0f)); }

// Hue in turns (0 red, 1/3 green, 2/3 blue), saturation and value 0..1.
ColorRGBA FromHsv(float hue, float saturation, float value)
{
    // Wraps the hue into one turn and splits it into six sectors: hue 0.5 gives h 3, sector 3, f
    // 0, so red is p and green and blue are value.
    const float h = (hue - std::floor(hue)) * 6.0f;
    const float f = h - std::floor(h);
    const float p = value * (1.0f - saturation);
    const float q = value * (1.0f - saturation * f);
    const float t = value * (1.0f - saturation * (1.0f - f));
    float r = value, g = t, b = p;
    switch (static_cast<int>(h) % 6) {
    case 1: r = q; g = value; b = p; break;
    case 2: r = p; g = value; b = t; break;
    case 3: r = p; g = q; b = value; break;
    case 4: r = t; g = p; b = value; break;
    case 5: r = value; g = p; b = q; break;
    default: break;
    }
    return ColorRGBA(Channel(r), Channel(g), Channel(b), 255);
}

} // namespace

ColorPickerTable MakeShippedPalette()
{
    constexpr int32_t side = ColorPickerTable::kSide;
    // Rows 1 to 10: saturation and value of each hue row, dark to pale.
    constexpr float kShades[10][2] = {{1.0f, 0.25f}, {1.0f, 0.45f}, {1.0f, 0.65f}, {1.0f, 0.85f}, {1.0f, 1.0f},
                                      {0.75f, 1.0f}, {0.55f, 1.0f}, {0.35f, 1.0f}, {0.2f, 1.0f},  {0.45f, 0.6f}};
    ColorPickerTable table;
    for (int32_t x = 0; x < side; ++x) {
        // Runs from 0 at the first column to 1 at the last, so greys and alpha reach both ends;
        // the hue divides by side instead, so the last column is not red again.
        const float along = float(x) / float(side - 1);
        const uint8_t grey = Channel(along);
        table.SetEntry(x, ColorRGBA(grey, grey, grey, 255));
        for (int32_t row = 0; row < 10; ++row)
            table.SetEntry(x + side * (row + 1), FromHsv(float(x) / float(side), kShades[row][0], kShades[row][1]));
        table.SetEntry(x + side * (side - 1), ColorRGBA(255, 255, 255, Channel(along)));
    }
    table.MarkLoaded();
    return table;
}

} // namespace KIV
