/*
 * Hands each fuzz input to file-reading code through one scratch file per process, made on the
 * first call and overwritten by every later one, so a returned path holds only the latest input.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "FuzzTarget.h"

namespace zentrel_fuzz {

namespace {

struct ScratchFile {
    std::string Path;
    int Fd = -1;
    ScratchFile()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zentrel-fuzz-XXXXXX";
        // mkstemp fills in the X characters in place, so the path is taken from the pattern
        // afterwards.
        Fd = ::mkstemp(pattern.data());
        if (Fd < 0) Broken("no scratch file");
        Path = pattern;
    }
    ~ScratchFile()
    {
        ::close(Fd);
        ::unlink(Path.c_str());
    }
};

}  // namespace

const std::string& WriteScratchFile(const std::uint8_t* data, std::size_t size)
{
    static ScratchFile file;
    if (::ftruncate(file.Fd, 0) != 0) Broken("scratch file not truncated");
    std::size_t done = 0;
    while (done < size) {
        // A write may be short, so the loop continues at the offset reached.
        const ssize_t n = ::pwrite(file.Fd, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0) Broken("scratch file not written");
        done += static_cast<std::size_t>(n);
    }
    return file.Path;
}

}  // namespace zentrel_fuzz
