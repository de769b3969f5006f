#include "ui/point_typing.h"

#include "language/translate.h"
#include "rules/point_names.h"

namespace Tolvane {

namespace {

// DEL: what some terminals and browsers send for Backspace.
constexpr char DELETE = 0x7F;

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

PointTyping::Outcome PointTyping::key(char key) {
    point_ = -1;
    const char c = lower(key);
    if (c >= 'a' && c <= 'g') {
        letter_ = c;
        // TRANSLATORS: the first letter of a point's name, as far as it is typed.
        line_ = compose(tr("Point: %s"), std::string(1, c));
        return Outcome::Letter;
    }
    if (letter_ == 0) return Outcome::Ignored;
    if (key == ESCAPE || key == BACKSPACE || key == DELETE) {
        clear();
        return Outcome::Dropped;
    }
    if (c < '0' || c > '9') return Outcome::Ignored;
    const std::string name{letter_, c};
    letter_ = 0;
    point_ = pointFromName(name);
    if (point_ == -1) {
        // TRANSLATORS: %s is what was typed, as "a3", which names no point of the board.
        line_ = compose(tr("%s is no point"), name);
        return Outcome::NoPoint;
    }
    line_.clear();
    return Outcome::Point;
}

void PointTyping::clear() {
    letter_ = 0;
    point_ = -1;
    line_.clear();
}

}  // namespace Tolvane
