#pragma once

// The records of one word, for the commands that change or delete every record with it, and
// the sentences that say how many there were. An article's parts are ReadingCommands'.

#include "dict/dictfile.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace WordRecords {
// The places (from 0) of the records whose word is `word`, byte for byte, ascending.
std::vector<std::int64_t> placesOf(DictFile &file, std::string_view word);

// "1 record" or "2 records".
QString records(std::size_t count);
} // namespace WordRecords
