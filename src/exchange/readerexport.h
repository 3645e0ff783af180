#pragma once

// The dictionary written for other readers: StarDict 2.4.2 (GoldenDict, sdcv, KOReader) and
// dictd's own files (a DICT server, GoldenDict). Records come in file order, each word and
// translation as UTF-8 with the stored CR LF line breaks; a word stored twice is written
// twice. The definitions are written in that order, so the offsets of the index keep it: the
// import of such an export puts the records back in file order by their offsets.
//
// Both say in their own information field that they are an export of this program (ExportMark),
// which is how the import knows to take their text as written.

#include "exchange/dictzip.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ReaderExport {
// The words that mark an export of this program: StarDict's description, dictd's
// 00-database-info.
inline constexpr std::string_view ExportMark = "Words of a TarloDictionary Dic.dat, exported by tarlodict.";

// The text as the readers show it: line breaks as LF.
std::string withLineFeeds(std::string_view text);
// The stored line breaks again: each LF as CR LF.
std::string withStoredLineBreaks(std::string_view text);
} // namespace ReaderExport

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
