/*
 * Loops over pread and pwrite, which take the offset as an argument, so the descriptor's own
 * position is neither used nor moved; a short transfer just leads to another call for the rest.
 */
#include "dict/fullio.h"

#include "dict/dictioerror.h"

#include <cerrno>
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
            // With enough at 100, an error after 150 bytes returns 150 and one after 40 throws;
            // with enough at 0 no error would throw.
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

void FullIo::writeFully(int fd, const void *buffer, std::size_t size, std::int64_t offset, std::size_t &written)
{
    const auto *bytes = static_cast<const unsigned char *>(buffer);
    // Counted in the caller's variable, so the total survives a throw.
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
