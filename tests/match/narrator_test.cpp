// The match told in words: what the narrator says for each view of a match that the screen
// shows, from views built by hand.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "match/narrator.h"
#include "rules/point_names.h"

namespace Tolvane {
namespace {

using Global::EMPTY;
constexpr Side BLACK = Side::Black;
constexpr Side WHITE = Side::White;

// Fixtures and expected sentences name points the same way, so a wrong sentence can be compared
// with its view by eye.
int at(const char* name) {
    return pointFromName(name);
}

// A view whose last change is `change`, with `toMove` to move (and a removal due if asked).
MatchView viewOf(BoardChange change, Side toMove, bool removalDue = false,
                 std::optional<Side> winner = std::nullopt) {
    // Only the turn, the removal flag, the winner and the last change are set. No piece is put on
    // the board, so these views are not playable positions, and the words have to come from the
    // fields set here.
    MatchView view;
    // A new state has White to move, so one step of the turn hands it to Black.
    if (toMove == BLACK) view.state.incTurn();
    view.state.setRemoveOpponent(removalDue);
    view.winner = winner;
    view.lastChange = change;
    return view;
}

// `view` after a redo of two turns: White's placement on d2 and Black's step with a removal.
MatchView redone(MatchView view) {
    // The count matches the two entries of `played`, oldest first. Each entry reads from, to,
    // removed, with -1 where there is none: {-1, d2, -1} is a placement, {a7, d7, g1} a step that
    // also takes a piece.
    view.turns = 2;
    view.played = {{-1, at("d2"), -1}, {at("a7"), at("d7"), at("g1")}};
    return view;
}

MatchView hinted(MatchView view, Turn turn, std::string verdict) {
    view.hint = Hint{turn, std::move(verdict)};
    return view;
}

struct Step {
    MatchView view;
    std::string words;
};

// The steps go to one narrator in order, so the words expected for a view depend on the views
// before it.
struct NarrationCase {
    std::string name;
    std::vector<Step> steps;
};

TEST(Narrator, TellsEachChangeOnceAsTheScreenShowsIt) {
    const BoardChange placed{1, WHITE, -1, at("d2"), -1, true};
    const BoardChange mill{2, WHITE, -1, at("g4"), -1, true};
    // Same turn as `mill`, but with a new serial and the removed point filled in. After `mill`
    // only the removal is expected; seen first, the whole turn is.
    BoardChange millRemoved = mill;
    millRemoved.serial = 3;
    millRemoved.removed = at("a1");
    const BoardChange computerStep{4, BLACK, at("a7"), at("d7"), at("g1"), false};
    // Only the serial is given: a take-back is news, but has no side or points to tell.
    const BoardChange takenBack{5};
    const std::vector<NarrationCase> cases{
        {"a placement, then nothing new",
         {{viewOf(placed, BLACK), "White places a piece on d2."}, {viewOf(placed, BLACK), ""}}},
        {"a mill, then its removal by a second click",
         {{viewOf(mill, WHITE, true),
           "White places a piece on g4. White closed a mill and removes a Black piece next."},
          {viewOf(millRemoved, BLACK), "White removes the piece on a1."}}},
        {"the computer's whole turn at once",
         {{viewOf(computerStep, WHITE), "Black moves from a7 to d7 and removes the piece on g1."}}},
        {"a turn seen first with its removal",
         {{viewOf(millRemoved, BLACK), "White places a piece on g4 and removes the piece on a1."}}},
        {"a take-back",
         {{viewOf(placed, BLACK), "White places a piece on d2."},
          {viewOf(takenBack, WHITE), "Turn taken back. White to play."}}},
        {"the winning turn, and the winner once",
         {{viewOf(computerStep, WHITE, false, BLACK),
           "Black moves from a7 to d7 and removes the piece on g1. Black wins."},
          {viewOf(computerStep, WHITE, false, BLACK), ""}}},
        {"a winner taken back and won again",
         {{viewOf(computerStep, WHITE, false, BLACK),
           "Black moves from a7 to d7 and removes the piece on g1. Black wins."},
          {viewOf(takenBack, WHITE), "Turn taken back. White to play."},
          {viewOf({6, BLACK, at("a7"), at("d7"), at("g1"), false}, WHITE, false, BLACK),
           "Black moves from a7 to d7 and removes the piece on g1. Black wins."}}},
        {"a fresh match says nothing", {{MatchView{}, ""}}},
        {"a redo tells the turns played again",
         {{viewOf(placed, BLACK), "White places a piece on d2."},
          {viewOf(takenBack, WHITE), "Turn taken back. White to play."},
          {redone(viewOf({7}, WHITE)),
           "Redone: White places a piece on d2. Redone: Black moves from a7 to d7 and removes the "
           "piece on g1."}}},
        {"a hint, once, and a new one",
         {{hinted(viewOf(placed, BLACK), {-1, at("g7"), -1}, ""),
           "White places a piece on d2. Hint: Black places a piece on g7."},
          {hinted(viewOf(placed, BLACK), {-1, at("g7"), -1}, ""), ""},
          {hinted(viewOf(placed, BLACK), {at("a7"), at("d7"), at("g1")}, "wins in 3"),
           "Hint: Black moves from a7 to d7 and removes the piece on g1, wins in 3."}}},
    };
    for (const NarrationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Serials start again in each case, so a narrator shared between cases would carry over
        // what it had already told.
        Narrator narrator;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("view " + std::to_string(i + 1));
            // `follow` is called exactly once per step because it changes what the narrator
            // remembers: the same view twice is expected to give different results.
            EXPECT_EQ(narrator.follow(c.steps[i].view), c.steps[i].words);
        }
    }
}

}  // namespace
}  // namespace Tolvane
