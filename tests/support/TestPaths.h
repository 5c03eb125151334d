#pragma once
#include <filesystem>
#include <string>

namespace zentrel_test {

// Folder of the small fixture files kept with the tests.
std::filesystem::path FixtureDir();
// The sample inputs shipped for users (examples/ in the source tree).
std::filesystem::path ExamplesDir();
// The build's program folder (executables and the system tables beside them).
std::filesystem::path ProgramDir();

// A fresh temporary folder, removed with everything in it when the object goes.
class CTempDir {
public:
    CTempDir();
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

}  // namespace zentrel_test
