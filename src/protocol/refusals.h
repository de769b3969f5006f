#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "rules/words.h"

// The server's refusals that carry a number or a code: each is one pattern whose "%s" the
// server fills, and a client reads the English it receives back into the pattern and its parts,
// so that it can show the refusal in the player's language. The refusals in set words need none
// of this: the client looks them up as they are.
namespace Tolvane::protocol::refusals {

inline constexpr const char* TURN_PLAYED = ruleText("turn %s was played already");
inline constexpr const char* TURN_OUT_OF_ORDER =
    ruleText("turn %s is out of order: the next is turn %s");
inline constexpr const char* GAME_TOO_LONG = ruleText("no game lasts more than %s turns");
inline constexpr const char* NO_SUCH_GAME = ruleText("no game has the code %s");
inline constexpr const char* OPEN_GAME_ALREADY = ruleText("you have an open game already: %s");
inline constexpr const char* REMATCH_AGREED = ruleText("the rematch is agreed already: game %s");
inline constexpr const char* NAME_TOO_LONG = ruleText("a name has at most %s characters");
inline constexpr const char* WHITE_AWAY_TOO_SHORT =
    ruleText("White has been away %s s; the game may be claimed after %s s");
inline constexpr const char* BLACK_AWAY_TOO_SHORT =
    ruleText("Black has been away %s s; the game may be claimed after %s s");

inline constexpr std::array ALL{TURN_PLAYED,   TURN_OUT_OF_ORDER,    GAME_TOO_LONG,
                                NO_SUCH_GAME,  OPEN_GAME_ALREADY,    REMATCH_AGREED,
                                NAME_TOO_LONG, WHITE_AWAY_TOO_SHORT, BLACK_AWAY_TOO_SHORT};

// The refusal `pattern` (one of ALL) filled with `parts` in order, in English.
template <typename... Parts>
std::string english(const char* pattern, const Parts&... parts) {
    return Words{pattern, {std::string(parts)...}}.english();
}

// The pattern of ALL and the parts that `text` was made of; nothing when it was made of none.
// A part is never empty and holds no space.
std::optional<Words> readBack(std::string_view text);

}  // namespace Tolvane::protocol::refusals
