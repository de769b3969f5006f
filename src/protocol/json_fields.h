#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/side_choice.h"
#include "rules/side.h"

// What reading and writing either direction's messages share: the bounded, non-throwing read of
// one JSON object, and the names of the sides. Private to the protocol library.
namespace Tolvane::protocol::detail {

using Json = nlohmann::json;

struct ObjectReading {
    Json object;
    std::string error;  // empty when `object` is a JSON object with a string "kind"
};

// Refuses text over MAX_MESSAGE_BYTES, text that is not JSON, and anything but an object with a
// string "kind".
ObjectReading readObject(std::string_view text);

// Never throws: text that is not UTF-8 is written with replacement characters.
std::string writeObject(const Json& object);

// A client's text quoted for a reason, cut short so that a reason stays short.
std::string quotedText(std::string_view text);

// "white" and "black" for the sides; any other name is no side.
std::string_view sideName(Side side);
std::optional<Side> sideOfName(std::string_view name);

// "white", "black" and "either" for the choices of a side.
std::string_view sideChoiceName(SideChoice choice);
std::optional<SideChoice> sideChoiceOfName(std::string_view name);

}  // namespace Tolvane::protocol::detail
