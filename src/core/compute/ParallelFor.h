#pragma once
// Runs body(0) ... body(count-1) on the calling thread and up to threads-1 helpers,
// handing out indices one at a time. Bodies must not throw.
//
// The helpers are one pool of threads made at the first call that wants them and kept for
// the program's lifetime, one per processor the process may run on less the caller
// (zplat::AllowedProcessorCount). While the pool serves one call, a call from another thread
// (or from inside a body, on any thread) runs alone on its own thread.
#include <cstddef>
#include <functional>

void ParallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& body);
