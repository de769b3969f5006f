#pragma once

#include <utility>

#include "ui/layout.h"

namespace Tolvane {

// Where the screens' layout lies in a window of any size: the wide or the tall layout,
// whichever fits the window's shape, scaled uniformly to fit and centred, with the rest of the
// window left as a white border. Drawing code works in layout pixels; clicks arrive in window
// pixels and are mapped back with toLayout.
class Viewport {
public:
    // A window of width by height pixels (origin top left, y down).
    Viewport(int width, int height);

    const Layout& layout() const { return *layout_; }
    // Window pixels per layout pixel, the same along both axes.
    double scale() const { return scale_; }
    // The scaled layout's rectangle in window pixels.
    int left() const { return left_; }
    int top() const { return top_; }
    int frameWidth() const { return frameWidth_; }
    int frameHeight() const { return frameHeight_; }

    // The layout position shown at window position (x, y); outside the layout on the border.
    std::pair<int, int> toLayout(int x, int y) const;

    // Clears the whole window to white, makes the layout rectangle the drawing area and this
    // viewport the one in force for the drawing that follows (GL, event thread).
    void apply() const;

    // What the drawing code reads of the viewport last applied (the 700 by 500 window before
    // any): its layout,
    static const Layout& current();
    // one window pixel in layout pixels, the narrowest line that shows whole,
    static double windowPixel();
    // and its layout frame made the modelview matrix: one unit per layout pixel, origin at the
    // top left, y downwards (GL).
    static void loadLayoutFrame();

private:
    const Layout* layout_;
    int width_;
    int height_;
    double scale_;
    int frameWidth_;
    int frameHeight_;
    int left_;
    int top_;
};

}  // namespace Tolvane
