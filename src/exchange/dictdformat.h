#pragma once

// dictd: a dictd database, its .index with its .dict or .dict.dz.
//
// The import reads the .index (headword TAB offset TAB length, the numbers in dictd's base 64,
// digits A-Z a-z 0-9 + /, the most significant first) and its .dict or .dict.dz, raising
// Failure on the first thing it cannot read. The dictionary's own entries (headwords that begin
// with 00-database- or 00database) are left out.
//
// The export writes NAME.index and NAME.dict.dz, the records' text as UTF-8 (readerexport.h).

#include "exchange/dictzip.h"
#include "exchange/exportformat.h"
#include "exchange/importsource.h"

#include <QByteArrayView>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace DictdFormat {
void read(const QString &indexPath, const ReadOptions &options, const EntrySink &sink);

// A dictd base 64 number, or -1 when it is not one.
qint64 number(QByteArrayView digits);

// The most of a dictd body an import reads, once inflated: far more than any dictionary's
// (gcide's is about 50 MB), far less than memory.
constexpr qint64 MaxBody = qint64(256) << 20;
// The longest entry of a dictd body an import takes: far more than any article (the longest
// of gcide is under 100 kB).
constexpr qint64 MaxEntry = qint64(16) << 20;
// How much of its body the dictd index `index` reaches into: the end of its furthest entry.
// An index that reaches past MaxBody is refused.
qint64 bodyNeeded(QByteArrayView index, const QString &indexPath);

// The files of the export: the .index, then the .dict.dz.
std::vector<std::string> writeFiles(const RecordSource &records, const QString &name);
} // namespace DictdFormat

// dictd's own files as a DICT server and GoldenDict read them.
class DictdExport
{
public:
    struct Files
    {
        std::string index;
        std::string dictDz;
    };

    DictdExport();
    // `key` is the word as the index holds it: lower-case, as dictd looks words up.
    void add(std::string_view word, std::string key, std::string_view translation);
    Files finish(std::string_view shortName);

    // The body of one definition, as dict prints it: the word, then each line of the
    // translation indented by four spaces. An empty translation has no lines.
    static std::string body(std::string_view word, std::string_view translation);
    // The word and the translation (with LF line breaks) of a body that body() wrote; false
    // for one it did not write.
    static bool fromBody(std::string_view body, std::string &word, std::string &translation);
    // dictd's numbers in the index: base 64, most significant digit first, no padding.
    static std::string base64(std::uint64_t value);

private:
    struct Entry
    {
        std::string key;
        std::uint64_t offset;
        std::uint64_t size;
    };
    void addEntry(std::string key, std::string_view body);

    std::vector<Entry> m_entries;
    DictzipWriter m_dict;
};
