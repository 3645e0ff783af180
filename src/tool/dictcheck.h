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
        // Record `record` is torn at its byte `count`, a page edge of the file: before it, it
        // holds what records[1] holds there, from it on what records[0] holds there.
        TornRecord,
    };

    Kind kind;
    std::int64_t record = 0; // counted from 1; 0 for a finding about the file as a whole
    std::int64_t count = 0;
    std::string word;                  // stored bytes
    std::vector<std::int64_t> records; // counted from 1, ascending

    friend bool operator==(const Finding &, const Finding &) = default;
};

// How many findings of a kind about single records, and how many record numbers of a word, a
// report lists: a file of millions of like records (a sparse file of NULs, all of one empty
// word) is told in a few lines, and its report takes little memory. A word is grouped into
// records stored more than once among its first this many records.
constexpr std::size_t MaxListed = 100;

struct Report
{
    std::int64_t records = 0;
    // The findings about single records beyond MaxListed of their kind, counted, not listed.
    std::int64_t unlisted = 0;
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

// Where a write of the file can be cut short within a record: a page of the file, which the
// system writes whole or not at all.
constexpr std::int64_t PageSize = 4096;

// The byte of the record at `place` (counted from 0) where a page of the file begins, which a
// cut write may have torn it at; 0 for a record that lies in one page.
std::size_t pageEdgeIn(std::int64_t place);

// Whether `record`, at `place`, looks torn at its page edge: it is the start of the record
// after it with the end of the record before it, and it is neither of them. A write that moves records up a place, cut
// at a page edge, leaves that: the start of the record moved there, still whole in the place after, with the end of the
// one it replaced, moved whole into the place before. A record that only ends as its neighbour does (a spelling of the
// same word with the same translation) is none.
bool looksTorn(const DictEntry &before, const DictEntry &record, std::int64_t place, const DictEntry &after);

// The line `check` prints for `finding`, without its line break.
QString describe(const Finding &finding);
} // namespace DictCheck
