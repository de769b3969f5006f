#include "ui/board.h"

namespace Tolvane {

Board::Board() = default;

Board::Board(int width, int height)
    : boardWidth_(static_cast<int>(width * shrinkRatio_)),
      width_(width),
      boardHeight_(static_cast<int>(height * shrinkRatio_)),
      height_(height) {
    // Each point sits at the centre of its cell of a 7 by 7 division of the drawn square.
    for (auto& [x, y] : points_) {
        x = static_cast<int>(static_cast<double>(x * boardWidth_) / 7 +
                             static_cast<double>(boardWidth_) / 7 / 2);
        y = static_cast<int>(static_cast<double>(y * boardHeight_) / 7 +
                             static_cast<double>(boardHeight_) / 7 / 2);
    }
    offsetX_ = (width_ - boardWidth_) / 2;
    offsetY_ = (height_ - boardHeight_) / 2;
}

int Board::sqDistance(int x1, int y1, int x2, int y2) {
    return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
}

int Board::get(int x, int y) const {
    // Points are at least 64 pixels apart, so at most one matches.
    for (int i = 0; i < POINT_COUNT; ++i) {
        const auto [px, py] = windowPosition(i);
        if (sqDistance(px, py, x, y) <= pieceRadius_ * pieceRadius_) return i;
    }
    return -1;
}

}  // namespace Tolvane
