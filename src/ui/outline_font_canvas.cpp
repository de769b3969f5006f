#include "ui/outline_font.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

// The browser's own 2D canvas measures and draws the glyphs, in DejaVu Sans where the browser
// has it and in its sans serif otherwise, so that the page downloads no font. One offscreen
// canvas serves every call; its context is kept on Module, made by ninemen_font_open.

EM_JS(void, ninemen_font_open, (), {
    Module.ninemenFont = (typeof OffscreenCanvas != 'undefined' ? new OffscreenCanvas(1, 1)
                                                                : document.createElement('canvas'))
                             .getContext('2d', {willReadFrequently : true});
});

// The width of text (UTF-8) in pixels at an em of `em`.
EM_JS(double, ninemen_font_width, (const char* text, double em), {
    const c = Module.ninemenFont;
    c.font = em + 'px "DejaVu Sans", sans-serif';
    return c.measureText(UTF8ToString(text)).width;
});

// How far the capitals stand above the baseline, in pixels at an em of `em`.
EM_JS(double, ninemen_font_cap_height, (double em), {
    const c = Module.ninemenFont;
    c.font = em + 'px "DejaVu Sans", sans-serif';
    return c.measureText('H').actualBoundingBoxAscent;
});

// Code point `code` filled at an em of `em` with its pen at (x, y) of a canvas `width` by
// `height`, whose coverage goes to `out`, a byte a pixel, rows downwards.
EM_JS(void, ninemen_font_draw,
      (int code, double em, int width, int height, int x, int y, unsigned char* out), {
          const c = Module.ninemenFont;
          c.canvas.width = width;  // which also clears it and resets the context
          c.canvas.height = height;
          c.font = em + 'px "DejaVu Sans", sans-serif';
          c.fillStyle = '#000';
          c.fillText(String.fromCodePoint(code), x, y);
          const pixels = c.getImageData(0, 0, width, height).data;
          for (let i = 0; i < width * height; ++i)
              HEAPU8[out + i] = pixels[4 * i + 3];
      });

namespace Tolvane {

namespace {

// The em the canvas measures at: font units are its pixels.
constexpr double UNITS_PER_EM = 1000;

std::string utf8Of(char32_t c) {
    std::string text;
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return text;
}

// Measures are asked for every frame, and each one crosses into the page's script: each is
// kept once measured.
class CanvasFont final : public OutlineFont {
public:
    CanvasFont() : capHeight_(openedCapHeight()) {}

    double capHeight() const override { return capHeight_; }
    double unitsPerEm() const override { return UNITS_PER_EM; }

    double advance(char32_t c) const override {
        // Kept as the pair of no character and c (no code point is 0x1FFFFF).
        auto [at, added] = measures_.try_emplace(keyOf(NONE, c), 0.0);
        if (added) at->second = width(utf8Of(c));
        return at->second;
    }

    double kerning(char32_t left, char32_t right) const override {
        auto [at, added] = measures_.try_emplace(keyOf(left, right), 0.0);
        if (added)
            at->second = width(utf8Of(left) + utf8Of(right)) - advance(left) - advance(right);
        return at->second;
    }

    GlyphBitmap rasterise(char32_t c, double emPixels) const override {
        // Room for the glyph's overhang on every side of its advance.
        const int margin = static_cast<int>(std::ceil(emPixels)) + 2;
        const int width =
            static_cast<int>(std::ceil(advance(c) * emPixels / UNITS_PER_EM)) + 2 * margin;
        const int height = 3 * margin;
        const int x = margin;
        const int y = 2 * margin;
        std::vector<std::uint8_t> canvas(static_cast<std::size_t>(width) * height);
        ninemen_font_draw(static_cast<int>(c), emPixels, width, height, x, y, canvas.data());
        return cropped(canvas, width, height, x, y);
    }

private:
    static constexpr char32_t NONE = 0x1FFFFF;

    static std::uint64_t keyOf(char32_t left, char32_t right) {
        return (static_cast<std::uint64_t>(left) << 32) | right;
    }

    // Opens the canvas that every later call uses, and measures the capitals on it.
    static double openedCapHeight() {
        ninemen_font_open();
        return ninemen_font_cap_height(UNITS_PER_EM);
    }

    static double width(const std::string& text) {
        return ninemen_font_width(text.c_str(), UNITS_PER_EM);
    }

    // The smallest box of the canvas holding all its coverage, placed from the pen at (x, y).
    static GlyphBitmap cropped(const std::vector<std::uint8_t>& canvas, int width, int height,
                               int x, int y) {
        int x0 = width, y0 = height, x1 = -1, y1 = -1;
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                if (canvas[row * width + column] != 0) {
                    x0 = std::min(x0, column);
                    x1 = std::max(x1, column);
                    y0 = std::min(y0, row);
                    y1 = std::max(y1, row);
                }
        GlyphBitmap bitmap;
        if (x1 < 0) return bitmap;
        bitmap.width = x1 - x0 + 1;
        bitmap.height = y1 - y0 + 1;
        bitmap.left = x0 - x;
        bitmap.top = y0 - y;
        bitmap.coverage.reserve(static_cast<std::size_t>(bitmap.width) * bitmap.height);
        for (int row = y0; row <= y1; ++row)
            bitmap.coverage.insert(bitmap.coverage.end(), canvas.begin() + row * width + x0,
                                   canvas.begin() + row * width + x1 + 1);
        return bitmap;
    }

    double capHeight_;
    // Advances and kernings as they are measured.
    mutable std::unordered_map<std::uint64_t, double> measures_;
};

}  // namespace

std::unique_ptr<OutlineFont> openPlatformFont() {
    auto font = std::make_unique<CanvasFont>();
    // A page without a 2D canvas has no font to measure.
    if (!(font->capHeight() > 0)) return nullptr;
    return font;
}

}  // namespace Tolvane
