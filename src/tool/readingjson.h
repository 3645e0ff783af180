#pragma once

// The reading commands' answers as JSON Lines, one object a line.

#include <string>
#include <string_view>
#include <vector>

namespace ReadingCommands {
// One entry search found, as a JSON Lines object of its word and translation, to `out`.
void appendSearchJson(std::string_view word, std::string_view translation, std::string &out);
// One word's look-up as a JSON Lines object, to `out`: the query as given (UTF-8), the stored
// words found, the translation given (null without one), and the stored word it is of with how
// the query reached it, `by` (both null without one).
void appendLookupJson(std::string_view given, const std::vector<std::string> &words, const std::string *translation,
                      const std::string *foundWord, const char *by, std::string &out);
} // namespace ReadingCommands
