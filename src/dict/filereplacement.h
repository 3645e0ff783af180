#pragma once

// A new version of a file, written whole beside it and put in its place with one rename, so
// that whatever stops the writer (a full disk, a file-size limit, a signal, even SIGKILL) the
// file's name names either the old version, untouched, or the whole new one. A name that is
// a symbolic link keeps it: the link's target is the file replaced. The new file gets the old
// one's permission bits (and its owner, where the writer may set it); a file made where there
// was none gets 0666 less the umask, as an open with O_CREAT does. Plain POSIX, so that the
// dictionary layer, which uses no Qt, can replace its own file. Failures raise DictIoError.
//
// The new file is hidden beside the target, named ".NAME.new-PID-N", and its writer holds an
// exclusive advisory lock (flock) on it from just after it is made to the end. So a new file
// whose lock is free is a leftover of a writer that died before it could remove it (SIGKILL,
// a crash, a power cut): the next replacement of a file in that folder removes it, and
// leftovers() lists it, for a check. A process number can be reused; the lock cannot outlive
// its holder. SIGINT, SIGTERM and SIGHUP remove the new file at once where the program has
// installed RemovalOnSignal.

#include "dict/removalonsignal.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class FileReplacement
{
public:
    // Removes the leftovers of the file `path` leads to, then creates the new file, empty,
    // locked, in its folder.
    explicit FileReplacement(const std::string &path);
    // Removes the new file unless it was committed.
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // Appends to the new file.
    void write(const void *bytes, std::size_t size);
    // Flushes the new file to the disk, renames it over the old one and flushes the folder, so
    // that the rename outlives a crash of the system too. Every failure before the rename
    // leaves the old file as it was.
    void commit();

    // The file replaced: `path` with its symbolic links resolved.
    const std::string &target() const { return m_target; }

    struct Leftover
    {
        std::string name; // in the folder of the file replaced
        std::int64_t size;
    };
    // The new files of replacements of the file `path` leads to whose writers have stopped,
    // in their folder, in no particular order. Removes nothing.
    static std::vector<Leftover> leftovers(const std::string &path);
    // Removes them. A folder that cannot be read, or a leftover that cannot be removed, is
    // left as it is: it keeps no command from its work.
    static void removeLeftovers(const std::string &path);

private:
    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
    std::int64_t m_offset = 0;
    bool m_committed = false;
    std::optional<RemovalOnSignal::Entry> m_removal;
};
