#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/client_message.h"
#include "protocol/seat.h"
#include "protocol/server_message.h"
#include "rules/notation.h"
#include "rules/state.h"

namespace Tolvane {

// One device's end of a game on the game server, with no network: the server's messages go in,
// what the match must show comes out, and the messages to send come out as text. The server's
// numbered turns are the truth; the match shows them, and at most one turn of this seat's that
// the server has not yet acknowledged. A seat, once held, is taken again on every new connection
// with its token, and the game as it stands comes back.
class RemoteGame {
public:
    // A game made for a friend, reached by its code alone; `name` empty for none.
    static RemoteGame creating(protocol::SideChoice side, protocol::ClockSetting clock = {},
                               std::string name = {});
    static RemoteGame joining(std::string code, std::string name = {});
    // A game open to anyone in the lobby, until someone joins it.
    static RemoteGame seeking(protocol::SideChoice side, protocol::ClockSetting clock,
                              std::string name);
    // A game with the next player who asks for the same clock; the server gives the seat.
    static RemoteGame pairing(protocol::ClockSetting clock, std::string name);
    static RemoteGame watching(std::string code);
    // A seat held before, as a page opened again from its link holds it.
    static RemoteGame resuming(std::string code, std::string token);

    // What a new connection sends first: take or create the seat (or watch).
    std::string hello() const;

    // What the match and the screen are told of a server's message.
    struct Event {
        enum class Kind {
            SEATED,        // `side` is this device's seat; code and token known
            PLAY,          // the opponent's turn `turn`, for the match to play
            ACKNOWLEDGED,  // this seat's turn is stored and counts
            RESET,         // the match must show exactly `turns` from the start
            PRESENCE,      // `side` is present or away
            OFFER,         // `offer` opened, or was answered (`status`)
            RESULT,        // the game is over: `ending`
            REFUSED,       // the server refused a request: `reason`
            REMATCH,       // the rematch began: `side` is this device's seat in it
        };
        Kind kind;
        Turn turn{};
        std::vector<Turn> turns{};
        protocol::Seat side = protocol::WATCHING;
        bool present = false;
        protocol::OpenOffer offer{};
        protocol::OfferStatus status = protocol::OfferStatus::OPEN;
        protocol::Ending ending{};
        std::string reason{};
    };
    struct Reply {
        std::vector<Event> events;
        std::vector<std::string> send;  // to the server, in order
    };
    Reply receive(std::string_view text);

    // This seat's turn as the match played it: the message that plays it on the server, or ""
    // when it is not this seat's turn to send (the match then waits for a reset).
    std::string playLocal(const Turn& turn);
    // The requests of a seat; "" when no seat is held, or when the game is over for a request
    // of a game in play, or not over for one of a rematch.
    std::string request(protocol::ClientKind kind, bool accept = false) const;

    const std::string& code() const { return code_; }
    const std::string& token() const { return token_; }
    // The seat this device holds; WATCHING until one is taken, and for a watcher.
    protocol::Seat side() const { return side_; }
    bool seated() const { return !token_.empty(); }
    // Both seats are taken.
    bool started() const { return started_; }
    bool over() const { return ending_.has_value(); }
    const std::optional<protocol::Ending>& ending() const { return ending_; }
    // The turns the server has stored, and the turn of this seat's waiting for its answer.
    const std::vector<Turn>& stored() const { return stored_; }
    const std::optional<Turn>& pending() const { return pending_; }
    bool opponentPresent() const { return opponentPresent_; }
    // An offer open between the players, if any.
    const std::optional<protocol::OpenOffer>& offer() const { return offer_; }
    // An offer of the kind open and made by the friend.
    bool offeredByFriend(protocol::Offer kind) const;
    // Whether this seat is to move, with no turn of its own waiting for the server.
    bool myTurn() const;
    // Seconds the friend must be away before this seat may claim, as the server said.
    int claimAfter() const { return claimAfter_; }
    // The code of the finished game this one is the rematch of; empty for a first game.
    const std::string& rematchOf() const { return rematchOf_; }

    // What the server last said of the players, the clock and the watchers; a server that says
    // none of it leaves a game without names and without a clock.
    struct Table {
        std::string whiteName;
        std::string blackName;
        protocol::ClockSetting clock;
        std::int64_t whiteMs = 0;
        std::int64_t blackMs = 0;
        std::optional<Side> running;
        int watchers = 0;

        friend bool operator==(const Table&, const Table&) = default;
    };
    const Table& table() const { return table_; }

private:
    RemoteGame() = default;

    // The seat in the rematch of this game: a new game, from its start.
    void takeRematch(const protocol::ServerMessage& m, Reply& reply);
    // The server's whole game: what the match must show from now on.
    void takeGame(const protocol::ServerMessage& m, Reply& reply);
    void takeTurn(const protocol::ServerMessage& m, Reply& reply);
    // Asks for the game as it stands, when a message shows this end has missed something.
    void askForGame(Reply& reply) const;
    std::string turnMessage(int number, const Turn& turn) const;
    // The position after the stored turns.
    State storedPosition() const;

    protocol::ClientMessage hello_{};
    std::string code_;
    std::string token_;
    protocol::Seat side_ = protocol::WATCHING;
    bool started_ = false;
    bool opponentPresent_ = false;
    std::vector<Turn> stored_;
    std::optional<Turn> pending_;
    std::optional<protocol::Ending> ending_;
    std::optional<protocol::OpenOffer> offer_;
    int claimAfter_ = 120;
    std::string rematchOf_;
    Table table_;
};

}  // namespace Tolvane
