#pragma once

// A file the user names for the tool to write, as export's -o and the import's --report: written
// whole beside its old version and renamed over it at the end (FileReplacement), so that a
// failure leaves an old file byte for byte and no new file behind. Never a folder; an existing
// file only when the user said so (--force). Failures raise ToolError, naming the file as the
// user gave it. Which other files it may not be (the dictionary, an input) is the caller's to
// check first.

#include "dict/filereplacement.h"

#include <QString>

#include <cstddef>
#include <optional>

class OutputFile
{
public:
    OutputFile(const QString &name, bool force);

    void write(const void *bytes, std::size_t size);
    void commit();

private:
    QString m_name;
    std::optional<FileReplacement> m_file;
};
