// The journal's layout: a header (a mark, the file's device and inode, its old size, where the
// journaled range starts and how long it is, a checksum of all of it), then the old bytes.

#include "dict/rollbackjournal.h"

#include "dict/checkedpath.h"
#include "dict/dictioerror.h"
#include "dict/fullio.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr char Mark[8] = {'T', 'a', 'r', 'l', 'o', 'R', 'J', '1'};

struct Header
{
    char mark[8];
    std::uint64_t device;
    std::uint64_t inode;
    std::int64_t oldSize;
    std::int64_t from;
    std::int64_t length;
    std::uint64_t checksum; // FNV-1a of the header with this 0, then of the old bytes
};

constexpr std::size_t Chunk = 1 << 20;

std::uint64_t fnv(std::uint64_t hash, const void *bytes, std::size_t size)
{
    const auto *at = static_cast<const unsigned char *>(bytes);
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ at[i]) * 0x100000001b3ULL;
    return hash;
}

constexpr std::uint64_t FnvStart = 0xcbf29ce484222325ULL;

std::string besidePath(const std::string &target)
{
    const std::size_t slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string path = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    path += '.';
    path += base;
    path += ".journal";
    return path;
}

// The user's own folder for journals, or nothing without a home.
std::optional<std::string> ownFolder()
{
    const char *state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return std::string(state) + "/tarlodictionary";
    const char *home = std::getenv("HOME");
    if (!home || home[0] != '/')
        return std::nullopt;
    return std::string(home) + "/.local/state/tarlodictionary";
}

std::string ownPath(const std::string &folder, const struct stat &file)
{
    return folder + "/journal-" + std::to_string(file.st_dev) + "-" + std::to_string(file.st_ino);
}

// Makes `folder` and the folders it is in where they are missing, readable by the user only.
void makeFolders(const std::string &folder)
{
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            throw DictIoError::fromErrno(errno);
        if (slash == std::string::npos)
            return;
    }
}

// Whether the maker of the journal `journal`, in the folder `folder`, may write the file it is
// for, so that rolling it back writes nothing its maker could not have written: the user or
// root made it, the file's owner may write it, everybody may, or the group may and the journal
// has the file's group in a folder that only the group's members (and its owner) may write.
bool mayWrite(const struct stat &journal, const struct stat &folder, const struct stat &file)
{
    const uid_t maker = journal.st_uid;
    if (maker == 0 || maker == ::geteuid() || (file.st_mode & S_IWOTH) != 0)
        return true;
    if (maker == file.st_uid && (file.st_mode & S_IWUSR) != 0)
        return true;
    return (file.st_mode & S_IWGRP) != 0 && journal.st_gid == file.st_gid && (folder.st_mode & S_IWOTH) == 0;
}

// Creates the journal at `path` (the name itself: a new file follows no link); -1 with errno
// where it cannot.
int createAt(const std::string &path)
{
    return CheckedPath::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

bool isRefusal(int err)
{
    return err == EACCES || err == EPERM || err == EROFS || err == EEXIST;
}

// Rolls back the journal at `path` into `fd` when it is whole, trusted and for this file;
// removes it when it is whole or stale; leaves one it does not trust.
bool rollBackFrom(const std::string &path, int fd, const struct stat &file)
{
    const int journal = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (journal < 0)
        return false;
    struct stat st;
    struct stat folder;
    if (::fstat(journal, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1
        || ::stat(CheckedPath::folderOf(path).c_str(), &folder) != 0 || !mayWrite(st, folder, file)) {
        ::close(journal);
        return false;
    }
    Header header{};
    std::uint64_t hash = FnvStart;
    bool whole = FullIo::readFully(journal, &header, sizeof header, 0, sizeof header) == sizeof header
                 && std::memcmp(header.mark, Mark, sizeof Mark) == 0 && header.device == file.st_dev
                 && header.inode == file.st_ino && header.length >= 0 && header.from >= 0 && header.oldSize >= 0
                 && st.st_size == static_cast<off_t>(sizeof header) + header.length;
    std::vector<unsigned char> buffer;
    if (whole) {
        Header zeroed = header;
        zeroed.checksum = 0;
        hash = fnv(hash, &zeroed, sizeof zeroed);
        buffer.resize(Chunk);
        for (std::int64_t done = 0; whole && done < header.length;) {
            const auto size = static_cast<std::size_t>(std::min<std::int64_t>(Chunk, header.length - done));
            whole =
                FullIo::readFully(journal, buffer.data(), size, static_cast<std::int64_t>(sizeof header) + done, size)
                == size;
            hash = fnv(hash, buffer.data(), size);
            done += static_cast<std::int64_t>(size);
        }
        whole = whole && hash == header.checksum;
    }
    if (!whole) {
        // Torn while it was written, before the file changed, or for a file that is gone.
        ::close(journal);
        ::unlink(path.c_str());
        return false;
    }
    try {
        for (std::int64_t done = 0; done < header.length;) {
            const auto size = static_cast<std::size_t>(std::min<std::int64_t>(Chunk, header.length - done));
            FullIo::readFully(journal, buffer.data(), size, static_cast<std::int64_t>(sizeof header) + done, size);
            std::size_t written = 0;
            FullIo::writeFully(fd, buffer.data(), size, header.from + done, written);
            done += static_cast<std::int64_t>(size);
        }
    } catch (...) {
        ::close(journal);
        throw;
    }
    ::close(journal);
    if (::ftruncate(fd, static_cast<off_t>(header.oldSize)) != 0 || ::fsync(fd) != 0)
        throw DictIoError::fromErrno(errno);
    ::unlink(path.c_str());
    FullIo::syncFolder(CheckedPath::folderOf(path));
    return true;
}
} // namespace

RollbackJournal::RollbackJournal(const std::string &target, int fd, Range range, std::int64_t oldSize,
                                 std::int64_t growth)
{
    const std::int64_t from = range.from;
    struct stat file;
    if (::fstat(fd, &file) != 0)
        throw DictIoError::fromErrno(errno);
    const std::string besideFile = besidePath(target);
    int journal = createAt(besideFile);
    if (journal >= 0) {
        m_path = besideFile;
    } else {
        if (!isRefusal(errno))
            throw DictIoError::fromErrno(errno);
        const std::optional<std::string> folder = ownFolder();
        if (!folder)
            throw DictIoError(DictIoError::AccessDenied);
        makeFolders(*folder);
        m_path = ownPath(*folder, file);
        journal = createAt(m_path);
        if (journal < 0 && errno == EEXIST && ::unlink(m_path.c_str()) == 0)
            journal = createAt(m_path);
        if (journal < 0)
            throw DictIoError::fromErrno(errno);
    }
    try {
        Header header{};
        std::memcpy(header.mark, Mark, sizeof Mark);
        header.device = file.st_dev;
        header.inode = file.st_ino;
        header.oldSize = oldSize;
        header.from = from;
        header.length = std::clamp<std::int64_t>(range.length, 0, std::max<std::int64_t>(0, oldSize - from));
        // Beside the file, the journal and what the write adds to the file share the room.
        struct stat made;
        if (::fstat(journal, &made) != 0)
            throw DictIoError::fromErrno(errno);
        const bool beside = made.st_dev == file.st_dev;
        const auto journalSize = static_cast<std::int64_t>(sizeof header) + header.length;
        FullIo::requireRoom(journal, {{0, journalSize}, {oldSize, beside ? growth : 0}},
                            beside ? "beside the dictionary" : "for its journal in " + CheckedPath::folderOf(m_path));
        // Readable by whoever may read the file, so that another member's writer can roll it
        // back; written by its maker only.
        if (::fchmod(journal, file.st_mode & 0644) != 0)
            throw DictIoError::fromErrno(errno);
        std::uint64_t hash = fnv(FnvStart, &header, sizeof header);
        std::vector<unsigned char> buffer(Chunk);
        for (std::int64_t done = 0; done < header.length;) {
            const auto size = static_cast<std::size_t>(std::min<std::int64_t>(Chunk, header.length - done));
            if (FullIo::readFully(fd, buffer.data(), size, from + done, size) != size)
                throw DictIoError(DictIoError::ReadBeyondEnd);
            hash = fnv(hash, buffer.data(), size);
            std::size_t written = 0;
            FullIo::writeFully(journal, buffer.data(), size, static_cast<std::int64_t>(sizeof header) + done, written);
            done += static_cast<std::int64_t>(size);
        }
        // The header last: a journal torn before it is whole fails its checksum.
        header.checksum = hash;
        std::size_t written = 0;
        FullIo::writeFully(journal, &header, sizeof header, 0, written);
        if (::fsync(journal) != 0)
            throw DictIoError::fromErrno(errno);
    } catch (...) {
        ::unlink(m_path.c_str());
        ::close(journal);
        throw;
    }
    ::close(journal);
    FullIo::syncFolder(CheckedPath::folderOf(m_path));
}

void RollbackJournal::finish()
{
    ::unlink(m_path.c_str());
    FullIo::syncFolder(CheckedPath::folderOf(m_path));
}

bool RollbackJournal::rollBack(const std::string &target, int fd)
{
    struct stat file;
    if (::fstat(fd, &file) != 0)
        throw DictIoError::fromErrno(errno);
    bool rolledBack = rollBackFrom(besidePath(target), fd, file);
    if (const std::optional<std::string> folder = ownFolder())
        rolledBack = rollBackFrom(ownPath(*folder, file), fd, file) || rolledBack;
    return rolledBack;
}
