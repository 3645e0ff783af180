#pragma once

// What the export's writers share: the frame the user chose, how a format writes records one
// by one (tsv, csv, json, anki) or a dictionary as a set of files for other readers (dictd,
// StarDict), and stored bytes written as UTF-8.

#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// Hands each record, in file order, to the function it is given: its word and translation as
// stored bytes.
using RecordVisitor = std::function<void(std::string_view word, std::string_view translation)>;
using RecordSource = std::function<void(const RecordVisitor &visit)>;
// Writes a dictionary as a set of files for other readers: the whole content of each, in the
// order of the format's `fileSet` suffixes. `name` is the dictionary's name for its readers.
using FileSetWriter = std::vector<std::string> (*)(const RecordSource &records, const QString &name);

namespace Export {
// The UTF-8 of stored bytes, character for character.
void appendUtf8(std::string_view stored, std::string &out);
// The UTF-8 of one stored byte.
void appendCharacter(unsigned char byte, std::string &out);

// A writer's begin and end for a format that writes nothing before its first record or after
// its last.
void nothingBefore(const ExportOptions &options, std::string &out);
void nothingAfter(bool empty, std::string &out);
} // namespace Export
