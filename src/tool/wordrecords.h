#pragma once

// The records of one word, for the commands that change or delete every record with it, and
// the sentences that say how many there were.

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

// Whether `candidate` is the word of a later part of an article of `headword`: the headword, a
// space and the part's number in brackets ("go (02)").
bool isPartOf(std::string_view candidate, std::string_view headword);

// The whole article of `word`: the translation of the last record whose word is `word`, and
// those of its parts, the records right after it whose words are parts of it, in order. Two
// parts join with a line break, or a space where the first ends inside a sentence (a letter
// or a comma) and the next goes on in small letters. Nothing when no record has the word.
std::optional<std::string> article(DictFile &file, std::string_view word);

// "1 record" or "2 records".
QString records(std::size_t count);
} // namespace WordRecords
