#pragma once

// Scans over a DictFile that read (and write) whole runs of records with one system call
// each. They read exactly the records that one readEntry after another would, fail where
// those would fail, and keep nothing once they return.

#include "dict/dictfile.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace DictSearch {
// Records read per system call: 256 records are 77 KB, which stays in the processor's cache.
constexpr std::size_t RunLength = 256;

// Whether `word` begins with `prefix`, byte for byte. Most words of a scan differ from the
// prefix in their first byte, which is tested before anything is called.
inline bool beginsWith(std::string_view word, std::string_view prefix) noexcept
{
    return prefix.empty() || (word.size() >= prefix.size() && word[0] == prefix[0] && word.starts_with(prefix));
}

// Reads every record from the place `from` (counted from 0) on, a run at a time, and hands
// each run to `take` with the place of its first record: take(first, records, count). The
// records may be changed there; they are not written back.
template <typename Take>
void forEachRunFrom(DictFile &file, std::int64_t from, Take &&take)
{
    std::array<DictEntry, RunLength> run;
    file.seek(from);
    while (!file.atEnd()) {
        const std::int64_t first = file.position();
        const std::size_t read = file.readEntries(run.data(), run.size());
        take(first, run.data(), read);
    }
}

// The same from the first record.
template <typename Take>
void forEachRun(DictFile &file, Take &&take)
{
    forEachRunFrom(file, 0, std::forward<Take>(take));
}

// Reads from the position, each record before it is tested, until one whose word equals
// `word`; leaves the position just after it and returns it. Returns nothing when the last
// record was read without a match. With no record left at the position, the first read
// fails with ReadBeyondEnd.
std::optional<DictEntry> findFirst(DictFile &file, std::string_view word);

// Moves every record from the position to the last one place up, in ascending order, and
// leaves the position at the end: what readEntry, seek to position - 2, writeEntry and seek
// to position + 1 do record by record, a run at a time. Each run is read whole before it is
// written one place up, over the place its first record leaves, so no record is written over
// before it has been read. A failure part-way leaves every move before it done: the records
// moved so far one place up, the last of them still in its old place too, the rest where
// they were.
void moveUp(DictFile &file);
} // namespace DictSearch
