#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "match/game.h"
#include "remote/link.h"
#include "remote/remote_game.h"

namespace Tolvane {

// A match against a friend on another device, through a game server: the server's game shown
// as a match whose other side is REMOTE, this device's turns sent as they are played, and the
// players' offers, presence and result. After a rematch is agreed it follows the new game, with
// a new match. Event thread only, except that its link runs its own.
class FriendMatch {
public:
    FriendMatch(RemoteGame remote, std::unique_ptr<Link> link);
    ~FriendMatch();
    FriendMatch(const FriendMatch&) = delete;
    FriendMatch& operator=(const FriendMatch&) = delete;

    using Clock = std::chrono::steady_clock;

    // Takes what the link brought, plays the friend's turns and sends this device's; called
    // every tick, `now` being when. Returns whether anything the screen shows has changed.
    bool poll(Clock::time_point now = Clock::now());

    // Each side's time left at `now`: what the server last said, less the time since then on
    // the clock that runs. None in a game without a clock.
    struct Clocks {
        std::int64_t whiteMs = 0;
        std::int64_t blackMs = 0;
        std::optional<Side> running;

        friend bool operator==(const Clocks&, const Clocks&) = default;
    };
    std::optional<Clocks> clocks(Clock::time_point now = Clock::now()) const;

    // The match, once both seats are taken (null before); a new one for a rematch.
    const std::shared_ptr<Game>& game() const { return game_; }
    const RemoteGame& remote() const { return remote_; }
    bool connected() const { return connected_; }
    // The last refusal or news in words, for the status line ("" for none).
    const std::string& news() const { return news_; }
    // What the status line says: the code to give while the friend has not joined, whose turn
    // it is, the friend's presence and offers, the result.
    std::string status() const;

    // A seat's requests; each does nothing without a seat or after the end.
    void resign();
    void offerDraw();
    void askTakeBack();
    // Answers the friend's open offer.
    void answerOffer(bool accept);
    // Wins the game of a friend away too long.
    void claim();
    // After the end: accepts the friend's offer of a rematch, or offers one.
    void rematch();

    // What a screen needs to show only the actions that apply.
    // The side this device plays; WATCHING until a seat is held, and for a watcher.
    protocol::Seat side() const { return remote_.side(); }
    bool myTurn() const { return remote_.myTurn(); }
    bool friendPresent() const { return remote_.opponentPresent(); }
    // The offer open between the players (its kind and who made it), a rematch's included.
    const std::optional<protocol::OpenOffer>& offer() const { return remote_.offer(); }
    bool over() const { return remote_.over(); }
    // Whether the friend has been away long enough for a claim, by this device's clock since it
    // learnt of the absence: never sooner than the server, which has the last word.
    bool claimAllowed(Clock::time_point now = Clock::now()) const;

private:
    void handle(const RemoteGame::Event& event);
    // Sends this device's turn once the match has played it.
    void sendLocalTurn();
    void send(const std::string& text);
    // `ending` with what the players may do next: a rematch offered, or its key.
    std::string withRematch(const std::string& ending) const;
    // Notes when the friend was last seen leaving.
    void watchPresence(Clock::time_point now);

    RemoteGame remote_;
    std::unique_ptr<Link> link_;
    std::shared_ptr<Game> game_;
    bool connected_ = false;
    std::string news_;
    std::optional<Clock::time_point> friendAwaySince_;
    // When the server's figures of the clocks, remote_.table(), last changed, and when this
    // device learnt of the end, which stops them.
    Clock::time_point tableSince_{};
    std::optional<Clock::time_point> overSince_;
};

}  // namespace Tolvane
