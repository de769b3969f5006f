#pragma once

#include <optional>
#include <string>

#include "protocol/client_message.h"
#include "remote/server_address.h"

namespace Tolvane {

// The questions that start a game with a friend, answered by typing in the window: the
// server's address (none: host a server on this computer), the game's code (none: create a
// game), and for a new game the side to play. No drawing: the screen shows prompt() and line().
class FriendSetup {
public:
    enum class Step { ADDRESS, CODE, SIDE, DONE };

    // A typed character, Backspace or Enter; anything else is ignored. Event thread.
    void key(unsigned char key);

    Step step() const { return step_; }
    // The question of the current step, and what is typed so far.
    std::string prompt() const;
    const std::string& line() const { return line_; }
    // Why the last answer was not taken ("" when it was).
    const std::string& error() const { return error_; }

    // The answers, once DONE: no address to host here, no code to create a game.
    const std::optional<ServerAddress>& address() const { return address_; }
    const std::string& code() const { return code_; }
    protocol::SideChoice side() const { return side_; }

    static constexpr std::size_t LONGEST_LINE = 64;

private:
    void enter();

    Step step_ = Step::ADDRESS;
    std::string line_;
    std::string error_;
    std::optional<ServerAddress> address_;
    std::string code_;
    protocol::SideChoice side_ = protocol::SideChoice::EITHER;
};

}  // namespace Tolvane
