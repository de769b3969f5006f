#include "ui/text_renderer.h"

#include "rules/global.h"
#include "rules/utf8.h"
#include "ui/gl.h"
#include "ui/glyph_atlas.h"
#include "ui/stroke_font.h"
#include "ui/thick_lines.h"
#include "ui/viewport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace Tolvane {

namespace {

constexpr double CAP_HEIGHT = 20;   // pixels at scale 1.0: the stroke font's capitals
constexpr double FONT_SCALE = 0.2;  // stroke font units to pixels at scale 1.0
constexpr double PEN_WIDTH = 1.5;   // the stroke font's pen, pixels per unit of scale
// Glyph sizes are kept in quarters of a window pixel per em: close enough to the size drawn
// to look the same, and few enough while a window is resized.
constexpr int SIZE_STEPS = 4;

// The font in use, opened on first use; none for the stroke font.
struct Fonts {
    bool opened = false;
    std::unique_ptr<OutlineFont> outline;
    GlyphAtlas atlas;
};

Fonts& fonts() {
    static Fonts fonts;
    return fonts;
}

void sayStrokeFont() {
    static bool said = false;
    if (said) return;
    said = true;
    std::fputs("ninemen: no outline font (DejaVuSans.ttf); text is drawn with the stroke font\n",
               stderr);
}

const OutlineFont* outline() {
    Fonts& f = fonts();
    if (!f.opened) {
        f.opened = true;
        f.outline = openPlatformFont();
        if (!f.outline) sayStrokeFont();
    }
    return f.outline.get();
}

void setColour(int color) {
    glColor3ub(static_cast<GLubyte>((color >> 16) & 0xFF),
               static_cast<GLubyte>((color >> 8) & 0xFF), static_cast<GLubyte>(color & 0xFF));
}

// ---- The outline font ----

// Layout pixels per font unit at scale.
double unitPixels(const OutlineFont& font, double scale) {
    return CAP_HEIGHT * scale / font.capHeight();
}

// Each code point's pen position in font units from the start, and the end's: advances with
// the kerning between neighbours.
struct PenRun {
    std::u32string points;
    std::vector<double> starts;
    double end = 0;
};

PenRun penRun(const OutlineFont& font, const std::string& text) {
    PenRun run{decodeUtf8(text), {}, 0};
    run.starts.reserve(run.points.size());
    for (std::size_t i = 0; i < run.points.size(); ++i) {
        if (i > 0) run.end += font.kerning(run.points[i - 1], run.points[i]);
        run.starts.push_back(run.end);
        run.end += font.advance(run.points[i]);
    }
    return run;
}

// Small text darkened, as the stroke font's pen never narrows under a window pixel: an em under
// DARKEN_BELOW window pixels has stems thinner than a pixel, which smoothing would leave a pale
// grey; its coverage is raised by up to MOST_DARKENING times.
constexpr double DARKEN_BELOW = 14;
constexpr double MOST_DARKENING = 2.5;

void darken(GlyphBitmap& bitmap, double emPixels) {
    const double factor = std::clamp(DARKEN_BELOW / emPixels, 1.0, MOST_DARKENING);
    if (factor == 1.0) return;
    for (std::uint8_t& c : bitmap.coverage)
        c = static_cast<std::uint8_t>(std::min(255.0, c * factor));
}

struct PlacedGlyph {
    const GlyphAtlas::Entry* entry;
    double x;  // the pen in layout pixels
};

// The run's glyphs at `size` in the atlas, or none when the atlas was emptied on the way (which
// leaves earlier entries stale).
std::optional<std::vector<PlacedGlyph>> placeGlyphs(const OutlineFont& font, GlyphAtlas& atlas,
                                                    const PenRun& run, double unit, int size) {
    const int generation = atlas.generation();
    std::vector<PlacedGlyph> placed;
    for (std::size_t i = 0; i < run.points.size(); ++i) {
        const char32_t c = run.points[i];
        const GlyphAtlas::Entry* entry = atlas.find(c, size);
        if (!entry) {
            const double em = static_cast<double>(size) / SIZE_STEPS;
            GlyphBitmap bitmap = font.rasterise(c, em);
            darken(bitmap, em);
            entry = atlas.add(c, size, bitmap);
        }
        if (atlas.generation() != generation) return std::nullopt;
        if (entry && entry->width > 0) placed.push_back({entry, run.starts[i] * unit});
    }
    return placed;
}

// Whole window pixels, in layout pixels, so that each glyph's texels meet the window's pixels.
double snap(double layout, double pixel) {
    return std::round(layout / pixel) * pixel;
}

void drawQuads(const std::vector<PlacedGlyph>& placed, double x, double y, double pixel) {
    const double baseline = snap(y, pixel);
    glBegin(GL_TRIANGLES);
    for (const PlacedGlyph& glyph : placed) {
        const GlyphAtlas::Entry& e = *glyph.entry;
        const auto x0 = static_cast<float>(snap(x + glyph.x, pixel) + e.left * pixel);
        const auto y0 = static_cast<float>(baseline + e.top * pixel);
        const auto x1 = static_cast<float>(x0 + e.width * pixel);
        const auto y1 = static_cast<float>(y0 + e.height * pixel);
        glTexCoord2f(e.u0, e.v0), glVertex2f(x0, y0);
        glTexCoord2f(e.u1, e.v0), glVertex2f(x1, y0);
        glTexCoord2f(e.u1, e.v1), glVertex2f(x1, y1);
        glTexCoord2f(e.u0, e.v0), glVertex2f(x0, y0);
        glTexCoord2f(e.u1, e.v1), glVertex2f(x1, y1);
        glTexCoord2f(e.u0, e.v1), glVertex2f(x0, y1);
    }
    glEnd();
}

void printOutline(const OutlineFont& font, int x, int y, const std::string& text, double scale) {
    GlyphAtlas& atlas = fonts().atlas;
    const PenRun run = penRun(font, text);
    const double unit = unitPixels(font, scale);
    const double pixel = Viewport::windowPixel();
    const int size = static_cast<int>(std::lround(font.unitsPerEm() * unit / pixel * SIZE_STEPS));
    if (size <= 0) return;
    std::optional<std::vector<PlacedGlyph>> placed = placeGlyphs(font, atlas, run, unit, size);
    // A text too large for what was left of the atlas fits the emptied one, or not at all.
    if (!placed) placed = placeGlyphs(font, atlas, run, unit, size);
    if (!placed) return;

    const GLboolean textured = glIsEnabled(GL_TEXTURE_2D);
    const GLboolean blended = glIsEnabled(GL_BLEND);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, atlas.texture());
    drawQuads(*placed, x, y, pixel);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    if (!blended) glDisable(GL_BLEND);
    if (!textured) glDisable(GL_TEXTURE_2D);
}

// ---- The stroke font ----

// The stroke font's glyph for c: it has ASCII alone.
const StrokeFont::Glyph* strokeGlyphOf(char32_t c) {
    return StrokeFont::glyph(c < 0x80 ? static_cast<char>(c) : '?');
}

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
    for (char32_t c : decodeUtf8(text)) {
        const StrokeFont::Glyph* glyph = strokeGlyphOf(c);
        if (!glyph) continue;
        strokeGlyph(*glyph, pen, width);
        pen += glyph->advance;
    }
    glEnd();
}

void printStroke(int x, int y, const std::string& text, double scale) {
    glTranslatef(static_cast<float>(x), static_cast<float>(y), 0);
    // The negative y factor turns the font's upward y into the window's downward y.
    glScalef(static_cast<float>(FONT_SCALE * scale), static_cast<float>(-FONT_SCALE * scale), 0);
    strokeText(text, penWidth(scale));
}

double strokeWidth(const std::string& text, double scale) {
    double advances = 0;
    for (char32_t c : decodeUtf8(text))
        if (const StrokeFont::Glyph* glyph = strokeGlyphOf(c)) advances += glyph->advance;
    return advances * FONT_SCALE * scale;
}

}  // namespace

void TextRenderer::print(int x, int y, std::string text, double scale, int color) {
    if (observer_) observer_(x, y, text, scale);
    glPushMatrix();
    // The layout frame whatever the caller's.
    Viewport::loadLayoutFrame();
    setColour(color);
    if (const OutlineFont* font = outline())
        printOutline(*font, x, y, text, scale);
    else
        printStroke(x, y, text, scale);
    glPopMatrix();
}

void TextRenderer::printCenter(int x, int y, std::string text, double scale) {
    const double width = textWidth(text, scale);
    print(static_cast<int>(x - width / 2), y, std::move(text), scale);
}

double TextRenderer::textWidth(std::string text, double scale) {
    if (const OutlineFont* font = outline())
        return penRun(*font, text).end * unitPixels(*font, scale);
    return strokeWidth(text, scale);
}

void TextRenderer::useFont(std::unique_ptr<OutlineFont> font) {
    Fonts& f = fonts();
    f.opened = true;
    f.outline = std::move(font);
    // Glyphs of another font, or of the same one at the same sizes: drawn anew either way.
    f.atlas.clear();
    if (!f.outline) sayStrokeFont();
}

}  // namespace Tolvane
