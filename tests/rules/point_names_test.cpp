// The points' standard names, both ways.

#include <gtest/gtest.h>

#include <string>

#include "rules/point_names.h"

namespace Tolvane {
namespace {

TEST(PointNames, EveryPointHasItsStandardName) {
    // Row by row from the top, as the board is drawn.
    const char* expected[POINT_COUNT] = {"a7", "d7", "g7", "b6", "d6", "f6", "c5", "d5",
                                         "e5", "a4", "b4", "c4", "e4", "f4", "g4", "c3",
                                         "d3", "e3", "b2", "d2", "f2", "a1", "d1", "g1"};
    for (int p = 0; p < POINT_COUNT; ++p) {
        SCOPED_TRACE("point " + std::to_string(p));
        EXPECT_EQ(pointName(p), expected[p]);
        EXPECT_EQ(pointFromName(expected[p]), p);
    }
}

TEST(PointNames, NamesOfNoPointGiveMinusOne) {
    const struct {
        const char* name;
        int point;
    } cases[] = {
        {"D2", 19},  // upper case letters count
        {"d4", -1},  // the centre
        {"a2", -1}, {"b7", -1},  {"h1", -1}, {"a0", -1}, {"a8", -1},
        {"a", -1},  {"a11", -1}, {"", -1},   {"1a", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("name \"") + c.name + "\"");
        EXPECT_EQ(pointFromName(c.name), c.point);
    }
}

}  // namespace
}  // namespace Tolvane
