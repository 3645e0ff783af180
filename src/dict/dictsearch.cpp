#include "dictsearch.h"

#include <array>

std::optional<DictEntry> DictSearch::findFirst(DictFile &file, std::string_view word)
{
    std::array<DictEntry, RunLength> run;
    for (;;) {
        const std::int64_t start = file.Position();
        const std::size_t read = file.ReadEntries(run.data(), run.size());
        for (std::size_t i = 0; i < read; ++i) {
            if (run[i].Word() == word) {
                file.Seek(start + static_cast<std::int64_t>(i) + 1);
                return run[i];
            }
        }
        if (file.AtEnd())
            return std::nullopt;
    }
}

void DictSearch::moveUp(DictFile &file)
{
    std::array<DictEntry, RunLength> run;
    while (!file.AtEnd()) {
        const std::int64_t from = file.Position();
        const std::size_t read = file.ReadEntries(run.data(), run.size());
        file.Seek(from - 1);
        file.WriteEntries(run.data(), read);
        file.Seek(from + static_cast<std::int64_t>(read));
    }
}
