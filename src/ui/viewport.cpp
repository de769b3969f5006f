#include "ui/viewport.h"

#include <algorithm>
#include <cmath>

#include "rules/global.h"

namespace Tolvane {

using Global::SCREEN_HEIGHT;
using Global::SCREEN_WIDTH;

Viewport::Viewport(int width, int height)
    : width_(width),
      height_(height),
      scale_(std::min(static_cast<double>(width) / SCREEN_WIDTH,
                      static_cast<double>(height) / SCREEN_HEIGHT)),
      frameWidth_(static_cast<int>(std::lround(SCREEN_WIDTH * scale_))),
      frameHeight_(static_cast<int>(std::lround(SCREEN_HEIGHT * scale_))),
      left_((width - frameWidth_) / 2),
      top_((height - frameHeight_) / 2) {}

std::pair<int, int> Viewport::toLayout(int x, int y) const {
    // Floor, not truncation: a border pixel just left of or above the layout stays outside it.
    // A window of no size has nothing drawn, and every click misses.
    if (frameWidth_ <= 0 || frameHeight_ <= 0) return {-SCREEN_WIDTH, -SCREEN_HEIGHT};
    const double lx = (x - left_) * static_cast<double>(SCREEN_WIDTH) / frameWidth_;
    const double ly = (y - top_) * static_cast<double>(SCREEN_HEIGHT) / frameHeight_;
    return {static_cast<int>(std::floor(lx)), static_cast<int>(std::floor(ly))};
}

}  // namespace Tolvane
