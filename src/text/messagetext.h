#pragma once

// Texts as the tool's messages show them. On a line of its own, a control character, which
// no typed word holds, shows as U+FFFD, so that a word never breaks the line it is on.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <string_view>

namespace MessageText {
// A stored word: each character below U+0020 as U+FFFD.
QString word(std::string_view stored);
// A text of an input file: each character below U+0020, and DEL, as U+FFFD.
QString onOneLine(QStringView text);

// The names as a list in a sentence: "a", "a or b", "a, b or c".
QString eitherOf(QStringList names);
} // namespace MessageText
