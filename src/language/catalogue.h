#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "language/plural_rule.h"

namespace Tolvane {

// The translations of one language, read from a compiled gettext catalogue (a .mo file) of
// either byte order: each message by its English text (and context, if it has one), the forms of
// a counted message, and the rule that picks among them.
class Catalogue {
public:
    // The catalogue in `bytes`, or nothing when they are not a whole, sound one: a wrong magic
    // number or revision, a table or string outside the file, a header whose charset is not
    // UTF-8 or whose Plural-Forms does not parse.
    static std::optional<Catalogue> read(std::string_view bytes);

    // The translation of `message` in `context` ("" for none), valid while the catalogue is;
    // nothing where the catalogue has none, or an empty one.
    std::optional<std::string_view> find(std::string_view context, std::string_view message) const;
    // The form for `n` of the counted message `singular`; nothing where the catalogue has none.
    std::optional<std::string_view> findCounted(std::string_view context, std::string_view singular,
                                                std::uint64_t n) const;
    const PluralRule& pluralRule() const { return rule_; }
    std::size_t size() const { return messages_.size(); }

private:
    static std::string key(std::string_view context, std::string_view message);

    // Keyed by context, U+0004 and the English singular; the forms of a counted message are
    // joined by NULs, as in the file.
    std::unordered_map<std::string, std::string> messages_;
    PluralRule rule_;
};

}  // namespace Tolvane
