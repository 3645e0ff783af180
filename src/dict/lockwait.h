#pragma once

// A wait for the exclusive advisory lock (flock) on an open file, with a deadline. flock has
// no time limit of its own, so the wait blocks in flock on a thread of its own, on a
// duplicate of the descriptor (the same open of the file, which is what the lock belongs
// to), and the caller waits for it on a condition variable as long as it likes. Blocking in
// the kernel, the waiter is woken the moment the lock is free, however briefly, where trying
// it again at intervals misses every turn that is taken back within the interval.
//
// A wait given up leaves its thread blocked until the lock comes; the thread then gives the
// lock up at once and closes its descriptor. A wait granted has closed its descriptor before
// grantedBy returns, so the lock is the file's alone. The open of the file must then take no lock
// again: the lock the thread gets and gives up would be its lock too. So whoever gives up a
// wait closes the file.

#include <chrono>
#include <memory>

class LockWait
{
public:
    using Clock = std::chrono::steady_clock;

    // Starts the wait on the open file `fd`. Fails with the system's code when the
    // descriptor cannot be duplicated or the thread cannot start.
    explicit LockWait(int fd);
    // Gives the wait up unless the lock was granted.
    ~LockWait();
    LockWait(const LockWait &) = delete;
    LockWait &operator=(const LockWait &) = delete;
    LockWait(LockWait &&) noexcept = default;
    LockWait &operator=(LockWait &&) = delete;

    // Waits until the lock is granted, or until `deadline`; true when it is granted. May be
    // called again with a later deadline. Fails with the system's code when flock does.
    bool grantedBy(Clock::time_point deadline);

private:
    struct State;
    // The waiting thread's work, on its own duplicate `fd` of the descriptor.
    static void blockInFlock(int fd, const std::shared_ptr<State> &state);

    std::shared_ptr<State> m_state;
};
