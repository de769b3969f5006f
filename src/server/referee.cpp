/*
 * Decides the requests about one game and keeps its record, position and open offer in step. A
 * seated player's request passes seatRefusal() and then its own checks; where it alters the
 * record, the store is written before memory, so a failed write leaves the game in memory as it
 * was. The position is never undone move by move: replay() builds it from the turns, at the start
 * and after a take-back. Offers and presence live in memory only.
 */
#include "server/referee.h"

#include "rules/notation.h"
#include "server/seat_hash.h"

namespace Tolvane {

using Global::BLACK;
using Global::EMPTY;
using Global::WHITE;
using protocol::Ending;
using protocol::EndReason;
using protocol::Offer;
using protocol::OfferStatus;
using protocol::ServerKind;
using protocol::ServerMessage;

namespace {

int opponentOf(int side) {
    return side == WHITE ? BLACK : WHITE;
}

std::string sideName(int side) {
    return side == WHITE ? "White" : "Black";
}

Outcome refused(std::string reason) {
    return {std::move(reason), {}};
}

constexpr std::string_view NOT_STORED = "the server could not store it; try again";

// White plays the odd turns, Black the even ones.
int sideOfTurn(int number) {
    return number % 2 == 1 ? WHITE : BLACK;
}

}  // namespace

// Both seats count as away from `now`, so after a restart an opponent has CLAIM_AFTER seconds to
// return, however long ago the last turn was played.
Referee::Referee(GameRecord record, GameStore& store, Seconds now)
    : record_(std::move(record)), store_(store) {
    awaySince_.fill(now);
    replay();
}

void Referee::replay() {
    state_ = State();
    for (std::size_t i = 0; i < record_.turns.size(); ++i) {
        // Each turn is read against the position the earlier ones made, so nothing from an
        // unreadable turn on can be kept: if the third of five fails, `i` is 2 and two turns stay.
        const TurnReading reading = readTurn(record_.turns[i], state_);
        if (!reading.turn) {
            record_.turns.resize(i);
            break;
        }
        state_ = afterTurn(state_, *reading.turn);
    }
    settleEnd();
}

// An ending already in the record, such as a resignation, is kept. One found here is not written
// to the store, since replay() finds it again from the turns.
void Referee::settleEnd() {
    if (!record_.ending && !record_.turns.empty() && state_.isTerminal()) {
        // The side to move has lost.
        const int loser = state_.getTurn();
        // Having two pieces or fewer is the reason only in the moving phase; while pieces are
        // still being placed such a count is normal, so the loser there is blocked.
        const EndReason reason = state_.isMovingPhase() && state_.count(loser) <= 2
                                     ? EndReason::TWO_PIECES
                                     : EndReason::BLOCKED;
        record_.ending = Ending{opponentOf(loser), reason};
    }
}

int Referee::seatOf(std::string_view token) const {
    if (token.empty()) return 0;
    const std::string hash = seatHash(token);
    if (sameHash(hash, record_.whiteHash)) return WHITE;
    if (sameHash(hash, record_.blackHash)) return BLACK;
    return 0;
}

int Referee::freeSide() const {
    if (record_.whiteHash.empty()) return WHITE;
    if (record_.blackHash.empty()) return BLACK;
    return 0;
}

ServerMessage Referee::notice(ServerKind kind) const {
    ServerMessage m;
    m.kind = kind;
    m.code = record_.code;
    return m;
}

ServerMessage Referee::offerNotice(OfferStatus status) const {
    ServerMessage m = notice(ServerKind::OFFER);
    m.offer = offer_;
    m.status = status;
    return m;
}

ServerMessage Referee::snapshot() const {
    ServerMessage m = notice(ServerKind::GAME);
    m.turns = record_.turns;
    m.started = started();
    m.whitePresent = present_[WHITE];
    m.blackPresent = present_[BLACK];
    m.ending = record_.ending;
    m.offer = offer_;
    return m;
}

// An empty result lets the request go on, and only then is `side` sure to be a seat that may act.
// A finished game is reported before one that nobody joined.
std::string Referee::seatRefusal(std::string_view token, int& side) const {
    if (token.empty()) return "no seat's token";
    side = seatOf(token);
    if (side == 0) return "the token holds no seat in this game";
    if (over()) return "the game is over";
    if (!started()) return "the friend has not joined yet";
    return {};
}

Outcome Referee::join(std::string_view token) {
    const int side = freeSide();
    if (side == 0) return refused("both seats are taken; watch instead");
    const std::string hash = seatHash(token);
    // The record takes the hash only after the store has, and the snapshot is made last so that it
    // already counts the seat as taken.
    if (!store_.seat(record_.code, side, hash)) return refused(std::string(NOT_STORED));
    (side == WHITE ? record_.whiteHash : record_.blackHash) = hash;
    return {{}, {snapshot()}};
}

Outcome Referee::turn(std::string_view token, int number, std::string_view text) {
    int side = 0;
    if (std::string why = seatRefusal(token, side); !why.empty()) return refused(std::move(why));
    const int played = static_cast<int>(record_.turns.size());
    // The number is checked before the side to move, so a turn sent twice is told that it was
    // played already. With four turns played, 4 is refused as played, 6 as out of order, and 5
    // goes on.
    if (number <= played) return refused("turn " + std::to_string(number) + " was played already");
    if (number > played + 1)
        return refused("turn " + std::to_string(number) + " is out of order: the next is turn " +
                       std::to_string(played + 1));
    if (side != state_.getTurn()) return refused("it is " + sideName(state_.getTurn()) + "'s turn");
    const TurnReading reading = readTurn(text, state_);
    if (!reading.turn) return refused(reading.error);
    // Stored as the notation writes it, whatever the case and spaces it came in.
    const std::string written = writeTurn(*reading.turn);
    if (!store_.addTurn(record_.code, number, written)) return refused(std::string(NOT_STORED));

    record_.turns.push_back(written);
    state_ = afterTurn(state_, *reading.turn);
    // A turn closes any open offer. A take-back is counted from the last turn, so one left open
    // would remove other turns than those it was asked for.
    offer_.reset();
    ServerMessage done = notice(ServerKind::TURN);
    done.number = number;
    done.turn = written;
    Outcome outcome{{}, {done}};
    // seatRefusal() let no finished game through, so an ending found now comes from this turn, and
    // its result follows the turn's own notice.
    settleEnd();
    if (over()) {
        ServerMessage result = notice(ServerKind::RESULT);
        result.ending = record_.ending;
        outcome.notices.push_back(result);
    }
    return outcome;
}

// Stores the endings that the turns do not show, which are resignation, agreement and claim: no
// replay could find them again.
Outcome Referee::end(const Ending& ending) {
    if (!store_.finish(record_.code, ending)) return refused(std::string(NOT_STORED));
    record_.ending = ending;
    offer_.reset();
    ServerMessage result = notice(ServerKind::RESULT);
    result.ending = ending;
    return {{}, {result}};
}

Outcome Referee::resign(std::string_view token) {
    int side = 0;
    if (std::string why = seatRefusal(token, side); !why.empty()) return refused(std::move(why));
    return end({opponentOf(side), EndReason::RESIGNED});
}

// Looks at the last two turns at most. After five turns White, who played the fifth, gets 1;
// Black, who played the fourth, gets 2, the reply included. After a single turn Black gets 0.
int Referee::takeBackLength(int side) const {
    const int played = static_cast<int>(record_.turns.size());
    for (int length = 1; length <= 2 && length <= played; ++length)
        if (sideOfTurn(played - length + 1) == side) return length;
    return 0;
}

Outcome Referee::askTakeBack(std::string_view token) {
    int side = 0;
    if (std::string why = seatRefusal(token, side); !why.empty()) return refused(std::move(why));
    if (offer_) return refused("an offer is open already");
    if (takeBackLength(side) == 0) return refused("you have played no turn to take back");
    offer_ = protocol::OpenOffer{Offer::TAKE_BACK, side};
    return {{}, {offerNotice(OfferStatus::OPEN)}};
}

Outcome Referee::answerTakeBack(std::string_view token, bool accept) {
    int side = 0;
    if (std::string why = seatRefusal(token, side); !why.empty()) return refused(std::move(why));
    // The side that asked cannot accept its own request, and an open draw offer is no take-back.
    if (!offer_ || offer_->offer != Offer::TAKE_BACK || offer_->side == side)
        return refused("no take-back was asked of you");
    if (!accept) {
        // The notice copies the open offer, so it is made before the reset.
        Outcome outcome{{}, {offerNotice(OfferStatus::DECLINED)}};
        offer_.reset();
        return outcome;
    }
    // The length is that of the asking side, not the answering one: when Black asked after five
    // turns, three are kept and the store drops from turn 4 on.
    const int kept = static_cast<int>(record_.turns.size()) - takeBackLength(offer_->side);
    if (!store_.dropTurns(record_.code, kept + 1)) return refused(std::string(NOT_STORED));
    Outcome outcome{{}, {offerNotice(OfferStatus::ACCEPTED)}};
    offer_.reset();
    record_.turns.resize(kept);
    replay();
    outcome.notices.push_back(snapshot());
    return outcome;
}

Outcome Referee::offerDraw(std::string_view token) {
    int side = 0;
    if (std::string why = seatRefusal(token, side); !why.empty()) return refused(std::move(why));
    if (offer_) return refused("an offer is open already");
    offer_ = protocol::OpenOffer{Offer::DRAW, side};
    return {{}, {offerNotice(OfferStatus::OPEN)}};
}

Outcome Referee::answerDraw(std::string_view token, bool accept) {
    int side = 0;
    if (std::string why = seatRefusal(token, side); !why.empty()) return refused(std::move(why));
    if (!offer_ || offer_->offer != Offer::DRAW || offer_->side == side)
        return refused("no draw was offered to you");
    // Made before end() clears the offer that it copies. If the store refuses the ending, the
    // offer stays open and can be answered again.
    const ServerMessage answer =
        offerNotice(accept ? OfferStatus::ACCEPTED : OfferStatus::DECLINED);
    if (!accept) {
        offer_.reset();
        return {{}, {answer}};
    }
    Outcome outcome = end({EMPTY, EndReason::AGREED});
    // The answer goes in front, so that followers see the offer accepted before the result.
    if (outcome.refusal.empty()) outcome.notices.insert(outcome.notices.begin(), answer);
    return outcome;
}

Outcome Referee::claim(std::string_view token, Seconds now) {
    int side = 0;
    if (std::string why = seatRefusal(token, side); !why.empty()) return refused(std::move(why));
    const int opponent = opponentOf(side);
    if (present_[opponent]) return refused(sideName(opponent) + " is present");
    const Seconds away = now - awaySince_[opponent];
    // At 119 s the claim is refused; at 120 s it goes through and the claiming side wins.
    if (away < CLAIM_AFTER)
        return refused(sideName(opponent) + " has been away " + std::to_string(away) +
                       " s; the game may be claimed after " + std::to_string(CLAIM_AFTER) + " s");
    return end({side, EndReason::ABANDONED});
}

Outcome Referee::presence(int side, bool present, Seconds now) {
    // A repeated report sends no notice, and a second departure does not restart the time the
    // opponent has to wait.
    if (present_[side] == present) return {};
    present_[side] = present;
    if (!present) awaySince_[side] = now;
    ServerMessage m = notice(ServerKind::PRESENCE);
    m.side = side;
    m.present = present;
    return {{}, {m}};
}

}  // namespace Tolvane
