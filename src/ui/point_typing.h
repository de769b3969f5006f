#pragma once

#include <string>

namespace Tolvane {

// A point named from the keyboard, key by key, as a click on it: its column letter (a to g),
// then its row digit (1 to 7). Between the two keys the letter waits, shown in the panel;
// Escape or Backspace drops it. Event thread only.
class PointTyping {
public:
    // What a key did.
    enum class Outcome {
        Ignored,  // not a key of a point's name, or a digit with no letter before it
        Letter,   // a column letter, now waiting for its digit
        Point,    // a whole name of a point: click point()
        NoPoint,  // a letter and a digit that name no point; nothing else changes
        Dropped,  // the waiting letter dropped
    };

    static constexpr char ESCAPE = 0x1B;
    static constexpr char BACKSPACE = 0x08;

    Outcome key(char key);
    // The point the last key named, after Outcome::Point; -1 otherwise.
    int point() const { return point_; }
    // What the panel shows: the waiting letter, or why the last name named no point; empty
    // otherwise.
    const std::string& line() const { return line_; }
    void clear();

private:
    char letter_ = 0;  // the waiting column letter, lower case; 0: none
    int point_ = -1;
    std::string line_;
};

}  // namespace Tolvane
