#include "match/narrator.h"

#include "language/translate.h"
#include "ui/spoken.h"

namespace Tolvane {

namespace {

void append(std::string& words, const std::string& sentence) {
    if (!words.empty()) words += " ";
    words += sentence;
}

// The removal that completes the turn already told: the same piece's change, extended.
bool onlyAddsRemoval(const BoardChange& next, const BoardChange& told) {
    return next.serial == told.serial + 1 && told.removed < 0 && next.removed >= 0 &&
           next.side == told.side && next.from == told.from && next.to == told.to;
}

// `sentence` without its closing full stop, to be continued.
std::string unfinished(std::string sentence) {
    if (!sentence.empty() && sentence.back() == '.') sentence.pop_back();
    return sentence;
}

bool sameHint(const std::optional<Hint>& a, const std::optional<Hint>& b) {
    if (!a || !b) return !a && !b;
    return a->turn.from == b->turn.from && a->turn.to == b->turn.to &&
           a->turn.removed == b->turn.removed && a->verdict == b->verdict;
}

}  // namespace

std::string Narrator::follow(const MatchView& view) {
    std::string words;
    const BoardChange& change = view.lastChange;
    const State& state = view.state;
    if (change.serial != told_.serial) {
        if (change.to < 0 && change.removed < 0 && view.turns > turns_) {
            // A redo: the turns it plays again, as they were played.
            for (int i = turns_; i < view.turns; ++i) {
                const Turn& turn = view.played[static_cast<std::size_t>(i)];
                const Side side = i % 2 == 0 ? view.firstSide : opponent(view.firstSide);
                // TRANSLATORS: a turn played again by Redo, as a whole sentence.
                append(words, compose(tr("Redone: %s"),
                                      Spoken::turn(side, turn.from, turn.to, turn.removed)));
            }
        } else if (change.to < 0 && change.removed < 0) {
            append(words, state.getTurn() == Side::White ? tr("Turn taken back. White to play.")
                                                         : tr("Turn taken back. Black to play."));
        } else if (onlyAddsRemoval(change, told_)) {
            append(words, Spoken::turn(change.side, -1, -1, change.removed));
        } else {
            append(words, Spoken::turn(change.side, change.from, change.to, change.removed));
        }
        if (state.getRemoveOpponent())
            append(words, state.getTurn() == Side::White
                              ? tr("White closed a mill and removes a Black piece next.")
                              : tr("Black closed a mill and removes a White piece next."));
        told_ = change;
    }
    turns_ = view.turns;
    if (view.hint && !sameHint(view.hint, hint_)) {
        const Turn& turn = view.hint->turn;
        const std::string sentence =
            Spoken::turn(state.getTurn(), turn.from, turn.to, turn.removed);
        if (view.hint->verdict.empty())
            // TRANSLATORS: the turn a hint gives, as a whole sentence.
            append(words, compose(tr("Hint: %s"), sentence));
        else
            // TRANSLATORS: the turn a hint gives, as a sentence without its full stop, and
            // its verdict, as "wins in 3".
            append(words,
                   compose(tr("Hint: %1$s, %2$s."), unfinished(sentence), view.hint->verdict));
    }
    hint_ = view.hint;
    if (view.winner != winner_) {
        if (view.winner)
            append(words, *view.winner == Side::White ? tr("White wins.") : tr("Black wins."));
        winner_ = view.winner;
    }
    return words;
}

}  // namespace Tolvane
