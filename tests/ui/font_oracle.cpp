/*
 * Measures text with an stb_truetype implementation compiled into this source as static functions.
 * The measures reach the font through font(), which loads it on first use and throws if it cannot
 * be read. Advances and kernings come in font units and are multiplied by pixels.
 */
#include "font_oracle.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace Tolvane::font_oracle {

namespace {

// info keeps a pointer into bytes, so bytes must not change after loading, and a copied Font would
// still read the original's.
struct Font {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    double pixels = 0;  // per font unit at scale 1.0

    Font() {
        std::ifstream file(SYSTEM_FONT, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (bytes.empty() || !stbtt_InitFont(&info, bytes.data(), 0))
            throw std::runtime_error(std::string("cannot read ") + SYSTEM_FONT);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1);
        // y1 is the top of H above the baseline: at 1000 units, a unit would be 0.02 pixels.
        pixels = 20.0 / y1;
    }

    int glyph(char32_t c) const {
        const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
        // Index 0 means the font has no such glyph.
        return index != 0 ? index : stbtt_FindGlyphIndex(&info, 0xFFFD);
    }
};

const Font& font() {
    static const Font f;
    return f;
}

}  // namespace

double advance(char32_t c) {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font().info, font().glyph(c), &advance, &bearing);
    return advance * font().pixels;
}

double kerning(char32_t left, char32_t right) {
    return stbtt_GetGlyphKernAdvance(&font().info, font().glyph(left), font().glyph(right)) *
           font().pixels;
}

double width(const std::u32string& points) {
    double sum = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Kerning belongs to a pair: three points add three advances and two kernings.
        if (i > 0) sum += kerning(points[i - 1], points[i]);
        sum += advance(points[i]);
    }
    return sum;
}

bool hasGlyph(char32_t c) {
    // Asks without glyph(), whose fallback would hide a missing character.
    return stbtt_FindGlyphIndex(&font().info, static_cast<int>(c)) != 0;
}

}  // namespace Tolvane::font_oracle
