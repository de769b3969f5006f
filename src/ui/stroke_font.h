#pragma once

namespace Tolvane {

// freeglut's Roman stroke font: the very data its glutStrokeCharacter draws as one-pixel line
// strips, read here so that the text can be drawn with lines of any width. The types mirror
// freeglut's own (unchanged since GLUT) so that its table is read in place. freeglut's
// libraries export the table; the web build compiles it from freeglut's source.
namespace StrokeFont {

struct Vertex {
    float x;
    float y;
};

// One line strip of a glyph.
struct Strip {
    int count;
    const Vertex* vertices;
};

struct Glyph {
    float advance;  // how far the pen moves right after this glyph
    int count;
    const Strip* strips;
};

// Font units of the glyph's frame: the baseline at y 0, capitals 100 high, y upwards.
// Characters outside the font, or without a glyph, have none (nullptr).
const Glyph* glyph(char c);

}  // namespace StrokeFont

}  // namespace Tolvane
