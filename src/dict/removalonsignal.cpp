// A fixed table of names that the signal handler reads without a lock: each slot holds a
// pointer to a name owned by its Entry, or null.

#include "dict/removalonsignal.h"

#include <array>
#include <atomic>
#include <csignal>
#include <pthread.h>
#include <unistd.h>
#include <utility>

namespace {
// More than a program writes at once; a file that finds no slot is left to the next writer.
std::array<std::atomic<const char *>, 16> slots{};
// How many Deferrals live, on any thread, and the signal that came meanwhile: a signal is
// taken on whichever thread does not block it, so the writer's own mask alone would not hold
// it back in a program with other threads (the window's).
std::atomic<int> holders{0};
std::atomic<int> pending{0};
// The handler takes no lock: what it reads and writes is atomic without one.
static_assert(std::atomic<const char *>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

void removeAndEnd(int signal) noexcept
{
    for (const std::atomic<const char *> &slot : slots) {
        if (const char *path = slot.load(std::memory_order_acquire))
            ::unlink(path);
    }
    // The default action, which the signal, raised again, takes once the handler returns (or
    // at once, outside it): the program ends as killed by it.
    struct sigaction action
    {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
}

void handle(int signal) noexcept
{
    pending.store(signal);
    // A Deferral that ends after this finds the signal pending and ends the program then.
    if (holders.load() == 0)
        removeAndEnd(signal);
}
} // namespace

void RemovalOnSignal::install()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old
        {};
        if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
            continue; // a program started to ignore it, as nohup does for SIGHUP, keeps that
        struct sigaction action
        {};
        action.sa_handler = handle;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

RemovalOnSignal::Entry::Entry(std::string path)
    : m_path(std::move(path))
{
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const char *expected = nullptr;
        if (slots[i].compare_exchange_strong(expected, m_path.c_str(), std::memory_order_release)) {
            m_slot = static_cast<int>(i);
            return;
        }
    }
}

void RemovalOnSignal::Entry::release() noexcept
{
    if (m_slot < 0)
        return;
    slots[static_cast<std::size_t>(m_slot)].store(nullptr, std::memory_order_release);
    m_slot = -1;
}

RemovalOnSignal::Deferral::Deferral()
{
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &m_previous);
    holders.fetch_add(1);
}

RemovalOnSignal::Deferral::~Deferral()
{
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    if (holders.fetch_sub(1) == 1) {
        if (const int signal = pending.exchange(0); signal != 0)
            removeAndEnd(signal);
    }
}
