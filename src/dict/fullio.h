#pragma once

// Whole reads and writes at an offset on a file descriptor, for the dictionary's own file
// and for the file that replaces it: pread and pwrite repeated until every byte is done,
// retried on EINTR, failures raised as DictIoError.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace FullIo {
// Reads as many of `size` bytes at `offset` as the file holds; stops early only at its end.
// A failure after at least `enough` bytes ends the read with what it has: the caller keeps
// those, and its next read, which starts there, meets the failure again.
std::size_t readFully(int fd, void *buffer, std::size_t size, std::int64_t offset, std::size_t enough);

// Writes all `size` bytes at `offset`. On a failure `written` tells how many bytes made it.
void writeFully(int fd, const void *buffer, std::size_t size, std::int64_t offset, std::size_t &written);

// Fails with DiskFull, saying how much is needed and how much is free `where` ("beside the
// dictionary"), when the file system that `fd` is on has fewer blocks free for an ordinary
// user's write (without the blocks kept for root) than writing `grown` bytes more into files
// of `held` bytes needs: files take whole blocks. `held` and `grown` pair up, one file each.
// A file system that cannot tell its room passes.
struct Growth
{
    std::int64_t held;
    std::int64_t grown;
};
void requireRoom(int fd, std::initializer_list<Growth> files, const std::string &where);

// Flushes `folder` itself, so that a file made, renamed or removed in it stays so after a crash.
// A folder that cannot be opened or flushed is passed over: what was asked of the file is done.
void syncFolder(const std::string &folder);
} // namespace FullIo
