#pragma once

// The text forms a dictionary is exported in, record by record, as UTF-8:
//   tsv   word TAB translation LF; the bytes 9, 10, 13, 0 and the backslash written as
//         \t \n \r \0 and \\, so every line is one record (a stored line break is \r\n)
//   csv   RFC 4180: two fields, no header line, CRLF after each record; a field is quoted
//         when it holds a comma, a quote, a CR, an LF or a NUL, quotes doubled inside
//   json  one array of {"word": ..., "translation": ...} objects, one object a line
//   anki  a text file for Anki's importer: file headers naming the tab separator, HTML
//         fields, the note type and deck the cards go to, the tags they get and the columns
//         Front and Back; <, >, &, " as entities, line breaks as <br>, tabs as spaces, NUL
//         left out, a # that begins a word as &#35;
// tsv, csv and json give back byte for byte what they were given, read by the import.

#include <string>
#include <string_view>

// What the user chose of an export's frame: the note type and deck of Anki's cards.
struct ExportOptions
{
    std::string noteType = "Basic";
    std::string deck = "TarloDictionary";
    // The tags every card gets, parted by spaces; none when empty.
    std::string tags;
};

// How one format writes records: what comes before the first record, each record (`first`
// for the first) and what comes after the last (`empty` when there was none). Each appends to
// `out`; words and translations are stored bytes.
struct FormatWriter
{
    void (*begin)(const ExportOptions &options, std::string &out);
    void (*record)(std::string_view word, std::string_view translation, bool first, std::string &out);
    void (*end)(bool empty, std::string &out);
};

namespace Export {
extern const FormatWriter Tsv;
extern const FormatWriter Csv;
extern const FormatWriter Json;
extern const FormatWriter Anki;

// The UTF-8 of stored bytes, character for character.
void appendUtf8(std::string_view stored, std::string &out);
} // namespace Export
