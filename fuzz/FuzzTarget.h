#pragma once
// What every fuzz target shares. Each target is one source file that defines
// LLVMFuzzerTestOneInput: libFuzzer calls it with generated inputs (scripts/fuzz), and the
// replay program (ReplayMain.cpp) calls it with every file of the committed corpus, so that
// each CI run repeats every input that ever found a fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace zentrel_fuzz {

// A property the code under test promises was broken: say which, and stop the run so that
// the fuzzer keeps the input and the replay fails.
[[noreturn]] inline void Broken(const char* what)
{
    std::fprintf(stderr, "fuzz target: %s\n", what);
    std::abort();
}

inline void Check(bool holds, const char* what)
{
    if (!holds) Broken(what);
}

// Path of a scratch file that holds the current input, for readers that take a path. One
// file per process, in $TMPDIR (or /tmp), removed at exit.
const std::string& WriteScratchFile(const std::uint8_t* data, std::size_t size);

}  // namespace zentrel_fuzz
