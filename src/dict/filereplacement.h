#pragma once

// A new version of a file, written whole beside it and put in its place with one rename, so
// that whatever stops the writer (a full disk, a file-size limit, a signal, even SIGKILL) the
// file's name names either the old version, untouched, or the whole new one. A name that is
// a symbolic link keeps it: the link's target is the file replaced. A file made where there
// was none gets 0666 less the umask, as an open with O_CREAT does. Plain POSIX (with libacl
// and libattr), so that the dictionary layer, which uses no Qt, can replace its own file.
// Failures raise DictIoError.
//
// Who may use the file stays as it was: before the rename the new file gets the old one's
// group (fchown, which the owner may do to any group it is a member of), its owner too where
// the writer is root, its mode, its ACL (perm_copy_fd) and its extended attributes
// (attr_copy_fd) and its inode flags (chattr: no dump, no atime, synchronous, no copy on write,
// compressed). Where the new file cannot carry them (the old one has another owner and the
// writer is not root, or the group, the ACL, an attribute or a flag is refused with EPERM, or
// the writer is not shown every attribute: trusted.* ones only a process with CAP_SYS_ADMIN
// sees, so an owner who is not root always writes in place where the file system has
// extended attributes), where the old file has other names (hard links, which would keep the
// old content), or where the writer may not make a file in the folder, a replacement that
// allows it writes in place
// instead, as careful editors do: the new content goes into the old file itself from its
// start, in increasing order, and the file is cut to its end and flushed. Before the first
// byte of it changes, what the write will overwrite is kept in a rollback journal
// (RollbackJournal): a failure part-way puts it back at once, and what stops the writer for
// good (SIGKILL, a crash) the next writer puts back, so in place too the file holds all of the
// new content or none of it. SIGINT, SIGTERM and SIGHUP wait until the in-place write is done.
//
// The room is checked first: a replacement told the size of the new content fails with
// DiskFull, before it writes anything, where the file system has less free room for an
// ordinary user than the new file needs (in place, the growth and the journal of what the
// write overwrites), and says how much in the failure's detail.
//
// The new file is hidden beside the target, named ".NAME.new-PID-N", and its writer holds an
// exclusive advisory lock (flock) on it from just after it is made to the end. So a new file
// whose lock is free is a leftover of a writer that died before it could remove it (SIGKILL,
// a crash, a power cut): the next replacement of a file in that folder removes it, and
// leftovers() lists it, for a check. A process number can be reused; the lock cannot outlive
// its holder. SIGINT, SIGTERM and SIGHUP remove the new file at once where the program has
// installed RemovalOnSignal.

#include "dict/removalonsignal.h"
#include "dict/rollbackjournal.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

class FileReplacement
{
public:
    // Whether a replacement may write into the old file where a new one cannot take its place
    // with who may use it: the dictionary's own commands may, the tool's output files may not
    // (they get what the new file can carry).
    enum class InPlace { Never, WhereNeeded };
    // The size of the new content is not known beforehand; the room is not checked.
    static constexpr std::int64_t UnknownSize = -1;

    // Removes the leftovers of the file `path` leads to, then creates the new file, empty,
    // locked, in its folder, with the old file's owner, group, mode, ACL and attributes; or,
    // where `inPlace` allows and needs it, opens the old file to write into. A `size` of the new
    // content is checked against the free room first.
    explicit FileReplacement(const std::string &path, InPlace inPlace = InPlace::Never,
                             std::int64_t size = UnknownSize);
    // Removes the new file unless it was committed.
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // Whether the new content goes into the old file itself.
    bool isInPlace() const { return m_inPlace; }
    // In place only: the first `bytes` of the old file are the new content's already (a part
    // that does not change, or records moved there), and writing goes on after them. The first
    // keep, write or commit journals the old file from there to its end: records that the
    // caller moves itself are moved after a keep of the place they start at.
    void keep(std::int64_t bytes);

    // Appends to the new content.
    void write(const void *bytes, std::size_t size);
    // Flushes the new file to the disk, renames it over the old one and flushes the folder, so
    // that the rename outlives a crash of the system too. Every failure before the rename
    // leaves the old file as it was. In place, cuts the old file to the new content's end and
    // flushes it.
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
    void makeNewFile();
    // Gives the new file the old one's owner, group, mode, ACL and attributes; false where it
    // cannot carry them (and `inPlace` allows writing in place instead).
    bool carryAccess(const struct stat &old, InPlace inPlace);
    void openInPlace(const struct stat &old);
    void checkRoom(std::int64_t size, std::int64_t oldSize) const;
    // Removes the new file, or lets the old one go, before anything was written.
    void abandon();

    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
    std::int64_t m_offset = 0;
    bool m_committed = false;
    bool m_inPlace = false;
    // Journals the old file from the offset on, once, before the first change in place.
    void journal();

    // In place: the old file's size, the new content's where it is known, and the old file's
    // journal once a change is due.
    std::int64_t m_oldSize = 0;
    std::int64_t m_newSize = UnknownSize;
    std::optional<RollbackJournal> m_journal;
    std::optional<RemovalOnSignal::Entry> m_removal;
    std::optional<RemovalOnSignal::Deferral> m_signalsHeld;
};
