// Game codes and seat tokens: what counts as one, and how a typed code is read.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "protocol/game_code.h"
#include "protocol/seat_token.h"

namespace Tolvane::protocol {
namespace {

// Pins the form of game codes and seat tokens by calling the checking and converting functions
// directly. isGameCode takes capitals only, so typed text has to pass through normalisedGameCode
// first, which turns k4mXrt into K4MXRT. No test depends on another.
TEST(GameCode, TheAlphabetHasNoLookAlikes) {
    for (char c : std::string_view("0O1IL2Z5S8BQUV")) {
        SCOPED_TRACE(std::string(1, c));
        EXPECT_EQ(GAME_CODE_ALPHABET.find(c), std::string_view::npos);
    }
}

TEST(GameCode, OnlySixCharactersOfTheAlphabetAreACode) {
    const struct {
        const char* text;
        bool code;
    } cases[] = {
        {"K4MXRT", true},  {"ACDEFG", true},  {"K4MXR", false},  {"K4MXRTA", false},
        {"K4MXR0", false}, {"k4mxrt", false}, {"K4M RT", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isGameCode(c.text), c.code);
    }
    EXPECT_EQ(normalisedGameCode("k4mXrt"), "K4MXRT");
}

TEST(SeatToken, IsEveryByteInHexadecimal) {
    std::array<std::uint8_t, SEAT_TOKEN_BYTES> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 5);
    const std::string token = seatTokenOf(bytes);
    // Bytes 0 to 2 are 5, 42 and 79, hence 05, 2a and 4f: two lower-case digits each, leading zero
    // kept.
    EXPECT_EQ(token.substr(0, 6), "052a4f");
    EXPECT_EQ(token.size(), SEAT_TOKEN_LENGTH);
    EXPECT_TRUE(isSeatToken(token));
    EXPECT_FALSE(isSeatToken(token.substr(1)));
    std::string upper = token;
    // The length stays right, so the capital alone must get it refused.
    upper[2] = 'A';
    EXPECT_FALSE(isSeatToken(upper));
}

}  // namespace
}  // namespace Tolvane::protocol
