#include "ui/viewport.h"

#include <algorithm>
#include <cmath>

namespace Tolvane {

Viewport::Viewport(int width, int height)
    : layout_(&layoutFor(width, height)),
      width_(width),
      height_(height),
      scale_(std::min(static_cast<double>(width) / layout_->width,
                      static_cast<double>(height) / layout_->height)),
      frameWidth_(static_cast<int>(std::lround(layout_->width * scale_))),
      frameHeight_(static_cast<int>(std::lround(layout_->height * scale_))),
      left_((width - frameWidth_) / 2),
      top_((height - frameHeight_) / 2) {}

std::pair<int, int> Viewport::toLayout(int x, int y) const {
    // Floor, not truncation: a border pixel just left of or above the layout stays outside it.
    // A window of no size has nothing drawn, and every click misses.
    if (frameWidth_ <= 0 || frameHeight_ <= 0) return {-layout_->width, -layout_->height};
    const double lx = (x - left_) * static_cast<double>(layout_->width) / frameWidth_;
    const double ly = (y - top_) * static_cast<double>(layout_->height) / frameHeight_;
    return {static_cast<int>(std::floor(lx)), static_cast<int>(std::floor(ly))};
}

}  // namespace Tolvane
