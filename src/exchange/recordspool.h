#pragma once

// The records an import has made, in input order, kept on the disk rather than in memory
// until the merge writes them into the new dictionary: a file without a name (made and
// unlinked at once, or O_TMPFILE), in the dictionary's folder so that it takes the disk the
// new dictionary will, or in the temporary folder where that folder cannot hold one. Nothing
// of it is left behind, whatever stops the program. Failures raise DictIoError.

#include "dict/dictentry.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class RecordSpool
{
public:
    explicit RecordSpool(const QString &folder);
    ~RecordSpool();
    RecordSpool(const RecordSpool &) = delete;
    RecordSpool &operator=(const RecordSpool &) = delete;

    // Adds a record at the end; returns its index, counted from 0.
    std::int64_t append(const DictEntry &record);
    std::int64_t count() const { return m_count; }

    DictEntry at(std::int64_t index);
    void setTranslation(std::int64_t index, std::string_view translation);

    // Hands every record in order, in pieces, to `take`.
    void readAll(const std::function<void(const DictEntry *records, std::size_t count)> &take);

private:
    void flush();

    int m_fd = -1;
    std::int64_t m_count = 0;
    std::int64_t m_written = 0; // records on the disk; the rest are in m_buffer
    std::vector<DictEntry> m_buffer;
};
