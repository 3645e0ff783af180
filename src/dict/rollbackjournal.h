#pragma once

// What an in-place write of the dictionary overwrites, kept until the write is whole, so that
// a writer that something stopped part-way (SIGKILL, a crash, a power cut) leaves the old file
// recoverable: the bytes of the changed range as they were and the old length, written and
// flushed to the disk before the first byte of the file changes. The next writer, holding the
// writers' lock, rolls a journal it finds back before it does anything else (rollBack): the
// old bytes go back in their place and the file is cut to its old length. So an in-place write
// too leaves the file with all of its changes or none of them.
//
// The journal lies beside the file, named ".NAME.journal", where every writer of the file
// looks. Where the writer may not make a file in that folder it lies in the writer's own state
// folder ($XDG_STATE_HOME/tarlodictionary, by default ~/.local/state/tarlodictionary), named
// by the file's device and inode, where only the same user's next writer finds it. A journal
// is rolled back only when it is whole (its checksum holds), names the file it is for, and
// was made by someone who may write that file: one that anybody else put there is left alone.
// Plain POSIX; failures raise DictIoError.

#include <algorithm>
#include <cstdint>
#include <string>

class RollbackJournal
{
public:
    // The bytes of the file that a write will overwrite.
    struct Range
    {
        std::int64_t from;
        std::int64_t length;
    };
    // Journals the bytes of the file `target` (open on `fd` for reading and writing) in
    // `range`, or from `from` to its end, and its size `oldSize`, and flushes the journal and
    // its folder. The room is checked first: where the journal's file system has less free
    // room than the journal needs, and where it is the file's own, than the journal and the
    // file's `growth` together, it fails with DiskFull and says how much, before anything is
    // written.
    RollbackJournal(const std::string &target, int fd, Range range, std::int64_t oldSize, std::int64_t growth = 0);
    RollbackJournal(const std::string &target, int fd, std::int64_t from, std::int64_t oldSize, std::int64_t growth = 0)
        : RollbackJournal(target, fd, Range{from, std::max<std::int64_t>(0, oldSize - from)}, oldSize, growth)
    {
    }
    // Leaves the journal unless finish() ran: a write that failed part-way is rolled back by
    // the next writer, or by rollBack.
    ~RollbackJournal() = default;
    RollbackJournal(const RollbackJournal &) = delete;
    RollbackJournal &operator=(const RollbackJournal &) = delete;

    // The new content is whole and flushed: the journal goes.
    void finish();

    // Rolls back a journal left for the file `target` that `fd` is open on for writing, and
    // removes it, along with journals that are stale (torn before the file changed, or for a
    // file that is gone). True when it rolled one back.
    static bool rollBack(const std::string &target, int fd);

private:
    std::string m_path;
};
