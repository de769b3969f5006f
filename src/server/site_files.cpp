/*
 * Decides which file answers a request's target and how it is labelled. findSiteFile() drops the
 * query, checks the path segment by segment, looks for the file on disk and prefers a compressed
 * sibling if acceptsEncoding() finds that the client takes it. Nothing is cached, so a changed
 * site shows at the next request.
 */
#include "server/site_files.h"

#include <array>
#include <utility>

namespace Tolvane {

namespace {

// Compared exactly, with the dot and in lower case: "page.HTML" gets the default type of
// contentTypeOf().
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> TYPES{{
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".json", "application/json"},
    {".webmanifest", "application/manifest+json"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".txt", "text/plain; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".ico", "image/x-icon"},
    {".zip", "application/zip"},
}};

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Taking an error code keeps this from throwing: a path that is missing or cannot be examined is
// just not a regular file.
bool isRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::string_view contentTypeOf(const std::filesystem::path& path) {
    const std::string extension = path.extension().string();
    for (const auto& [known, type] : TYPES)
        if (extension == known) return type;
    return "application/octet-stream";
}

// The first item that is the coding or "*" decides. For "br;q=0, gzip", "br" is refused at the
// first item, while "gzip" passes over it and is accepted at the second.
bool acceptsEncoding(std::string_view header, std::string_view coding) {
    while (!header.empty()) {
        const std::size_t comma = header.find(',');
        std::string_view item = header.substr(0, comma);
        header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
        const std::size_t semicolon = item.find(';');
        const std::string_view name = trimmed(item.substr(0, semicolon));
        if (name != coding && name != "*") continue;
        if (semicolon == std::string_view::npos) return true;
        // "q=0", "q=0.0" and so on refuse the coding.
        std::string_view quality = trimmed(item.substr(semicolon + 1));
        if (quality.substr(0, 2) != "q=") return true;
        quality.remove_prefix(2);
        // Any character but zeros and dots means accepted: "0.5" has its 5, "0.000" has none.
        return quality.find_first_not_of("0.") != std::string_view::npos;
    }
    return false;
}

std::optional<SiteFile> findSiteFile(const std::filesystem::path& site, std::string_view target,
                                     std::string_view acceptEncoding) {
    // "/app.js?v=2" looks up "/app.js"; without either mark the whole target stays.
    target = target.substr(0, target.find_first_of("?#"));
    if (target.empty() || target.front() != '/') return std::nullopt;
    if (target == "/") target = "/index.html";
    // Every segment a plain name: nothing leaves the site or reaches a hidden file.
    std::filesystem::path relative;
    std::string_view rest = target.substr(1);
    while (true) {
        const std::size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        // The empty case also refuses "//" and a trailing slash. Escapes are refused, not decoded,
        // so a file with a space in its name cannot be reached by one.
        if (segment.empty() || segment.front() == '.' ||
            segment.find_first_of("%\\:") != std::string_view::npos ||
            segment.find('\0') != std::string_view::npos)
            return std::nullopt;
        relative /= std::string(segment);
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    const std::filesystem::path path = site / relative;
    if (!isRegularFile(path)) return std::nullopt;
    // The type comes from the name asked for, before a sibling takes its place: "app.js.br" is
    // still sent as JavaScript.
    SiteFile file{path, contentTypeOf(path), {}};
    // Brotli is tried first and wins when both codings are accepted and present.
    for (const auto& [suffix, coding] :
         {std::pair<std::string_view, std::string_view>{".br", "br"}, {".gz", "gzip"}}) {
        std::filesystem::path sibling = path;
        sibling += std::string(suffix);
        if (acceptsEncoding(acceptEncoding, coding) && isRegularFile(sibling)) {
            file.path = sibling;
            file.encoding = coding;
            break;
        }
    }
    return file;
}

}  // namespace Tolvane
