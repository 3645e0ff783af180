#pragma once

// What the tool prints: text on standard output, one line about a failure or a finding on
// standard error, and stored words and translations as text a terminal shows.

#include "tool/readingcommands.h"

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

namespace ToolOutput {
constexpr const char *Program = "tarlodict";

void print(const QString &text);
void print(const std::string &utf8);
// What -q silences: that a command waits, that a word was added or its translation replaced,
// the import's summary. `note` prints as `print` does, unless quiet.
void setQuiet(bool quiet);
bool isQuiet();
void note(const QString &text);
// Flushes standard output; the cause (an errno) of the first of the prints above that did not
// reach it, or 0 when all of them did.
int finishPrinting();
// "tarlodict: " and `line` on standard error.
void tell(const QString &line);
// Where the reading commands print: standard output as print prints, and standard error.
ReadingCommands::Output reading();

// The names as a list in a sentence: "a", "a or b", "a, b or c".
QString eitherOf(QStringList names);

// A stored word on a line of its own: a control character, which no typed word holds, shows
// as U+FFFD, so that a word never breaks the line it is on.
QString shownWord(std::string_view stored);
// The UTF-8 of shownWord, appended to `out`, without making a QString.
void appendShown(std::string_view stored, std::string &out);
// A text of an input file on a line of its own: each character below U+0020, and DEL, as
// U+FFFD.
QString onOneLine(QStringView text);
// A stored translation with its line breaks (13 10, or either byte alone) as LF.
QString shownTranslation(std::string_view stored);
} // namespace ToolOutput
