#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/clock.h"
#include "protocol/side_choice.h"
#include "rules/draws.h"

// What a client asks of the game server, one JSON object per message:
//   {"kind":"create","side":"either"}
//   {"kind":"turn","code":"K4MXRT","token":"<64 hex digits>","number":3,"turn":"a7-d7"}
// Every action of a seat carries the game's code and the seat's token, so that each message is
// judged on its own.
namespace Tolvane::protocol {

// The longest message either side reads; a longer one is refused unread.
inline constexpr std::size_t MAX_MESSAGE_BYTES = 4096;
// Turns are numbered from 1; a number above this is no game's, as the draws of a game between
// people end every game before (rules/draws.h).
inline constexpr int MAX_TURN_NUMBER = rules::MOST_TURNS;
// The longest text read as a turn ("b6-a7xd7" is 8 characters).
inline constexpr std::size_t MAX_TURN_TEXT = 16;

enum class ClientKind {
    CREATE,  // a new game; `side` is the creator's, `clock` none unless given
    JOIN,    // the free seat of game `code`
    WATCH,   // follow game `code` without a seat
    RESUME,  // take one's seat again after a lost connection
    TURN,    // play turn `number`, written as `turn`
    RESIGN,
    TAKE_BACK,         // ask the opponent to take back one's last turn
    TAKE_BACK_ANSWER,  // `accept` or decline the opponent's asking
    DRAW,              // offer a draw
    DRAW_ANSWER,       // `accept` or decline the opponent's offer
    CLAIM,             // win a game whose opponent has been away two minutes
    REMATCH,           // after the end, offer a new game with the colours swapped (or accept
                       // the opponent's offer, when it crossed this one)
    REMATCH_ANSWER,    // `accept` or decline the opponent's offer of a rematch
    SEEK,              // a new game, `side` and `clock`, open to anyone in the lobby
    WITHDRAW,          // the open game `code` leaves the lobby, asked by its seat's holder
    LOBBY,             // the open games and those under way, then their changes
    PAIR,              // a new game with the next connection that asks for the same `clock`
};

struct ClientMessage {
    ClientKind kind = ClientKind::CREATE;
    std::string code{};                    // every kind but create
    std::string token{};                   // resume and every action of a seat
    SideChoice side = SideChoice::EITHER;  // create
    int number = 0;                        // turn
    std::string turn{};                    // turn, in the notation of the record
    bool accept = false;                   // the answers
    // create, join, seek (each optional) and pair: the player's name, as the client gave it
    std::optional<std::string> name{};
    ClockSetting clock{};  // create (optional), seek, pair

    friend bool operator==(const ClientMessage&, const ClientMessage&) = default;
};

std::string_view kindName(ClientKind kind);

std::string writeClient(const ClientMessage& message);

struct ClientReading {
    std::optional<ClientMessage> message{};
    std::string error{};  // empty when `message` holds the message read
};

// Reads one message; anything too long, malformed, of an unknown kind, missing a field, with a
// field of the wrong type or value, or with a field its kind does not have is refused with the
// reason. Never throws.
ClientReading readClient(std::string_view text);

}  // namespace Tolvane::protocol
