#include "dict/checkedpath.h"

#include "dict/dictioerror.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Whether the link `link` in the folder `folder` could have been put there by someone the user
// need not trust: the folder lets others than its owner write it, and neither the user nor the
// folder's owner made the link.
bool isPlanted(const struct stat &link, const struct stat &folder)
{
    const uid_t user = ::geteuid();
    return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0 && link.st_uid != user && link.st_uid != folder.st_uid;
}

// More links than this in a row is a loop, as the system counts them.
constexpr int MaxLinks = 40;
// A name that keeps turning into a link between the check and the open is given up on.
constexpr int MaxRetries = 3;
} // namespace

std::string CheckedPath::resolve(const std::string &name)
{
    std::string path = name;
    for (int links = 0; links < MaxLinks; ++links) {
        struct stat link;
        if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
            return path;
        const std::string folder = CheckedPath::folderOf(path);
        struct stat dir;
        if (::stat(folder.c_str(), &dir) != 0)
            throw DictIoError::fromErrno(errno);
        if (isPlanted(link, dir))
            throw DictIoError(DictIoError::PlantedLink);
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        if (length < 0) {
            // No longer a link: what is there now is looked at again.
            if (errno == EINVAL)
                continue;
            throw DictIoError::fromErrno(errno);
        }
        const std::string next(target, static_cast<std::size_t>(length));
        path = next.front() == '/' ? next : (folder == "/" ? std::string() : folder) + "/" + next;
    }
    throw DictIoError::fromErrno(ELOOP);
}

std::string CheckedPath::target(const std::string &name)
{
    const std::string checked = resolve(name);
    char resolved[PATH_MAX];
    if (::realpath(checked.c_str(), resolved) != nullptr)
        return resolved;
    return checked;
}

int CheckedPath::open(const std::string &name, int flags, unsigned mode)
{
    for (int attempt = 0;; ++attempt) {
        // A new file is made at the name itself: O_CREAT with O_EXCL follows no link.
        const std::string path = (flags & O_EXCL) != 0 ? name : resolve(name);
        int fd;
        do {
            fd = ::open(path.c_str(), flags | O_NOFOLLOW, mode);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0 || errno != ELOOP || (flags & O_EXCL) != 0)
            return fd;
        // A link took the place of what was checked: it is checked in its turn.
        if (attempt == MaxRetries)
            throw DictIoError(DictIoError::PlantedLink);
    }
}

std::string CheckedPath::folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
