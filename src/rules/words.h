#pragma once

#include <string>
#include <string_view>
#include <vector>

// A sentence for a player made by the rules, which know no language: its English pattern,
// marked by ruleText() so that the catalogues collect it, and the parts that fill its "%s" in
// order. Whoever shows it to a player translates the pattern first; records and the server keep
// the English (english()).
namespace Tolvane {

constexpr const char* ruleText(const char* pattern) {
    return pattern;
}

struct Words {
    const char* pattern = "";
    std::vector<std::string> parts{};

    bool empty() const { return *pattern == '\0'; }
    std::string english() const {
        std::string out;
        std::size_t next = 0;
        std::string_view rest(pattern);
        for (std::size_t at = rest.find("%s"); at != std::string_view::npos; at = rest.find("%s")) {
            out += rest.substr(0, at);
            if (next < parts.size()) out += parts[next++];
            rest.remove_prefix(at + 2);
        }
        out += rest;
        return out;
    }
};

}  // namespace Tolvane
