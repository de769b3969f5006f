// The server's refusals with a number or a code, read back from their English into the pattern
// and the parts that a client translates.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/refusals.h"

namespace Tolvane::protocol::refusals {
namespace {

TEST(Refusals, EachIsReadBackIntoItsPatternAndParts) {
    struct Case {
        const char* pattern;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {TURN_PLAYED, {"3"}},
        {TURN_OUT_OF_ORDER, {"7", "5"}},
        {GAME_TOO_LONG, {"1418"}},
        {NO_SUCH_GAME, {"K4MXRT"}},
        {OPEN_GAME_ALREADY, {"K4MXRT"}},
        {REMATCH_AGREED, {"Q7PLMN"}},
        {NAME_TOO_LONG, {"20"}},
        {WHITE_AWAY_TOO_SHORT, {"30", "120"}},
        {BLACK_AWAY_TOO_SHORT, {"119", "120"}},
    };
    for (const Case& c : cases) {
        const std::string text = Words{c.pattern, c.parts}.english();
        SCOPED_TRACE(text);
        const std::optional<Words> read = readBack(text);
        ASSERT_TRUE(read);
        EXPECT_STREQ(read->pattern, c.pattern);
        EXPECT_EQ(read->parts, c.parts);
    }
}

TEST(Refusals, TextMadeOfNoPatternIsNotReadBack) {
    const char* const cases[] = {
        "",
        "it is White's turn",             // set words: looked up as they are
        "turn  was played already",       // an empty part
        "turn 3 4 was played already",    // a part with a space
        "turn 3 was played already!",     // more after the pattern
        "the turn 3 was played already",  // more before it
        "no game has the code ",          // the code missing
        "White has been away 30 s; the game may be claimed after",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(readBack(text));
    }
}

}  // namespace
}  // namespace Tolvane::protocol::refusals
