// Points named from the keyboard: a column letter, then a row digit, act as a click on the
// point; the letter waits in between, Escape and Backspace drop it, and a pair that names no
// point says so and clicks nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/point_names.h"
#include "ui/point_typing.h"

namespace Tolvane {
namespace {

using Outcome = PointTyping::Outcome;

TEST(PointTyping, EveryPointsNameInEitherCaseNamesItsPoint) {
    for (int p = 0; p < POINT_COUNT; ++p) {
        const std::string_view name = pointName(p);
        for (const char letter : {name[0], static_cast<char>(name[0] - 'a' + 'A')}) {
            SCOPED_TRACE((std::string{letter, name[1]}));
            PointTyping typing;
            EXPECT_EQ(typing.key(letter), Outcome::Letter);
            EXPECT_EQ(typing.point(), -1) << "no click before the digit";
            EXPECT_EQ(typing.key(name[1]), Outcome::Point);
            EXPECT_EQ(typing.point(), p);
            EXPECT_EQ(typing.line(), "");
        }
    }
}

struct TypingCase {
    std::string name;
    std::string keys;
    Outcome last;      // what the last key did
    int point;         // the point it named, or -1
    std::string line;  // what the panel shows after it
};

TEST(PointTyping, KeysBetweenAndAroundANameDoWhatThePanelSays) {
    const std::string esc{PointTyping::ESCAPE}, back{PointTyping::BACKSPACE};
    const std::vector<TypingCase> cases{
        {"a letter waits for its digit", "d", Outcome::Letter, -1, "Point: d"},
        {"a later letter replaces it", "ag", Outcome::Letter, -1, "Point: g"},
        {"and the digit completes the later one", "ag1", Outcome::Point, pointFromName("g1"), ""},
        {"Escape drops the letter", "d" + esc, Outcome::Dropped, -1, ""},
        {"Backspace drops the letter", "d" + back, Outcome::Dropped, -1, ""},
        {"DEL, Backspace on some keyboards", "d\x7f", Outcome::Dropped, -1, ""},
        {"a digit after a dropped letter clicks nothing", "d" + esc + "2", Outcome::Ignored, -1,
         ""},
        {"the centre is no point", "d4", Outcome::NoPoint, -1, "d4 is no point"},
        {"a2 is no point", "a2", Outcome::NoPoint, -1, "a2 is no point"},
        {"a row past the board", "d8", Outcome::NoPoint, -1, "d8 is no point"},
        {"row zero", "g0", Outcome::NoPoint, -1, "g0 is no point"},
        {"after a name that is no point, a name starts afresh", "d4d2", Outcome::Point,
         pointFromName("d2"), ""},
        {"a digit alone", "2", Outcome::Ignored, -1, ""},
        {"Escape with nothing typed is not taken", esc, Outcome::Ignored, -1, ""},
        {"a key of another meaning leaves the letter waiting", "dM", Outcome::Ignored, -1,
         "Point: d"},
        {"and the digit still completes it", "dM2", Outcome::Point, pointFromName("d2"), ""},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.name);
        PointTyping typing;
        Outcome last = Outcome::Ignored;
        for (const char key : c.keys)
            last = typing.key(key);
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(typing.point(), c.point);
        EXPECT_EQ(typing.line(), c.line);
    }
}

// The program's other keys in a match, and the menu's, are never taken for a point's name when
// no letter waits: M, R, U, H (hint), S (sound), V (describe the board), W, B, X, the strength
// digits, Ctrl+Z, Ctrl+Y, Enter and space.
TEST(PointTyping, NoOtherKeyOfTheProgramIsTaken) {
    for (const char key : std::string("MmRrUuHhSsVvWwXx12345\x1a\x19\r ")) {
        SCOPED_TRACE(std::string("key code ") + std::to_string(static_cast<int>(key)));
        PointTyping typing;
        EXPECT_EQ(typing.key(key), Outcome::Ignored);
        EXPECT_EQ(typing.line(), "");
    }
}

}  // namespace
}  // namespace Tolvane
