#pragma once

// The import's readers of the text forms that the export writes (see exportformat.h): tsv,
// csv and json. Each takes the whole input as UTF-8 bytes, already checked and without a byte
// order mark, and `name` for its messages, and raises Failure on the first line it cannot
// read, so that nothing of an input with a bad line is imported.
//
// tsv   one entry a line, word TAB translation, lines ending in LF or CRLF; the escapes
//       \t \n \r \0 \\ and no others; empty lines are left out
// csv   RFC 4180 with two fields a record; records end in CRLF or LF; empty lines are left
//       out; no header line
// json  an array of objects with the string "word" and, when there is one, the string
//       "translation"; other members are left out
//
// A word that begins with white space, as `add` refuses it, is counted and left out.
//
// pyglossary's conversions of other dictionaries are read as that dictionary: a tsv whose
// first line begins with ## (its lines about the dictionary), a csv whose first record's word
// begins with #, and a json object of each word and its definition (members named ##... about
// the dictionary). Their definitions are HTML, read as a StarDict's are (otherdictionaries.h).

#include "exchange/importsource.h"

#include <QByteArrayView>

namespace TextFormats {
// The bounds a reader keeps to, so that no input takes memory without end: a record (a line of
// tsv, a record of csv, an entry of json) of more than MaxEntryBytes, and json values nested
// more than MaxNesting deep, are refused with the line they are on.
constexpr qsizetype MaxEntryBytes = qsizetype(16) << 20;
constexpr int MaxNesting = 1000;

void readTsv(QByteArrayView text, const QString &name, const ReadOptions &options, const EntrySink &sink);
void readCsv(QByteArrayView text, const QString &name, const ReadOptions &options, const EntrySink &sink);
void readJson(QByteArrayView text, const QString &name, const ReadOptions &options, const EntrySink &sink);

// The same for the file at `path`, read a piece at a time, so that memory holds a piece and
// not the whole input.
void readTsvFile(const QString &path, const ReadOptions &options, const EntrySink &sink);
void readCsvFile(const QString &path, const ReadOptions &options, const EntrySink &sink);
void readJsonFile(const QString &path, const ReadOptions &options, const EntrySink &sink);
} // namespace TextFormats
