#include "ui/text_renderer.h"

#include "rules/global.h"
#include "ui/gl.h"
#include "ui/stroke_font.h"
#include "ui/thick_lines.h"
#include "ui/viewport.h"

#include <algorithm>
#include <utility>

namespace Tolvane {

namespace {

constexpr double FONT_SCALE = 0.2;  // font units to pixels at scale 1.0
constexpr double PEN_WIDTH = 1.5;   // pixels per unit of scale

// The pen's width in font units at scale: never under a window pixel, or small text at a small
// window size would lose strokes that fall between pixels.
float penWidth(double scale) {
    return static_cast<float>(std::max(PEN_WIDTH * scale, Viewport::windowPixel()) /
                              (FONT_SCALE * scale));
}

// A glyph's strips with the pen at x and `width` wide, as triangles of a batch already begun.
void strokeGlyph(const StrokeFont::Glyph& glyph, float x, float width) {
    for (int i = 0; i < glyph.count; ++i) {
        const StrokeFont::Strip& strip = glyph.strips[i];
        for (int j = 0; j < strip.count; ++j) {
            const ThickLines::Point p{x + strip.vertices[j].x, strip.vertices[j].y};
            ThickLines::emitDot(p, width);
            if (j > 0) {
                const ThickLines::Point before{x + strip.vertices[j - 1].x,
                                               strip.vertices[j - 1].y};
                ThickLines::emitSegment(before, p, width);
            }
        }
    }
}

// The text's strokes in font units, the pen starting at the origin and `width` wide, as one
// batch of triangles.
void strokeText(const std::string& text, float width) {
    float pen = 0;
    glBegin(GL_TRIANGLES);
    for (char c : text) {
        const StrokeFont::Glyph* glyph = StrokeFont::glyph(c);
        if (!glyph) continue;
        strokeGlyph(*glyph, pen, width);
        pen += glyph->advance;
    }
    glEnd();
}

void scaleFont(double scale) {
    // The negative y factor turns the font's upward y into the window's downward y.
    glScalef(static_cast<float>(FONT_SCALE * scale), static_cast<float>(-FONT_SCALE * scale), 0);
}

}  // namespace

void TextRenderer::print(int x, int y, std::string text, double scale, int color) {
    if (observer_) observer_(x, y, text, scale);
    glPushMatrix();
    // The layout frame whatever the caller's, then (x, y) as the origin.
    Viewport::loadLayoutFrame();
    glTranslatef(static_cast<float>(x), static_cast<float>(y), 0);
    scaleFont(scale);
    glColor3ub(static_cast<GLubyte>((color >> 16) & 0xFF),
               static_cast<GLubyte>((color >> 8) & 0xFF), static_cast<GLubyte>(color & 0xFF));
    strokeText(text, penWidth(scale));
    glPopMatrix();
}

void TextRenderer::printCenter(int x, int y, std::string text, double scale) {
    const double width = textWidth(text, scale);
    print(static_cast<int>(x - width / 2), y, std::move(text), scale);
}

double TextRenderer::textWidth(std::string text, double scale) {
    double advances = 0;
    for (char c : text)
        if (const StrokeFont::Glyph* glyph = StrokeFont::glyph(c)) advances += glyph->advance;
    return advances * FONT_SCALE * scale;
}

}  // namespace Tolvane
