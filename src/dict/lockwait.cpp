#include "dict/lockwait.h"

#include "dict/dictioerror.h"

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/file.h>
#include <system_error>
#include <thread>
#include <unistd.h>

struct LockWait::State
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;  // flock returned
    int error = 0;          // its errno when it failed
    bool abandoned = false; // the caller stopped waiting before it returned
};

void LockWait::blockInFlock(int fd, const std::shared_ptr<State> &state)
{
    // The program's signals go to its other threads: a handler run here would only cut the
    // wait short.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    const int error = rc == 0 ? 0 : errno;
    {
        const std::lock_guard<std::mutex> lock(state->mutex);
        // Given up: the lock goes at once. Granted: the duplicate goes before the caller is
        // told, so that once the caller closes the file nothing of this wait holds the lock.
        if (state->abandoned && rc == 0)
            ::flock(fd, LOCK_UN);
        ::close(fd);
        state->finished = true;
        state->error = error;
    }
    state->done.notify_all();
}

LockWait::LockWait(int fd)
    : m_state(std::make_shared<State>())
{
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        throw DictIoError::fromErrno(errno);
    try {
        std::thread(blockInFlock, copy, m_state).detach();
    } catch (const std::system_error &failure) {
        ::close(copy);
        throw DictIoError::fromErrno(failure.code().value());
    }
}

LockWait::~LockWait()
{
    if (!m_state)
        return;
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    if (!m_state->finished)
        m_state->abandoned = true;
}

bool LockWait::grantedBy(Clock::time_point deadline)
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    if (!m_state->done.wait_until(lock, deadline, [this] { return m_state->finished; }))
        return false;
    if (m_state->error != 0)
        throw DictIoError::fromErrno(m_state->error);
    return true;
}
