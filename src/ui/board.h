#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "language/translate.h"
#include "rules/state.h"
#include "ui/layout.h"
#include "ui/motion.h"

namespace Tolvane {

// The visual side of a match: where the 24 points lie on screen, drawing the board, pieces,
// rings and side panel from a state, and mapping a mouse position to the point under it.
// Immutable after construction.
class Board {
public:
    using Highlight = std::array<int, POINT_COUNT>;

    // Unscaled grid positions; no margins. The program never builds a board this way.
    Board();
    // Geometry for a drawing area of width by height window pixels at the top left.
    Board(int width, int height);

    // The point nearest to layout position (x, y) when it lies closer than half the distance
    // between the two closest points, or -1: a finger's tap need not hit the piece itself, and
    // a position halfway between two points lies on neither.
    int get(int x, int y) const;

    // Draws everything but the winner overlay, the side panel where the layout in force puts
    // it. Expects the layout frame as the current transform and leaves it so. highlight[i]
    // indexes RING_COLOR for point i. `motion` is the last change under way: its arriving piece
    // on its way or growing, its removed piece shrinking, and their rings not yet shown.
    void draw(std::shared_ptr<State> state, const Highlight& highlight,
              const MotionFrame& motion = {}) const;
    // The side panel's keys: the match's three, and the two of learning from it.
    struct PanelKeys {
        // TRANSLATORS: a key and what it does; the key's letter stays as it is.
        std::array<std::string, 3> match{trMark("M: Main Menu"), trMark("R: Restart"),
                                         trMark("U: Undo")};
        std::array<std::string, 2> learning{trMark("H: Hint"), trMark("Ctrl+Y: Redo")};
        bool title = true;  // off where the panel's top shows a game's status instead
    };
    // The keys of a game between people on two devices, who have neither restart nor hint,
    // and whose status takes the title's place.
    static PanelKeys friendKeys() {
        return {{trMark("M: Main Menu"), trMark("Q: Resign"), trMark("U: Take back")},
                {trMark("O: Draw"), trMark("K: Claim")},
                false};
    }
    void setKeys(PanelKeys keys) { keys_ = std::move(keys); }
    // Where the title's second part (`first` being its first, as drawn) starts: a space after
    // the first where the layout puts both on one line, whatever the language's words; where the
    // layout says on a line of its own.
    static Layout::Text titleSecondAt(const Layout& layout, const std::string& first);
    // The board square, its lines, and the points' column letters under it and row numbers
    // beside it.
    void drawBoard() const;
    // The hint's mark, after the three of RING_COLOR.
    static constexpr int HINT_MARK = 4;
    // Mark `code` (1 last played to, 2 last played from, 3 last removed piece, or HINT_MARK) in
    // its colour and shape, centred on (x, y), `size` its radius (event thread, GL).
    void drawMark(int code, float x, float y, float size) const;
    // The radius of a point's mark on the board: just outside its piece.
    float markRadius() const { return static_cast<float>(pieceRadius_ + 3); }
    // The hint's mark over the pieces: a thick ring on `to`, a line to it from `from` (-1 for a
    // placement), and a cross over `removed` (-1 for none). Expects the layout frame as the
    // current transform and leaves it so.
    void drawHint(int from, int to, int removed) const;
    void drawCircle(float x, float y, float radius, bool fill) const;
    void changeColor(int color) const;
    void makePoint(std::pair<int, int> point) const;
    static int sqDistance(int x1, int y1, int x2, int y2);

    // Position of point i in the layout frame.
    std::pair<int, int> windowPosition(int i) const {
        return {offsetX_ + points_[i].first, offsetY_ + points_[i].second};
    }
    int boardWidth() const { return boardWidth_; }
    int boardHeight() const { return boardHeight_; }
    int offsetX() const { return offsetX_; }
    int offsetY() const { return offsetY_; }
    int pieceRadius() const { return pieceRadius_; }
    int emptyRadius() const { return emptyRadius_; }
    // Half the distance between the two closest points: how far from a point a click still
    // selects it.
    double hitRadius() const;

private:
    // The points' names beside the board square (event thread, GL).
    void drawCoordinates() const;
    // A piece of `side` with its outline, of any radius (event thread, GL).
    void drawPiece(float x, float y, float radius, int side) const;

    double shrinkRatio_ = 0.9;
    int emptyRadius_ = 6;
    int pieceRadius_ = 12;
    int offsetX_ = 0;
    int offsetY_ = 0;
    // Board-frame position of each point; grid (column, row) before scaling.
    std::array<std::pair<int, int>, POINT_COUNT> points_{{
        {0, 0}, {3, 0}, {6, 0}, {1, 1}, {3, 1}, {5, 1}, {2, 2}, {3, 2},
        {4, 2}, {0, 3}, {1, 3}, {2, 3}, {4, 3}, {5, 3}, {6, 3}, {2, 4},
        {3, 4}, {4, 4}, {1, 5}, {3, 5}, {5, 5}, {0, 6}, {3, 6}, {6, 6},
    }};
    int boardWidth_ = 50;
    int width_ = 0;
    int boardHeight_ = 50;
    int height_ = 0;
    int closestSquared_ = 1;  // squared distance between the two closest points
    PanelKeys keys_;
};

}  // namespace Tolvane
