#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Tolvane {

// The file of the page's site that one request names, and how to send it.
struct SiteFile {
    std::filesystem::path path;  // the file to send: the one named or its compressed sibling
    std::string_view contentType;
    std::string_view encoding;  // "br", "gzip" or empty for the file as it is
};

// The file under `site` that `target` names ("/" is "/index.html"); none for a target that
// leaves the site (a ".." segment, a hidden name, an escape with "%" or "\"), or names no
// regular file. Where `acceptEncoding` allows, a sibling FILE.br or FILE.gz is chosen instead.
std::optional<SiteFile> findSiteFile(const std::filesystem::path& site, std::string_view target,
                                     std::string_view acceptEncoding);

// The type of a file by its extension.
std::string_view contentTypeOf(const std::filesystem::path& path);

// Whether an Accept-Encoding header accepts `coding` (not with q=0).
bool acceptsEncoding(std::string_view acceptEncoding, std::string_view coding);

}  // namespace Tolvane
