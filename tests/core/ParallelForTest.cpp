#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "compute/ParallelFor.h"
#include "platform/Processors.h"

namespace {

long KernelThreadId()
{
    return static_cast<long>(syscall(SYS_gettid));
}

// Try-locks of a plain (not recursive) mutex by the thread that holds it, in this program.
std::atomic<int> g_trylocksByHolder{0};

}  // namespace

#ifndef __SANITIZE_THREAD__
// A checking mutex for every std::mutex of the tests and of the code they call: this
// program's own pthread_mutex_trylock is found before the C library's, counts a try_lock by
// the holder (undefined for a std::mutex; the C library merely answers "busy") and then hands
// over to the C library's. ThreadSanitizer keeps its own.
extern "C" int pthread_mutex_trylock(pthread_mutex_t* mutex) noexcept
{
    using Trylock = int (*)(pthread_mutex_t*);
    static const auto next = reinterpret_cast<Trylock>(dlsym(RTLD_NEXT, "pthread_mutex_trylock"));
    const bool recursive = (mutex->__data.__kind & 3) == PTHREAD_MUTEX_RECURSIVE_NP;
    if (!recursive && mutex->__data.__owner == gettid()) ++g_trylocksByHolder;
    return next(mutex);
}
#endif

TEST(ParallelFor, ThreadCountFollowsTheAffinityMask)
{
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    EXPECT_EQ(zplat::AllowedProcessorCount(), static_cast<unsigned>(CPU_COUNT(&allowed)));

    // Narrowed to one processor, the count is 1 whatever the machine has; restored after.
    int first = 0;
    while (!CPU_ISSET(first, &allowed)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    const unsigned narrowed = zplat::AllowedProcessorCount();
    ASSERT_EQ(sched_setaffinity(0, sizeof(allowed), &allowed), 0);
    EXPECT_EQ(narrowed, 1u);
}

TEST(ParallelFor, EveryIndexOnceAndTheHelpersLiveOn)
{
    // Bodies that take a moment, so that helpers join every call. Over several calls the
    // threads that ran bodies are the caller and the one pool: no new thread per call.
    const unsigned threads = zplat::AllowedProcessorCount();
    std::set<long> workers;
    std::mutex lock;
    for (int call = 0; call < 6; ++call) {
        std::vector<std::atomic<int>> hits(64);
        ParallelFor(hits.size(), threads, [&](std::size_t i) {
            hits[i].fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const std::lock_guard<std::mutex> guard(lock);
            workers.insert(KernelThreadId());
        });
        for (std::size_t i = 0; i < hits.size(); ++i) ASSERT_EQ(hits[i].load(), 1) << "call " << call << " index " << i;
    }
    EXPECT_LE(workers.size(), static_cast<std::size_t>(threads));
}

TEST(ParallelFor, CallsFromSeveralThreadsAndFromInsideABody)
{
    // Two callers at once and a nested call: each runs every one of its indices exactly once.
    const unsigned threads = zplat::AllowedProcessorCount();
    auto job = [threads] {
        std::vector<std::atomic<int>> hits(200);
        ParallelFor(hits.size(), threads, [&](std::size_t i) {
            if (i % 50 == 0) {
                std::vector<std::atomic<int>> inner(10);
                ParallelFor(inner.size(), threads, [&](std::size_t j) { inner[j].fetch_add(1); });
                for (auto& n : inner) EXPECT_EQ(n.load(), 1);
            }
            hits[i].fetch_add(1);
        });
        for (auto& n : hits) EXPECT_EQ(n.load(), 1);
    };
    for (int round = 0; round < 20; ++round) {
        std::thread other(job);
        job();
        other.join();
    }
    int ran = 0;
    ParallelFor(0, threads, [&](std::size_t) { ++ran; });
    ParallelFor(3, 0, [&](std::size_t) { ++ran; });
    EXPECT_EQ(ran, 3);
}

#ifndef __SANITIZE_THREAD__
TEST(ParallelFor, ANestedCallOnTheCallingThreadTriesNoLockItHolds)
{
    // The check itself: a plain mutex try-locked by its holder is counted.
    pthread_mutex_t plain = PTHREAD_MUTEX_INITIALIZER;
    const int before = g_trylocksByHolder.load();
    ASSERT_EQ(pthread_mutex_lock(&plain), 0);
    EXPECT_NE(pthread_mutex_trylock(&plain), 0);
    pthread_mutex_unlock(&plain);
    EXPECT_EQ(pthread_mutex_trylock(&plain), 0);
    pthread_mutex_unlock(&plain);
    ASSERT_EQ(g_trylocksByHolder.load(), before + 1);

    // A body on the calling thread calls ParallelFor while the pool serves the outer call
    // (several threads asked for, whatever the machine has): the inner call runs every index
    // once, and no lock the outer call holds is tried. The helpers let others run after each
    // body, so that the calling thread gets indices too; should they take every one, the
    // outer call is made again.
    const std::thread::id caller = std::this_thread::get_id();
    int nestedOnCaller = 0;
    for (int attempt = 0; attempt < 1000 && nestedOnCaller == 0; ++attempt) {
        ParallelFor(64, 4, [&](std::size_t) {
            if (std::this_thread::get_id() != caller) {
                std::this_thread::yield();
                return;
            }
            std::vector<std::atomic<int>> inner(10);
            ParallelFor(inner.size(), 4, [&](std::size_t j) { inner[j].fetch_add(1); });
            for (auto& n : inner) EXPECT_EQ(n.load(), 1);
            ++nestedOnCaller;
        });
    }
    ASSERT_GT(nestedOnCaller, 0);
    EXPECT_EQ(g_trylocksByHolder.load(), before + 1);
}
#endif
