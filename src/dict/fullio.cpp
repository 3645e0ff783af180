/*
 * Positioned transfers that finish what a single system call may leave partial, a free-room check
 * to make before writing, and a flush of a folder. Offsets are passed explicitly, so the
 * descriptor's own file position is neither used nor moved. Failed transfers and a lack of room
 * raise DictIoError, while the folder flush ignores its failures.
 */
#include "dict/fullio.h"

#include "dict/dictioerror.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

std::size_t FullIo::readFully(int fd, void *buffer, std::size_t size, std::int64_t offset, std::size_t enough)
{
    auto *bytes = static_cast<unsigned char *>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes + done, size - done, offset + static_cast<std::int64_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // With `enough` bytes already read, an error ends the read short instead of throwing,
            // so a short count can mean an error as well as the end of the file.
            if (done >= enough)
                break;
            throw DictIoError::fromErrno(errno);
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

// `written` is kept current after each partial write, so it still tells the caller how far the
// write got when this throws.
void FullIo::writeFully(int fd, const void *buffer, std::size_t size, std::int64_t offset, std::size_t &written)
{
    const auto *bytes = static_cast<const unsigned char *>(buffer);
    written = 0;
    while (written < size) {
        const ssize_t n = ::pwrite(fd, bytes + written, size - written, offset + static_cast<std::int64_t>(written));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw DictIoError::fromErrno(errno); // ENOSPC, EFBIG and EDQUOT give DiskFull
        }
        if (n == 0)
            throw DictIoError(DictIoError::DiskFull);
        written += static_cast<std::size_t>(n);
    }
}

void FullIo::requireRoom(int fd, std::initializer_list<Growth> files, const std::string &where)
{
    struct statvfs room;
    // Room that cannot be measured counts as enough; a zero block size would also divide by zero
    // below.
    if (::fstatvfs(fd, &room) != 0 || room.f_frsize == 0)
        return;
    const auto block = static_cast<std::int64_t>(room.f_frsize);
    const auto blocksOf = [block](std::int64_t bytes) { return (bytes + block - 1) / block; };
    std::int64_t blocks = 0;
    // Growth inside a file's last block costs nothing: with 4096-byte blocks, 5000 bytes growing
    // by 4000 go from 2 blocks to 3, so 1 is needed.
    for (const Growth &file : files)
        blocks += blocksOf(file.held + std::max<std::int64_t>(0, file.grown)) - blocksOf(file.held);
    if (blocks <= 0 || static_cast<std::uint64_t>(blocks) <= room.f_bavail)
        return;
    // In megabytes, or in kilobytes where less than one is needed; what is needed rounded up.
    const std::int64_t needed = blocks * block;
    const std::int64_t unit = needed < 1000 * 1000 ? 1000 : 1000 * 1000;
    const char *const name = unit == 1000 ? " kB" : " MB";
    const auto free = static_cast<std::int64_t>(room.f_bavail) * block;
    throw DictIoError(DictIoError::DiskFull, "this needs " + std::to_string((needed + unit - 1) / unit) + name
                                                 + " free " + where + ", " + std::to_string(free / unit) + name
                                                 + " are free");
}

void FullIo::syncFolder(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}
