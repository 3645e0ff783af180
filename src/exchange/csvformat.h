#pragma once

// csv: RFC 4180 with two fields a record, no header line.
//
// The import reads records ending in CRLF or LF; empty lines are left out. It reads as the tsv
// reader does (tsvformat.h): UTF-8 already checked, Failure on the first record it cannot read,
// a word beginning with white space counted and left out. A file whose first record's word
// begins with # is pyglossary's conversion of another dictionary, as for tsv.
//
// The export writes CRLF after each record; a field is quoted when it holds a comma, a quote,
// a CR, an LF or a NUL, quotes doubled inside. The import gives back byte for byte what the
// export wrote.

#include "exchange/exportformat.h"
#include "exchange/importsource.h"

#include <QByteArrayView>

namespace CsvFormat {
void read(QByteArrayView text, const QString &name, const ReadOptions &options, const EntrySink &sink);
// The same for the file at `path`, read a piece at a time.
void readFile(const QString &path, const ReadOptions &options, const EntrySink &sink);

extern const FormatWriter Writer;
} // namespace CsvFormat
