/*
 * Works out where the points lie for a drawing area and maps a position back to a point. The
 * constructor scales the grid and records the closest spacing; get and hitRadius both rest on that
 * spacing, so the reach of a click grows and shrinks with the board.
 */
#include "ui/board.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tolvane {

// Keeps the raw grid and closestSquared_ at 1, so get answers only for an exact hit: 4 * 0 < 1,
// but 4 * 1 is not.
Board::Board() = default;

Board::Board(int width, int height)
    : boardWidth_(static_cast<int>(width * shrinkRatio_)),
      width_(width),
      boardHeight_(static_cast<int>(height * shrinkRatio_)),
      height_(height) {
    // Each point sits at the centre of its cell of a 7 by 7 division of the drawn square.
    for (auto& [x, y] : points_) {
        // x comes in as a grid column and leaves as a pixel: with boardWidth_ 450, column 0
        // becomes 32.14, cut to 32.
        x = static_cast<int>(static_cast<double>(x * boardWidth_) / 7 +
                             static_cast<double>(boardWidth_) / 7 / 2);
        y = static_cast<int>(static_cast<double>(y * boardHeight_) / 7 +
                             static_cast<double>(boardHeight_) / 7 / 2);
    }
    offsetX_ = (width_ - boardWidth_) / 2;
    offsetY_ = (height_ - boardHeight_) / 2;
    closestSquared_ = std::numeric_limits<int>::max();
    for (int i = 0; i < POINT_COUNT; ++i)
        for (int j = i + 1; j < POINT_COUNT; ++j)
            closestSquared_ =
                std::min(closestSquared_, sqDistance(points_[i].first, points_[i].second,
                                                     points_[j].first, points_[j].second));
}

double Board::hitRadius() const {
    return std::sqrt(closestSquared_) / 2;
}

int Board::sqDistance(int x1, int y1, int x2, int y2) {
    return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
}

int Board::get(int x, int y) const {
    int nearest = -1;
    int nearestSquared = std::numeric_limits<int>::max();
    for (int i = 0; i < POINT_COUNT; ++i) {
        const auto [px, py] = windowPosition(i);
        if (const int d = sqDistance(px, py, x, y); d < nearestSquared) {
            nearest = i;
            nearestSquared = d;
        }
    }
    // Closer than half the closest spacing: (2d)^2 < spacing^2.
    return 4 * static_cast<long long>(nearestSquared) < closestSquared_ ? nearest : -1;
}

}  // namespace Tolvane
