#include "dict/scanpool.h"

#include <algorithm>
#include <sched.h>

unsigned ScanPool::usableCores()
{
    // hardware_concurrency counts the machine's cores, also those the process may not use.
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&cores)));
    return std::max(1u, std::thread::hardware_concurrency());
}

ScanPool &ScanPool::shared()
{
    static ScanPool pool(std::min(usableCores(), MaxThreads));
    return pool;
}

ScanPool::ScanPool(unsigned threads)
{
    // Counts from 1 because the caller of run works too: 4 threads make 3 workers.
    for (unsigned i = 1; i < threads; ++i)
        m_workers.emplace_back([this] { work(); });
}

ScanPool::~ScanPool()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_started.notify_all();
    for (std::thread &worker : m_workers)
        worker.join();
}

void ScanPool::run(std::size_t count, const std::function<void(std::size_t)> &task)
{
    if (count == 0)
        return;
    const std::lock_guard runLock(m_runMutex);
    std::unique_lock lock(m_mutex);
    m_task = &task;
    m_count = count;
    m_next = 0;
    m_done = 0;
    ++m_generation;
    // Only as many workers as there are tasks besides the caller's are woken: the others
    // would wake to find nothing left, at a cost in CPU to every keystroke.
    const std::size_t helpers = std::min(count - 1, m_workers.size());
    for (std::size_t i = 0; i < helpers; ++i)
        m_started.notify_one();
    runTasks(lock);
    m_finished.wait(lock, [this] { return m_done == m_count; });
    m_task = nullptr;
}

void ScanPool::runTasks(std::unique_lock<std::mutex> &lock)
{
    while (m_task && m_next < m_count) {
        const std::size_t index = m_next++;
        const auto *task = m_task;
        lock.unlock();
        (*task)(index);
        lock.lock();
        if (++m_done == m_count)
            m_finished.notify_all();
    }
}

void ScanPool::work()
{
    std::unique_lock lock(m_mutex);
    unsigned long seen = m_generation;
    for (;;) {
        m_started.wait(lock, [&] { return m_stopping || m_generation != seen; });
        if (m_stopping)
            return;
        seen = m_generation;
        runTasks(lock);
    }
}
