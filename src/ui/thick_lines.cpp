#include "ui/thick_lines.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "ui/gl.h"

namespace Tolvane::ThickLines {

namespace {

// Enough sides that a dot at the text's widths looks round; rings are larger and take more.
constexpr int DOT_SIDES = 8;
constexpr int RING_SIDES = 100;

void vertex(Point p) {
    glVertex2f(p.x, p.y);
}

// The quad with corners a ± n and b ± n, as two triangles.
void emitQuad(Point a, Point b, Point n) {
    const Point a0{a.x + n.x, a.y + n.y}, a1{a.x - n.x, a.y - n.y};
    const Point b0{b.x + n.x, b.y + n.y}, b1{b.x - n.x, b.y - n.y};
    for (const Point p : {a0, a1, b1, a0, b1, b0})
        vertex(p);
}

// Half the width along the normal of a to b; none for a line of no length.
Point halfNormal(Point a, Point b, float width) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::hypot(dx, dy);
    if (length == 0) return {0, 0};
    const float k = width / 2 / length;
    return {-dy * k, dx * k};
}

}  // namespace

void emitSegment(Point a, Point b, float width) {
    emitQuad(a, b, halfNormal(a, b, width));
}

void emitDot(Point centre, float width) {
    const float r = width / 2;
    const double step = 2 * std::numbers::pi / DOT_SIDES;
    for (int i = 0; i < DOT_SIDES; ++i) {
        vertex(centre);
        vertex({centre.x + r * static_cast<float>(std::cos(i * step)),
                centre.y + r * static_cast<float>(std::sin(i * step))});
        vertex({centre.x + r * static_cast<float>(std::cos((i + 1) * step)),
                centre.y + r * static_cast<float>(std::sin((i + 1) * step))});
    }
}

void squareEnded(Point a, Point b, float width) {
    const Point n = halfNormal(a, b, width);
    // Along the line, half the width: the normal turned a quarter.
    const Point t{n.y, -n.x};
    glBegin(GL_TRIANGLES);
    emitQuad({a.x - t.x, a.y - t.y}, {b.x + t.x, b.y + t.y}, n);
    glEnd();
}

void arc(Point centre, float radius, float width, double from, double to) {
    const float inner = radius - width / 2, outer = radius + width / 2;
    // As many sides as a whole ring would give the same stretch, and one at least.
    const int sides = std::max(
        1, static_cast<int>(std::ceil(RING_SIDES * std::abs(to - from) / (2 * std::numbers::pi))));
    const double step = (to - from) / sides;
    glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i <= sides; ++i) {
        const auto c = static_cast<float>(std::cos(from + i * step));
        const auto s = static_cast<float>(std::sin(from + i * step));
        vertex({centre.x + outer * c, centre.y + outer * s});
        vertex({centre.x + inner * c, centre.y + inner * s});
    }
    glEnd();
}

void ring(Point centre, float radius, float width) {
    // The last pair of the strip repeats the first and closes the ring.
    arc(centre, radius, width, 0, 2 * std::numbers::pi);
}

}  // namespace Tolvane::ThickLines
