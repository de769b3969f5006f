#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "language/catalogue.h"

// The program's texts in the player's language, gettext style. Every text a player sees or hears
// is written in English inside one of these markers, from which xgettext collects
// po/ninemen.pot (scripts/update-pot.sh):
//   tr("Placing Phase")                      looked up now
//   trIn("title", "Morris")                  the same, where one English text needs two
//   trCounted("%d piece", "%d pieces", n)    the form for n, by the catalogue's rule
//   trMark("Last played to")                 only marked, looked up later by tr()
// A text with parts that change is one whole sentence with placeholders, filled by compose(), so
// that a translator can put its parts in the order the language needs.
namespace Tolvane {

// Makes `catalogue` the one every marker looks up from now on; nullptr for English. Any thread.
void useCatalogue(std::shared_ptr<const Catalogue> catalogue);
std::shared_ptr<const Catalogue> currentCatalogue();

std::string tr(const char* message);
std::string trIn(const char* context, const char* message);
// English's own forms where the catalogue has none: `singular` for 1, `plural` for any other n.
std::string trCounted(const char* singular, const char* plural, std::uint64_t n);
constexpr const char* trMark(const char* message) {
    return message;
}

// `pattern` with its placeholders filled: "%s" and "%d" take the next of `parts`, "%2$s" the
// second whatever its place, "%%" is a percent sign. A placeholder past the parts is left out.
std::string fillParts(std::string_view pattern, std::span<const std::string> parts);

// A pattern marked elsewhere (ruleText, trMark) translated, then filled with `parts`.
std::string trFilled(const char* pattern, std::span<const std::string> parts);

template <typename T>
std::string asPart(const T& part) {
    if constexpr (std::is_arithmetic_v<T>)
        return std::to_string(part);
    else
        return std::string(part);
}

template <typename... Parts>
std::string compose(std::string_view pattern, const Parts&... parts) {
    const std::array<std::string, sizeof...(Parts)> texts{asPart(parts)...};
    return fillParts(pattern, texts);
}

}  // namespace Tolvane
