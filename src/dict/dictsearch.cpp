/*
 * Finds a record by its word, or shifts records one place, through a buffer of one run; since
 * reading a run moves the position past all of it, both then seek to set it right.
 */
#include "dict/dictsearch.h"

#include <array>

std::optional<DictEntry> DictSearch::findFirst(DictFile &file, std::string_view word)
{
    std::array<DictEntry, RunLength> run;
    for (;;) {
        const std::int64_t start = file.position();
        const std::size_t read = file.readEntries(run.data(), run.size());
        for (std::size_t i = 0; i < read; ++i) {
            if (run[i].word() == word) {
                // A match at i = 3 in a run begun at 512 leaves the position at 516.
                file.seek(start + static_cast<std::int64_t>(i) + 1);
                return run[i];
            }
        }
        if (file.atEnd())
            return std::nullopt;
    }
}

void DictSearch::moveUp(DictFile &file)
{
    std::array<DictEntry, RunLength> run;
    while (!file.atEnd()) {
        const std::int64_t from = file.position();
        const std::size_t read = file.readEntries(run.data(), run.size());
        // The start must be at least 1: from 5 with 3 read, records 5 to 7 land at 4 to 6.
        file.seek(from - 1);
        file.writeEntries(run.data(), read);
        file.seek(from + static_cast<std::int64_t>(read));
    }
}
