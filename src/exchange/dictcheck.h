#pragma once

// What is wrong with a dictionary file, as data: the analysis behind `tarlodict check`,
// which changes nothing and reads the file once from the first record to the end.

#include "dict/dictentry.h"
#include "dict/dictfile.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace DictCheck {
struct Finding
{
    enum class Kind {
        StrayBytes,            // `count` bytes after the last whole record
        WordLengthByte,        // record `record`'s word length byte, `count`, is above 50
        TranslationLengthByte, // record `record`'s translation length byte, `count`, is above 250
        EmptyWord,             // record `record` has an empty word
        ControlInWord,         // record `record`'s word, `word`, holds a control character
        LeadingSpace,          // record `record`'s word, `word`, begins with a space
        RepeatedRecord,        // `word` is stored with one translation in each of `records`
        RepeatedWord,          // `word` is stored in each of `records`: homonyms, parts, or a mistake
    };

    Kind kind;
    std::int64_t record = 0; // counted from 1; 0 for a finding about the file as a whole
    std::int64_t count = 0;
    std::string word;                  // stored bytes
    std::vector<std::int64_t> records; // counted from 1, ascending

    friend bool operator==(const Finding &, const Finding &) = default;
};

struct Report
{
    std::int64_t records = 0;
    // Stray bytes first, then what each record holds in file order, then the records stored
    // more than once, the same in word and translation, in the order their words first appear.
    std::vector<Finding> findings;
    // Every word stored more than once, in the order they first appear: not a fault in itself,
    // as a dictionary's homonyms share their word.
    std::vector<Finding> repeatedWords;
};

// Reads `file` from its first record to its end.
Report analyse(DictFile &file);

// What is wrong with one record, numbered `number`, by itself: its length bytes and its word.
std::vector<Finding> ofRecord(const DictEntry &entry, std::int64_t number);

// Whether a record is damaged: a length byte above its field's capacity, so that its texts
// cannot be told.
bool isDamaged(const DictEntry &entry);

// The line `check` prints for `finding`, without its line break.
QString describe(const Finding &finding);
} // namespace DictCheck
