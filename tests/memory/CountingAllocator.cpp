/*
 * Replaces the global operator new and delete so that each allocation and release adjusts one
 * shared atomic byte count. The new forms go through Allocate, which checks the cap, obtains the
 * block and raises the peak; the delete forms go through Release, which subtracts the same measure
 * that was added. A test resets the peak and sets the cap before an operation, then reads the peak
 * and lifts the cap.
 */
#include "CountingAllocator.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> g_current{0};
std::atomic<std::size_t> g_peak{0};
std::atomic<std::size_t> g_cap{0};

void RaisePeak(std::size_t now)
{
    std::size_t peak = g_peak.load();
    // A failed exchange reloads peak, so the loop ends as soon as another thread has stored a
    // value at least as high.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

void* Allocate(std::size_t n, std::size_t alignment, bool nothrow)
{
    // operator new must not return null for a request of zero bytes, which malloc(0) may do.
    if (n == 0) n = 1;
    void* p = nullptr;
    const std::size_t cap = g_cap.load();
    if (cap != 0 && g_current.load() + n > cap) {
        // A refused request still counts towards the peak: it is what was asked for.
        RaisePeak(g_current.load() + n);
    } else {
        // aligned_alloc is given a multiple of the alignment: 100 bytes at 64 become 163 / 64 * 64
        // = 128.
        p = alignment > alignof(std::max_align_t)
                ? std::aligned_alloc(alignment, (n + alignment - 1) / alignment * alignment)
                : std::malloc(n);
        // fetch_add returns the total before the addition, hence the size is added again to get
        // the new one.
        if (p) RaisePeak(g_current.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p));
    }
    if (!p && !nothrow) throw std::bad_alloc();
    return p;
}

void Release(void* p) noexcept
{
    if (!p) return;
    // The size has to be read while the block is still allocated.
    g_current.fetch_sub(malloc_usable_size(p));
    std::free(p);
}

}  // namespace

namespace zentrel_test {

std::size_t AllocatedBytes() { return g_current.load(); }
std::size_t AllocationPeak() { return g_peak.load(); }
void ResetAllocationPeak() { g_peak.store(g_current.load()); }
void SetAllocationCap(std::size_t bytes) { g_cap.store(bytes); }

}  // namespace zentrel_test

void* operator new(std::size_t n) { return Allocate(n, 0, false); }
void* operator new[](std::size_t n) { return Allocate(n, 0, false); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n, 0, true); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n, 0, true); }
void* operator new(std::size_t n, std::align_val_t a) { return Allocate(n, static_cast<std::size_t>(a), false); }
void* operator new[](std::size_t n, std::align_val_t a) { return Allocate(n, static_cast<std::size_t>(a), false); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return Allocate(n, static_cast<std::size_t>(a), true);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return Allocate(n, static_cast<std::size_t>(a), true);
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
