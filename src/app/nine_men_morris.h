#pragma once

#include <memory>

#include "rules/global.h"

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

    void display();
    void mouse(int button, int state, int x, int y);
    void keyboard(unsigned char key, int x, int y);

private:
    std::shared_ptr<Game> game_;
    std::shared_ptr<Menu> menu_;
    int screen_ = Global::MENU_SCREEN;
};

}  // namespace Tolvane
