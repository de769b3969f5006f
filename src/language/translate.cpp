/*
 * Looks up messages in one shared catalogue and fills the placeholders of patterns. Each lookup
 * takes its own reference through currentCatalogue(), searches with the mutex already released,
 * and falls back to the English text it was given when there is no catalogue or no entry.
 * fillParts() uses none of that shared state: it scans its pattern once, from left to right.
 */
#include "language/translate.h"

#include <mutex>

namespace Tolvane {

namespace {

// The catalogue in use; a marker holds its own reference while it reads, so that a switch of
// language on the event thread never pulls a catalogue from under a worker.
std::mutex catalogueMutex;
std::shared_ptr<const Catalogue> catalogueInUse;

std::string translated(const char* context, const char* message) {
    const std::shared_ptr<const Catalogue> catalogue = currentCatalogue();
    if (!catalogue) return message;
    const auto found = catalogue->find(context, message);
    // Either way the caller gets a string of its own, which outlives this reference to the
    // catalogue.
    return found ? std::string(*found) : std::string(message);
}

}  // namespace

void useCatalogue(std::shared_ptr<const Catalogue> catalogue) {
    const std::lock_guard lock(catalogueMutex);
    catalogueInUse = std::move(catalogue);
}

std::shared_ptr<const Catalogue> currentCatalogue() {
    const std::lock_guard lock(catalogueMutex);
    return catalogueInUse;
}

std::string tr(const char* message) {
    return translated("", message);
}

std::string trIn(const char* context, const char* message) {
    return translated(context, message);
}

// The singular alone is the key; the plural serves only the fallback. The number is not filled in
// here: a "%d" is still there for compose().
std::string trCounted(const char* singular, const char* plural, std::uint64_t n) {
    if (const std::shared_ptr<const Catalogue> catalogue = currentCatalogue())
        if (const auto found = catalogue->findCounted("", singular, n)) return std::string(*found);
    return n == 1 ? singular : plural;
}

std::string trFilled(const char* pattern, std::span<const std::string> parts) {
    return fillParts(tr(pattern), parts);
}

std::string fillParts(std::string_view pattern, std::span<const std::string> parts) {
    const auto digit = [&](std::size_t at) {
        return at < pattern.size() && pattern[at] >= '0' && pattern[at] <= '9';
    };
    std::string out;
    // Only unnumbered placeholders advance this, so "%2$s %s" with parts a and b gives "b a".
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        std::size_t at = i + 1;
        if (at < pattern.size() && pattern[at] == '%') {
            out += '%';
            i = at;
            continue;
        }
        // "%2$s": the part by its number, counted from 1.
        std::size_t number = 0;
        // Reads three digits at most: "%1234$s" then has 4 in the place of '$' and stays as
        // written.
        std::size_t end = at;
        while (digit(end) && end - at < 3)
            number = number * 10 + static_cast<std::size_t>(pattern[end++] - '0');
        if (end > at && end < pattern.size() && pattern[end] == '$' && number > 0)
            at = end + 1;
        else
            number = 0;
        if (at < pattern.size() && (pattern[at] == 's' || pattern[at] == 'd')) {
            const std::size_t index = number > 0 ? number - 1 : next++;
            // A part is not scanned again, so a "%s" inside it stays literal.
            if (index < parts.size()) out += parts[index];
            i = at;
            continue;
        }
        out += '%';  // not a placeholder: the text as written
    }
    return out;
}

}  // namespace Tolvane
