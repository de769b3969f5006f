#include "ui/menu.h"

#include <string>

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
    TextRenderer::print(100, 475, "1-5: Computer strength (now " + std::to_string(strength_) + ")",
                        0.8);
    glFlush();
}

std::shared_ptr<Game> Menu::chooseGameMode(char key) {
    lastMode_ = key;
    lastStrength_ = strength_;
    return startMode(key, strength_);
}

std::shared_ptr<Game> Menu::lastGameMode() {
    return startMode(lastMode_, lastStrength_);
}

bool Menu::chooseStrength(char key) {
    const int strength = key - '0';
    if (strength < MIN_STRENGTH || strength > MAX_STRENGTH) return false;
    strength_ = strength;
    return true;
}

std::shared_ptr<Game> Menu::startMode(char key, int strength) const {
    // A computer side's player setting is its strength.
    switch (key) {
        case 'W':
            return std::make_shared<Game>(Game::HUMAN, strength);
        case 'B':
            return std::make_shared<Game>(strength, Game::HUMAN);
        case 'H':
            return std::make_shared<Game>(Game::HUMAN, Game::HUMAN);
        case 'X':
            return std::make_shared<Game>(strength, strength);
        default:
            return nullptr;
    }
}

}  // namespace Tolvane
