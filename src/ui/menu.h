#pragma once

#include <memory>

namespace Tolvane {

class Game;

// The start screen and the factory of matches: a key names a mode, and the last key is kept
// so that the same mode can be started again.
class Menu {
public:
    Menu() = default;

    // Draws the whole menu screen (event thread, GL).
    void display();
    // A new, started match for 'W', 'B', 'H' or 'X' (exact case), else an empty handle. The
    // key is remembered either way.
    std::shared_ptr<Game> chooseGameMode(char key);
    // chooseGameMode with the last key given to it.
    std::shared_ptr<Game> lastGameMode();

private:
    int whiteComputer_ = 2;
    int blackComputer_ = 2;
    char lastMode_ = 0;
};

}  // namespace Tolvane
