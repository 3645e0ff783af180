#include "dict/lookupscan.h"

#include "dict/dictsearch.h"
#include "dict/lookupsink.h"
#include "dict/scanpool.h"
#include "dict/scanrule.h"

#include <algorithm>
#include <array>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

namespace {
constexpr auto RunLength = static_cast<std::int64_t>(DictSearch::RunLength);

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
    std::vector<std::uint64_t> prepared; // by the sink, one per match, when it prepares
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

void scanPart(const DictFile &file, const ScanRule &rule, const LookupSink &sink, Part &part)
{
    const bool prepares = sink.prepares();
    std::array<DictEntry, DictSearch::RunLength> run;
    part.readEnd = part.first;
    try {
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

void LookupScan::scanInOrder(DictFile &file, const ScanRule &rule, LookupSink &sink)
{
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
            if (match == ScanRule::Match::Record)
                sink.exactMatch(run[i]);
            sink.matchedAt(word, prepares ? sink.prepare(word) : 0, first + static_cast<std::int64_t>(i));
        }
    }
}

void LookupScan::scanInParts(DictFile &file, const ScanRule &rule, LookupSink &sink, ScanPool &pool, int parts,
                             std::int64_t records)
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
    pool.run(found.size(), [&](std::size_t p) { scanPart(file, rule, sink, found[p]); });
    const bool prepares = sink.prepares();

    // Handed over in file order on this thread. The sink may change the file (the window's
    // handlers run inside it), so, as in the scan in order, the file's end is asked again
    // before each run: matches at or past a new end are not handed over.
    std::int64_t checkedRun = -1;
    std::int64_t endNow = end;
    const auto endBefore = [&](std::int64_t record) {
        const std::int64_t runIndex = (record - start) / RunLength;
        if (runIndex != checkedRun) {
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
            if (match.exact)
                sink.exactMatch(part.exacts[exact++]);
            const std::string_view matched = std::string_view(part.words).substr(word, match.length);
            sink.matchedAt(matched, prepares ? part.prepared[index] : 0, record);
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
