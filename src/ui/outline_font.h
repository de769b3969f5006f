#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tolvane {

// A glyph's coverage, one byte a pixel (0 none, 255 full), rows downwards, placed by the
// offset of its top-left pixel from the pen on the baseline (y downwards).
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<std::uint8_t> coverage;
};

// An outline font's measures and glyphs, by code point. Measures are in the font's own units,
// which only their ratios give meaning to. A code point the font lacks is measured and drawn as
// its stand-in (U+FFFD, or the font's own missing glyph), so that it shows.
class OutlineFont {
public:
    virtual ~OutlineFont() = default;

    // The height of the capitals above the baseline.
    virtual double capHeight() const = 0;
    // How far the pen moves after c.
    virtual double advance(char32_t c) const = 0;
    // What the pen moves by, beyond the advance, between `left` and `right` (negative closer).
    virtual double kerning(char32_t left, char32_t right) const = 0;
    // c's coverage drawn with an em of `emPixels` pixels; empty for a blank glyph.
    virtual GlyphBitmap rasterise(char32_t c, double emPixels) const = 0;
    // Font units per em.
    virtual double unitsPerEm() const = 0;
};

// The platform's outline font: on the desktop a TrueType file read from the first of
// fontFiles() that loads, in the browser the page's own canvas. None when there is none.
std::unique_ptr<OutlineFont> openPlatformFont();

// A TrueType file's font; none when the file cannot be read or is no font. Not in the browser.
std::unique_ptr<OutlineFont> openFontFile(const std::string& path);

// Where the desktop looks for its font, in order: DejaVuSans.ttf beside the program (the
// Windows zip), then the system's DejaVu Sans.
std::vector<std::string> fontFiles();

}  // namespace Tolvane
