#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "language/catalogue.h"

namespace Tolvane {

// The catalogue of language `code` from the first of `folders` that has a sound one, as
// <folder>/<code>/LC_MESSAGES/ninemen.mo; nullptr where none has.
std::shared_ptr<const Catalogue> loadCatalogue(std::string_view code,
                                               std::span<const std::filesystem::path> folders);

}  // namespace Tolvane
