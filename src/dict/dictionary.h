#pragma once

// The dictionary's commands on its file, for any front end: the look-up, the first record
// with a word, append, change a translation in place, delete a word. Every command works on
// a DictFile that the front end opened for it and closes after it, so nothing is kept from
// one command to the next and every command sees the file as it is on disk at that moment.
// The front end chooses what to do when the file cannot be opened, and where a command must
// pause between two of its steps (Change rewrites its record only when told to), the command
// hands back an object that holds its place until then. A program that looks up at every
// keystroke may keep a mapping of the file (setKeepsMapping), which shows every write to it
// as a read would.
//
// Several programs may have the file open at once: two windows, the dictionary tool. Reading
// needs no care, since every command reads the file afresh. Writers take turns: a command
// that writes holds the writers' lock (WriteTurn) from the step whose result its write relies
// on to the end of its write, so that no other writer changes the file in between.

#include "dict/dictentry.h"
#include "dict/dictfile.h"
#include "dict/lookupsink.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ScanRule;

// Told when a writer finds another program's turn and waits for it, and when that wait ends,
// so that a front end can show that it waits.
class WriterWait
{
public:
    virtual ~WriterWait();
    virtual void started() = 0;
    virtual void ended() = 0;
};

// The new content of a dictionary that a command rewrites whole: every whole record of the
// file as it is, some with a new translation, some left out, then new records.
struct DictRewrite
{
    // A record's place (counted from 0) and the translation it gets, in ascending places.
    std::vector<std::pair<std::int64_t, std::string>> translations;
    // The places of the records left out, ascending.
    std::vector<std::int64_t> removed;
    // Records written before the record at a place (or, at the file's count, after the last),
    // in ascending places: an import's article in the place of the one it replaces.
    std::vector<std::pair<std::int64_t, std::vector<DictEntry>>> inserted;
    std::vector<DictEntry> appended;
    // Records appended after `appended` without being held in memory (an import's): `streamed`
    // hands them, `streamedCount` of them in order, in pieces to the writer it is given.
    using RecordWriter = std::function<void(const DictEntry *records, std::size_t count)>;
    std::int64_t streamedCount = 0;
    std::function<void(const RecordWriter &write)> streamed;

    bool changesNothing() const
    {
        return translations.empty() && removed.empty() && inserted.empty() && appended.empty() && streamedCount == 0;
    }
};

// A record as a front end read it: its place (counted from 0) and its content then. The
// commands given one act on the record at that place while it still holds what was read; the
// file is shared, so another program may have moved the record (a delete before it, an
// import that rewrote the file) or changed it since.
struct SeenRecord
{
    std::int64_t place = 0;
    DictEntry entry;
};

class Dictionary
{
public:
    static constexpr const char *FileName = "Dic.dat";
    // How long a writer waits for another program's turn before it gives up.
    static constexpr std::chrono::milliseconds DefaultTurnWait{5000};
    // How long a writer waits before it tells its WriterWait: most turns end sooner, and a
    // front end that said it waits for each of them would cry wolf.
    static constexpr std::chrono::milliseconds WaitToldAfter{500};

    // The dictionary in `path`, by default Dic.dat in the current directory at each open.
    explicit Dictionary(std::string path = FileName);
    const std::string &path() const { return m_path; }

    void setTurnWait(std::chrono::milliseconds wait) { m_turnWait = wait; }
    // A scan of fewer records than this runs on the calling thread alone and starts no scan
    // pool. By default a scan of two parts' worth of records (ScanRule::partRecords) uses the pool, which a program
    // that keeps running starts once; a program that ends after one command pays for starting
    // and ending the pool's threads each time, more than they save on a file of tens of
    // thousands of records, and sets it higher.
    void setPoolFrom(std::int64_t records) { m_poolFrom = records; }
    // A scan on the pool hands its matches over after every `records` records at most, so that
    // what it holds of them until then stays bounded however big the file is; a rule that
    // hands over whole records (a search that most records match) would otherwise hold the
    // file. By default a scan hands them over once, at the end, which the window's look-up,
    // whose matches are words, does fastest.
    void setScanWindow(std::int64_t records) { m_scanWindow = records; }
    // A program that scans the file again and again (the window, at every keystroke) keeps a
    // mapping of it (RecordMapping) from one scan to the next, and the scans that test only
    // words read them from it. A program that scans once reads: a new mapping costs as much
    // as a read of the file.
    void setKeepsMapping(bool keeps) { m_keepsMapping = keeps; }
    // Told of every wait for another program's turn; nothing when null.
    void setWriterWait(WriterWait *listener) { m_writerWait = listener; }

    // Opens the existing file for reading and writing, other handles on it allowed.
    DictFile openExisting() const;
    // Opens the existing file as openExisting does; nothing when there is no file, the one
    // failure of the open that is an expected case.
    std::optional<DictFile> openIfPresent() const;
    // Creates the file, or empties it, and opens it the same way.
    DictFile createEmpty() const;
    // Opens the file as openExisting does, creating it empty first when there is none. Made
    // for the commands that create a missing dictionary: a file that another program made in
    // the meantime, perhaps with words in it already, is opened as it is, never emptied.
    DictFile createIfMissing() const;
    // Opens the existing file for reading only.
    DictFile openForReading() const;

    // Reads every record from the first to the end, testing for the end before each read, and
    // hands each whose word begins with `prefix` to `sink`. The end is the file's size as it
    // is when asked, so a file that shrinks while it is read ends the look-up there. A file
    // without records gives none and no failure.
    void lookUp(DictFile &file, std::string_view prefix, LookupSink &sink) const;
    // The same scan with another rule than the prefix's: every record from the position on,
    // on several threads for a big file, each that `rule` matches handed to `sink`.
    void scan(DictFile &file, const ScanRule &rule, LookupSink &sink) const;

    // The first record in file order whose word is `word`, reading each record before testing
    // it from the first; nothing when the last record read did not match. With no whole record
    // in the file the first read fails with ReadBeyondEnd.
    std::optional<DictEntry> findFirst(DictFile &file, std::string_view word) const;
    // The record at `place` when its word is `word`; otherwise, the file having changed since
    // the place was taken, the first record with the word, as findFirst finds it (and fails).
    std::optional<SeenRecord> findAt(DictFile &file, std::int64_t place, std::string_view word) const;
    // The record `seen` stands for: the one at its place while that holds the word and the
    // translation seen there; once it does not, the first record with the word, as findFirst.
    std::optional<SeenRecord> findAgain(DictFile &file, const SeenRecord &seen) const;

    // A writer's turn: the exclusive advisory lock on the open file, held until the turn is
    // released or ends. Only writers that take turns are held back; readers never are.
    class WriteTurn
    {
    public:
        WriteTurn(WriteTurn &&other) noexcept;
        WriteTurn &operator=(WriteTurn &&) = delete;
        ~WriteTurn() { release(); }
        void release() noexcept;

    private:
        friend class Dictionary;
        explicit WriteTurn(DictFile &file)
            : m_file(&file)
        {
        }
        DictFile *m_file;
    };
    // Takes the writers' lock on `file`, waiting for another program's turn to end, up to the
    // turn wait; then fails with WriterBusy and closes `file`. The wait blocks on the lock
    // (LockWait), so a writer is served as soon as the lock is free, however steadily others
    // write. A file open for reading only fails at once with AccessDenied. The WriterWait is
    // told of a wait once it has lasted WaitToldAfter. Once it holds the lock on a file that the name no
    // longer names (another program renamed a new dictionary over it, or removed the file it
    // had made for an import that failed), it opens the file that the name names now into
    // `file`, made empty when there is none, as createIfMissing does, and takes the lock on
    // that. Holding the turn, it first undoes a write in place that a writer left part-way
    // (RollbackJournal), then removes what writers that died left in the folder
    // (FileReplacement::removeLeftovers).
    WriteTurn takeTurn(DictFile &file) const;

    // Writes `entry` after the last whole record, over any stray bytes that follow it, in a
    // turn of its own. The write is journalled (DictFile::writeEntryJournalled): one that fails
    // part-way (a full disk) is undone at once, one that a kill stops by the next writer, so
    // the file then ends as before the append, its stray bytes too.
    void append(DictFile &file, const DictEntry &entry) const;

    // The record that a change rewrites, found and not yet written.
    class FoundRecord
    {
    public:
        // The record's number counted from 1: its place plus one.
        std::int64_t number() const { return m_place + 1; }
        const DictEntry &entry() const { return m_entry; }
        // Writes the record back in its place with `translation`; every other byte of it, the
        // word included, stays as it was read. Journalled, as append is: the record holds the
        // old translation or the new one whatever stops the write. Ends the turn.
        void rewriteTranslation(std::string_view translation);

    private:
        friend class Dictionary;
        FoundRecord(DictFile &file, std::string path, WriteTurn turn, std::int64_t place, const DictEntry &entry);

        DictFile &m_file;
        std::string m_path;
        WriteTurn m_turn;
        std::int64_t m_place;
        DictEntry m_entry;
    };
    // Appends `entry` unless a record has its word already. The search (the look-up's scan, on
    // several threads for a big file) and the append are one turn, so that of two programs
    // adding the same word at once, one stores it and the other finds it stored. Returns
    // whether it appended.
    bool appendUnlessStored(DictFile &file, const DictEntry &entry) const;

    // Finds the record a change of `word` rewrites: the first one with that word, as findFirst.
    // The turn is taken before the search and lasts until the record is rewritten (or the
    // found record is dropped), so that no other writer moves the record in between.
    std::optional<FoundRecord> findForChange(DictFile &file, std::string_view word) const;
    // The same for the record `seen` stands for, found again (findAgain) in the turn.
    std::optional<FoundRecord> findForChange(DictFile &file, const SeenRecord &seen) const;

    // Deletes the first record whose word is `word`, found as findFirst does: every later record
    // moves up one place and the last place is cut off, stray bytes after it too. False, with
    // the file unchanged, when no record has the word. The records are written, in their new
    // places, to a new file that is renamed over the old one (FileReplacement), so that
    // whatever stops the delete the file holds every record or all but the deleted one, each
    // whole; `file` is then open on the new file. Moving the records up in place could not
    // promise that: a write that a signal cuts between two pages of memory may end inside a
    // record. Where a new file cannot take the old one's place (FileReplacement) they are
    // moved up in place, after a rollback journal has kept them as they were, so that a stop
    // part-way is undone, at once or by the next writer. The search and the writes are one
    // turn.
    bool deleteFirst(DictFile &file, std::string_view word) const;
    // The same for the record `seen` stands for, found again (findAgain) in the turn.
    bool deleteSeen(DictFile &file, const SeenRecord &seen) const;

    // A writing command that replaces the whole file at once. `plan` is handed the file open as
    // it is now, or nothing when there is no file, and returns the new content, or nothing to
    // leave the file alone. A missing file is made first, empty, so that the command holds the
    // writers' turn on it like any other (a second writer waits for it and then works on the
    // new file); when the command then writes nothing, or fails, the file it made is removed
    // again in its turn, and SIGINT, SIGTERM or SIGHUP remove it too (RemovalOnSignal). The new content is written
    // beside the file and renamed over it (FileReplacement), so the file holds all of the command's changes or none of
    // them, whatever stops it, and a look-up at any moment sees one or the other. Stray bytes after the last whole
    // record are written over by the first new record, as append does, cut off with the last place when records are
    // left out, as deleteFirst does, and kept otherwise. Returns whether the file was written; one that would not
    // change is not touched at all.
    //
    // Every write of a command that rewrites the file goes through here. It holds the writers'
    // turn from before `plan` until after the rename; a writer that waited for it finds that
    // the name names another file, and opens and locks that one.
    bool rewrite(const std::function<std::optional<DictRewrite>(DictFile *current)> &plan) const;

private:
    // Deletes the record at `place` as deleteFirst does, in the turn the caller holds.
    void deleteAt(DictFile &file, std::int64_t place) const;

    std::string m_path;
    std::chrono::milliseconds m_turnWait = DefaultTurnWait;
    std::int64_t m_poolFrom = 0; // 0: two parts' worth of the rule's records
    std::int64_t m_scanWindow = 0;
    bool m_keepsMapping = false;
    WriterWait *m_writerWait = nullptr;
};
