#pragma once

// A handle on the dictionary file, addressed by record number. Every operation acts on the
// file at once and keeps nothing in memory, so what one handle writes is counted and read by
// every other handle as soon as the write returns. Several handles may be open on the file
// together, each with its own position; none keeps another from reading or writing. Writers
// that cooperate take turns through an advisory lock (tryLock, waitForLock), which binds only
// those that ask for it. Every failure raises DictIoError.
//
// The dictionary is a regular file or nothing. Every open is made so that it cannot block (a
// named pipe opens at once) and then refuses whatever the name leads to, symbolic links
// followed, unless it is a regular file: a folder as the system refuses writing one
// (AccessDenied), anything else with NotRegularFile. So nothing is ever read from, written
// into or truncated on a pipe or a device. A symbolic link that someone else may have planted
// in a folder others may write is not followed at all (PlantedLink, see CheckedPath).

#include "dict/dictentry.h"
#include "dict/dictioerror.h"
#include "dict/lockwait.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

class DictFile
{
public:
    DictFile() = default;
    ~DictFile();
    DictFile(const DictFile &) = delete;
    DictFile &operator=(const DictFile &) = delete;
    // A moved-from handle is not open.
    DictFile(DictFile &&other) noexcept;
    DictFile &operator=(DictFile &&other) noexcept;

    // Opens the existing file for reading and writing; a file that may be read but not
    // written (its mode, an immutable file, a read-only file system) is opened for reading
    // only, and every write on it fails with AccessDenied.
    void openExisting(const std::string &name);
    // Opens the file as openExisting does; false when there is none, which is no failure: the
    // handle is then not open. Anything else that stops the open raises as openExisting does.
    [[nodiscard]] bool openIfPresent(const std::string &name);
    void createEmpty(const std::string &name);
    // Opens the file for reading and writing as openExisting does, and when there is none,
    // creates it empty first. A file that another program made in the meantime is opened as
    // it is, never emptied. True when this call made the file: it is then a new, empty,
    // regular file at `name` itself (never a symbolic link's target), which only its maker
    // has seen made.
    bool openOrCreate(const std::string &name);
    // Opens an existing file for reading only, for commands that never write: a file the user
    // may not write can still be read. Writes on such a handle fail.
    void openForReading(const std::string &name);

    void seek(std::int64_t record);
    std::int64_t position() const;
    std::int64_t count() const;
    bool atEnd() const;

    DictEntry readEntry();
    void writeEntry(const DictEntry &entry);
    void truncateHere();
    // The bytes after the last whole record, fewer than a record; the position stays.
    std::string readStrayBytes() const;
    void close();

    // Runs of records with one system call each, so that a scan of the whole file costs about
    // what one sequential read of it does, where a call per record costs many times that.
    // Each is the same as that many readEntry (writeEntry) calls, which read and write the
    // file at once too, so nothing is kept once it returns and every other handle sees its
    // writes as soon as it returns.
    //
    // Reads up to `max` whole records from the position and advances past them; returns how
    // many were read. Fails with ReadBeyondEnd when not one whole record remains; a read that
    // fails after some whole records returns those, and the next call meets the failure.
    std::size_t readEntries(DictEntry *out, std::size_t max);
    // Reads up to `max` whole records from record `first` on, without moving the position, so
    // that several threads may read parts of one file through one handle at once. Returns how
    // many were read: fewer than `max`, or none, at the end of the file. A read that fails
    // after some whole records returns those; one that fails before any raises the failure.
    std::size_t readEntriesAt(std::int64_t first, DictEntry *out, std::size_t max) const;
    // Writes `count` records from the position on, in ascending order, and advances past
    // them. A failure part-way leaves the records before it written and the position past
    // the last one written whole.
    void writeEntries(const DictEntry *entries, std::size_t count);
    // Writes `entry` at the position as writeEntry does, as one change that nothing stopping
    // the writer can tear: what it overwrites (a record, or the stray bytes after the last) and
    // the file's size go into a rollback journal for the file `name` leads to first
    // (RollbackJournal), which is removed once the record is flushed; a failure part-way puts
    // them back at once, and the next writer does where the writer was killed. The journal's
    // room is checked first. SIGINT, SIGTERM and SIGHUP wait until it is done. For a writer
    // holding the writers' lock.
    void writeEntryJournalled(const std::string &name, const DictEntry &entry);

    bool isOpen() const { return m_fd >= 0; }
    // Whether the handle is open for writing too.
    bool isWritable() const { return m_fd >= 0 && m_writable; }

    // Takes the exclusive advisory lock (flock) on the open file, if no other open of the file
    // holds it; false when one does. The lock lasts until unlock, close or the handle's end.
    bool tryLock();
    // Starts a wait for the same lock that the caller may wait on with a deadline. A handle
    // whose wait was given up takes no lock again (see LockWait): close it.
    LockWait waitForLock() const;
    void unlock();
    // Puts back what a writer of this file that stopped part-way through a write in place had
    // overwritten, from the journal it left (RollbackJournal) beside `name`'s file or in the
    // user's own folder; true when there was one. For a writer holding the writers' lock.
    bool rollBackInterruptedWrite(const std::string &name);
    // Whether `name` leads to the file this handle has open (the same device and inode), also
    // through a symbolic link, a hard link or another path to it.
    bool isAt(const std::string &name) const;
    // The device and inode of the open file, which tell one file from another whatever names
    // lead to it.
    std::pair<std::uint64_t, std::uint64_t> identity() const;

private:
    friend class RecordMapping; // maps the open file
    void open(const std::string &name, int flags);
    // As open, but the error numbers the caller tells apart are handed back instead of raised.
    int tryOpen(const std::string &name, int flags, std::initializer_list<int> tolerated);
    void requireOpen() const;

    int m_fd = -1;
    std::int64_t m_offset = 0; // bytes, always a whole number of records
    bool m_writable = false;
};
