// The temporary file beside the target, its permissions, and the rename that replaces the
// target with it.

#include "dict/filereplacement.h"

#include "dict/dictioerror.h"
#include "dict/fullio.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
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
    static std::atomic<unsigned> serial{0};
    const std::string folder = folderOf(m_target);
    const std::string stem = (folder == "/" ? std::string() : folder) + "/." + baseNameOf(m_target) + ".new-"
                             + std::to_string(::getpid()) + "-";
    // A name of its own with O_EXCL rather than mkstemp: the mode 0666 then meets the umask
    // as any new file's does, and a leftover of an earlier writer is never written into.
    for (;;) {
        m_temporary = stem + std::to_string(serial++);
        m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            break;
        if (errno != EEXIST && errno != EINTR)
            throw DictIoError::fromErrno(errno);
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
            ::close(m_fd);
            ::unlink(m_temporary.c_str());
            throw DictIoError::fromErrno(err);
        }
    }
}

FileReplacement::~FileReplacement()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed)
        ::unlink(m_temporary.c_str());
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
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        throw DictIoError::fromErrno(errno);
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        throw DictIoError::fromErrno(errno);
    m_committed = true;
    fsyncFolder(folderOf(m_target));
}
