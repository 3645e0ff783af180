// The temporary file beside the target, its lock and permissions, the rename that replaces
// the target with it, and the removal of those that writers left behind.

#include "dict/filereplacement.h"

#include "dict/dictioerror.h"
#include "dict/fullio.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The target of `path` through every symbolic link; `path` itself when it names nothing yet.
std::string resolvedTarget(const std::string &path)
{
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr)
        return resolved;
    return path;
}

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The names of the new files of replacements of `target` start with this.
std::string temporaryPrefix(const std::string &target)
{
    // Appended in steps: GCC 12 at -O3 takes "." + name for an overlapping copy (-Wrestrict).
    std::string prefix(1, '.');
    prefix += baseNameOf(target);
    prefix += ".new-";
    return prefix;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `fd` is open on the file that `name` names in the folder `dir`.
bool isNamed(int dir, const char *name, int fd)
{
    struct stat open;
    struct stat named;
    return ::fstat(fd, &open) == 0 && ::fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(open, named);
}

int lockWaiting(int fd)
{
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

// Runs `found` on every new file of a replacement of `target` whose lock is free, with the
// folder, its name and a descriptor that holds its lock; stops at nothing.
template <typename Found>
void forEachLeftover(const std::string &target, Found &&found)
{
    const std::string folder = folderOf(target);
    const std::string prefix = temporaryPrefix(target);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    DIR *listing = ::fdopendir(dir);
    if (!listing) {
        ::close(dir);
        return;
    }
    while (const dirent *entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        // A writer that still runs holds the lock; the name is checked again under the lock,
        // as it may have been renamed into place or removed since it was listed.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && isNamed(dir, name.c_str(), fd))
            found(dir, name, st);
        ::close(fd);
    }
    ::closedir(listing);
}

void fsyncFolder(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // The rename is done; a folder that cannot be flushed is not a failure of the command.
    ::fsync(fd);
    ::close(fd);
}
} // namespace

FileReplacement::FileReplacement(const std::string &path)
    : m_target(resolvedTarget(path))
{
    removeLeftovers(m_target);
    static std::atomic<unsigned> serial{0};
    const std::string folder = folderOf(m_target);
    const std::string stem =
        (folder == "/" ? std::string() : folder) + "/" + temporaryPrefix(m_target) + std::to_string(::getpid()) + "-";
    // A name of its own with O_EXCL rather than mkstemp: the mode 0666 then meets the umask
    // as any new file's does, and a leftover of an earlier writer is never written into.
    for (;;) {
        m_temporary = stem + std::to_string(serial++);
        {
            // Named for removal as it is made: a signal between the two would leave it.
            RemovalOnSignal::Deferral deferred;
            m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd >= 0)
                m_removal.emplace(m_temporary);
        }
        if (m_fd < 0) {
            if (errno != EEXIST && errno != EINTR)
                throw DictIoError::fromErrno(errno);
            continue;
        }
        // Between the open and the lock another writer may take the new file for a leftover
        // and remove it; once the lock is held, the name must still name it, or it is made
        // again under the next name. A file system without locks leaves it unlocked.
        if (lockWaiting(m_fd) != 0 || isNamed(AT_FDCWD, m_temporary.c_str(), m_fd))
            break;
        m_removal.reset();
        ::close(m_fd);
        m_fd = -1;
    }
    struct stat old;
    if (::stat(m_target.c_str(), &old) == 0) {
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            // A writer that may not give the file away keeps it as its own: it can still read
            // and write it, which is all its user needs.
            const int given = ::fchown(m_fd, old.st_uid, old.st_gid);
            static_cast<void>(given);
        }
        if (::fchmod(m_fd, old.st_mode & 07777) != 0) {
            const int err = errno;
            ::unlink(m_temporary.c_str());
            ::close(m_fd);
            throw DictIoError::fromErrno(err);
        }
    }
}

FileReplacement::~FileReplacement()
{
    // Removed before it is closed, so that its lock covers it to the end.
    if (!m_committed)
        ::unlink(m_temporary.c_str());
    if (m_fd >= 0)
        ::close(m_fd);
}

void FileReplacement::write(const void *bytes, std::size_t size)
{
    std::size_t written = 0;
    FullIo::writeFully(m_fd, bytes, size, m_offset, written);
    m_offset += static_cast<std::int64_t>(size);
}

void FileReplacement::commit()
{
    // A disk that runs full while the new file is flushed fails here, before the rename.
    if (::fsync(m_fd) != 0)
        throw DictIoError::fromErrno(errno);
    // A second descriptor keeps the lock while the first is closed, which is where a file
    // system may still report a failed write, so that nobody takes the file for a leftover
    // before it is renamed.
    const int locked = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (locked < 0)
        throw DictIoError::fromErrno(errno);
    const int fd = m_fd;
    m_fd = locked;
    if (::close(fd) != 0 && errno != EINTR)
        throw DictIoError::fromErrno(errno);
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        throw DictIoError::fromErrno(errno);
    m_committed = true;
    m_removal.reset();
    m_fd = -1;
    ::close(locked);
    fsyncFolder(folderOf(m_target));
}

std::vector<FileReplacement::Leftover> FileReplacement::leftovers(const std::string &path)
{
    std::vector<Leftover> found;
    forEachLeftover(resolvedTarget(path), [&](int, const std::string &name, const struct stat &st) {
        found.push_back({name, static_cast<std::int64_t>(st.st_size)});
    });
    return found;
}

void FileReplacement::removeLeftovers(const std::string &path)
{
    forEachLeftover(resolvedTarget(path),
                    [](int dir, const std::string &name, const struct stat &) { ::unlinkat(dir, name.c_str(), 0); });
}
