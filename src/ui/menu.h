#pragma once

#include <memory>
#include <string>
#include <utility>

#include "ai/strength.h"

namespace Tolvane {

class Game;

// The start screen and the factory of matches: a key names a mode, and the last key is kept
// so that the same mode can be started again.
class Menu {
public:
    Menu() = default;

    // Draws the whole menu screen (event thread, GL).
    void display();
    // A new, started match for 'W', 'B', 'H' or 'X' (exact case), its computer at the strength
    // chosen last, else an empty handle. The key is remembered either way.
    std::shared_ptr<Game> chooseGameMode(char key);
    // chooseGameMode with the last key given to it, at that match's strength.
    std::shared_ptr<Game> lastGameMode();
    // For a digit from '1' to '5', makes it the strength of the matches chosen from now on and
    // answers true; any other key changes nothing.
    bool chooseStrength(char key);
    int strength() const { return strength_; }
    // Whether the menu offers "F: Play a friend": where this build can reach a game server.
    void offerFriends(bool on) { friends_ = on; }
    static constexpr char FRIEND_KEY = 'F';
    // Whether it offers "P: Play someone", the lobby of a server, where the window asks for it.
    void offerLobby(bool on) { lobby_ = on; }
    static constexpr char LOBBY_KEY = 'P';
    // The language in use by its own name, for the line of the key that changes it; "" where
    // the menu offers no choice of language (the page has its own).
    void showLanguage(std::string name) { language_ = std::move(name); }
    static constexpr char LANGUAGE_KEY = 'L';

private:
    std::shared_ptr<Game> startMode(char key, int strength) const;

    int strength_ = DEFAULT_STRENGTH;
    char lastMode_ = 0;
    int lastStrength_ = DEFAULT_STRENGTH;
    bool friends_ = false;
    bool lobby_ = false;
    std::string language_;
};

}  // namespace Tolvane
