#pragma once

#include <memory>
#include <string>

#include "rules/global.h"
#include "ui/viewport.h"

namespace Tolvane {

class Game;
class Menu;

// The application: owns the menu for the whole run and the current match, and routes the
// window's events to the screen that is shown. Event thread only.
class NineMenMorris {
public:
    // Makes no GL or GLUT call, so it may run before the window exists.
    NineMenMorris();
    ~NineMenMorris();

    // Draws the whole current screen into the whole window, whatever has changed.
    void display();
    // The window's new size in pixels.
    void reshape(int width, int height);
    // Mouse position in window pixels.
    void mouse(int button, int state, int x, int y);
    void keyboard(unsigned char key, int x, int y);
    // The hint for the person to move, and redo, as H and Ctrl+Y ask for them in a match.
    void hint();
    void redo();
    // The turns played in the match shown, as a player writes them; empty on the menu.
    std::string record() const;
    // True when the screen has changed since it was last drawn: a new match or screen, a new
    // window size, or a turn of the match, which may still be moving on it.
    bool needsRedraw() const;

private:
    std::shared_ptr<Game> game_;
    std::shared_ptr<Menu> menu_;
    int screen_ = Global::MENU_SCREEN;
    Viewport viewport_{Global::SCREEN_WIDTH, Global::SCREEN_HEIGHT};  // of the current size
    bool changed_ = true;
};

}  // namespace Tolvane
