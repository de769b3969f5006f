#include "ui/stroke_font.h"

namespace Tolvane::StrokeFont {

// The font as a whole, as freeglut lays it out.
struct Font {
    char* name;
    int quantity;
    float height;
    const Glyph** glyphs;
};

}  // namespace Tolvane::StrokeFont

// freeglut's name for its Roman font's table.
extern "C" Tolvane::StrokeFont::Font fgStrokeRoman;

namespace Tolvane::StrokeFont {

const Glyph* glyph(char c) {
    const int code = static_cast<unsigned char>(c);
    return code < fgStrokeRoman.quantity ? fgStrokeRoman.glyphs[code] : nullptr;
}

}  // namespace Tolvane::StrokeFont
