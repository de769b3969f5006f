#pragma once

#include <utility>

namespace Tolvane {

// Where the 700 by 500 layout lies in a window of any size: scaled uniformly to fit and
// centred, with the rest of the window left as a white border. Drawing code works in layout
// pixels; clicks arrive in window pixels and are mapped back with toLayout.
class Viewport {
public:
    // A window of width by height pixels (origin top left, y down).
    Viewport(int width, int height);

    // Window pixels per layout pixel, the same along both axes.
    double scale() const { return scale_; }
    // The scaled layout's rectangle in window pixels.
    int left() const { return left_; }
    int top() const { return top_; }
    int frameWidth() const { return frameWidth_; }
    int frameHeight() const { return frameHeight_; }

    // The layout position shown at window position (x, y); outside 700 by 500 on the border.
    std::pair<int, int> toLayout(int x, int y) const;

    // Clears the whole window to white and makes the layout rectangle the drawing area, so
    // that the window frame of the drawing code covers it (GL, event thread).
    void apply() const;
    // One window pixel in layout pixels, at the viewport last applied (1 before any): the
    // narrowest line that shows whole.
    static double windowPixel();

private:
    int width_;
    int height_;
    double scale_;
    int frameWidth_;
    int frameHeight_;
    int left_;
    int top_;
};

}  // namespace Tolvane
