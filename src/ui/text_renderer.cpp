#include "ui/text_renderer.h"

#include "rules/global.h"
#include "ui/gl.h"
#include "ui/viewport.h"

#include <utility>

namespace Tolvane {

namespace {

constexpr double FONT_SCALE = 0.2;  // font units to pixels at scale 1.0
constexpr double LINE_WIDTH = 1.5;  // line width per unit of scale

void strokeText(const std::string& text) {
    for (char c : text)
        glutStrokeCharacter(GLUT_STROKE_ROMAN, static_cast<signed char>(c));
}

void scaleFont(double scale) {
    // The negative y factor turns the font's upward y into the window's downward y.
    glScalef(static_cast<float>(FONT_SCALE * scale), static_cast<float>(-FONT_SCALE * scale), 0);
}

}  // namespace

void TextRenderer::print(int x, int y, std::string text, double scale) {
    using namespace Global;
    glPushMatrix();
    glLoadIdentity();
    // One unit per window pixel, origin at the top-left corner, then (x, y) as the origin.
    glScalef(static_cast<float>(SCREEN_SHRINK_RATIO / SCREEN_WIDTH),
             static_cast<float>(-SCREEN_SHRINK_RATIO / SCREEN_HEIGHT), 1);
    glTranslatef(static_cast<float>(x - SCREEN_WIDTH / 2),
                 static_cast<float>(y - SCREEN_HEIGHT / 2), 0);
    scaleFont(scale);
    Viewport::lineWidth(LINE_WIDTH * scale);
    glColor3f(0, 0, 0);
    strokeText(text);
    glPopMatrix();
}

void TextRenderer::printCenter(int x, int y, std::string text, double scale) {
    const double width = textWidth(text, scale);
    print(static_cast<int>(x - width / 2), y, std::move(text), scale);
}

double TextRenderer::textWidth(std::string text, double scale) {
    glPushMatrix();
    glLoadIdentity();
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    GLfloat matrix[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    const double x0 = matrix[12];
    scaleFont(scale);
    // Each glyph moves the matrix right by its advance width.
    strokeText(text);
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    const double width = (matrix[12] - x0) / matrix[0] * FONT_SCALE * scale;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPopMatrix();
    return width;
}

}  // namespace Tolvane
