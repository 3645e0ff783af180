#pragma once

// tsv: one entry a line, word TAB translation.
//
// The import reads lines ending in LF or CRLF, with the escapes \t \n \r \0 \\ and no others;
// empty lines are left out. It takes the whole input as UTF-8 bytes, already checked and
// without a byte order mark, and `name` for its messages, and raises Failure on the first line
// it cannot read, so that nothing of an input with a bad line is imported. A word that begins
// with white space, as `add` refuses it, is counted and left out. A file whose first line
// begins with ## is pyglossary's conversion of another dictionary: its lines beginning with ##
// are about the dictionary, its translations HTML (textentries.h).
//
// The export writes word TAB translation LF; the bytes 9, 10, 13, 0 and the backslash written
// as \t \n \r \0 and \\, so every line is one record (a stored line break is \r\n). The import
// gives back byte for byte what the export wrote.

#include "exchange/exportformat.h"
#include "exchange/importsource.h"

#include <QByteArrayView>

namespace TsvFormat {
void read(QByteArrayView text, const QString &name, const ReadOptions &options, const EntrySink &sink);
// The same for the file at `path`, read a piece at a time, so that memory holds a piece and
// not the whole input.
void readFile(const QString &path, const ReadOptions &options, const EntrySink &sink);

extern const FormatWriter Writer;
} // namespace TsvFormat
