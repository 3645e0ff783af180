#include "dict/dictionary.h"

#include "dict/dictsearch.h"
#include "dict/filereplacement.h"
#include "dict/lookupscan.h"
#include "dict/recordmapping.h"
#include "dict/removalonsignal.h"
#include "dict/scanpool.h"
#include "dict/scanrule.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

WriterWait::~WriterWait() = default;

Dictionary::Dictionary(std::string path)
    : m_path(std::move(path))
{
}

DictFile Dictionary::openExisting() const
{
    DictFile file;
    file.openExisting(m_path);
    return file;
}

std::optional<DictFile> Dictionary::openIfPresent() const
{
    DictFile file;
    if (!file.openIfPresent(m_path))
        return std::nullopt;
    return file;
}

DictFile Dictionary::createEmpty() const
{
    DictFile file;
    file.createEmpty(m_path);
    return file;
}

DictFile Dictionary::createIfMissing() const
{
    DictFile file;
    file.openOrCreate(m_path);
    return file;
}

DictFile Dictionary::openForReading() const
{
    DictFile file;
    file.openForReading(m_path);
    return file;
}

void Dictionary::lookUp(DictFile &file, std::string_view prefix, LookupSink &sink) const
{
    scan(file, PrefixRule(std::string(prefix)), sink);
}

void Dictionary::scan(DictFile &file, const ScanRule &rule, LookupSink &sink) const
{
    const std::int64_t count = file.count();
    const std::shared_ptr<const RecordMapping> mapping =
        m_keepsMapping && rule.testsWordOnly() ? RecordMapping::keptFor(file, count) : nullptr;
    // A small file is scanned on this thread alone, and starts no pool; so is one of a single
    // part.
    const std::int64_t records = count - file.position();
    const std::int64_t partRecords = mapping ? LookupScan::MappedPartRecords : rule.partRecords();
    if (records >= (m_poolFrom > 0 ? m_poolFrom : 2 * partRecords)) {
        ScanPool &pool = ScanPool::shared();
        const std::int64_t window = m_scanWindow > 0 ? m_scanWindow : records;
        if (const int parts = LookupScan::partsFor(std::min(records, window), pool.threads(), partRecords); parts > 1) {
            do {
                LookupScan::scanInParts(file, rule, sink, pool, parts, window, mapping.get());
            } while (m_scanWindow > 0 && !file.atEnd());
            return;
        }
    }
    LookupScan::scanInOrder(file, rule, sink, mapping.get());
}

std::optional<DictEntry> Dictionary::findFirst(DictFile &file, std::string_view word) const
{
    file.seek(0);
    return DictSearch::findFirst(file, word);
}

namespace {
// The record at `place`, or nothing when the file ends before it.
std::optional<DictEntry> recordAt(const DictFile &file, std::int64_t place)
{
    DictEntry entry;
    if (place < 0 || file.readEntriesAt(place, &entry, 1) == 0)
        return std::nullopt;
    return entry;
}

std::optional<SeenRecord> firstSeen(const Dictionary &dictionary, DictFile &file, std::string_view word)
{
    const std::optional<DictEntry> found = dictionary.findFirst(file, word);
    if (!found)
        return std::nullopt;
    return SeenRecord{file.position() - 1, *found};
}
} // namespace

std::optional<SeenRecord> Dictionary::findAt(DictFile &file, std::int64_t place, std::string_view word) const
{
    if (const std::optional<DictEntry> there = recordAt(file, place); there && there->word() == word)
        return SeenRecord{place, *there};
    return firstSeen(*this, file, word);
}

std::optional<SeenRecord> Dictionary::findAgain(DictFile &file, const SeenRecord &seen) const
{
    if (const std::optional<DictEntry> there = recordAt(file, seen.place);
        there && there->word() == seen.entry.word() && there->translation() == seen.entry.translation())
        return SeenRecord{seen.place, *there};
    return firstSeen(*this, file, seen.entry.word());
}

Dictionary::WriteTurn::WriteTurn(WriteTurn &&other) noexcept
    : m_file(std::exchange(other.m_file, nullptr))
{
}

void Dictionary::WriteTurn::release() noexcept
{
    if (!m_file)
        return;
    try {
        if (m_file->isOpen())
            m_file->unlock();
    } catch (const DictIoError &) {
        // Closing the file releases the lock too.
    }
    m_file = nullptr;
}

Dictionary::WriteTurn Dictionary::takeTurn(DictFile &file) const
{
    // A file that may not be written is refused before any wait: its turn would change nothing.
    if (file.isOpen() && !file.isWritable())
        throw DictIoError(DictIoError::AccessDenied);
    using Clock = LockWait::Clock;
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + m_turnWait;
    const Clock::time_point tellAt = std::min(deadline, start + WaitToldAfter);
    bool waiting = false;
    const auto endWait = [&] {
        if (waiting && m_writerWait)
            m_writerWait->ended();
        waiting = false;
    };
    try {
        bool granted = file.tryLock();
        for (;;) {
            if (!granted) {
                // Blocked in the kernel's queue of the lock's waiters, the writer gets the turn
                // as soon as it is free, however quickly others take it back.
                LockWait wait = file.waitForLock();
                if (!waiting)
                    granted = wait.grantedBy(tellAt);
                if (!granted && Clock::now() < deadline) {
                    if (!waiting && m_writerWait)
                        m_writerWait->started();
                    waiting = true;
                    granted = wait.grantedBy(deadline);
                }
                if (!granted) {
                    // The lock that the abandoned wait gets at last it gives up at once, which
                    // would be this open's lock too: the open goes with it.
                    file = DictFile();
                    throw DictIoError(DictIoError::WriterBusy);
                }
            }
            if (file.isAt(m_path)) {
                endWait();
                WriteTurn turn(file);
                // A write in place that something stopped part-way is undone before anything
                // else reads or writes the file in this turn.
                file.rollBackInterruptedWrite(m_path);
                FileReplacement::removeLeftovers(m_path);
                return turn;
            }
            // The name names a new file now, or none, and every later writer works on the file
            // that is there. Its lock is tried before the old file is let go: closing the last
            // open of a replaced file frees its blocks, which for a big file takes long enough
            // for the next writer to take the turn first, every time.
            DictFile named = createIfMissing();
            granted = named.tryLock();
            file = std::move(named);
        }
    } catch (...) {
        endWait();
        throw;
    }
}

namespace {
// Writes `entry` after the last whole record, journalled (DictFile::writeEntryJournalled), so
// that whatever stops it, a full disk or SIGKILL, the file ends with its last whole record and
// the bytes after it as before, or with the new record, never with part of it.
void appendRecord(DictFile &file, const std::string &path, const DictEntry &entry)
{
    file.seek(file.count());
    file.writeEntryJournalled(path, entry);
}
} // namespace

void Dictionary::append(DictFile &file, const DictEntry &entry) const
{
    // From the count to the write: another writer's record at the same place would be lost.
    const WriteTurn turn = takeTurn(file);
    appendRecord(file, m_path, entry);
}

namespace {
// Notes whether a scan found anything.
class WordFoundSink : public LookupSink
{
public:
    void found(const Find &find) override { any = any || find.record; }
    bool mayChangeFile() const override { return false; }
    bool any = false;
};

// Writes every record of `from` to `to`, in order, each with the translation `translations`
// gives its place, without those whose places `removed` holds, with the records `inserted`
// holds before the places it names; all three are in ascending places. Written in place, the
// records before the first that changes, goes or moves are kept as they are, and every later
// one is written after its run has been read.
void copyRecords(DictFile &from, FileReplacement &to, const DictRewrite &content)
{
    const auto &translations = content.translations;
    const auto &removed = content.removed;
    const auto &inserted = content.inserted;
    std::int64_t start = 0;
    if (to.isInPlace()) {
        start = from.count();
        if (!translations.empty())
            start = std::min(start, translations.front().first);
        if (!removed.empty())
            start = std::min(start, removed.front());
        if (!inserted.empty())
            start = std::min(start, inserted.front().first);
        to.keep(start * static_cast<std::int64_t>(DictEntry::RecordSize));
    }
    auto next = translations.begin();
    auto nextRemoved = removed.begin();
    auto nextInserted = inserted.begin();
    const auto writeInserted = [&](const std::vector<DictEntry> &records) {
        to.write(records.data(), records.size() * DictEntry::RecordSize);
    };
    const auto copyRun = [&](std::int64_t first, DictEntry *run, std::size_t read) {
        const std::int64_t end = first + static_cast<std::int64_t>(read);
        for (; next != translations.end() && next->first < end; ++next)
            run[next->first - first].setTranslation(next->second);
        // The records kept, in runs between the ones left out and the places records go in.
        std::int64_t kept = first;
        for (;;) {
            const std::int64_t removal = nextRemoved != removed.end() ? *nextRemoved : end;
            const std::int64_t insertion = nextInserted != inserted.end() ? nextInserted->first : end;
            const std::int64_t at = std::min(removal, insertion);
            if (at >= end)
                break;
            to.write(run + (kept - first), static_cast<std::size_t>(at - kept) * DictEntry::RecordSize);
            kept = at;
            if (insertion == at) {
                writeInserted(nextInserted->second);
                ++nextInserted;
            } else {
                kept = at + 1;
                ++nextRemoved;
            }
        }
        to.write(run + (kept - first), static_cast<std::size_t>(end - kept) * DictEntry::RecordSize);
    };
    if (to.isInPlace() && !inserted.empty()) {
        // Records that go in move the later ones down, over records not read yet: those are
        // all read first.
        std::vector<DictEntry> later;
        DictSearch::forEachRunFrom(from, start, [&](std::int64_t, DictEntry *run, std::size_t read) {
            later.insert(later.end(), run, run + read);
        });
        copyRun(start, later.data(), later.size());
    } else {
        DictSearch::forEachRunFrom(from, start, copyRun);
    }
    // Records that go in after the last.
    for (; nextInserted != inserted.end(); ++nextInserted)
        writeInserted(nextInserted->second);
}

// The bytes of a rewrite's new content, for the room check.
std::int64_t rewrittenSize(const DictFile *current, const DictRewrite &content, std::int64_t strayBytes)
{
    const auto record = static_cast<std::int64_t>(DictEntry::RecordSize);
    std::int64_t records = static_cast<std::int64_t>(content.appended.size()) + content.streamedCount;
    for (const auto &[place, inserted] : content.inserted)
        records += static_cast<std::int64_t>(inserted.size());
    if (current)
        records += current->count() - static_cast<std::int64_t>(content.removed.size());
    return records * record + strayBytes;
}
} // namespace

bool Dictionary::appendUnlessStored(DictFile &file, const DictEntry &entry) const
{
    // From the search to the write: another writer's record with the word would be stored twice.
    const WriteTurn turn = takeTurn(file);
    WordFoundSink stored;
    file.seek(0);
    scan(file, WordRule(std::string(entry.word())), stored);
    if (stored.any)
        return false;
    appendRecord(file, m_path, entry);
    return true;
}

Dictionary::FoundRecord::FoundRecord(DictFile &file, std::string path, WriteTurn turn, std::int64_t place,
                                     const DictEntry &entry)
    : m_file(file)
    , m_path(std::move(path))
    , m_turn(std::move(turn))
    , m_place(place)
    , m_entry(entry)
{
}

void Dictionary::FoundRecord::rewriteTranslation(std::string_view translation)
{
    m_entry.setTranslation(translation);
    m_file.seek(m_place);
    m_file.writeEntryJournalled(m_path, m_entry);
    m_turn.release();
}

std::optional<Dictionary::FoundRecord> Dictionary::findForChange(DictFile &file, std::string_view word) const
{
    // From the search to the rewrite: a delete by another writer would move the record away.
    WriteTurn turn = takeTurn(file);
    const std::optional<DictEntry> found = findFirst(file, word);
    if (!found)
        return std::nullopt;
    return FoundRecord(file, m_path, std::move(turn), file.position() - 1, *found);
}

std::optional<Dictionary::FoundRecord> Dictionary::findForChange(DictFile &file, const SeenRecord &seen) const
{
    // From finding the record again to the rewrite, as above.
    WriteTurn turn = takeTurn(file);
    const std::optional<SeenRecord> found = findAgain(file, seen);
    if (!found)
        return std::nullopt;
    return FoundRecord(file, m_path, std::move(turn), found->place, found->entry);
}

bool Dictionary::deleteFirst(DictFile &file, std::string_view word) const
{
    // From the search to the rename: another writer's append or delete in between would be
    // lost with the old file, or would move records under the copy.
    const WriteTurn turn = takeTurn(file);
    if (!findFirst(file, word))
        return false;
    deleteAt(file, file.position() - 1);
    return true;
}

bool Dictionary::deleteSeen(DictFile &file, const SeenRecord &seen) const
{
    // From finding the record again to the rename, as above.
    const WriteTurn turn = takeTurn(file);
    const std::optional<SeenRecord> found = findAgain(file, seen);
    if (!found)
        return false;
    deleteAt(file, found->place);
    return true;
}

void Dictionary::deleteAt(DictFile &file, std::int64_t deleted) const
{
    const std::int64_t kept = file.count() - 1;
    const auto record = static_cast<std::int64_t>(DictEntry::RecordSize);
    FileReplacement replacement(m_path, FileReplacement::InPlace::WhereNeeded, kept * record);
    if (replacement.isInPlace()) {
        // The records after the deleted one move up a place each, in ascending order, once the
        // journal holds them as they were: a stop part-way is undone from it.
        replacement.keep(deleted * record);
        file.seek(deleted + 1);
        DictSearch::moveUp(file);
        replacement.keep(kept * record);
        replacement.commit();
        return;
    }
    // Every record but the deleted one, in order, without the stray bytes after the last.
    DictRewrite content;
    content.removed.push_back(deleted);
    copyRecords(file, replacement, content);
    replacement.commit();
    // The handle goes on with the file the name names now, which the caller counts.
    file = openExisting();
}

namespace {
// The dictionary file a rewrite made because there was none, removed again unless the rewrite
// puts its new file in its place. It lives within the writers' turn, so it is removed in it:
// a writer that waited for the turn then finds the name naming no file and makes it afresh.
class MadeFile
{
public:
    MadeFile(const std::string &path, std::pair<std::uint64_t, std::uint64_t> identity)
        : m_path(path)
        , m_identity(identity)
        , m_removal(path)
    {
    }
    ~MadeFile()
    {
        if (!m_kept && isUntouched())
            ::unlink(m_path.c_str());
    }
    MadeFile(const MadeFile &) = delete;
    MadeFile &operator=(const MadeFile &) = delete;

    // Whether the name still names the file made here, empty: no other writer took the turn
    // on it first and wrote to it or replaced it.
    bool isUntouched() const
    {
        struct stat named;
        return ::stat(m_path.c_str(), &named) == 0 && named.st_size == 0
               && m_identity == std::pair<std::uint64_t, std::uint64_t>(named.st_dev, named.st_ino);
    }
    // From here on the file is replaced, not removed: a signal after this leaves it empty.
    void keep()
    {
        m_kept = true;
        m_removal.release();
    }

private:
    const std::string &m_path;
    std::pair<std::uint64_t, std::uint64_t> m_identity;
    RemovalOnSignal::Entry m_removal;
    bool m_kept = false;
};
} // namespace

bool Dictionary::rewrite(const std::function<std::optional<DictRewrite>(DictFile *current)> &plan) const
{
    DictFile current;
    const bool madeHere = current.openOrCreate(m_path);
    const std::pair<std::uint64_t, std::uint64_t> madeIdentity =
        madeHere ? current.identity() : std::pair<std::uint64_t, std::uint64_t>{};
    // From reading the file to the rename: another writer's change in between would be lost
    // with the old file. Writers that waited for this turn find the name naming the new file.
    WriteTurn turn = takeTurn(current);
    // Ends before the turn. Another writer may have taken the turn on the file made here
    // first, and written to it or replaced it: then it is no longer this command's to remove.
    std::optional<MadeFile> made;
    if (madeHere)
        made.emplace(m_path, madeIdentity);
    if (made && !made->isUntouched())
        made.reset();
    const std::optional<DictRewrite> content = plan(made ? nullptr : &current);
    if (!content || content->changesNothing())
        return false;

    // The stray bytes after the last record stay only where no record goes or comes.
    const bool keepsStray = !made && content->appended.empty() && content->streamedCount == 0
                            && content->removed.empty() && content->inserted.empty();
    const std::string stray = keepsStray ? current.readStrayBytes() : std::string();
    FileReplacement replacement(
        m_path, FileReplacement::InPlace::WhereNeeded,
        rewrittenSize(made ? nullptr : &current, *content, static_cast<std::int64_t>(stray.size())));
    if (!made) {
        copyRecords(current, replacement, *content);
        replacement.write(stray.data(), stray.size());
    }
    replacement.write(content->appended.data(), content->appended.size() * DictEntry::RecordSize);
    if (content->streamed)
        content->streamed([&replacement](const DictEntry *records, std::size_t count) {
            replacement.write(records, count * DictEntry::RecordSize);
        });
    if (made)
        made->keep();
    replacement.commit();
    return true;
}
