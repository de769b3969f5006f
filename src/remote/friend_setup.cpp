/*
 * Turns single keys into the answers that start a game: key() edits line_ or hands it to enter(),
 * which checks it, stores the answer and moves step_ on. The steps run address, code, side, but a
 * blank address skips the code, as a game hosted here is new, and a code skips the side. A refused
 * answer leaves the step as it was.
 */
#include "remote/friend_setup.h"

#include <cctype>
#include <utility>

#include "language/translate.h"
#include "protocol/game_code.h"

namespace Tolvane {

namespace {

constexpr unsigned char BACKSPACE = 8;
constexpr unsigned char DELETE = 127;
constexpr unsigned char ENTER = 13;

}  // namespace

std::string FriendSetup::prompt() const {
    switch (step_) {
        case Step::ADDRESS:
            return tr("Server address (Enter alone: host a game on this computer):");
        case Step::CODE:
            return tr("Game code to join (Enter alone: start a new game):");
        case Step::SIDE:
            // TRANSLATORS: the keys W and B stay as they are.
            return tr("Your side: W for White, B for Black, Enter for either:");
        case Step::DONE:
            break;
    }
    return "";
}

void FriendSetup::key(unsigned char key) {
    if (step_ == Step::DONE) return;
    if (key == ENTER || key == '\n') return enter();
    if (key == BACKSPACE || key == DELETE) {
        if (!line_.empty()) line_.pop_back();
        return;
    }
    if (step_ == Step::SIDE) {
        const char k = static_cast<char>(std::toupper(key));
        // One letter answers without Enter, and other keys leave line_ empty.
        if (k != 'W' && k != 'B') return;
        side_ = k == 'W' ? protocol::SideChoice::WHITE : protocol::SideChoice::BLACK;
        step_ = Step::DONE;
        return;
    }
    // A full line drops further characters; Backspace and Enter are handled above and still work.
    if (std::isprint(key) && line_.size() < LONGEST_LINE) line_ += static_cast<char>(key);
}

void FriendSetup::enter() {
    error_.clear();
    // Taken out and emptied for the next step; a refusal puts it back to be corrected.
    const std::string typed = std::exchange(line_, {});
    if (step_ == Step::ADDRESS) {
        // Spaces alone count as nothing typed.
        if (typed.find_first_not_of(' ') == std::string::npos) {
            step_ = Step::SIDE;  // hosting here: a new game
            return;
        }
        address_ = readAddress(typed);
        if (!address_) {
            error_ = tr("Not an address: type one as 192.168.1.20:8080");
            line_ = typed;
            return;
        }
        step_ = Step::CODE;
    } else if (step_ == Step::CODE) {
        if (typed.find_first_not_of(' ') == std::string::npos) {
            step_ = Step::SIDE;
            return;
        }
        // The normalised form is what is tested and kept, so the code goes out in one spelling
        // however it was typed.
        if (!protocol::isGameCode(protocol::normalisedGameCode(typed))) {
            error_ = tr("Not a game's code: six letters and digits, as your friend was shown");
            line_ = typed;
            return;
        }
        code_ = protocol::normalisedGameCode(typed);
        step_ = Step::DONE;
    } else if (step_ == Step::SIDE) {
        step_ = Step::DONE;  // either side
    }
}

}  // namespace Tolvane
