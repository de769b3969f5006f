/*
 * Lists the paths where the font may lie: beside the running program first, when its folder can be
 * told, then the system's.
 */
#include "ui/outline_font.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace Tolvane {

namespace {

constexpr const char* FILE_NAME = "DejaVuSans.ttf";

// The folder of the running program, or none where it cannot be told.
std::filesystem::path programFolder() {
#ifdef _WIN32
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A length equal to the buffer's size means the path was cut short, so it is not used.
    if (length == 0 || length == MAX_PATH) return {};
    return std::filesystem::path(path).parent_path();
#else
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path{} : self.parent_path();
#endif
}

}  // namespace

std::vector<std::string> fontFiles() {
    std::vector<std::string> files;
    // An empty folder would leave a bare file name, looked up in the working directory.
    if (const std::filesystem::path folder = programFolder(); !folder.empty())
        files.push_back((folder / FILE_NAME).string());
    files.push_back(NINEMEN_SYSTEM_FONT);
    return files;
}

}  // namespace Tolvane
