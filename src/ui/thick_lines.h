#pragma once

namespace Tolvane {

// Lines of a given width drawn as filled triangles in the current colour and frame, widths in
// that frame's units. GL's own wide lines would do on a desktop, but WebGL draws every line one
// pixel wide; filled geometry looks the same everywhere.
namespace ThickLines {

struct Point {
    float x;
    float y;
};

// A straight line from a to b whose ends reach half the width past a and b, so that lines
// meeting at a corner fill it.
void squareEnded(Point a, Point b, float width);
// A circle of the given radius, the line centred on it.
void ring(Point centre, float radius, float width);
// The part of that circle from angle `from` to angle `to`, in radians.
void arc(Point centre, float radius, float width, double from, double to);

// A pen's line strip is a segment from each point to the next and a dot on each point, for
// round ends and joins. These emit them between glBegin(GL_TRIANGLES) and glEnd(), so that a
// caller with many strips draws them all at once.
void emitSegment(Point a, Point b, float width);
void emitDot(Point centre, float width);

}  // namespace ThickLines

}  // namespace Tolvane
