#include "dict/recordmapping.h"

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {
// The mapping a thread is touching inside `guarded`, and where a SIGBUS in it returns to.
struct Guard
{
    const unsigned char *begin;
    const unsigned char *end;
    sigjmp_buf resume;
};
thread_local Guard *activeGuard = nullptr;

struct sigaction previousAction;
std::once_flag handlerInstalled;

void onBusError(int signal, siginfo_t *info, void *context) noexcept
{
    const Guard *guard = activeGuard;
    const auto *address = static_cast<const unsigned char *>(info->si_addr);
    // si_code above 0: raised by the system for a touch of memory, not sent by a program.
    if (guard && info->si_code > 0 && address >= guard->begin && address < guard->end)
        siglongjmp(const_cast<Guard *>(guard)->resume, 1);

    // Not a touch of a guarded mapping: what the program did with the signal before.
    if (previousAction.sa_flags & SA_SIGINFO) {
        previousAction.sa_sigaction(signal, info, context);
        return;
    }
    if (previousAction.sa_handler == SIG_IGN && info->si_code <= 0)
        return;
    if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN) {
        previousAction.sa_handler(signal);
        return;
    }
    // The system's default, which ends the program: the touch of memory runs again when the
    // handler returns and raises the signal anew; a signal that was sent is raised again.
    ::signal(SIGBUS, SIG_DFL);
    if (info->si_code <= 0)
        ::raise(SIGBUS);
}

void installHandler()
{
    struct sigaction action = {};
    action.sa_sigaction = onBusError;
    sigemptyset(&action.sa_mask);
    // SA_NODEFER: the jump out of the handler leaves SIGBUS unblocked, as it was, without
    // sigsetjmp saving and restoring the signal mask with a system call on every guard.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    ::sigaction(SIGBUS, &action, &previousAction);
}

std::mutex keptMutex;
std::shared_ptr<const RecordMapping> kept;
} // namespace

RecordMapping::RecordMapping(const unsigned char *bytes, std::size_t length,
                             std::pair<std::uint64_t, std::uint64_t> identity)
    : m_bytes(bytes)
    , m_length(length)
    , m_identity(identity)
{
}

RecordMapping::~RecordMapping()
{
    ::munmap(const_cast<unsigned char *>(m_bytes), m_length);
}

std::shared_ptr<const RecordMapping> RecordMapping::keptFor(const DictFile &file, std::int64_t records)
{
    const std::pair<std::uint64_t, std::uint64_t> identity = file.identity();
    const auto length = static_cast<std::size_t>(records) * DictEntry::RecordSize;
    const std::lock_guard lock(keptMutex);
    if (kept && kept->m_identity == identity && kept->m_length >= length)
        return kept;
    // The old mapping goes first: the file it maps may be one that was replaced.
    kept.reset();
    if (length == 0)
        return nullptr;
    // MAP_POPULATE: every page is mapped in one call, which costs less than a fault for each
    // sixteen pages when the scan first touches them; not for a mapping that is not held whole.
    const int populate = length > HeldWhole ? 0 : MAP_POPULATE;
    void *bytes = ::mmap(nullptr, length, PROT_READ, MAP_SHARED | populate, file.m_fd, 0);
    if (bytes == MAP_FAILED)
        return nullptr;
    kept.reset(new RecordMapping(static_cast<const unsigned char *>(bytes), length, identity));
    return kept;
}

void RecordMapping::release(std::int64_t first, std::int64_t count) const
{
    if (m_length <= HeldWhole || count <= 0)
        return;
    // Whole pages, the ones the records begin and end in included: a page another thread is
    // testing at the same time is only mapped again at its next touch.
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(record(first)) & ~(page - 1);
    const auto end = std::min(reinterpret_cast<std::uintptr_t>(record(first + count)),
                              reinterpret_cast<std::uintptr_t>(m_bytes + m_length));
    if (end > begin)
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_DONTNEED);
}

bool RecordMapping::guarded(void (*work)(void *context) noexcept, void *context) const
{
    std::call_once(handlerInstalled, installHandler);
    Guard guard{m_bytes, m_bytes + m_length, {}};
    Guard *const outer = activeGuard;
    if (sigsetjmp(guard.resume, 0) != 0) {
        activeGuard = outer;
        // A handler run by a wrapper of another's (a sanitizer's) may have left SIGBUS
        // blocked, which would end the program at the next touch that fails.
        sigset_t bus;
        sigemptyset(&bus);
        sigaddset(&bus, SIGBUS);
        pthread_sigmask(SIG_UNBLOCK, &bus, nullptr);
        return false;
    }
    activeGuard = &guard;
    // The handler must see the guard before the first touch, and until the last one.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    work(context);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    activeGuard = outer;
    return true;
}
