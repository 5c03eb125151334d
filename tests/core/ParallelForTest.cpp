#include <gtest/gtest.h>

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

namespace {

long KernelThreadId()
{
    return static_cast<long>(syscall(SYS_gettid));
}

}  // namespace

TEST(ParallelFor, ThreadCountFollowsTheAffinityMask)
{
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    EXPECT_EQ(ComputeThreadCount(), static_cast<unsigned>(CPU_COUNT(&allowed)));

    // Narrowed to one processor, the count is 1 whatever the machine has; restored after.
    int first = 0;
    while (!CPU_ISSET(first, &allowed)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    const unsigned narrowed = ComputeThreadCount();
    ASSERT_EQ(sched_setaffinity(0, sizeof(allowed), &allowed), 0);
    EXPECT_EQ(narrowed, 1u);
}

TEST(ParallelFor, EveryIndexOnceAndTheHelpersLiveOn)
{
    // Bodies that take a moment, so that helpers join every call. Over several calls the
    // threads that ran bodies are the caller and the one pool: no new thread per call.
    const unsigned threads = ComputeThreadCount();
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
    const unsigned threads = ComputeThreadCount();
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
