#pragma once

// The texts that add and change store, and the words that add, change and delete look for,
// made into a record's bytes as the window and the import make them: characters that
// Windows-1251 lacks folded as the import folds them (CharFolding), a line break stored as
// 13 10, and the window's limits: a word of 1 to 50 bytes that does not begin with a space and
// holds no control character, a translation of at most 250 bytes. What cannot be stored is
// refused with a Failure (exit 2) that names the command.

#include <QString>

#include <optional>
#include <string>

namespace NewEntry {
std::string word(const QString &text, const char *command);
std::string translation(const QString &text, const char *command);

// The translation argument: `argument` itself, or standard input, whole, when it is "-"; a
// line break at the end of standard input, which a shell's echo or a text file adds, is not
// part of the translation.
QString translationArgument(const QString &argument, const char *command);

// The bytes of a word to look for, folded as a stored word is; nothing when no stored word
// can be it (a character the code page cannot hold, or more than 50 bytes).
std::optional<std::string> wordToFind(const QString &text);
} // namespace NewEntry
