#include "protocol/refusals.h"

#include <string>
#include <vector>

namespace Tolvane::protocol::refusals {

namespace {

// The parts of `text` where `pattern` has "%s", or nothing when the two differ elsewhere.
std::optional<std::vector<std::string>> partsOf(std::string_view pattern, std::string_view text) {
    std::vector<std::string> parts;
    for (;;) {
        const std::size_t hole = pattern.find("%s");
        const std::string_view fixed = pattern.substr(0, hole);
        if (text.substr(0, fixed.size()) != fixed) return std::nullopt;
        text.remove_prefix(fixed.size());
        if (hole == std::string_view::npos)
            return text.empty() ? std::optional(parts) : std::nullopt;
        pattern.remove_prefix(hole + 2);
        const std::size_t end = text.find(' ');
        const std::string_view part = text.substr(0, end);
        // The part ends where the pattern's next fixed text begins, which may follow at once.
        const std::size_t next = pattern.find("%s");
        const std::string_view after = pattern.substr(0, next);
        const std::size_t stop = after.empty() ? part.size() : text.find(after);
        if (stop == 0 || stop == std::string_view::npos || stop > part.size()) return std::nullopt;
        parts.emplace_back(text.substr(0, stop));
        text.remove_prefix(stop);
    }
}

}  // namespace

std::optional<Words> readBack(std::string_view text) {
    for (const char* pattern : ALL)
        if (auto parts = partsOf(pattern, text)) return Words{pattern, std::move(*parts)};
    return std::nullopt;
}

}  // namespace Tolvane::protocol::refusals
