#pragma once

// What the writers and readers of the dictionaries other readers read (dictd, StarDict) share
// for this program's own export. The export writes records in file order, each word and
// translation as UTF-8 with the stored CR LF line breaks; a word stored twice is written
// twice. The definitions are written in that order, so the offsets of the index keep it: the
// import of such an export puts the records back in file order by their offsets.
//
// Both say in their own information field that they are an export of this program (ExportMark),
// which is how the import knows to take their text as written.

#include "exchange/importsource.h"

#include <QByteArrayView>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace ReaderExport {
// The words that mark an export of this program: StarDict's description, dictd's
// 00-database-info.
inline constexpr std::string_view ExportMark = "Words of a TarloDictionary Dic.dat, exported by tarlodict.";

// The text as the readers show it: line breaks as LF.
std::string withLineFeeds(std::string_view text);
// The stored line breaks again: each LF as CR LF.
std::string withStoredLineBreaks(std::string_view text);

// Stored bytes as UTF-8.
std::string utf8(std::string_view stored);
// A word as an index may hold it: the index's own separators (NUL in StarDict's, tab and line
// breaks in dictd's) become spaces.
std::string indexWord(std::string word);

// Whether a dictionary's information field says it is an export of this program.
bool marksExport(QByteArrayView text);

// A definition of an export of this program: its word and text, and where it stands in the
// definitions, which it wrote in the order of the records.
struct OwnDefinition
{
    qint64 offset;
    QString word;
    QString translation;
};

// An export of this program is read as it was written: its text has no markup, wraps or
// transcriptions to clean, only the line breaks the readers show as LF, and its records come
// back in file order, which the offsets of its definitions keep. Hands them to `sink` so.
void sendInFileOrder(std::vector<OwnDefinition> &definitions, const EntrySink &sink);
} // namespace ReaderExport
