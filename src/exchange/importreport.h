#pragma once

// The import's report: every entry it skipped or changed, with the reason, one a line
// ("skipped as too long: WORD"), for the user to read after a summary that lists only the
// first of each kind. It is written under export -o's rules: whole or not at all, beside its
// old version and renamed over it at the end of an import that succeeded; an existing file
// only with --force; never over the dictionary or the input, by whatever name.

#include "exchange/outputfile.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <string>

class ImportReport
{
public:
    // Raises Failure when `path` may not be written; makes the new file. `inputPaths` are
    // the files the import reads: the one named first, then those its reader reads beside it.
    ImportReport(const QString &path, bool force, const std::string &dictionaryPath, const QStringList &inputPaths);

    void add(const char *reason, QStringView what);
    // Writes the lines added so far to the new file. Raises Failure on a failure. The import
    // writes them all before it writes the dictionary, so that a report the disk cannot hold
    // fails the import with the dictionary as it was.
    void flush();
    // Writes the rest and puts the report in place. Raises Failure on a failure.
    void commit();

private:
    std::optional<OutputFile> m_file;
    QByteArray m_buffer;
};
