#include "dict/dictfile.h"

#include "dict/checkedpath.h"
#include "dict/fullio.h"
#include "dict/removalonsignal.h"
#include "dict/rollbackjournal.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
constexpr std::int64_t RecordSize = DictEntry::RecordSize;
} // namespace

using FullIo::readFully;
using FullIo::writeFully;

DictFile::~DictFile()
{
    // A command that a failure ended does not close its handle; it is released here.
    if (m_fd >= 0)
        ::close(m_fd);
}

DictFile::DictFile(DictFile &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_offset(std::exchange(other.m_offset, 0))
    , m_writable(std::exchange(other.m_writable, false))
{
}

DictFile &DictFile::operator=(DictFile &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_offset = std::exchange(other.m_offset, 0);
        m_writable = std::exchange(other.m_writable, false);
    }
    return *this;
}

void DictFile::open(const std::string &name, int flags)
{
    tryOpen(name, flags, {});
}

namespace {
// Refuses, and closes, an open of anything but a regular file; clears O_NONBLOCK on the rest,
// which a regular file ignores but a few file systems do not.
void requireRegularFile(int fd)
{
    struct stat st;
    int err = 0;
    if (::fstat(fd, &st) != 0)
        err = errno;
    else if (S_ISDIR(st.st_mode))
        err = EISDIR;
    else if (!S_ISREG(st.st_mode))
        err = -1;
    else if (::fcntl(fd, F_SETFL, 0) != 0)
        err = errno;
    if (err == 0)
        return;
    ::close(fd);
    throw err < 0 ? DictIoError(DictIoError::NotRegularFile) : DictIoError::fromErrno(err);
}
} // namespace

int DictFile::tryOpen(const std::string &name, int flags, std::initializer_list<int> tolerated)
{
    // An open handle gives up the file it had whether or not this open succeeds, so a
    // failed open always leaves the handle not open.
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    // A device is not even opened: opening some does something (a tape rewinds). What the
    // name leads to may change before the open, which the check after it covers.
    // A symbolic link that someone else may have planted is refused before anything is
    // opened, and the open goes to the path checked (CheckedPath).
    struct stat named;
    if (::stat(CheckedPath::resolve(name).c_str(), &named) == 0 && !S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode))
        throw DictIoError(DictIoError::NotRegularFile);
    // O_NONBLOCK: a named pipe without a writer would hold an open for reading for good. It
    // opens at once this way, and is then refused as not a regular file.
    const int fd = CheckedPath::open(name, flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        if (std::find(tolerated.begin(), tolerated.end(), err) != tolerated.end())
            return err;
        throw DictIoError::fromErrno(err);
    }
    requireRegularFile(fd);
    m_fd = fd;
    m_offset = 0;
    m_writable = (flags & O_ACCMODE) != O_RDONLY;
    return 0;
}

void DictFile::openExisting(const std::string &name)
{
    if (tryOpen(name, O_RDWR, {EACCES, EPERM, EROFS}) != 0)
        open(name, O_RDONLY);
}

bool DictFile::openIfPresent(const std::string &name)
{
    // The open for reading after a refused one may find the file gone as well.
    const int err = tryOpen(name, O_RDWR, {EACCES, EPERM, EROFS, ENOENT});
    if (err == ENOENT)
        return false;
    return err == 0 || tryOpen(name, O_RDONLY, {ENOENT}) == 0;
}

void DictFile::createEmpty(const std::string &name)
{
    open(name, O_RDWR | O_CREAT | O_TRUNC);
}

bool DictFile::openOrCreate(const std::string &name)
{
    if (tryOpen(name, O_RDWR, {ENOENT}) == 0)
        return false;
    // O_EXCL makes the file only where nothing is; another program's file made since the
    // first open is then opened as it is by the last step, and so is the target of a
    // symbolic link that leads nowhere, which O_EXCL refuses.
    if (tryOpen(name, O_RDWR | O_CREAT | O_EXCL, {EEXIST}) == 0)
        return true;
    open(name, O_RDWR | O_CREAT);
    return false;
}

void DictFile::openForReading(const std::string &name)
{
    open(name, O_RDONLY);
}

void DictFile::requireOpen() const
{
    if (m_fd < 0)
        throw DictIoError(DictIoError::NotOpen);
}

void DictFile::seek(std::int64_t record)
{
    requireOpen();
    // A place before the file's start, or past any offset the system can address, is invalid.
    if (record < 0 || record > std::numeric_limits<std::int64_t>::max() / RecordSize)
        throw DictIoError::fromErrno(EINVAL);
    m_offset = record * RecordSize;
}

std::int64_t DictFile::position() const
{
    requireOpen();
    return m_offset / RecordSize;
}

std::int64_t DictFile::count() const
{
    requireOpen();
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        throw DictIoError::fromErrno(errno);
    return st.st_size / RecordSize;
}

bool DictFile::atEnd() const
{
    return position() >= count();
}

DictEntry DictFile::readEntry()
{
    DictEntry entry;
    readEntries(&entry, 1);
    return entry;
}

std::size_t DictFile::readEntries(DictEntry *out, std::size_t max)
{
    requireOpen();
    if (max == 0)
        return 0;
    const std::size_t got = readFully(m_fd, out, max * DictEntry::RecordSize, m_offset, DictEntry::RecordSize);
    const std::size_t records = got / DictEntry::RecordSize;
    if (records == 0)
        throw DictIoError(DictIoError::ReadBeyondEnd);
    m_offset += static_cast<std::int64_t>(records) * RecordSize;
    return records;
}

std::size_t DictFile::readEntriesAt(std::int64_t first, DictEntry *out, std::size_t max) const
{
    requireOpen();
    const std::size_t got =
        readFully(m_fd, out, max * DictEntry::RecordSize, first * RecordSize, DictEntry::RecordSize);
    return got / DictEntry::RecordSize;
}

void DictFile::writeEntry(const DictEntry &entry)
{
    writeEntries(&entry, 1);
}

void DictFile::writeEntries(const DictEntry *entries, std::size_t count)
{
    // A handle that is not open is a handle not open for writing.
    if (!isWritable())
        throw DictIoError(DictIoError::AccessDenied);
    std::size_t written = 0;
    try {
        writeFully(m_fd, entries, count * DictEntry::RecordSize, m_offset, written);
    } catch (const DictIoError &) {
        // As after that many writeEntry calls: past the records written whole, not the torn one.
        m_offset += static_cast<std::int64_t>(written / DictEntry::RecordSize) * RecordSize;
        throw;
    }
    m_offset += static_cast<std::int64_t>(count) * RecordSize;
}

void DictFile::writeEntryJournalled(const std::string &name, const DictEntry &entry)
{
    if (!isWritable())
        throw DictIoError(DictIoError::AccessDenied);
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        throw DictIoError::fromErrno(errno);
    const auto oldSize = static_cast<std::int64_t>(st.st_size);
    const std::string target = CheckedPath::target(name);
    const RemovalOnSignal::Deferral held;
    RollbackJournal journal(target, m_fd, RollbackJournal::Range{m_offset, RecordSize}, oldSize,
                            m_offset + RecordSize - oldSize);
    try {
        writeEntry(entry);
        if (::fsync(m_fd) != 0)
            throw DictIoError::fromErrno(errno);
    } catch (const DictIoError &) {
        // The write's own failure is the one told; a rollback that fails too is left to the
        // next writer.
        try {
            RollbackJournal::rollBack(target, m_fd);
        } catch (const DictIoError &) {
        }
        throw;
    }
    journal.finish();
}

void DictFile::truncateHere()
{
    requireOpen();
    if (!m_writable)
        throw DictIoError(DictIoError::AccessDenied);
    int rc;
    do {
        rc = ::ftruncate(m_fd, m_offset);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        throw DictIoError::fromErrno(errno);
}

LockWait DictFile::waitForLock() const
{
    requireOpen();
    return LockWait(m_fd);
}

bool DictFile::tryLock()
{
    requireOpen();
    int rc;
    do {
        rc = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0)
        return true;
    if (errno == EWOULDBLOCK)
        return false;
    throw DictIoError::fromErrno(errno);
}

void DictFile::unlock()
{
    requireOpen();
    if (::flock(m_fd, LOCK_UN) != 0)
        throw DictIoError::fromErrno(errno);
}

bool DictFile::rollBackInterruptedWrite(const std::string &name)
{
    if (!isWritable())
        return false;
    return RollbackJournal::rollBack(CheckedPath::target(name), m_fd);
}

bool DictFile::isAt(const std::string &name) const
{
    const std::pair<std::uint64_t, std::uint64_t> open = identity();
    struct stat named;
    if (::stat(name.c_str(), &named) != 0)
        return false;
    return open == std::pair<std::uint64_t, std::uint64_t>(named.st_dev, named.st_ino);
}

std::pair<std::uint64_t, std::uint64_t> DictFile::identity() const
{
    requireOpen();
    struct stat open;
    if (::fstat(m_fd, &open) != 0)
        throw DictIoError::fromErrno(errno);
    return {open.st_dev, open.st_ino};
}

std::string DictFile::readStrayBytes() const
{
    requireOpen();
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        throw DictIoError::fromErrno(errno);
    std::string stray(static_cast<std::size_t>(st.st_size % RecordSize), '\0');
    const std::size_t got =
        readFully(m_fd, stray.data(), stray.size(), st.st_size - st.st_size % RecordSize, stray.size());
    stray.resize(got);
    return stray;
}

void DictFile::close()
{
    requireOpen();
    const int fd = m_fd;
    m_fd = -1;
    // The handle is gone whatever close() reports; EINTR must not be retried on Linux.
    if (::close(fd) != 0 && errno != EINTR)
        throw DictIoError::fromErrno(errno);
}
