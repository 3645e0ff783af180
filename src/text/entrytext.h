#pragma once

// The boundary between the window's boxes (Unicode) and the stored entry (Windows-1251).
// The translation box breaks lines with "\n"; the file keeps every break as the bytes 13 10.

#include "dict/dictentry.h"

#include <QString>

#include <optional>
#include <string>

namespace EntryText {
QString word(const DictEntry &entry);
QString translation(const DictEntry &entry);

// Every line break of a text from outside (CR LF, a lone CR or a lone LF) as "\n".
QString withLineFeeds(QString text);

// The stored bytes of a search text, or nothing when it holds a character the file cannot.
std::optional<std::string> wordBytes(const QString &searchText);
// The stored bytes of the translation box's text, line breaks as 13 10.
std::optional<std::string> translationBytes(const QString &boxText);

// How many bytes the translation box's text takes in the file.
qsizetype storedLength(const QString &boxText);

// A control character (C0, DEL or C1), which no typed word holds.
inline bool isControl(QChar ch)
{
    return ch.category() == QChar::Other_Control;
}
} // namespace EntryText
