#pragma once

// Scans over a DictFile that read whole runs of records with one system call each. They read
// exactly the records that one ReadEntry after another would, fail where those would fail,
// and keep nothing once they return.

#include "dictfile.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace DictSearch {
// Records read per system call: 256 records are 77 KB, which stays in the processor's cache.
constexpr std::size_t RunLength = 256;

// Reads from the position, each record before it is tested, until one whose Word equals
// `word`; leaves the position just after it and returns it. Returns nothing when the last
// record was read without a match. With no record left at the position, the first read
// fails with ReadBeyondEnd.
std::optional<DictEntry> findFirst(DictFile &file, std::string_view word);
} // namespace DictSearch
