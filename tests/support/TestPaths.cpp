/*
 * Gives the tests their fixed folders from preprocessor macros, and makes temporary ones whose
 * names join the process id, a shared counter and a random number.
 */
#include "TestPaths.h"

#include <atomic>
#include <random>
#include <system_error>
#include <unistd.h>

namespace zentrel_test {

std::filesystem::path FixtureDir() { return ZENTREL_FIXTURE_DIR; }
std::filesystem::path ExamplesDir() { return ZENTREL_EXAMPLES_DIR; }
std::filesystem::path ProgramDir() { return ZENTREL_PROGRAM_DIR; }

CTempDir::CTempDir()
{
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto candidate = base / ("zentrel-test-" + std::to_string(::getpid()) + "-" +
                                 std::to_string(counter++) + "-" + std::to_string(rd() % 100000));
        std::error_code ec;
        // False for a folder that already exists, so one made by someone else is not adopted and
        // the next name is tried.
        if (std::filesystem::create_directory(candidate, ec)) {
            m_path = candidate;
            return;
        }
    }
}

CTempDir::~CTempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

}  // namespace zentrel_test
