#include <algorithm>
#include <string>
#include <vector>

#include "language/translate.h"
#include "match/game.h"
#include "ui/gl.h"
#include "ui/text_renderer.h"
#include "ui/viewport.h"

namespace Tolvane {

using namespace Global;

namespace {

// The winner's line: three times the panel's size where it fits between the board's
// coordinates and a space clear of them, 50 pixels in from either side, and as much smaller as
// a language's words need.
constexpr double WINNER_SCALE = 3.0;
constexpr double WINNER_WIDTH = BOARD_WIDTH - 2 * 50.0;

double winnerScale(const std::string& text) {
    const double width = TextRenderer::textWidth(text, 1.0);
    return width > 0 ? std::min(WINNER_SCALE, WINNER_WIDTH / width) : WINNER_SCALE;
}

}  // namespace

void Game::drawLearning(const MatchView& match) {
    const Layout& layout = Viewport::current();
    // The latest turns, as many lines as the panel has room for.
    const std::vector<std::string> lines = recordLines(match.played, match.firstSide, match.marks);
    const int shown = std::min(static_cast<int>(lines.size()), layout.recordLines);
    const int first = static_cast<int>(lines.size()) - shown;
    for (int i = 0; i < shown; ++i)
        TextRenderer::print(layout.record.x, layout.record.y + i * layout.recordStep,
                            lines[static_cast<std::size_t>(first + i)], layout.record.scale);
    if (match.hint) {
        // TRANSLATORS: the turn a hint gives in the notation, as "a7-d7", then its verdict.
        const std::string text =
            match.hint->verdict.empty()
                ? compose(tr("Hint: %s"), writeTurn(match.hint->turn))
                : compose(tr("Hint: %1$s, %2$s"), writeTurn(match.hint->turn), match.hint->verdict);
        TextRenderer::print(layout.hint.x, layout.hint.y, text, layout.hint.scale, HINT_COLOR);
    }
}

void Game::endMotion() {
    const auto now = std::chrono::steady_clock::now();
    motion_.follow(view().lastChange, now);
    if (motion_.moving(now)) needsRedraw_ = true;
    motion_.finish();
}

Cues Game::soundCues(std::chrono::steady_clock::time_point now, bool soundOn) {
    const MatchView match = view();
    motion_.follow(match.lastChange, now);
    // A person's win or loss has its own phrase; with two persons or none, neither is theirs.
    std::optional<Side> personSide;
    if (isHuman(Side::White) != isHuman(Side::Black))
        personSide = isHuman(Side::White) ? Side::White : Side::Black;
    return soundCues_.hear({match.lastChange, motion_.at(now), match.winner, personSide, soundOn});
}

void Game::display(std::chrono::steady_clock::time_point now) {
    // Cleared before anything is read, so a change made while this frame is drawn is drawn next.
    needsRedraw_ = false;
    const MatchView match = view();
    motion_.follow(match.lastChange, now);
    if (reduceMotion_) motion_.finish();
    const MotionFrame motion = motion_.at(now);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Viewport::loadLayoutFrame();

    // Later marks overwrite earlier ones on the same point.
    Board::Highlight highlight{};
    if (match.selected >= 0) highlight[match.selected] = 1;
    if (match.previousSelected >= 0) highlight[match.previousSelected] = 2;
    if (match.removedPoint >= 0) highlight[match.removedPoint] = 3;
    boardView_->draw(std::make_shared<State>(match.state), highlight, motion);
    if (match.hint)
        boardView_->drawHint(match.hint->turn.from, match.hint->turn.to, match.hint->turn.removed);
    drawLearning(match);
    // The strength the computer plays at, when it plays a side (a game between people shows
    // its status there instead, drawn by whoever follows it).
    const int computer = std::max(whitePlayer_, blackPlayer_);
    const Layout::Text& strength = Viewport::current().strength;
    if (!hasRemoteSide() && computer != HUMAN)
        TextRenderer::print(strength.x, strength.y, compose(tr("Strength: %d"), computer),
                            strength.scale);

    // A point's name as far as it is typed, above the board's top row.
    if (!typing_.line().empty()) {
        const Layout::Text& at = Viewport::current().typing;
        TextRenderer::print(at.x, at.y, typing_.line(), at.scale);
    }

    // The veil once the winning turn has been seen to its end.
    if (match.winner && !motion.arriving() && !motion.removing()) {
        // A translucent veil over the board square only; the side panel stays as drawn.
        glColor4f(1, 1, 1, 0.3f);
        glBegin(GL_QUADS);
        glVertex2f(0, 0);
        glVertex2f(BOARD_WIDTH, 0);
        glVertex2f(BOARD_WIDTH, BOARD_HEIGHT);
        glVertex2f(0, BOARD_HEIGHT);
        glEnd();
        const std::string text = *match.winner == Side::White ? tr("White Won!") : tr("Black Won!");
        TextRenderer::printCenter(BOARD_WIDTH / 2, 250, text, winnerScale(text));
    }
    glFlush();
    // A frame of a motion under way asks for the next one, up to the frame that shows its end.
    if (motion.arriving() || motion.removing()) needsRedraw_ = true;
}

}  // namespace Tolvane
