#include "ui/menu.h"

#include "match/game.h"
#include "rules/global.h"
#include "ui/gl.h"
#include "ui/text_renderer.h"

namespace Tolvane {

void Menu::display() {
    glLoadIdentity();
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const int centre = Global::SCREEN_WIDTH / 2;
    TextRenderer::printCenter(centre, 100, "Nine Men's Morris", 2.0);
    TextRenderer::printCenter(centre, 130, "A project by Kelmoran", 0.9);
    TextRenderer::print(100, 240, "Use the keyboard to select one of following options:", 0.6);
    TextRenderer::print(100, 280, "W: Play white against computer", 1.2);
    TextRenderer::print(100, 330, "B: Play black against computer", 1.2);
    TextRenderer::print(100, 380, "H: Play against another human", 1.2);
    TextRenderer::print(100, 430, "X: Let AI play against each other", 1.2);
    glFlush();
}

std::shared_ptr<Game> Menu::chooseGameMode(char key) {
    lastMode_ = key;
    switch (key) {
        case 'W':
            return std::make_shared<Game>(Game::HUMAN, blackComputer_);
        case 'B':
            return std::make_shared<Game>(whiteComputer_, Game::HUMAN);
        case 'H':
            return std::make_shared<Game>(Game::HUMAN, Game::HUMAN);
        case 'X':
            return std::make_shared<Game>(whiteComputer_, blackComputer_);
        default:
            return nullptr;
    }
}

std::shared_ptr<Game> Menu::lastGameMode() {
    return chooseGameMode(lastMode_);
}

}  // namespace Tolvane
