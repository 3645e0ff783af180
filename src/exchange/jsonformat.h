#pragma once

// json: an array of {"word": ..., "translation": ...} objects.
//
// The import reads an array of objects with the string "word" and, when there is one, the
// string "translation"; other members are left out. It reads as the tsv reader does
// (tsvformat.h): UTF-8 already checked, Failure on the first entry it cannot read, a word
// beginning with white space counted and left out. pyglossary's json, an object of each word
// and its HTML definition (members named ##... about the dictionary), is read as that
// dictionary (textentries.h).
//
// The export writes one array, one object a line. The import gives back byte for byte what
// the export wrote.

#include "exchange/exportformat.h"
#include "exchange/importsource.h"

#include <QByteArrayView>

namespace JsonFormat {
// Values nested more than this deep are refused with the line they are on, so that no input
// takes memory (or stack) without end.
constexpr int MaxNesting = 1000;

void read(QByteArrayView text, const QString &name, const ReadOptions &options, const EntrySink &sink);
// The same for the file at `path`, read a piece at a time.
void readFile(const QString &path, const ReadOptions &options, const EntrySink &sink);

extern const FormatWriter Writer;
} // namespace JsonFormat
