/*
 * Judges the requests of the players of one game and turns what it allows into notices. A request
 * takes the same path in the game methods: the token gives a side or a refusal, the store is
 * written, then the members change and the notices are built from them. The position in played_ is
 * always derived by playing record_.turns, and the ending, once set, closes the game to turns and
 * opens it to a rematch. Time enters through advance() and reload(), which move now_; the other
 * methods read the clock at that moment, so advance() has to run before a request is judged.
 */
#include "server/referee.h"

#include <algorithm>

#include "protocol/refusals.h"
#include "protocol/take_back.h"
#include "rules/draws.h"
#include "rules/notation.h"
#include "rules/replay.h"
#include "rules/rules.h"
#include "server/seat_hash.h"

namespace Tolvane {

using protocol::Ending;
using protocol::EndReason;
using protocol::Offer;
using protocol::OfferStatus;
using protocol::OpenOffer;
using protocol::ServerKind;
using protocol::ServerMessage;
namespace refusals = protocol::refusals;

namespace {

// A refusal goes to the player in English; those in set words are marked (ruleText), so that the
// player's program finds them in its catalogue and shows them translated.
Outcome refused(std::string reason) {
    return {std::move(reason), {}};
}

constexpr std::string_view NOT_STORED = ruleText("the server could not store it; try again");

}  // namespace

// The order matters: replay() needs the turns, resumeClock() needs the position and ending that
// replay() finds, and the offer is taken up last, when it is known whether the game is over. end()
// leaves a stored offer where it is, so a finished game may still carry one, which is passed over
// here.
Referee::Referee(GameRecord record, GameStore& store, Instant now, Seconds claimAfter)
    : record_(std::move(record)),
      store_(store),
      claimAfter_(claimAfter),
      clock_(record_.clock),
      now_(now) {
    awaySince_.fill(std::chrono::floor<std::chrono::seconds>(now).time_since_epoch().count());
    record_.times.resize(record_.turns.size());
    replay();
    resumeClock();
    if (!over()) offer_ = record_.offer;
}

// The store gets both the new offer and the one this server believes is there, so that of two
// servers answering the same offer only one succeeds. With nothing open, a call with no offer
// finds both equal and returns true without a write, as for most turns. The caller changes offer_
// itself; only record_.offer changes here.
bool Referee::storeOffer(const std::optional<OpenOffer>& next) {
    std::optional<OpenOffer> kept = next;
    if (kept && kept->offer == Offer::REMATCH) kept.reset();
    if (kept == record_.offer) return true;
    if (!store_.setOffer(record_.code, kept, record_.offer)) return false;
    record_.offer = kept;
    return true;
}

// The times stored with the last turn are what each side has left; before the first turn both have
// the initial time. The side to move in the replayed position is the one whose time runs, so
// played_ must be up to date before this is called.
void Referee::resumeClock() {
    if (!started() || over()) return;
    Millis white = clock_.initial(), black = clock_.initial();
    if (!record_.times.empty()) {
        white = Millis(record_.times.back().whiteMs);
        black = Millis(record_.times.back().blackMs);
    }
    clock_.resume(white, black, state().getTurn(), static_cast<int>(record_.turns.size()), now_);
}

void Referee::tellTimes(ServerMessage& m) const {
    m.whiteMs = clock_.remaining(Side::White, now_).count();
    m.blackMs = clock_.remaining(Side::Black, now_).count();
    m.running = clock_.running();
}

// A `now` earlier than the last one is ignored, and a deadline counts as reached at its very
// instant, not only after it.
Outcome Referee::advance(Instant now) {
    now_ = std::max(now_, now);
    const std::optional<Instant> due = deadline();
    if (!due || now_ < *due) return {};
    // The moment it ran out, not the moment it was seen, ends the side's time; should the store
    // refuse the end, the clock runs on as before.
    const protocol::Ending ending = clock_.deadline()->ending;
    // Kept to be put back: end() leaves the clock alone when the store refuses, but the stop below
    // has already happened by then.
    const GameClock running = clock_;
    clock_.stop(*due);
    Outcome outcome = end(ending);
    if (!outcome.refusal.empty()) clock_ = running;
    return outcome;
}

// A value here also means that clock_.deadline() has one, which advance() relies on when it reads
// the ending from it unchecked.
std::optional<Instant> Referee::deadline() const {
    if (!started() || over()) return std::nullopt;
    const std::optional<ClockDeadline> due = clock_.deadline();
    if (!due) return std::nullopt;
    return due->at;
}

// Starts from an empty replay, so that what the draw rules read in played_ is rebuilt along with
// the position. Each text is read against the position reached so far, since the same text may be
// legal in one position and not in another.
void Referee::replay() {
    played_ = rules::Replay{};
    for (const std::string& written : record_.turns) {
        // A game stored before its draws were refereed may go on past them: it ends there.
        if (played_.turns.size() == static_cast<std::size_t>(rules::MOST_TURNS) || endByRules())
            break;
        const TurnReading reading = readTurn(written, played_.position);
        if (!reading.turn) break;
        rules::playOn(played_, *reading.turn);
    }
    // Turns that were not played are dropped from the record: of 12 stored, with the ninth
    // unreadable, 8 stay and the next turn accepted is number 9.
    record_.turns.resize(played_.turns.size());
    settleEnd();
}

// Looks only at played_, never at record_.ending, so it can tell whether the board ended the game
// even when another ending is already recorded. An ending without a winner is a draw.
std::optional<Ending> Referee::endByRules() const {
    const State& position = played_.position;
    if (played_.turns.empty()) return std::nullopt;
    if (rules::isOver(position)) {
        // The side to move has lost.
        const Side loser = position.getTurn();
        return Ending{opponent(loser),
                      rules::isDownToTwo(position) ? EndReason::TWO_PIECES : EndReason::BLOCKED};
    }
    const std::optional<rules::Draw> draw = rules::drawAfter(played_);
    if (!draw) return std::nullopt;
    return Ending{std::nullopt,
                  *draw == rules::Draw::REPETITION ? EndReason::REPETITION : EndReason::NO_REMOVAL};
}

// An ending already recorded stays, so a resignation or a claim loaded from the store is not
// replaced by what the board says.
void Referee::settleEnd() {
    if (!record_.ending) record_.ending = endByRules();
}

// Only hashes are compared, as the record holds no tokens. White is tried first, so a token that
// held both seats would act as White.
protocol::Seat Referee::seatOf(std::string_view token) const {
    if (token.empty()) return protocol::WATCHING;
    const std::string hash = seatHash(token);
    if (sameHash(hash, record_.whiteHash)) return Side::White;
    if (sameHash(hash, record_.blackHash)) return Side::Black;
    return protocol::WATCHING;
}

// An empty hash marks a free seat; White is given out before Black.
protocol::Seat Referee::freeSide() const {
    if (record_.whiteHash.empty()) return Side::White;
    if (record_.blackHash.empty()) return Side::Black;
    return protocol::WATCHING;
}

ServerMessage Referee::notice(ServerKind kind) const {
    ServerMessage m;
    m.kind = kind;
    m.code = record_.code;
    return m;
}

// Copies offer_ as it is now: callers set it before announcing OPEN, and clear it only after
// building ACCEPTED or DECLINED, or the message would name no offer.
ServerMessage Referee::offerNotice(OfferStatus status) const {
    ServerMessage m = notice(ServerKind::OFFER);
    m.offer = offer_;
    m.status = status;
    return m;
}

// The clock field carries the settings the game was made with; tellTimes() adds what is left of
// them at now_.
ServerMessage Referee::snapshot() const {
    ServerMessage m = notice(ServerKind::GAME);
    m.turns = record_.turns;
    m.started = started();
    m.whitePresent = present_[indexOf(Side::White)];
    m.blackPresent = present_[indexOf(Side::Black)];
    m.claimAfter = static_cast<int>(claimAfter_);
    m.ending = record_.ending;
    m.offer = offer_;
    m.whiteName = record_.whiteName;
    m.blackName = record_.blackName;
    m.clock = record_.clock;
    tellTimes(m);
    return m;
}

// `side` is written as soon as the seat is known, before the tests of the game's state, so it may
// be set even when a refusal comes back. Callers go by the returned text alone.
std::string Referee::seatRefusal(std::string_view token, Side& side) const {
    if (token.empty()) return ruleText("no seat's token");
    const protocol::Seat seat = seatOf(token);
    if (!seat) return ruleText("the token holds no seat in this game");
    side = *seat;
    if (over()) return ruleText("the game is over");
    if (!started()) return ruleText("the friend has not joined yet");
    return {};
}

// Once a rematch is agreed, rematch_ is no longer empty and further offers and answers stop here,
// so one finished game leads to one new game at most.
std::string Referee::finishedSeatRefusal(std::string_view token, Side& side) const {
    if (token.empty()) return ruleText("no seat's token");
    const protocol::Seat seat = seatOf(token);
    if (!seat) return ruleText("the token holds no seat in this game");
    side = *seat;
    if (!over()) return ruleText("the game is not over");
    if (!rematch_.empty()) return refusals::english(refusals::REMATCH_AGREED, rematch_);
    return {};
}

Outcome Referee::join(std::string_view token, std::string_view name) {
    const protocol::Seat side = freeSide();
    if (!side) return refused(ruleText("both seats are taken; watch instead"));
    const std::string hash = seatHash(token);
    if (!store_.seat(record_.code, *side, hash, name)) return refused(std::string(NOT_STORED));
    (side == Side::White ? record_.whiteHash : record_.blackHash) = hash;
    (side == Side::White ? record_.whiteName : record_.blackName) = name;
    // started() reads the record, so this test has to follow the seat's assignment. The clock
    // counts from this moment and not from when the game was made.
    if (started()) clock_.begin(now_);
    return {{}, {snapshot()}};
}

// The tests run from the number to the side to the text. With 7 turns played only number 8 passes:
// 7 is refused as played already, which a player's program sending a turn twice will meet, and 9
// as out of order.
Outcome Referee::turn(std::string_view token, int number, std::string_view text) {
    Side side = Side::White;
    if (std::string why = seatRefusal(token, side); !why.empty()) return refused(std::move(why));
    const int played = static_cast<int>(record_.turns.size());
    if (number <= played)
        return refused(refusals::english(refusals::TURN_PLAYED, std::to_string(number)));
    if (number > played + 1)
        return refused(refusals::english(refusals::TURN_OUT_OF_ORDER, std::to_string(number),
                                         std::to_string(played + 1)));
    if (number > rules::MOST_TURNS)
        return refused(
            refusals::english(refusals::GAME_TOO_LONG, std::to_string(rules::MOST_TURNS)));
    if (side != state().getTurn())
        return refused(state().getTurn() == Side::White ? ruleText("it is White's turn")
                                                        : ruleText("it is Black's turn"));
    const TurnReading reading = readTurn(text, state());
    if (!reading.turn) return refused(reading.error);
    // Stored as the notation writes it, whatever the case and spaces it came in.
    const std::string written = writeTurn(*reading.turn);
    // Worked out on a copy, because the times after the turn must be stored with it while clock_
    // has to stay as it was if the store refuses.
    GameClock clock = clock_;
    clock.turnStored(side, now_);
    const TurnTime time{now_.time_since_epoch().count(), clock.remaining(Side::White, now_).count(),
                        clock.remaining(Side::Black, now_).count()};
    // The turn answers an open offer no: it goes, on every server.
    if (!storeOffer(std::nullopt) || !store_.addTurn(record_.code, number, written, time))
        return refused(std::string(NOT_STORED));

    // The store has the turn now, so nothing below may refuse it. played_ must take it before
    // settleEnd(), which judges the game by the last turn played.
    clock_ = clock;
    record_.turns.push_back(written);
    record_.times.push_back(time);
    rules::playOn(played_, *reading.turn);
    offer_.reset();
    ServerMessage done = notice(ServerKind::TURN);
    done.number = number;
    done.turn = written;
    settleEnd();
    // Stopped before the times are told, so that the message of the last turn does not show a
    // side's time still running.
    if (over()) clock_.stop(now_);
    tellTimes(done);
    Outcome outcome{{}, {done}};
    // A draw is stored with its reason for whoever reads the store; should that write fail, the
    // turns stored still give it when the game is loaded again.
    if (over() && !record_.ending->winner) store_.finish(record_.code, *record_.ending);
    // The result goes after the turn that caused it, so followers see the final move before the
    // end. A win on the board is not passed to finish(): replay() finds it again from the turns.
    if (over()) {
        ServerMessage result = notice(ServerKind::RESULT);
        result.ending = record_.ending;
        outcome.notices.push_back(result);
    }
    return outcome;
}

// The common way out for resignation, claim, agreed draw and time run out. Nothing is touched
// before the store has accepted, which lets advance() restore its clock and answerDraw() return
// the refusal as it is.
Outcome Referee::end(const Ending& ending) {
    if (!store_.finish(record_.code, ending)) return refused(std::string(NOT_STORED));
    record_.ending = ending;
    offer_.reset();
    clock_.stop(now_);
    ServerMessage result = notice(ServerKind::RESULT);
    result.ending = ending;
    return {{}, {result}};
}

// Whose turn it is does not matter: a player may resign while the opponent is thinking.
Outcome Referee::resign(std::string_view token) {
    Side side = Side::White;
    if (std::string why = seatRefusal(token, side); !why.empty()) return refused(std::move(why));
    return end({opponent(side), EndReason::RESIGNED});
}

int Referee::takeBackLength(Side side) const {
    return protocol::takeBackLength(static_cast<int>(record_.turns.size()), side);
}

// There is one offer at a time, of whatever kind, so an open draw offer blocks a take-back too.
// The offer becomes visible in offer_ only after the store has it.
Outcome Referee::askTakeBack(std::string_view token) {
    Side side = Side::White;
    if (std::string why = seatRefusal(token, side); !why.empty()) return refused(std::move(why));
    if (offer_) return refused(ruleText("an offer is open already"));
    if (takeBackLength(side) == 0) return refused(ruleText("you have played no turn to take back"));
    const OpenOffer asked{Offer::TAKE_BACK, side};
    if (!storeOffer(asked)) return refused(std::string(NOT_STORED));
    offer_ = asked;
    return {{}, {offerNotice(OfferStatus::OPEN)}};
}

Outcome Referee::answerTakeBack(std::string_view token, bool accept) {
    Side side = Side::White;
    if (std::string why = seatRefusal(token, side); !why.empty()) return refused(std::move(why));
    // The side that asked cannot answer its own request, so both players have to agree.
    if (!offer_ || offer_->offer != Offer::TAKE_BACK || offer_->side == side)
        return refused(ruleText("no take-back was asked of you"));
    // Answered once, whichever server the answer reaches first.
    if (!storeOffer(std::nullopt)) return refused(std::string(NOT_STORED));
    if (!accept) {
        Outcome outcome{{}, {offerNotice(OfferStatus::DECLINED)}};
        offer_.reset();
        return outcome;
    }
    // Read while offer_ still names the side that asked. With 6 turns played and 2 to remove, kept
    // is 4, and the store drops from turn 5 on, since turns are numbered from 1.
    const int kept = static_cast<int>(record_.turns.size()) - takeBackLength(offer_->side);
    if (!store_.dropTurns(record_.code, kept + 1)) return refused(std::string(NOT_STORED));
    Outcome outcome{{}, {offerNotice(OfferStatus::ACCEPTED)}};
    offer_.reset();
    // Each side keeps the time it has: a take-back gives none back.
    const Millis white = clock_.remaining(Side::White, now_);
    const Millis black = clock_.remaining(Side::Black, now_);
    record_.turns.resize(kept);
    record_.times.resize(kept);
    // Turns are not undone one by one: the shortened list is played again from the start, which
    // also takes the removed positions out of what the draw rules see.
    replay();
    // resumeClock() would not do here, as it takes the times stored with the last turn kept. A
    // side that had 60 seconds after that turn and has 45 now goes on with 45.
    if (!over()) clock_.resume(white, black, state().getTurn(), kept, now_);
    outcome.notices.push_back(snapshot());
    return outcome;
}

Outcome Referee::offerDraw(std::string_view token) {
    Side side = Side::White;
    if (std::string why = seatRefusal(token, side); !why.empty()) return refused(std::move(why));
    if (offer_) return refused(ruleText("an offer is open already"));
    const OpenOffer offered{Offer::DRAW, side};
    if (!storeOffer(offered)) return refused(std::string(NOT_STORED));
    offer_ = offered;
    return {{}, {offerNotice(OfferStatus::OPEN)}};
}

Outcome Referee::answerDraw(std::string_view token, bool accept) {
    Side side = Side::White;
    if (std::string why = seatRefusal(token, side); !why.empty()) return refused(std::move(why));
    if (!offer_ || offer_->offer != Offer::DRAW || offer_->side == side)
        return refused(ruleText("no draw was offered to you"));
    if (!storeOffer(std::nullopt)) return refused(std::string(NOT_STORED));
    // Built before end() is called, which clears offer_ and would leave the answer without its
    // offer.
    const ServerMessage answer =
        offerNotice(accept ? OfferStatus::ACCEPTED : OfferStatus::DECLINED);
    if (!accept) {
        offer_.reset();
        return {{}, {answer}};
    }
    Outcome outcome = end({std::nullopt, EndReason::AGREED});
    // Put in front, so that followers hear of the acceptance before the result it leads to.
    if (outcome.refusal.empty()) outcome.notices.insert(outcome.notices.begin(), answer);
    return outcome;
}

// Measured with the caller's `now` against the start of the absence, not with now_. Reaching the
// limit is enough: at the default of 120 seconds, 119 away is refused and 120 wins the game for
// the claimant.
Outcome Referee::claim(std::string_view token, Seconds now) {
    Side side = Side::White;
    if (std::string why = seatRefusal(token, side); !why.empty()) return refused(std::move(why));
    const Side other = opponent(side);
    const bool white = other == Side::White;
    if (present_[indexOf(other)])
        return refused(white ? ruleText("White is present") : ruleText("Black is present"));
    const Seconds away = now - awaySince_[indexOf(other)];
    if (away < claimAfter_)
        return refused(refusals::english(
            white ? refusals::WHITE_AWAY_TOO_SHORT : refusals::BLACK_AWAY_TOO_SHORT,
            std::to_string(away), std::to_string(claimAfter_)));
    return end({side, EndReason::ABANDONED});
}

// Kept in memory only, and accepted before the start and after the end too, as rematchRefusal()
// asks for it then. The time of absence is set on a change to away alone, so repeated reports of
// it do not restart the wait for a claim.
Outcome Referee::presence(Side side, bool present, Seconds now) {
    if (present_[indexOf(side)] == present) return {};
    present_[indexOf(side)] = present;
    if (!present) awaySince_[indexOf(side)] = now;
    ServerMessage m = notice(ServerKind::PRESENCE);
    m.side = side;
    m.present = present;
    return {{}, {m}};
}

// Two ways lead to the stored state. If the stored turns merely continue ours and no seat or name
// changed, the new ones are played and told one at a time; otherwise the record is taken over
// whole, replayed and told as a snapshot.
Outcome Referee::reload(GameRecord stored, Instant now) {
    now_ = std::max(now_, now);
    stored.times.resize(stored.turns.size());
    const bool wasOver = over();
    const bool seated =
        stored.whiteHash != record_.whiteHash || stored.blackHash != record_.blackHash ||
        stored.whiteName != record_.whiteName || stored.blackName != record_.blackName;
    const std::size_t had = record_.turns.size();
    // The sizes are compared first because std::equal reads as many stored turns as we have, and
    // would run past the end of a shorter list.
    const bool onward =
        stored.turns.size() >= had &&
        std::equal(record_.turns.begin(), record_.turns.end(), stored.turns.begin());
    const bool whole = seated || !onward;
    if (stored.turns != record_.turns) offer_.reset();
    // Has to be settled here, before the stored turns are moved away or ours grow; it decides
    // below whether a vanished offer was declined.
    const bool turnsKept = stored.turns == record_.turns;
    // From here over() may be true although the new turns are still to be played. The loop below
    // therefore asks endByRules(), or turns played before a resignation elsewhere would never be
    // told.
    if (!record_.ending) record_.ending = stored.ending;
    record_.offer = stored.offer;
    record_.whiteHash = std::move(stored.whiteHash);
    record_.blackHash = std::move(stored.blackHash);
    record_.whiteName = std::move(stored.whiteName);
    record_.blackName = std::move(stored.blackName);
    Outcome outcome;
    if (whole) {
        record_.turns = std::move(stored.turns);
        record_.times = std::move(stored.times);
        replay();
        resumeClock();
    }
    // Each new turn told as the server that stored it told its own followers.
    for (std::size_t i = had; !whole && i < stored.turns.size() && !endByRules(); ++i) {
        const TurnReading reading = readTurn(stored.turns[i], state());
        if (!reading.turn) break;
        record_.turns.push_back(stored.turns[i]);
        record_.times.push_back(stored.times[i]);
        rules::playOn(played_, *reading.turn);
        settleEnd();
        // While the game goes on, this sets the clock to the times stored with this very turn, so
        // that each message tells the times belonging to its own turn.
        resumeClock();
        ServerMessage done = notice(ServerKind::TURN);
        done.number = static_cast<int>(record_.turns.size());
        done.turn = record_.turns.back();
        tellTimes(done);
        outcome.notices.push_back(done);
    }
    if (over()) clock_.stop(now_);
    if (whole) outcome.notices.push_back(snapshot());
    // A rematch offer cannot get in here, as it is made only after the end. If the store now has
    // an offer, it is told as open; if ours is gone and the turns are the same, it was declined.
    // Had a turn been added, offer_ was cleared above and the turn itself tells the rest.
    if (!over() && offer_ != record_.offer) {
        if (record_.offer) {
            offer_ = record_.offer;
            outcome.notices.push_back(offerNotice(OfferStatus::OPEN));
        } else if (turnsKept) {
            outcome.notices.push_back(offerNotice(OfferStatus::DECLINED));
            offer_.reset();
        }
    }
    // An end known before this reload was already told, so the result is sent only when the game
    // ended through it.
    if (over() && !wasOver) {
        offer_.reset();
        ServerMessage result = notice(ServerKind::RESULT);
        result.ending = record_.ending;
        outcome.notices.push_back(result);
    }
    return outcome;
}

// Held in offer_ alone and never stored, so it is lost when the game is loaded again.
Outcome Referee::offerRematch(std::string_view token) {
    Side side = Side::White;
    if (std::string why = finishedSeatRefusal(token, side); !why.empty())
        return refused(std::move(why));
    if (offer_) return refused(ruleText("an offer is open already"));
    offer_ = protocol::OpenOffer{Offer::REMATCH, side};
    return {{}, {offerNotice(OfferStatus::OPEN)}};
}

std::string Referee::rematchRefusal(std::string_view token) const {
    Side side = Side::White;
    if (std::string why = finishedSeatRefusal(token, side); !why.empty()) return why;
    if (!offer_ || offer_->offer != Offer::REMATCH || offer_->side == side)
        return ruleText("no rematch was offered to you");
    // The new seat's token goes to the connections at the seat now; none would carry it away.
    if (!present_[indexOf(offer_->side)])
        return std::string(nameOf(offer_->side)) + " has left; the rematch waits for a return";
    return {};
}

// Accepting checks rematchRefusal() again and then keeps `code`, which must not be empty, as an
// empty rematch_ means that none was agreed.
Outcome Referee::answerRematch(std::string_view token, bool accept, std::string_view code) {
    if (accept) {
        if (std::string why = rematchRefusal(token); !why.empty()) return refused(std::move(why));
        Outcome outcome{{}, {offerNotice(OfferStatus::ACCEPTED)}};
        offer_.reset();
        rematch_ = code;
        return outcome;
    }
    // Declining repeats the tests rather than calling rematchRefusal(), which would also demand
    // that the side that offered is present: an offer can be declined after that side has left.
    Side side = Side::White;
    if (std::string why = finishedSeatRefusal(token, side); !why.empty())
        return refused(std::move(why));
    if (!offer_ || offer_->offer != Offer::REMATCH || offer_->side == side)
        return refused(ruleText("no rematch was offered to you"));
    Outcome outcome{{}, {offerNotice(OfferStatus::DECLINED)}};
    offer_.reset();
    return outcome;
}

}  // namespace Tolvane
