#pragma once

#include <memory>
#include <optional>
#include <string>

#include "match/game.h"
#include "remote/link.h"
#include "remote/remote_game.h"

namespace Tolvane {

// A match against a friend on another device, through a game server: the server's game shown
// as a match whose other side is REMOTE, this device's turns sent as they are played, and the
// players' offers, presence and result. Event thread only, except that its link runs its own.
class FriendMatch {
public:
    FriendMatch(RemoteGame remote, std::unique_ptr<Link> link);
    ~FriendMatch();
    FriendMatch(const FriendMatch&) = delete;
    FriendMatch& operator=(const FriendMatch&) = delete;

    // Takes what the link brought, plays the friend's turns and sends this device's; called
    // every tick. Returns whether anything the screen shows has changed.
    bool poll();

    // The match, once both seats are taken (null before).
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

private:
    void handle(const RemoteGame::Event& event);
    // Sends this device's turn once the match has played it.
    void sendLocalTurn();
    void send(const std::string& text);

    RemoteGame remote_;
    std::unique_ptr<Link> link_;
    std::shared_ptr<Game> game_;
    bool connected_ = false;
    std::string news_;
};

}  // namespace Tolvane
