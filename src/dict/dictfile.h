#pragma once

// A handle on the dictionary file, addressed by record number. Every operation acts on the
// file at once and keeps nothing in memory, so what one handle writes is counted and read by
// every other handle as soon as the write returns. Handles never lock the file: several may
// be open on it together, each with its own position. Every failure raises DictIoError.

#include "dictentry.h"
#include "dictioerror.h"

#include <cstddef>
#include <cstdint>
#include <string>

class DictFile
{
public:
    DictFile() = default;
    ~DictFile();
    DictFile(const DictFile &) = delete;
    DictFile &operator=(const DictFile &) = delete;

    void OpenExisting(const std::string &name);
    void CreateEmpty(const std::string &name);

    void Seek(std::int64_t record);
    std::int64_t Position() const;
    std::int64_t Count() const;
    bool AtEnd() const;

    DictEntry ReadEntry();
    void WriteEntry(const DictEntry &entry);
    void TruncateHere();
    void Close();

    // Reads up to `max` whole records from the position with one system call and advances
    // past them; returns how many were read. The same as that many ReadEntry calls, only
    // faster: fails with ReadBeyondEnd when not one whole record remains.
    std::size_t ReadEntries(DictEntry *out, std::size_t max);

    bool isOpen() const { return m_fd >= 0; }

private:
    void open(const std::string &name, int flags);
    void requireOpen() const;

    int m_fd = -1;
    std::int64_t m_offset = 0; // bytes, always a whole number of records
};
