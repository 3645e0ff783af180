#pragma once

// stardict: a StarDict dictionary, its .ifo with its .idx and .dict or .dict.dz.
//
// The import reads the .ifo (key=value lines), its .idx (or .idx.gz: a NUL-terminated UTF-8
// word, then a big-endian offset of 32 bits, or 64 with idxoffsetbits=64, and a 32-bit size)
// and .dict or .dict.dz, the fields of each entry by sametypesequence or by their own type
// bytes, raising Failure on the first thing it cannot read. Text fields (m, l, y, w) are taken
// as they are, markup (h, g, x, k) as text, a phonetic field (t) as a transcription in brackets
// before the rest; resources and binary fields are left out. HTML definitions are read as
// htmlentries.h tells.
//
// The export writes StarDict 2.4.2 (GoldenDict, sdcv, KOReader): NAME.ifo, NAME.idx and
// NAME.dict.dz, the records' text as UTF-8 (readerexport.h).

#include "exchange/dictzip.h"
#include "exchange/exportformat.h"
#include "exchange/importsource.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace StarDictFormat {
void read(const QString &ifoPath, const ReadOptions &options, const EntrySink &sink);

// The files of the export: the .ifo, the .idx, then the .dict.dz.
std::vector<std::string> writeFiles(const RecordSource &records, const QString &name);
} // namespace StarDictFormat

class StarDictExport
{
public:
    struct Files
    {
        std::string ifo;
        std::string idx;
        std::string dictDz;
    };

    void add(std::string_view word, std::string_view translation);
    // `bookName` is the name readers list the dictionary under.
    Files finish(std::string_view bookName);

    // StarDict's order of the index: ASCII letters compared without case, then byte for byte.
    static bool before(std::string_view a, std::string_view b);

private:
    struct Entry
    {
        std::string word;
        std::uint32_t offset;
        std::uint32_t size;
    };
    std::vector<Entry> m_entries;
    DictzipWriter m_dict;
};
