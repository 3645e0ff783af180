#pragma once

// A file the user names for the tool to write, as export's -o and the import's --report: written
// whole beside its old version and renamed over it at the end (FileReplacement), so that a
// failure leaves an old file byte for byte and no new file behind. Never a folder; an existing
// file only when the user said so (--force). Failures raise Failure, naming the file as the
// user gave it. Which other files it may not be (the dictionary, an input) is the caller's to
// check first.
//
// A name that leads to something other than a file or a folder (a pipe, a terminal, a device
// such as /dev/null) is written into as it is, as a shell's redirection does, without --force:
// replacing it would put a file in its place, and as root even in /dev. So is a name of a
// descriptor: "-" and /dev/stdout (standard output), /dev/stderr, /dev/fd/N and
// /proc/self/fd/N, whatever they lead to. A missing folder is told as such.

#include "dict/filereplacement.h"

#include <QString>

#include <cstddef>
#include <optional>

class OutputFile
{
public:
    OutputFile(const QString &name, bool force);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    void write(const void *bytes, std::size_t size);
    void commit();

private:
    QString m_name;
    std::optional<FileReplacement> m_file;
    // The pipe, terminal or device written into, when the name leads to one.
    int m_stream = -1;
    // The stream is standard output, which stdio may hold printed text for.
    bool m_flushesStandardOutput = false;
};
