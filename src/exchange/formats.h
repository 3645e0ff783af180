#pragma once

// The table of the formats the tool reads and writes. Import and export find a format here
// by its name or, for the import, by its file's suffix; their help and their errors list the
// names from here. A new format is a file of its own, <name>format.h and .cpp, with its reader
// or its writer or both, and one row of the table in formats.cpp.

#include "exchange/exportformat.h"
#include "exchange/importsource.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// Reads the file named on the command line whole, each entry to `sink`; raises Failure on
// what it cannot read.
using FormatReader = void (*)(const QString &path, const ReadOptions &options, const EntrySink &sink);

struct Format
{
    const char *name;
    // The file suffixes the import takes the format from, without the dot, space-separated.
    const char *suffixes;
    // One line for the help.
    const char *description;
    // Null when the import cannot read the format, or when the export cannot write it.
    FormatReader read;
    const FormatWriter *write;
    // What the import's progress counts while the reader reads: "lines" or "entries".
    const char *progressUnit;
    // The files the reader reads beside the one named, by their suffixes without the dot,
    // space-separated, each in the place of the named file's own suffix.
    const char *besides;
    // Whether the import reads it from standard input too, as "-".
    bool readsStandardInput;
    // For a format exported as a set of files: their suffixes without the dot, space-separated,
    // that of the file -o names first; and what writes them.
    const char *fileSet;
    FileSetWriter writeFiles;
    // Whether the export writes an entry an article (a record and its parts joined, Articles)
    // rather than a record: the formats other readers show an entry of, where a part would be
    // a headword of its own. The formats the import reads back record by record keep records.
    bool byArticle = false;

    QStringList suffixList() const;
    // The files the reader reads for the file at `path`: that one first, then those beside it
    // that it may read.
    QStringList filesRead(const QString &path) const;
};

namespace Formats {
enum class Use { Import, Export };

// The format called `name` that can be used for `use`, or null.
const Format *named(QStringView name, Use use);
// The import's format for the file at `path`, by its suffix, case aside; or null.
const Format *ofFile(const QString &path);
// The names of the formats for `use`, as a list in a sentence: "tsv, csv, json or anki".
QString names(Use use);
// A line for each format for `use`: its name, its suffixes for the import, its description;
// no line break after the last.
QString described(Use use);
} // namespace Formats
