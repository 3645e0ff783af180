#pragma once

// The look-up's scan on several threads. The records are cut into contiguous parts, each
// read with pread by a thread of the scan pool and tested there by the scan's rule; the
// parts' matches are then handed to the sink on the calling thread in file order, so the sink
// sees exactly what one thread reading from the first record to the last would hand it.

#include "dict/dictfile.h"

#include <cstdint>
#include <limits>

class LookupSink;
class RecordMapping;
class ScanPool;
class ScanRule;

namespace LookupScan {
// Parts are at least this many records (about 8 MB of file). One thread reads and tests a
// megabyte of records from the page cache in well under a tenth of a millisecond, so a part
// smaller than this saves the keystroke less time than waking a thread for it costs in CPU:
// a dictionary of 46,000 records (14 MB) is scanned on one thread.
constexpr std::int64_t MinPartRecords = 27776;

// A file of enough records is cut into up to this many parts a thread, as many for each
// thread, so that a thread the system holds back (other programs on its core) leaves parts
// that the others take over, rather than keeping the keystroke waiting for its one part.
constexpr std::int64_t PartsPerThread = 4;

// How many parts a scan of `records` records is cut into with `threads` threads, each part
// `partRecords` records at least: one a thread, or several a thread, the same number for
// each, when the file has that many parts' worth.
int partsFor(std::int64_t records, unsigned threads, std::int64_t partRecords = MinPartRecords);

// Parts of a scan from a mapping of the file are at least this many records. It touches one
// word a record where a read copies the whole record, and is about four times as quick.
constexpr std::int64_t MappedPartRecords = 4 * MinPartRecords;

// The scan of the records from the position on, as one thread does it: a run of records at a
// time, testing for the end before each run, so a file that shrinks ends the scan there.
//
// Given a mapping of the file, a rule that tests only the words (ScanRule::testsWordOnly)
// reads them from it as far as it reaches, and the rest from the file; where a touch of the
// mapping fails (another program shrank the file, a bad block), the scan goes on by reading
// from the first record of that run, and so ends, or fails, as a scan that reads does.
void scanInOrder(DictFile &file, const ScanRule &rule, LookupSink &sink, const RecordMapping *mapping = nullptr);

// The same scan in `parts` parts on `pool`, of the records from the position to the end, or
// of at most `records` of them; the position is left after the last record scanned.
void scanInParts(DictFile &file, const ScanRule &rule, LookupSink &sink, ScanPool &pool, int parts,
                 std::int64_t records = std::numeric_limits<std::int64_t>::max(),
                 const RecordMapping *mapping = nullptr);
} // namespace LookupScan
