#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    OFFER,     // `side` asks for a take-back or offers a draw, or the opponent answered
    RESULT,    // the game is over
};

enum class Offer { TAKE_BACK, DRAW };
enum class OfferStatus { OPEN, ACCEPTED, DECLINED };

// How a game ended.
enum class EndReason {
    BLOCKED,     // the side to move had no legal turn
    TWO_PIECES,  // the side to move was down to two pieces
    RESIGNED,
    AGREED,     // a draw offered and accepted
    ABANDONED,  // claimed after the loser had been away two minutes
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
    std::string code{};                      // every kind but refused
    Side side = Side::White;                 // created, joined: the seat; presence: whose
    std::string token{};                     // created, joined
    int number = 0;                          // turn, from 1
    std::string turn{};                      // turn, in the notation of the record
    std::vector<std::string> turns{};        // game: turn i + 1 at i
    bool started = false;                    // game: both seats are taken
    bool whitePresent = false;               // game
    bool blackPresent = false;               // game
    std::optional<Ending> ending{};          // game (when over), result
    std::optional<OpenOffer> offer{};        // game (when one is open), offer
    OfferStatus status = OfferStatus::OPEN;  // offer
    bool present = false;                    // presence
    std::string reason{};                    // refused
    std::string asked{};                     // refused: the kind of the request, when it was read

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
