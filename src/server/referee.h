#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/seat.h"
#include "protocol/server_message.h"
#include "rules/replay.h"
#include "rules/state.h"
#include "server/game_clock.h"
#include "server/game_record.h"
#include "server/game_store.h"

namespace Tolvane {

// What a request to the referee came to.
struct Outcome {
    std::string refusal;  // empty when the request was done; otherwise nothing changed
    std::vector<protocol::ServerMessage> notices;  // for everyone who follows the game
};

// The authority over one game on the project's rules: who holds which seat, which turns were
// played, offers, presence and the end. Besides the rules of every game, a game between people
// ends as a draw by the rules of rules/draws.h. Every change is written to the store first; when
// the store refuses, the request is refused and nothing changes.
class Referee {
public:
    // How long a player must be away, by default, before the opponent may claim the game.
    static constexpr Seconds CLAIM_AFTER = 120;

    // A game from its record, new or loaded; its seats start away at `now`. Stored turns are
    // played again by the rules, and the end by the rules follows from them. A player away for
    // `claimAfter` seconds loses the game to the opponent's claim.
    // A game with a clock whose time runs has it run from `now`, whatever time passed since its
    // last turn was stored.
    Referee(GameRecord record, GameStore& store, Instant now, Seconds claimAfter = CLAIM_AFTER);
    Referee(GameRecord record, GameStore& store, Seconds now, Seconds claimAfter = CLAIM_AFTER)
        : Referee(std::move(record), store, Instant(std::chrono::seconds(now)), claimAfter) {}

    const std::string& code() const { return record_.code; }
    const GameRecord& record() const { return record_; }
    const State& state() const { return played_.position; }
    bool started() const { return record_.joined(); }
    bool over() const { return record_.ending.has_value(); }
    // The seat `token` holds; none for a token of no seat here.
    protocol::Seat seatOf(std::string_view token) const;
    // The seat a joining friend takes; none when both are taken.
    protocol::Seat freeSide() const;

    // The game as it stands, as sent to whoever joins, watches or resumes.
    protocol::ServerMessage snapshot() const;

    // The time is now `now`, never earlier than before: the game ends when its clock's deadline
    // has come (clock.h). Every request is judged at the time last given.
    Outcome advance(Instant now);
    // When the clock ends the game unless a turn comes first; none for a game without one, not
    // started or over.
    std::optional<Instant> deadline() const;
    const GameClock& clock() const { return clock_; }

    // The joining player's seat, with its name; a game with a clock starts it.
    Outcome join(std::string_view token, std::string_view name = {});
    Outcome turn(std::string_view token, int number, std::string_view text);
    Outcome resign(std::string_view token);
    Outcome askTakeBack(std::string_view token);
    Outcome answerTakeBack(std::string_view token, bool accept);
    Outcome offerDraw(std::string_view token);
    Outcome answerDraw(std::string_view token, bool accept);
    Outcome claim(std::string_view token, Seconds now);
    // A seat's holder connected or left; a notice only when the presence changed.
    Outcome presence(Side side, bool present, Seconds now);

    // The game as the store holds it now, changed by another server that shares the store: its
    // seats, names, turns and end come from `stored`. New turns are told as turns, an end as
    // the result, anything else (a seat taken, a take-back) as the game as it stands. Presence
    // stays this server's; an open offer is withdrawn when the turns changed, and a draw or a
    // take-back offered or declined on the other server is told as the offer. The clock of the
    // side to move runs from `now` (never earlier than the time last given), with the time the
    // last turn stored left it; a deadline passed is for advance() to find.
    Outcome reload(GameRecord stored, Instant now);

    // After the end, a seat's holder offers the other a new game with the colours swapped.
    Outcome offerRematch(std::string_view token);
    // Why the holder of `token` may not accept a rematch now; empty when it may. The lobby asks
    // this before it makes the new game.
    std::string rematchRefusal(std::string_view token) const;
    // Declines, or accepts once the lobby has made the new game `code` (rematchRefusal empty).
    Outcome answerRematch(std::string_view token, bool accept, std::string_view code = {});
    // The code of the rematch agreed; empty while none is.
    const std::string& rematch() const { return rematch_; }

private:
    // Why the holder of `token` may not act now; on success `side` is the seat's side.
    std::string seatRefusal(std::string_view token, Side& side) const;
    // The same for the requests of a finished game.
    std::string finishedSeatRefusal(std::string_view token, Side& side) const;
    // How many turns a take-back asked by `side` removes: its last and any reply; 0 for none.
    int takeBackLength(Side side) const;
    Outcome end(const protocol::Ending& ending);
    protocol::ServerMessage notice(protocol::ServerKind kind) const;
    protocol::ServerMessage offerNotice(protocol::OfferStatus status) const;
    // Plays the record's turns again from the empty board, up to the first that does not read
    // or that follows the end.
    void replay();
    // The end the last turn brought about, by the rules or by a draw, if any: a loss on the
    // board comes before a draw, as it is the rules' own end.
    std::optional<protocol::Ending> endByRules() const;
    // The open offer as the store keeps it becomes `next` (a rematch is not kept there); false
    // when the store refused, another server having changed it first.
    bool storeOffer(const std::optional<protocol::OpenOffer>& next);
    // Ends the game when its last turn ended it.
    void settleEnd();
    // The clock of the turns as they stand, running from now_.
    void resumeClock();
    // Each side's time and whose runs, as every message that carries them says it.
    void tellTimes(protocol::ServerMessage& m) const;

    GameRecord record_;
    GameStore& store_;
    Seconds claimAfter_;
    rules::Replay played_;
    std::optional<protocol::OpenOffer> offer_;
    std::string rematch_;
    std::array<bool, 2> present_{};       // by side (indexOf)
    std::array<Seconds, 2> awaySince_{};  // by side (indexOf)
    GameClock clock_;
    Instant now_;
};

}  // namespace Tolvane
