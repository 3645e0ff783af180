#pragma once

// A new version of a file, written whole beside it and put in its place with one rename, so
// that whatever stops the writer (a full disk, a file-size limit, a signal, even SIGKILL) the
// file's name names either the old version, untouched, or the whole new one. A name that is
// a symbolic link keeps it: the link's target is the file replaced. The new file gets the old
// one's permission bits (and its owner, where the writer may set it); a file made where there
// was none gets 0666 less the umask, as an open with O_CREAT does. Plain POSIX, so that the
// dictionary layer, which uses no Qt, can replace its own file. Failures raise DictIoError.

#include <cstddef>
#include <cstdint>
#include <string>

class FileReplacement
{
public:
    // Creates the new file, empty, in the folder of the file `path` leads to.
    explicit FileReplacement(const std::string &path);
    // Removes the new file unless it was committed.
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // Appends to the new file.
    void write(const void *bytes, std::size_t size);
    // Flushes the new file to the disk, renames it over the old one and flushes the folder, so
    // that the rename outlives a crash of the system too.
    void commit();

    // The file replaced: `path` with its symbolic links resolved.
    const std::string &target() const { return m_target; }

private:
    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
    std::int64_t m_offset = 0;
    bool m_committed = false;
};
