#include "compute/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Processors.h"

namespace {

void RunIndices(std::atomic<std::size_t>& next, std::size_t count, const std::function<void(std::size_t)>& body)
{
    for (std::size_t i = next.fetch_add(1, std::memory_order_relaxed); i < count;
         i = next.fetch_add(1, std::memory_order_relaxed))
        body(i);
}

// The helper threads. One call at a time: the caller publishes its job, wakes the helpers,
// works on the job itself and, once every index is handed out, closes the job to further
// helpers and waits for those still in a body.
class CPool {
public:
    explicit CPool(unsigned helpers)
    {
        m_threads.reserve(helpers);
        for (unsigned t = 0; t < helpers; ++t) {
            try {
                m_threads.emplace_back([this] { Serve(); });
            } catch (const std::system_error&) {
                break;  // no more threads to be had: the others share the work
            }
        }
    }

    ~CPool()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (auto& t : m_threads)
            t.join();
    }

    CPool(const CPool&) = delete;
    CPool& operator=(const CPool&) = delete;

    // False when the pool is serving a call already: one from another thread, or the very
    // call whose body (on this thread or a helper) makes this one.
    bool Run(std::size_t count, unsigned helpers, const std::function<void(std::size_t)>& body)
    {
        bool idle = false;
        if (!m_serving.compare_exchange_strong(idle, true, std::memory_order_acquire, std::memory_order_relaxed))
            return false;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_body = &body;
            m_count = count;
            m_next.store(0, std::memory_order_relaxed);
            m_open = std::min<std::size_t>(helpers, m_threads.size());
            m_joined = 0;
            ++m_generation;
        }
        m_wake.notify_all();
        RunIndices(m_next, count, body);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_open = m_joined;  // no helper joins a job whose indices are all handed out
        m_done.wait(lock, [this] { return m_inBody == 0; });
        m_body = nullptr;
        lock.unlock();
        m_serving.store(false, std::memory_order_release);
        return true;
    }

private:
    void Serve()
    {
        std::uint64_t served = 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stop || (m_generation != served && m_joined < m_open); });
            if (m_stop)
                return;
            served = m_generation;
            ++m_joined;
            ++m_inBody;
            const std::function<void(std::size_t)>& body = *m_body;
            const std::size_t count = m_count;
            lock.unlock();
            RunIndices(m_next, count, body);
            lock.lock();
            if (--m_inBody == 0)
                m_done.notify_all();
        }
    }

    std::vector<std::thread> m_threads;
    // Set by the call being served. A flag, not a mutex: a body on the serving thread asks
    // it too, and a thread may not try to lock a mutex it holds.
    std::atomic<bool> m_serving{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void(std::size_t)>* m_body = nullptr;
    std::size_t m_count = 0;
    std::atomic<std::size_t> m_next{0};
    std::size_t m_open = 0;    // helpers the current job takes
    std::size_t m_joined = 0;  // helpers that took it
    std::size_t m_inBody = 0;  // helpers still working on it
    std::uint64_t m_generation = 0;
    bool m_stop = false;
};

CPool& Pool()
{
    static CPool pool(zplat::AllowedProcessorCount() - 1);
    return pool;
}

}  // namespace

void ParallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& body)
{
    if (count == 0)
        return;
    const std::size_t helpers = std::min<std::size_t>(threads, count) - (threads > 0);
    if (helpers > 0 && Pool().Run(count, static_cast<unsigned>(helpers), body))
        return;
    std::atomic<std::size_t> next{0};
    RunIndices(next, count, body);
}
