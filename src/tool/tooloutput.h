#pragma once

// What the tool prints: text on standard output, and one line about a failure or a finding on
// standard error.

#include "toolcore/readingcommands.h"

#include <QString>

#include <string>

namespace ToolOutput {
constexpr const char *Program = "tarlodict";

void print(const QString &text);
void print(const std::string &utf8);
// What -q silences: that a command waits, that a dictionary was made, that a word was added,
// changed or deleted, the import's summary. `note` prints as `print` does, unless quiet.
void setQuiet(bool quiet);
bool isQuiet();
void note(const QString &text);
// "created a new dictionary: PATH" with its line break when the dictionary at `path` did not
// exist before the command (`existed`) and does now, so that the user learns where the words
// went; else nothing.
QString createdLine(bool existed, const std::string &path);
// Whether the dictionary file at `path` exists, for createdLine.
bool exists(const std::string &path);
// Hands what was printed on to standard output now, as a program waiting for it needs.
void flush();
// Flushes standard output; the cause (an errno) of the first of the prints above that did not
// reach it, or 0 when all of them did.
int finishPrinting();
// "tarlodict: " and `line` on standard error.
void tell(const QString &line);
// Where the reading commands print: standard output as print prints, and standard error.
ReadingCommands::Output reading();
} // namespace ToolOutput
