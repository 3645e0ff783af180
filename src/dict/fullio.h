#pragma once

// Whole reads and writes at an offset on a file descriptor, for the dictionary's own file
// and for the file that replaces it: pread and pwrite repeated until every byte is done,
// retried on EINTR, failures raised as DictIoError.

#include <cstddef>
#include <cstdint>

namespace FullIo {
// Reads as many of `size` bytes at `offset` as the file holds; stops early only at its end.
// A failure after at least `enough` bytes ends the read with what it has: the caller keeps
// those, and its next read, which starts there, meets the failure again.
std::size_t readFully(int fd, void *buffer, std::size_t size, std::int64_t offset, std::size_t enough);

// Writes all `size` bytes at `offset`. On a failure `written` tells how many bytes made it.
void writeFully(int fd, const void *buffer, std::size_t size, std::int64_t offset, std::size_t &written);
} // namespace FullIo
