#include "tool/wordrecords.h"

#include "dict/dictsearch.h"

#include <array>

std::vector<std::int64_t> WordRecords::placesOf(DictFile &file, std::string_view word)
{
    std::vector<std::int64_t> places;
    std::array<DictEntry, DictSearch::RunLength> run;
    file.seek(0);
    while (!file.atEnd()) {
        const std::int64_t first = file.position();
        const std::size_t read = file.readEntries(run.data(), run.size());
        for (std::size_t i = 0; i < read; ++i) {
            if (run[i].word() == word)
                places.push_back(first + static_cast<std::int64_t>(i));
        }
    }
    return places;
}

QString WordRecords::records(std::size_t count)
{
    return count == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(count);
}
