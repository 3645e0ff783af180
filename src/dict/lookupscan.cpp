#include "dict/lookupscan.h"

#include "dict/dictsearch.h"
#include "dict/lookupsink.h"
#include "dict/recordmapping.h"
#include "dict/scanpool.h"
#include "dict/scanrule.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {
constexpr auto RunLength = static_cast<std::int64_t>(DictSearch::RunLength);

// Records a scan from the mapping tests in one guarded pass: 2,048 records are 618 KB of
// file, of which the pass touches the words.
constexpr std::size_t MappedRun = 2048;

// What one guarded pass over mapped records found, copied out of the mapping, so that nothing
// outside the guard touches it: each match's record (counted from the pass's first), its word,
// and the whole records of the exact matches.
struct MappedFinds
{
    // A pass that meets one exact match more than this ends before it; the next pass begins
    // there.
    static constexpr std::size_t MaxExacts = 16;

    std::size_t tested = 0;
    std::size_t matches = 0;
    std::size_t exacts = 0;
    std::size_t wordBytes = 0;
    std::array<std::uint32_t, MappedRun> record;
    std::array<std::uint8_t, MappedRun> length;
    std::array<bool, MappedRun> exact;
    std::array<char, MappedRun * DictEntry::WordCapacity> words;
    std::array<DictEntry, MaxExacts> exactRecords;
};

// How far ahead of the record it tests a pass asks for the next records' words, about 38 KB:
// the words of a mapped file lie a record apart, too far for the processor to foresee, and
// after the window has idled between two keystrokes they come from memory, not its caches.
constexpr std::int64_t PrefetchRecords = 128;

// Tests the mapped records from `first` on, `count` at most, by the rule's test of words.
// False, with nothing to be used of `finds`, when a touch of the mapping failed. `Rule` is the
// rule's own class where it is known, so that its test is made inline.
template <typename Rule>
bool testMappedBy(const RecordMapping &mapping, const Rule &rule, std::int64_t first, std::size_t count,
                  MappedFinds &finds)
{
    static_assert(noexcept(rule.testWord(std::string_view())), "a rule's test of words runs inside the guard");
    return mapping.guarded([&]() noexcept {
        finds.matches = 0;
        finds.exacts = 0;
        finds.wordBytes = 0;
        // Into the next pass too: a request for memory never fails, also past a new end.
        const std::int64_t prefetchEnd = mapping.records();
        std::size_t i = 0;
        for (; i < count; ++i) {
            const std::int64_t place = first + static_cast<std::int64_t>(i);
            if (place + PrefetchRecords < prefetchEnd)
                __builtin_prefetch(mapping.record(place + PrefetchRecords));
            const unsigned char *bytes = mapping.record(place);
            const std::size_t length = std::min<std::size_t>(bytes[DictEntry::WordOffset], DictEntry::WordCapacity);
            const std::string_view word(reinterpret_cast<const char *>(bytes + DictEntry::WordOffset + 1), length);
            const ScanRule::Match match = rule.testWord(word);
            if (match == ScanRule::Match::None)
                continue;
            const bool exact = match == ScanRule::Match::Record;
            if (exact) {
                if (finds.exacts == MappedFinds::MaxExacts)
                    break;
                std::memcpy(finds.exactRecords[finds.exacts++].bytes().data(), bytes, DictEntry::RecordSize);
            }
            finds.record[finds.matches] = static_cast<std::uint32_t>(i);
            finds.length[finds.matches] = static_cast<std::uint8_t>(length);
            finds.exact[finds.matches] = exact;
            ++finds.matches;
            std::memcpy(finds.words.data() + finds.wordBytes, word.data(), length);
            finds.wordBytes += length;
        }
        finds.tested = i;
    });
}

bool testMappedByRule(const RecordMapping &mapping, const ScanRule &rule, std::int64_t first, std::size_t count,
                      MappedFinds &finds)
{
    if (const auto *prefix = dynamic_cast<const PrefixRule *>(&rule))
        return testMappedBy(mapping, *prefix, first, count, finds);
    if (const auto *word = dynamic_cast<const WordRule *>(&rule))
        return testMappedBy(mapping, *word, first, count, finds);
    return testMappedBy(mapping, rule, first, count, finds);
}

// The pass, after which a huge mapping lets go of the pages it tested.
bool testMapped(const RecordMapping &mapping, const ScanRule &rule, std::int64_t first, std::size_t count,
                MappedFinds &finds)
{
    const bool touched = testMappedByRule(mapping, rule, first, count, finds);
    if (touched)
        mapping.release(first, static_cast<std::int64_t>(finds.tested));
    return touched;
}

// Calls take(record, word, exact record or null) for each of the finds, in order.
template <typename Take>
void forEachFind(const MappedFinds &finds, Take &&take)
{
    std::size_t word = 0;
    std::size_t exact = 0;
    for (std::size_t m = 0; m < finds.matches; ++m) {
        const std::string_view matched(finds.words.data() + word, finds.length[m]);
        word += finds.length[m];
        take(finds.record[m], matched, finds.exact[m] ? &finds.exactRecords[exact++] : nullptr);
    }
}

// The scan in order from the mapping, from the position to the end of the file or of the
// mapping, whichever comes first; it stops at the first record of a pass whose touch failed.
void scanMappedInOrder(DictFile &file, const RecordMapping &mapping, const ScanRule &rule, LookupSink &sink)
{
    const bool prepares = sink.prepares();
    const auto finds = std::make_unique_for_overwrite<MappedFinds>();
    for (;;) {
        const std::int64_t first = file.position();
        const std::int64_t end = std::min(file.count(), mapping.records());
        if (first >= end)
            return;
        const auto count = static_cast<std::size_t>(std::min<std::int64_t>(MappedRun, end - first));
        if (!testMapped(mapping, rule, first, count, *finds))
            return;
        forEachFind(*finds, [&](std::uint32_t record, std::string_view word, const DictEntry *exact) {
            sink.found({word, first + record, exact, prepares ? sink.prepare(word) : LookupSink::Prepared()});
        });
        file.seek(first + static_cast<std::int64_t>(finds->tested));
    }
}

// What one part found: the words of its matches as stored bytes, the whole records of its
// exact matches, how far it read, and the failure that stopped it there, if one did.
struct Part
{
    // The words follow one another in `words`, and the exact matches in `exacts`, in the
    // order of the matches, so a match needs no more than this.
    struct Match
    {
        std::uint32_t record; // counted from the part's first
        std::uint8_t length;
        bool exact;
    };

    std::int64_t first = 0;
    std::int64_t end = 0;
    std::int64_t readEnd = 0;
    std::string words;
    std::vector<Match> matches;
    std::vector<DictEntry> exacts;
    std::vector<LookupSink::Prepared> prepared; // by the sink, one per match, when it prepares
    std::exception_ptr failure;
};

// The parts' storage, kept from one look-up to the next with the room it has grown to. The
// workers fill it from heaps of their own, which keep what is freed; storage made afresh each
// time would leave the program holding more memory after every look-up.
class ReusedParts
{
public:
    ReusedParts()
    {
        const std::lock_guard lock(mutex);
        if (!kept.empty()) {
            parts = std::move(kept.back());
            kept.pop_back();
        }
    }
    ~ReusedParts()
    {
        const std::lock_guard lock(mutex);
        kept.push_back(std::move(parts));
    }
    mutable std::vector<Part> parts;

private:
    static inline std::mutex mutex;
    static inline std::vector<std::vector<Part>> kept;
};

void scanPart(const DictFile &file, const ScanRule &rule, const LookupSink &sink, Part &part,
              const RecordMapping *mapping)
{
    const bool prepares = sink.prepares();
    std::array<DictEntry, DictSearch::RunLength> run;
    part.readEnd = part.first;
    try {
        // From the mapping as far as it reaches, and as long as touching it works; the rest
        // is read. The hand-over drops what lies past the file's end by then.
        if (mapping && rule.testsWordOnly()) {
            const auto finds = std::make_unique_for_overwrite<MappedFinds>();
            const std::int64_t mappedEnd = std::min(part.end, mapping->records());
            while (part.readEnd < mappedEnd) {
                const auto count =
                    static_cast<std::size_t>(std::min<std::int64_t>(MappedRun, mappedEnd - part.readEnd));
                if (!testMapped(*mapping, rule, part.readEnd, count, *finds))
                    break;
                const std::int64_t from = part.readEnd - part.first;
                forEachFind(*finds, [&](std::uint32_t record, std::string_view word, const DictEntry *exact) {
                    if (exact)
                        part.exacts.push_back(*exact);
                    part.matches.push_back({static_cast<std::uint32_t>(from + record),
                                            static_cast<std::uint8_t>(word.size()), exact != nullptr});
                    part.words.append(word);
                    if (prepares)
                        part.prepared.push_back(sink.prepare(word));
                });
                part.readEnd += static_cast<std::int64_t>(finds->tested);
            }
        }
        while (part.readEnd < part.end) {
            const auto wanted = static_cast<std::size_t>(std::min(RunLength, part.end - part.readEnd));
            const std::size_t read = file.readEntriesAt(part.readEnd, run.data(), wanted);
            for (std::size_t i = 0; i < read; ++i) {
                const ScanRule::Match match = rule.test(run[i]);
                if (match == ScanRule::Match::None)
                    continue;
                const std::string_view word = run[i].word();
                const bool exact = match == ScanRule::Match::Record;
                if (exact)
                    part.exacts.push_back(run[i]);
                part.matches.push_back(
                    {static_cast<std::uint32_t>(part.readEnd - part.first + static_cast<std::int64_t>(i)),
                     static_cast<std::uint8_t>(word.size()), exact});
                part.words.append(word);
                if (prepares)
                    part.prepared.push_back(sink.prepare(word));
            }
            part.readEnd += static_cast<std::int64_t>(read);
            // Fewer records than asked: the end of the file, or a failure that the next read
            // meets before any record.
            if (read < wanted && file.readEntriesAt(part.readEnd, run.data(), 1) == 0)
                return;
        }
    } catch (...) {
        part.failure = std::current_exception();
    }
}
} // namespace

int LookupScan::partsFor(std::int64_t records, unsigned threads, std::int64_t partRecords)
{
    const std::int64_t whole = records / std::max<std::int64_t>(partRecords, 1);
    const std::int64_t workers = std::max(1u, threads);
    // One thread scans the file in order: parts would only cost it the hand-over.
    if (whole < workers || workers == 1)
        return static_cast<int>(std::clamp<std::int64_t>(whole, 1, workers));
    return static_cast<int>(workers * std::min(whole / workers, PartsPerThread));
}

void LookupScan::scanInOrder(DictFile &file, const ScanRule &rule, LookupSink &sink, const RecordMapping *mapping)
{
    if (mapping && rule.testsWordOnly())
        scanMappedInOrder(file, *mapping, rule, sink);
    // What the mapping did not give, read: records past its end, or from a pass whose touch
    // failed on.
    const bool prepares = sink.prepares();
    std::array<DictEntry, DictSearch::RunLength> run;
    while (!file.atEnd()) {
        const std::int64_t first = file.position();
        const std::size_t read = file.readEntries(run.data(), run.size());
        for (std::size_t i = 0; i < read; ++i) {
            const ScanRule::Match match = rule.test(run[i]);
            if (match == ScanRule::Match::None)
                continue;
            const std::string_view word = run[i].word();
            sink.found({word, first + static_cast<std::int64_t>(i),
                        match == ScanRule::Match::Record ? &run[i] : nullptr,
                        prepares ? sink.prepare(word) : LookupSink::Prepared()});
        }
    }
}

void LookupScan::scanInParts(DictFile &file, const ScanRule &rule, LookupSink &sink, ScanPool &pool, int parts,
                             std::int64_t records, const RecordMapping *mapping)
{
    const std::int64_t start = file.position();
    const std::int64_t end = file.count() - start > records ? start + records : file.count();
    // The cuts fall between runs as the scan in order reads them, counted from the start, so
    // the file's end is tested below at the same places as there.
    const std::int64_t runs = (end - start + RunLength - 1) / RunLength;
    const std::int64_t runsPerPart = (runs + parts - 1) / parts;
    const ReusedParts reused;
    std::vector<Part> &found = reused.parts;
    found.resize(static_cast<std::size_t>(parts));
    for (std::size_t p = 0; p < found.size(); ++p) {
        found[p].matches.clear();
        found[p].words.clear();
        found[p].exacts.clear();
        found[p].prepared.clear();
        found[p].failure = nullptr;
        found[p].first = std::min(end, start + static_cast<std::int64_t>(p) * runsPerPart * RunLength);
        found[p].end = std::min(end, found[p].first + runsPerPart * RunLength);
    }
    pool.run(found.size(), [&](std::size_t p) { scanPart(file, rule, sink, found[p], mapping); });
    const bool prepares = sink.prepares();

    // Handed over in file order on this thread. A sink that may change the file has, as in
    // the scan in order, the file's end asked again before each run: matches at or past a new
    // end are not handed over. For one that leaves it alone the end is asked once, now that
    // the parts have been read: a system call a run would cost a scan of many matches more
    // than their hand-over.
    const bool asksEachRun = sink.mayChangeFile();
    std::int64_t checkedRun = -1;
    std::int64_t endNow = asksEachRun ? end : file.count();
    const auto endBefore = [&](std::int64_t record) {
        const std::int64_t runIndex = (record - start) / RunLength;
        if (asksEachRun && runIndex != checkedRun) {
            checkedRun = runIndex;
            endNow = file.count();
        }
        return endNow;
    };
    for (const Part &part : found) {
        std::size_t word = 0;
        std::size_t exact = 0;
        std::size_t index = 0;
        for (const Part::Match &match : part.matches) {
            const std::int64_t record = part.first + match.record;
            if (record >= endBefore(record)) {
                file.seek(endNow);
                return;
            }
            const DictEntry *whole = match.exact ? &part.exacts[exact++] : nullptr;
            const std::string_view matched = std::string_view(part.words).substr(word, match.length);
            sink.found({matched, record, whole, prepares ? part.prepared[index] : LookupSink::Prepared()});
            word += match.length;
            ++index;
        }
        if (part.readEnd < part.end) {
            // The part stopped early: a failure, which the scan in order meets too unless the
            // file ends before it, or the file's end.
            if (part.failure && part.readEnd < file.count())
                std::rethrow_exception(part.failure);
            file.seek(std::min(part.readEnd, file.count()));
            return;
        }
    }
    file.seek(end);
}
