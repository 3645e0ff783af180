#pragma once

// The text forms a dictionary is exported in, record by record, as UTF-8:
//   tsv   word TAB translation LF; the bytes 9, 10, 13, 0 and the backslash written as
//         \t \n \r \0 and \\, so every line is one record (a stored line break is \r\n)
//   csv   RFC 4180: two fields, no header line, CRLF after each record; a field is quoted
//         when it holds a comma, a quote, a CR, an LF or a NUL, quotes doubled inside
//   json  one array of {"word": ..., "translation": ...} objects, one object a line
//   anki  a text file for Anki's importer: file headers naming the tab separator, HTML
//         fields and the columns Front and Back; <, >, &, " as entities, line breaks as
//         <br>, tabs as spaces, NUL left out, a # that begins a word as &#35;
// tsv, csv and json give back byte for byte what they were given, read by the import.

#include <QStringView>

#include <optional>
#include <string>
#include <string_view>

enum class ExportFormat { Tsv, Csv, Json, Anki };

namespace Export {
std::optional<ExportFormat> formatNamed(QStringView name);

// What comes before the first record, between two records and after the last. Each appends
// to `out`; words and translations are stored bytes.
void begin(ExportFormat format, std::string &out);
void record(ExportFormat format, std::string_view word, std::string_view translation, bool first, std::string &out);
void end(ExportFormat format, bool empty, std::string &out);

// The UTF-8 of stored bytes, character for character.
void appendUtf8(std::string_view stored, std::string &out);
} // namespace Export
