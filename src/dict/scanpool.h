#pragma once

// A fixed set of worker threads that the look-up's scan shares out among them. The threads
// are started once, with the first scan that needs them, and then wait on a condition
// variable between scans, so a keystroke costs no thread start and an idle program no CPU.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ScanPool
{
public:
    // The program's pool: one thread for each core the process may run on (its CPU affinity,
    // as taskset sets it), the calling thread counted, at most MaxThreads.
    static ScanPool &shared();
    static constexpr unsigned MaxThreads = 8;
    // The cores the process may run on, at least one.
    static unsigned usableCores();

    explicit ScanPool(unsigned threads);
    ~ScanPool();
    ScanPool(const ScanPool &) = delete;
    ScanPool &operator=(const ScanPool &) = delete;

    // How many tasks run at once: the workers and the calling thread.
    unsigned threads() const { return static_cast<unsigned>(m_workers.size()) + 1; }

    // Runs task(0) … task(count - 1), each once, on the workers and the calling thread, and
    // returns when every one has returned, so that no task outlives the call. A task must not
    // throw. One run at a time: a second caller waits for the first run to end.
    void run(std::size_t count, const std::function<void(std::size_t)> &task);

private:
    void work();
    // Runs tasks of the current run until none is left; `lock` holds m_mutex.
    void runTasks(std::unique_lock<std::mutex> &lock);

    std::mutex m_runMutex; // one run at a time
    std::mutex m_mutex;
    std::condition_variable m_started;  // a run has tasks, or the pool ends
    std::condition_variable m_finished; // the run's last task has returned
    const std::function<void(std::size_t)> *m_task = nullptr;
    std::size_t m_count = 0;
    std::size_t m_next = 0;
    std::size_t m_done = 0;
    unsigned long m_generation = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};
