#pragma once
// The memory tests replace the global operator new and delete with ones that count the bytes
// in use, so that a test can measure the peak of one operation and stop one that runs away.
#include <cstddef>

namespace zentrel_test {

// Bytes of live allocations made through operator new.
std::size_t AllocatedBytes();
// Highest value of AllocatedBytes() since the last ResetAllocationPeak().
std::size_t AllocationPeak();
void ResetAllocationPeak();
// From now on an allocation that would take AllocatedBytes() beyond `bytes` throws
// std::bad_alloc; 0 lifts the cap.
void SetAllocationCap(std::size_t bytes);

}  // namespace zentrel_test
