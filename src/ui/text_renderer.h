#pragma once

#include <string>

#include "rules/global.h"

namespace Tolvane {

// Black stroke-font text placed in layout pixels of the viewport in force (origin top left, y
// down), whatever modelview matrix is current; each call saves and restores that matrix.
class TextRenderer {
public:
    // Draws text with its baseline starting at (x, y); scale 1.0 is 0.2 pixels per font unit.
    // `color` (0xRRGGBB) is the text colour unless given.
    static void print(int x, int y, std::string text, double scale, int color = Global::TEXT_COLOR);
    // Draws text centred on x, baseline at y.
    static void printCenter(int x, int y, std::string text, double scale);
    // The width in layout pixels that print gives text at scale: the glyphs' advances. Makes no
    // GL call.
    static double textWidth(std::string text, double scale);
    // For tests: calls `observer` with each text print draws from now on, its baseline's start
    // and its scale (nullptr for none).
    using Observer = void (*)(int x, int y, const std::string& text, double scale);
    static void observe(Observer observer) { observer_ = observer; }

private:
    static inline Observer observer_ = nullptr;
};

}  // namespace Tolvane
