#include "app/nine_men_morris.h"

#include <cctype>
#include <chrono>

#include "match/game.h"
#include "ui/gl.h"
#include "ui/menu.h"
#include "ui/text_renderer.h"

namespace Tolvane {

using Global::GAME_SCREEN;
using Global::MENU_SCREEN;

namespace {

constexpr unsigned char CTRL_Z = 0x1A;  // the character the window reports for Ctrl+Z
// Ctrl+Y; Ctrl+Shift+Z comes as Ctrl+Z with Shift held.
constexpr unsigned char CTRL_Y = 0x19;

bool isRedo(unsigned char key) {
    return key == CTRL_Y || (key == CTRL_Z && (glutGetModifiers() & GLUT_ACTIVE_SHIFT) != 0);
}

// The match screen after a menu key that names no mode: white, with the match screen's own
// hint of the way back at its usual place.
void drawEmptyMatchScreen() {
    glLoadIdentity();
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const Layout::Text& hint = Viewport::current().keys[0];
    TextRenderer::print(hint.x, hint.y, "M: Main Menu", hint.scale);
    glFlush();
}

}  // namespace

NineMenMorris::NineMenMorris() : menu_(std::make_shared<Menu>()) {}

NineMenMorris::~NineMenMorris() {
    // The menu goes first, the match last.
    menu_.reset();
    game_.reset();
}

void NineMenMorris::display() {
    changed_ = false;
    viewport_.apply();
    if (screen_ == MENU_SCREEN)
        menu_->display();
    else if (game_)
        game_->display(std::chrono::steady_clock::now());
    else
        drawEmptyMatchScreen();
}

void NineMenMorris::reshape(int width, int height) {
    viewport_ = Viewport(width, height);
    if (game_) game_->endMotion();
    changed_ = true;
    glutPostRedisplay();
}

void NineMenMorris::mouse(int button, int state, int x, int y) {
    if (!game_) return;
    const auto [layoutX, layoutY] = viewport_.toLayout(x, y);
    game_->mouse(button, state, layoutX, layoutY);
}

void NineMenMorris::keyboard(unsigned char key, int /*x*/, int /*y*/) {
    const char k = static_cast<char>(std::toupper(key));
    // A key acts on the match as it is, not as the screen is still moving to show it.
    if (game_) game_->endMotion();
    if (screen_ == MENU_SCREEN && menu_->chooseStrength(k)) {
        changed_ = true;  // the menu shows the new strength
    } else if (screen_ == MENU_SCREEN) {
        // Every other key leaves the menu; one that names no mode leads to an empty match screen.
        game_ = menu_->chooseGameMode(k);
        screen_ = GAME_SCREEN;
        changed_ = true;
        glutPostRedisplay();
    } else if (k == 'M') {
        screen_ = MENU_SCREEN;
        game_.reset();  // stops the match's workers before returning
        changed_ = true;
    } else if (k == 'R') {
        // The new match starts before the old one is stopped.
        game_ = menu_->lastGameMode();
        changed_ = true;
    } else if (isRedo(key)) {
        redo();
    } else if ((k == 'U' || key == CTRL_Z) && game_) {
        game_->takeBack();  // the match asks for its own redraw, as for redo and the hint
    } else if (k == 'H') {
        hint();
    }
}

void NineMenMorris::hint() {
    if (screen_ == GAME_SCREEN && game_) game_->askHint();
}

void NineMenMorris::redo() {
    if (screen_ == GAME_SCREEN && game_) game_->redo();
}

std::string NineMenMorris::record() const {
    return screen_ == GAME_SCREEN && game_ ? game_->recordText() : std::string();
}

bool NineMenMorris::needsRedraw() const {
    return changed_ || (game_ && game_->needsRedraw());
}

}  // namespace Tolvane
