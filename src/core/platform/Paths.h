#pragma once
// Where the program lives and where it may write its working files.
#include <filesystem>

namespace zplat {

// Folder of the running executable (the system tables lie beside it). Empty when the
// executable's path cannot be found.
std::filesystem::path ProgramFolder();

// Makes ProgramFolder() answer `folder` from now on; an empty path restores the lookup of the
// running executable. For tests, which run from their own executables.
void SetProgramFolderForTesting(const std::filesystem::path& folder);

// Folder for working files (downloaded answers, the map-tile cache): the program folder when
// it is writable, otherwise $XDG_CACHE_HOME/zentrel (or ~/.cache/zentrel), created on demand.
// Empty when no such folder can be made.
std::filesystem::path WorkFolder();

}  // namespace zplat
