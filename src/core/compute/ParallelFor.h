#pragma once
// Runs body(0) ... body(count-1) on the calling thread and up to threads-1 helpers,
// handing out indices one at a time. Bodies must not throw.
#include <cstddef>
#include <functional>

// The number of threads a computation may use (the processor count, at least 1).
unsigned ComputeThreadCount();

void ParallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& body);
