#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/clock.h"
#include "protocol/side_choice.h"
#include "rules/side.h"

// What the game server tells its clients, one JSON object per message:
//   {"kind":"turn","code":"K4MXRT","number":3,"turn":"a7-d7"}
// A seat's token goes only to its holder, in "created" or "joined".
namespace Tolvane::protocol {

enum class ServerKind {
    CREATED,   // the creator's seat: code, side, token
    JOINED,    // a seat taken or taken again: code, side, token
    GAME,      // the game as it stands, to whoever joins, watches, resumes or sees a take-back
    TURN,      // turn `number` was played
    REFUSED,   // a request was refused and changed nothing: `reason`
    PRESENCE,  // `side` is present or away
    OFFER,     // `side` asks for a take-back, offers a draw or a rematch, or the answer
    RESULT,    // the game is over
    REMATCH,   // to each seat's holder alone: its seat in the rematch of game `previous`
    LOBBY,     // the open games and those under way: `open`, `playing`; no code
    WATCHERS,  // the number of `watchers` of the game changed
};

enum class Offer { TAKE_BACK, DRAW, REMATCH };
enum class OfferStatus { OPEN, ACCEPTED, DECLINED };

// How a game ended.
enum class EndReason {
    BLOCKED,     // the side to move had no legal turn
    TWO_PIECES,  // the side to move was down to two pieces
    RESIGNED,
    AGREED,     // a draw offered and accepted
    ABANDONED,  // claimed after the loser had been away two minutes
    // Draws of a game between people (rules/draws.h); appended, as the store keeps the number.
    REPETITION,  // the same position for the third time
    NO_REMOVAL,  // rules::NO_REMOVAL_RUN turns of the moving phase without a piece removed
    TIME,        // the loser's time ran out
    ABORTED,     // a first turn not made in time: the game counts for nobody
};

// A game of the lobby's that waits for anyone to join it.
struct OpenGame {
    std::string code;
    std::string name;                      // its creator's; empty for none given
    SideChoice side = SideChoice::EITHER;  // the creator's
    ClockSetting clock;

    friend bool operator==(const OpenGame&, const OpenGame&) = default;
};

// A game under way, there to be watched.
struct PlayingGame {
    std::string code;
    std::string whiteName;
    std::string blackName;
    ClockSetting clock;
    int watchers = 0;

    friend bool operator==(const PlayingGame&, const PlayingGame&) = default;
};

struct Ending {
    std::optional<Side> winner;  // none for a draw
    EndReason reason = EndReason::BLOCKED;

    friend bool operator==(const Ending&, const Ending&) = default;
};

struct OpenOffer {
    Offer offer = Offer::DRAW;
    Side side = Side::White;  // who made it

    friend bool operator==(const OpenOffer&, const OpenOffer&) = default;
};

struct ServerMessage {
    ServerKind kind = ServerKind::REFUSED;
    std::string code{};                // every kind but refused
    Side side = Side::White;           // created, joined, rematch: the seat; presence: whose
    std::string token{};               // created, joined, rematch
    std::string previous{};            // rematch: the finished game's code
    int number = 0;                    // turn, from 1
    std::string turn{};                // turn, in the notation of the record
    std::vector<std::string> turns{};  // game: turn i + 1 at i
    bool started = false;              // game: both seats are taken
    bool whitePresent = false;         // game
    bool blackPresent = false;         // game
    // game: seconds a player must be away before the opponent may claim; a server that does
    // not say it keeps the two minutes it always had
    int claimAfter = 120;
    std::optional<Ending> ending{};          // game (when over), result
    std::optional<OpenOffer> offer{};        // game (when one is open), offer
    OfferStatus status = OfferStatus::OPEN;  // offer
    bool present = false;                    // presence
    std::string reason{};                    // refused
    std::string asked{};                     // refused: the kind of the request, when it was read
    // game: the players' names, empty for none given
    std::string whiteName{};
    std::string blackName{};
    ClockSetting clock{};  // game
    // game, turn: each side's time left and whose runs; none in a game without a clock, so that
    // a server that does not say it reads as one
    std::int64_t whiteMs = 0;
    std::int64_t blackMs = 0;
    std::optional<Side> running{};
    int watchers = 0;                    // game, watchers
    std::vector<OpenGame> open{};        // lobby
    std::vector<PlayingGame> playing{};  // lobby

    friend bool operator==(const ServerMessage&, const ServerMessage&) = default;
};

std::string_view kindName(ServerKind kind);
std::string_view endReasonName(EndReason reason);

std::string writeServer(const ServerMessage& message);

struct ServerReading {
    std::optional<ServerMessage> message{};
    std::string error{};  // empty when `message` holds the message read
};

// Reads one message as writeServer writes it; anything else is refused with the reason. Never
// throws.
ServerReading readServer(std::string_view text);

}  // namespace Tolvane::protocol
