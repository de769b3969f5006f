/*
 * Tries each folder in turn for the language's catalogue, reads the file whole and hands its bytes
 * to Catalogue::read, which decides whether they are sound. The first catalogue that parses ends
 * the search.
 */
#include "language/catalogue_file.h"

#include <fstream>
#include <iterator>

namespace Tolvane {

namespace {

// Far beyond the game's catalogues (some 30 kB): a bigger file is no catalogue of ours.
constexpr std::uintmax_t LARGEST_FILE = 4 << 20;

}  // namespace

std::shared_ptr<const Catalogue> loadCatalogue(std::string_view code,
                                               std::span<const std::filesystem::path> folders) {
    for (const std::filesystem::path& folder : folders) {
        const std::filesystem::path file =
            folder / std::string(code) / "LC_MESSAGES" / "ninemen.mo";
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(file, error);
        // A missing file or an oversized one passes to the next folder before anything is read.
        if (error || size > LARGEST_FILE) continue;
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        if (auto catalogue = Catalogue::read(bytes))
            return std::make_shared<const Catalogue>(std::move(*catalogue));
    }
    return nullptr;
}

}  // namespace Tolvane
