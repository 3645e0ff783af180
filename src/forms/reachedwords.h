#pragma once

// Which stored word each of several texts reaches (WordForms), in one scan of the dictionary
// for all their candidates, and a second only for the bases Hunspell gives that the program's
// own rules do not. Hunspell's stems come before the program's rules wherever both reach a
// word; it is asked only where that can change what is reached: where the rules reach two
// stored bases or more, and where they reach none of a comparative or superlative. Nothing is
// kept from one call to the next but the Stemmer's dictionary.

#include "dict/dictionary.h"
#include "forms/stemmer.h"
#include "forms/wordforms.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Reached
{
    std::string word;        // the stored word
    std::string translation; // that of the last record whose word it is
    WordForms::By by;
};

namespace ReachedWords {
// The stored word each text (stored bytes) reaches, or none, from the position of `file` on.
std::vector<std::optional<Reached>> find(const Dictionary &dictionary, DictFile &file,
                                         const std::vector<std::string_view> &texts, Stemmer &stemmer);
// One text, in a reading of its own.
std::optional<Reached> find(const Dictionary &dictionary, std::string_view text, Stemmer &stemmer);
} // namespace ReachedWords
