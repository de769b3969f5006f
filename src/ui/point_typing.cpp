/*
 * Reads a point's name from two keys, a letter from a to g and then a digit, and keeps the line to
 * show. letter_ holds the half-typed name, 0 for none; until it is set, digits and dropping keys
 * are ignored.
 */
#include "ui/point_typing.h"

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
        line_ = std::string("Point: ") + c;
        return Outcome::Letter;
    }
    if (letter_ == 0) return Outcome::Ignored;
    if (key == ESCAPE || key == BACKSPACE || key == DELETE) {
        clear();
        return Outcome::Dropped;
    }
    if (c < '0' || c > '9') return Outcome::Ignored;
    const std::string name{letter_, c};
    // Reset before the lookup, so after a name that is no point typing starts again with a letter.
    letter_ = 0;
    point_ = pointFromName(name);
    if (point_ == -1) {
        line_ = name + " is no point";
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
