/*
 * Finds a word's records by comparing the word of each entry that forEachRun hands over, and words
 * a record count for messages.
 */
#include "tool/wordrecords.h"

#include "dict/dictsearch.h"

std::vector<std::int64_t> WordRecords::placesOf(DictFile &file, std::string_view word)
{
    std::vector<std::int64_t> places;
    DictSearch::forEachRun(file, [&](std::int64_t first, const DictEntry *run, std::size_t read) {
        for (std::size_t i = 0; i < read; ++i) {
            // In a run whose first is 100, a match at i = 3 is place 103.
            if (run[i].word() == word)
                places.push_back(first + static_cast<std::int64_t>(i));
        }
    });
    return places;
}

QString WordRecords::records(std::size_t count)
{
    return count == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(count);
}
