#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/clock.h"
#include "protocol/side_choice.h"
#include "remote/lobby_view.h"
#include "remote/server_address.h"

namespace Tolvane {

// "Play someone": the server's address, the player's name, then the lobby, whose games are
// chosen with the arrow keys and Enter (or a click), and the player's own requests: a game with
// the next player who wants the same clock, or a game offered to anyone. No drawing and no
// network: keys and the lobby's messages go in, what to show and what to do come out.
class LobbyChoice {
public:
    enum class Step {
        ADDRESS,   // the server's address, the one kept as the default
        NAMING,    // the player's name
        BROWSING,  // the lobby's games
        CLOCK,     // the clock of a pairing or of an offered game
        SIDE,      // the side of an offered game
        WAITING,   // for the server to pair this player
    };
    // What the program must do after a key.
    enum class Act {
        NONE,
        BACK,          // to the main menu
        CONNECT,       // to `address`, and follow its lobby
        NAMED,         // keep `name`
        JOIN,          // the open game `code`
        WATCH,         // the game `code` under way
        PAIR,          // ask for a game with `clock`, and wait
        SEEK,          // offer a game with `clock`, this player playing `side`
        STOP_WAITING,  // give up the pairing
    };
    struct Request {
        Act act = Act::NONE;
        ServerAddress address{};
        std::string code{};
        protocol::ClockSetting clock{};
        protocol::SideChoice side = protocol::SideChoice::EITHER;
    };

    // The clocks offered, on the keys 1 to 5.
    static const std::array<protocol::ClockSetting, 5> CLOCKS;

    // `server` is the address last used ("" for none), `name` the name kept ("" for none: it
    // is asked for once the address is known).
    LobbyChoice(std::string server, std::string name);

    // A typed character, Backspace, Enter or Escape (27).
    Request key(unsigned char key);
    // The arrow keys: the game `by` rows down (up when negative) becomes the chosen one.
    void moveSelection(int by);
    // A click on row `row` of rows(): the game there is chosen and joined or watched.
    Request click(std::size_t row);
    // The pairing ended without a game (refused, or the link lost): back to the lobby.
    void stopWaiting();

    // Takes a message from the lobby's link; returns whether what is shown changed.
    bool receive(std::string_view text) { return view_.receive(text); }
    const LobbyView& view() const { return view_; }

    // The lobby as lines: each list's heading, then its games, or a line that says there are
    // none. `code` is empty on the lines that are no game.
    struct Row {
        std::string text;
        std::string code;
        bool open = false;  // a game to join; else one to watch
    };
    std::vector<Row> rows() const;
    // The chosen game's line in rows(), none while the lobby lists no game.
    std::optional<std::size_t> selected() const;

    Step step() const { return step_; }
    // What the step asks for, or its keys, in words.
    std::string prompt() const;
    // What is typed so far, and why the last answer was not taken ("" when it was).
    const std::string& line() const { return line_; }
    const std::string& error() const { return error_; }
    const std::string& name() const { return name_; }
    // The clock chosen for the pairing or the offer.
    const protocol::ClockSetting& clock() const { return clock_; }

    static constexpr std::size_t LONGEST_LINE = 64;

private:
    Request enter();
    Request browse(unsigned char key);
    Request chooseClock(unsigned char key);
    Request chooseSide(unsigned char key);
    // The chosen game joined or watched.
    Request act() const;
    // The codes of the games listed, in the order of rows().
    std::vector<std::string> codes() const;

    Step step_ = Step::ADDRESS;
    bool seeking_ = false;  // the clock is chosen for an offer, not a pairing
    std::string server_;
    std::string name_;
    std::string line_;
    std::string error_;
    std::string chosen_;  // the code of the game chosen
    protocol::ClockSetting clock_{};
    LobbyView view_;
};

// A clock in words for the lobby: "5+3", "1 day a turn", "no clock".
std::string clockWords(const protocol::ClockSetting& clock);

}  // namespace Tolvane
