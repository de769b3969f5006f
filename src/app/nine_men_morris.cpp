#include "app/nine_men_morris.h"

#include <cctype>

#include "match/game.h"
#include "ui/gl.h"
#include "ui/menu.h"

namespace Tolvane {

using Global::GAME_SCREEN;
using Global::MENU_SCREEN;

NineMenMorris::NineMenMorris() : menu_(std::make_shared<Menu>()) {}

NineMenMorris::~NineMenMorris() {
    // The menu goes first, the match last.
    menu_.reset();
    game_.reset();
}

void NineMenMorris::display() {
    if (screen_ == MENU_SCREEN)
        menu_->display();
    else if (game_)
        game_->display();
}

void NineMenMorris::mouse(int button, int state, int x, int y) {
    if (game_) game_->mouse(button, state, x, y);
}

void NineMenMorris::keyboard(unsigned char key, int /*x*/, int /*y*/) {
    const char k = static_cast<char>(std::toupper(key));
    if (screen_ == MENU_SCREEN) {
        // Every key leaves the menu; one that names no mode leads to an empty match screen.
        game_ = menu_->chooseGameMode(k);
        screen_ = GAME_SCREEN;
        glutPostRedisplay();
    } else if (k == 'M') {
        screen_ = MENU_SCREEN;
        game_.reset();  // stops the match's workers before returning
    } else if (k == 'R') {
        // The new match starts before the old one is stopped.
        game_ = menu_->lastGameMode();
    }
}

}  // namespace Tolvane
