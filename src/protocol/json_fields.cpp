/*
 * Checks that a text is a JSON object with a kind before a reader looks at its fields, writes such
 * objects out, and maps sides to names and back. Errors come back as text beside the object, which
 * may be used only while that text is empty.
 */
#include "protocol/json_fields.h"

#include <array>

#include "protocol/client_message.h"

namespace Tolvane::protocol::detail {

ObjectReading readObject(std::string_view text) {
    ObjectReading out;
    if (text.size() > MAX_MESSAGE_BYTES) {
        out.error = "message too long: over " + std::to_string(MAX_MESSAGE_BYTES) + " bytes";
        return out;
    }
    out.object = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    // With exceptions off, a syntax error leaves a discarded value, so that is tested first; the
    // kind is looked up only once the value is known to be an object.
    if (out.object.is_discarded())
        out.error = "not JSON";
    else if (!out.object.is_object())
        out.error = "a message is a JSON object";
    else if (!out.object.contains("kind") || !out.object["kind"].is_string())
        out.error = "missing kind";
    return out;
}

std::string writeObject(const Json& object) {
    return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string quotedText(std::string_view text) {
    constexpr std::size_t LONGEST = 24;
    if (text.size() <= LONGEST) return '"' + std::string(text) + '"';
    // A text of 30 bytes comes out as its first 24, three dots and the quotes, 29 bytes in all.
    return '"' + std::string(text.substr(0, LONGEST)) + "...\"";
}

std::string_view sideName(Side side) {
    return side == Side::White ? "white" : "black";
}

std::optional<Side> sideOfName(std::string_view name) {
    if (name == "white") return Side::White;
    if (name == "black") return Side::Black;
    return std::nullopt;
}

namespace {
// The position is the numeric value of the SideChoice, as both functions below cast between them;
// keep the order in step with the enum.
constexpr std::array<std::string_view, 3> SIDE_CHOICES{"white", "black", "either"};
}

std::string_view sideChoiceName(SideChoice choice) {
    return SIDE_CHOICES[static_cast<std::size_t>(choice)];
}

std::optional<SideChoice> sideChoiceOfName(std::string_view name) {
    for (std::size_t i = 0; i < SIDE_CHOICES.size(); ++i)
        if (SIDE_CHOICES[i] == name) return static_cast<SideChoice>(i);
    return std::nullopt;
}

}  // namespace Tolvane::protocol::detail
