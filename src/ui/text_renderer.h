#pragma once

#include <memory>
#include <string>

#include "rules/global.h"
#include "ui/outline_font.h"

namespace Tolvane {

// UTF-8 text placed in layout pixels of the viewport in force (origin top left, y down),
// whatever modelview matrix is current; each call saves and restores that matrix. The text
// comes from the platform's outline font (openPlatformFont), drawn from glyphs rasterised at
// the window's size; without one, from the stroke font, which has ASCII alone (any other
// character shows as '?').
class TextRenderer {
public:
    // Draws text with its baseline starting at (x, y). At scale 1.0 capitals are 20 pixels high
    // (the stroke font's 0.2 pixels per font unit). `color` (0xRRGGBB) is the text colour
    // unless given.
    static void print(int x, int y, std::string text, double scale, int color = Global::TEXT_COLOR);
    // Draws text centred on x, baseline at y.
    static void printCenter(int x, int y, std::string text, double scale);
    // The width in layout pixels that print gives text at scale: the glyphs' advances and the
    // font's kerning between them. Makes no GL call.
    static double textWidth(std::string text, double scale);

    // Makes `font` the one text comes from; none makes it the stroke font, which is said once on
    // stderr. Before any call the platform's font is opened on first use.
    static void useFont(std::unique_ptr<OutlineFont> font);
    // For tests: calls `observer` with each text print draws from now on, its baseline's start
    // and its scale (nullptr for none).
    using Observer = void (*)(int x, int y, const std::string& text, double scale);
    static void observe(Observer observer) { observer_ = observer; }

private:
    static inline Observer observer_ = nullptr;
};

}  // namespace Tolvane
