#pragma once

// search of a Russian text in the translations, by its forms: the records whose translation
// holds the text as a word of its own, or a word that is a form of the same word (Hunspell's
// ru_RU stems of the text and of the translation's words compared), before those that hold it
// only inside a longer word.

#include "toolcore/readingcommands.h"

namespace ReadingCommands {
ExitCode russianSearch(Dictionary dictionary, const SearchRequest &request, const Output &output);
// A record's word as a reader names it: a later part of an article ("captain (02)") by its
// headword and part ("captain, part 2"), any other word as it is; UTF-8.
std::string namedWord(std::string_view stored);
} // namespace ReadingCommands
