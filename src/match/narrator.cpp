#include "match/narrator.h"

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
                append(words, "Redone: " + Spoken::turn(side, turn.from, turn.to, turn.removed));
            }
        } else if (change.to < 0 && change.removed < 0) {
            append(words, "Turn taken back. " + std::string(nameOf(state.getTurn())) + " to play.");
        } else if (onlyAddsRemoval(change, told_)) {
            append(words, Spoken::turn(change.side, -1, -1, change.removed));
        } else {
            append(words, Spoken::turn(change.side, change.from, change.to, change.removed));
        }
        if (state.getRemoveOpponent())
            append(words, std::string(nameOf(state.getTurn())) + " closed a mill and removes a " +
                              std::string(nameOf(state.getNextTurn())) + " piece next.");
        told_ = change;
    }
    turns_ = view.turns;
    if (view.hint && !sameHint(view.hint, hint_)) {
        const Turn& turn = view.hint->turn;
        std::string sentence = Spoken::turn(state.getTurn(), turn.from, turn.to, turn.removed);
        sentence.pop_back();  // its full stop, after the verdict
        if (!view.hint->verdict.empty()) sentence += ", " + view.hint->verdict;
        append(words, "Hint: " + sentence + ".");
    }
    hint_ = view.hint;
    if (view.winner != winner_) {
        if (view.winner) append(words, std::string(nameOf(*view.winner)) + " wins.");
        winner_ = view.winner;
    }
    return words;
}

}  // namespace Tolvane
