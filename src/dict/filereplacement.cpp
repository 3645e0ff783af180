// The temporary file beside the target, its lock, owner, mode, ACL and attributes, the rename
// that replaces the target with it, the writing in place where it cannot, and the removal of
// the new files that writers left behind.

#include "dict/filereplacement.h"

#include "dict/checkedpath.h"
#include "dict/dictioerror.h"
#include "dict/fullio.h"
#include "dict/rollbackjournal.h"

#include <acl/libacl.h>
#include <algorithm>
#include <atomic>
#include <attr/error_context.h>
#include <attr/libattr.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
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
    const std::string folder = CheckedPath::folderOf(target);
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

// Failures that mean the writer may not give the new file what the old one has, rather than
// that something broke.
bool isRefusal(int err)
{
    return err == EPERM || err == EACCES || err == ENOTSUP || err == EOPNOTSUPP;
}

// Where libacl and libattr report a failure: the error number of the first one, taken as the
// report comes, before anything else can change errno.
struct CopyFailure
{
    error_context context{&CopyFailure::note, nullptr, nullptr};
    int err = 0;

    static void note(error_context *context, const char *, ...)
    {
        auto *failure = reinterpret_cast<CopyFailure *>(context);
        if (failure->err == 0)
            failure->err = errno;
    }
};

} // namespace

namespace {
// Whether a new file renamed over the old one would leave other names of the same file (hard
// links) with the old content.
bool hasOtherNames(const struct stat &old)
{
    return old.st_nlink > 1;
}

// Whether the writer is shown every extended attribute the file at `target` may have. The
// system shows trusted.* attributes only to a process with CAP_SYS_ADMIN; to any other they
// look absent, so a new file would go without them and nobody would know. A file system
// without extended attributes has none to lose.
bool seesEveryAttribute(const std::string &target)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct capabilities[_LINUX_CAPABILITY_U32S_3]{};
    const bool admin = ::syscall(SYS_capget, &header, capabilities) == 0
                           ? (capabilities[CAP_TO_INDEX(CAP_SYS_ADMIN)].effective & CAP_TO_MASK(CAP_SYS_ADMIN)) != 0
                           : ::geteuid() == 0;
    return admin || (::llistxattr(target.c_str(), nullptr, 0) < 0 && errno == ENOTSUP);
}

// The inode flags of `from` that a user may set, given to `to`; false where they cannot be.
bool copyFlags(int from, int to)
{
    int flags = 0;
    // A file system without flags has none to lose.
    if (::ioctl(from, FS_IOC_GETFLAGS, &flags) != 0)
        return true;
    constexpr int Carried = FS_NODUMP_FL | FS_NOATIME_FL | FS_SYNC_FL | FS_DIRSYNC_FL | FS_NOCOW_FL | FS_COMPR_FL;
    const int wanted = flags & Carried;
    if (wanted == 0)
        return true;
    int made = 0;
    if (::ioctl(to, FS_IOC_GETFLAGS, &made) != 0)
        return false;
    made |= wanted;
    return ::ioctl(to, FS_IOC_SETFLAGS, &made) == 0;
}
} // namespace

FileReplacement::FileReplacement(const std::string &path, InPlace inPlace, std::int64_t size)
    : m_target(CheckedPath::target(path))
    , m_newSize(size)
{
    struct stat old;
    const bool hasOld = ::stat(m_target.c_str(), &old) == 0;
    const bool wherePossible = hasOld && S_ISREG(old.st_mode) && inPlace == InPlace::WhereNeeded;
    // The destructor does not run for a constructor that fails.
    try {
        if (wherePossible
            && ((::geteuid() != 0 && old.st_uid != ::geteuid()) || hasOtherNames(old)
                || !seesEveryAttribute(m_target))) {
            // Only root may give a file to another owner: a new file would be the writer's. A
            // new file would not be the other names' of the file either, nor carry attributes
            // that the writer is not shown.
            openInPlace(old);
        } else {
            removeLeftovers(m_target);
            try {
                makeNewFile();
            } catch (const DictIoError &failure) {
                // A folder the writer may not make a file in, beside a file it may write.
                if (!wherePossible || failure.code() != DictIoError::AccessDenied)
                    throw;
            }
            if (m_fd < 0)
                openInPlace(old);
            else if (hasOld && !carryAccess(old, inPlace)) {
                abandon();
                openInPlace(old);
            }
        }
        checkRoom(size, m_inPlace ? m_oldSize : 0);
    } catch (...) {
        abandon();
        throw;
    }
}

void FileReplacement::makeNewFile()
{
    static std::atomic<unsigned> serial{0};
    const std::string folder = CheckedPath::folderOf(m_target);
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
            return;
        m_removal.reset();
        ::close(m_fd);
        m_fd = -1;
    }
}

bool FileReplacement::carryAccess(const struct stat &old, InPlace inPlace)
{
    const bool mustCarry = inPlace == InPlace::WhereNeeded;
    struct stat made;
    if (::fstat(m_fd, &made) != 0)
        throw DictIoError::fromErrno(errno);
    // The owner first: a change of owner or group clears the set-user-ID and set-group-ID
    // bits, which the mode then sets again.
    if (made.st_uid != old.st_uid || made.st_gid != old.st_gid) {
        const uid_t owner = ::geteuid() == 0 ? old.st_uid : static_cast<uid_t>(-1);
        // Where it may not, an output file keeps the writer's group.
        if (::fchown(m_fd, owner, old.st_gid) != 0) {
            if (!isRefusal(errno))
                throw DictIoError::fromErrno(errno);
            if (mustCarry)
                return false;
        }
    }
    if (::fchmod(m_fd, old.st_mode & 07777) != 0)
        throw DictIoError::fromErrno(errno);
    const int source = ::open(m_target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (source < 0)
        throw DictIoError::fromErrno(errno);
    CopyFailure failure;
    const bool copied =
        ::perm_copy_fd(m_target.c_str(), source, m_temporary.c_str(), m_fd, &failure.context) == 0
        && ::attr_copy_fd(m_target.c_str(), source, m_temporary.c_str(), m_fd, nullptr, &failure.context) == 0;
    const bool flagged = copyFlags(source, m_fd);
    ::close(source);
    if (!flagged && mustCarry)
        return false;
    if (copied || !mustCarry)
        return true;
    if (!isRefusal(failure.err))
        throw DictIoError::fromErrno(failure.err != 0 ? failure.err : EIO);
    return false;
}

void FileReplacement::openInPlace(const struct stat &old)
{
    // Non-blocking, so that a FIFO put in the file's place since it was looked at cannot hold
    // the writer; anything but the regular file looked at is refused.
    m_fd = ::open(m_target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0)
        throw DictIoError::fromErrno(errno);
    struct stat opened;
    if (::fstat(m_fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != old.st_dev
        || opened.st_ino != old.st_ino) {
        ::close(m_fd);
        m_fd = -1;
        throw DictIoError(DictIoError::AccessDenied);
    }
    m_inPlace = true;
    m_oldSize = static_cast<std::int64_t>(opened.st_size);
    m_signalsHeld.emplace();
}

void FileReplacement::checkRoom(std::int64_t size, std::int64_t oldSize) const
{
    if (size == UnknownSize)
        return;
    // In place only what the file grows by is new; its journal is checked as it is made.
    FullIo::requireRoom(m_fd, {{oldSize, size - oldSize}}, "beside the dictionary");
}

void FileReplacement::abandon()
{
    if (m_fd < 0)
        return;
    if (!m_inPlace)
        ::unlink(m_temporary.c_str());
    m_removal.reset();
    m_signalsHeld.reset();
    m_inPlace = false;
    ::close(m_fd);
    m_fd = -1;
}

FileReplacement::~FileReplacement()
{
    if (m_inPlace) {
        // A failure part-way puts the old content back from the journal; one that the journal
        // cannot put back is left to the next writer, which tries again.
        if (!m_committed && m_fd >= 0 && m_journal) {
            try {
                RollbackJournal::rollBack(m_target, m_fd);
            } catch (const DictIoError &) {
            }
        }
    } else if (!m_committed) {
        // Removed before it is closed, so that its lock covers it to the end.
        ::unlink(m_temporary.c_str());
    }
    if (m_fd >= 0)
        ::close(m_fd);
}

void FileReplacement::keep(std::int64_t bytes)
{
    if (!m_inPlace || bytes < m_offset)
        throw DictIoError(DictIoError::NotOpen);
    m_offset = bytes;
    journal();
}

void FileReplacement::journal()
{
    if (m_inPlace && !m_journal)
        m_journal.emplace(m_target, m_fd, m_offset, m_oldSize, m_newSize == UnknownSize ? 0 : m_newSize - m_oldSize);
}

void FileReplacement::write(const void *bytes, std::size_t size)
{
    if (size == 0)
        return;
    journal();
    std::size_t written = 0;
    FullIo::writeFully(m_fd, bytes, size, m_offset, written);
    m_offset += static_cast<std::int64_t>(size);
}

void FileReplacement::commit()
{
    if (m_inPlace) {
        journal();
        if (::ftruncate(m_fd, static_cast<off_t>(m_offset)) != 0 || ::fsync(m_fd) != 0)
            throw DictIoError::fromErrno(errno);
        m_journal->finish();
        m_committed = true;
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0 && errno != EINTR)
            throw DictIoError::fromErrno(errno);
        m_signalsHeld.reset();
        return;
    }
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
    // The rename is done; a folder that cannot be flushed is not a failure of the command.
    FullIo::syncFolder(CheckedPath::folderOf(m_target));
}

std::vector<FileReplacement::Leftover> FileReplacement::leftovers(const std::string &path)
{
    std::vector<Leftover> found;
    forEachLeftover(CheckedPath::target(path), [&](int, const std::string &name, const struct stat &st) {
        found.push_back({name, static_cast<std::int64_t>(st.st_size)});
    });
    return found;
}

void FileReplacement::removeLeftovers(const std::string &path)
{
    forEachLeftover(CheckedPath::target(path),
                    [](int dir, const std::string &name, const struct stat &) { ::unlinkat(dir, name.c_str(), 0); });
}
