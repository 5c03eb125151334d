/*
 * Finds the executable's folder through /proc and picks from it, or from the environment, a folder
 * that can be written to. The override is read under its mutex at each ProgramFolder call and wins
 * over the looked-up folder, which is computed once and kept. A folder that cannot be found or
 * used comes back as an empty path.
 */
#include "platform/Paths.h"

#include <cstdlib>
#include <mutex>
#include <system_error>
#include <unistd.h>

namespace zplat {
namespace {

std::mutex g_overrideMutex;
std::filesystem::path g_programFolderOverride;

std::filesystem::path ExecutableFolder()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return exe.parent_path();
}

bool IsWritableFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return false;
    // Creating a file needs both write and search permission on its folder.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

std::filesystem::path ProgramFolder()
{
    {
        std::lock_guard<std::mutex> lock(g_overrideMutex);
        if (!g_programFolderOverride.empty()) return g_programFolderOverride;
    }
    static const std::filesystem::path folder = ExecutableFolder();
    return folder;
}

void SetProgramFolderForTesting(const std::filesystem::path& folder)
{
    std::lock_guard<std::mutex> lock(g_overrideMutex);
    g_programFolderOverride = folder;
}

std::filesystem::path WorkFolder()
{
    const auto program = ProgramFolder();
    if (IsWritableFolder(program)) return program;

    std::filesystem::path base;
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is passed over, as if it were unset.
    if (xdg && *xdg == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) return {};
        base = std::filesystem::path(home) / ".cache";
    }
    const auto folder = base / "zentrel";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // This check also covers a failed creation, so the error code above needs no look of its own.
    if (!IsWritableFolder(folder)) return {};
    return folder;
}

}  // namespace zplat
