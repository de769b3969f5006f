/*
 * Draws the start screen and turns its keys into matches. The strength chosen by digit is shown on
 * the screen and given to the next match. Starting a mode also stores its key and strength apart
 * from the current choice, so a replay keeps the old strength even after another digit is pressed.
 */
#include "ui/menu.h"

#include <array>
#include <string>

#include "language/translate.h"
#include "match/game.h"
#include "ui/gl.h"
#include "ui/text_renderer.h"
#include "ui/viewport.h"

namespace Tolvane {

void Menu::display() {
    glLoadIdentity();
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Every position comes from the layout in use, so the same code serves both window shapes: the
    // title is centred on x 350 when wide and 250 when tall.
    const Layout& layout = Viewport::current();
    const auto print = [](const Layout::Text& at, const std::string& text) {
        TextRenderer::print(at.x, at.y, text, at.scale);
    };
    const auto printCentred = [](const Layout::Text& at, const std::string& text) {
        TextRenderer::printCenter(at.x, at.y, text, at.scale);
    };
    printCentred(layout.menuTitle, tr("Nine Men's Morris"));
    printCentred(layout.menuSubtitle, tr("A project by Kelmoran"));
    print(layout.menuInstruction, tr("Use the keyboard to select one of following options:"));
    // TRANSLATORS: a key and what it does; the key's letter stays as it is.
    const std::array<std::string, 6> modes{tr("W: Play white against computer"),
                                           tr("B: Play black against computer"),
                                           tr("H: Play against another human"),
                                           tr("X: Let AI play against each other"),
                                           friends_ ? tr("F: Play a friend on another device") : "",
                                           lobby_ ? tr("P: Play someone") : ""};
    // The order must match that of menuModes, which has six places. A mode not offered is an empty
    // text, so the others keep their lines.
    for (std::size_t i = 0; i < modes.size(); ++i)
        print(layout.menuModes[i], modes[i]);
    // TRANSLATORS: %d is the strength chosen, from 1 to 5.
    print(layout.menuStrength, compose(tr("1-5: Computer strength (now %d)"), strength_));
    // TRANSLATORS: the key L stays as it is; %s is the language's name in itself, "Deutsch".
    if (!language_.empty()) print(layout.menuLanguage, compose(tr("L: Language: %s"), language_));
    glFlush();
}

std::shared_ptr<Game> Menu::chooseGameMode(char key) {
    // Stored before the key is checked, so after a key that names no mode lastGameMode() gives an
    // empty handle too.
    lastMode_ = key;
    lastStrength_ = strength_;
    return startMode(key, strength_);
}

// Before any choice the stored key is 0, which matches no mode and gives an empty handle.
std::shared_ptr<Game> Menu::lastGameMode() {
    return startMode(lastMode_, lastStrength_);
}

bool Menu::chooseStrength(char key) {
    // '3' gives 3, while '0' gives 0 and 'A' gives 17, both refused by the range check.
    const int strength = key - '0';
    if (strength < MIN_STRENGTH || strength > MAX_STRENGTH) return false;
    strength_ = strength;
    return true;
}

std::shared_ptr<Game> Menu::startMode(char key, int strength) const {
    // A computer side's player setting is its strength.
    switch (key) {
        // White's player comes first and Black's second, so 'W' puts the person first and 'B' the
        // computer.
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
