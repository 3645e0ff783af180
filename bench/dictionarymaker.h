#pragma once

// Makes a Dic.dat shaped like a real English-Russian dictionary: English headwords of the
// lengths and initial letters of a printed dictionary, each held once (some capitalised, some
// of two words), and Russian translations in Windows-1251 of 20 to 250 bytes, some with
// several senses on lines of their own. The records are roughly alphabetical, as in a file
// that was typed in order and then grown by appending: most words are in order, some sit a
// little out of place, and a tail of later additions is in no order at all. The same seed
// gives the same file.

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

class DictionaryMaker
{
public:
    struct Made
    {
        std::string firstWord; // the word of record 0
        std::string lastWord;  // the word of the last record, held by no other record
        std::int64_t bytes = 0;
    };

    explicit DictionaryMaker(std::uint64_t seed = 46000);

    // Writes `count` records (at least 2) to `path`, replacing the file.
    Made write(const std::string &path, std::size_t count);

private:
    std::string headword();
    std::string englishWord();
    std::string translation();
    std::string russianWord();

    std::mt19937_64 m_random;
};
