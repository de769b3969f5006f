#pragma once

// DejaVu Sans as stb_truetype reads it, straight from the file, for checking the measures the
// text renderer makes of it: the sum of each code point's advance and of the kerning between
// neighbours, in pixels at scale 1.0 (capitals 20 pixels high).

#include <string>

namespace Tolvane::font_oracle {

// The font file the desktop uses where the system has it.
inline constexpr const char* SYSTEM_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The width of `points` at scale 1.0; glyphs the font lacks are measured as U+FFFD.
double width(const std::u32string& points);
// The advance of c alone at scale 1.0.
double advance(char32_t c);
// The kerning between left and right at scale 1.0.
double kerning(char32_t left, char32_t right);
// Whether the font has a glyph of its own for c.
bool hasGlyph(char32_t c);

}  // namespace Tolvane::font_oracle
