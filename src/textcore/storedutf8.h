#pragma once

// Stored words and translations as the UTF-8 a terminal shows, straight from their bytes.

#include <string>
#include <string_view>

namespace StoredUtf8 {
// A stored word for a line of its own: a control character (below 0x20), which no typed word
// holds, as U+FFFD, so that a word never breaks the line it is on.
void appendWord(std::string_view stored, std::string &out);
// A stored translation with each line break (13 10, or either byte alone) as LF.
void appendTranslation(std::string_view stored, std::string &out);
} // namespace StoredUtf8
