#include "exchange/readerexport.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

std::string ReaderExport::withLineFeeds(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
    }
    return out;
}

std::string ReaderExport::withStoredLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

namespace {
unsigned char asciiLower(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

void appendBigEndian32(std::string &out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}
} // namespace

bool StarDictExport::before(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = asciiLower(static_cast<unsigned char>(a[i]));
        const unsigned char y = asciiLower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

void StarDictExport::add(std::string_view word, std::string_view translation)
{
    const std::string text = ReaderExport::withLineFeeds(translation);
    // The index holds 32-bit offsets and sizes.
    if (m_dict.size() + text.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("StarDict: more than 4 GB of definitions");
    m_entries.push_back(
        {std::string(word), static_cast<std::uint32_t>(m_dict.size()), static_cast<std::uint32_t>(text.size())});
    m_dict.append(text);
}

StarDictExport::Files StarDictExport::finish(std::string_view bookName)
{
    // Stable: a word stored twice keeps its records in file order.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry &a, const Entry &b) { return before(a.word, b.word); });
    Files files;
    for (const Entry &entry : m_entries) {
        files.idx += entry.word;
        files.idx += '\0';
        appendBigEndian32(files.idx, entry.offset);
        appendBigEndian32(files.idx, entry.size);
    }
    files.ifo = "StarDict's dict ifo file\nversion=2.4.2\nwordcount=" + std::to_string(m_entries.size())
                + "\nidxfilesize=" + std::to_string(files.idx.size()) + "\nbookname=" + std::string(bookName)
                + "\ndescription=" + std::string(ReaderExport::ExportMark) + "\nsametypesequence=m\n";
    files.dictDz = m_dict.finish();
    return files;
}

std::string DictdExport::base64(std::uint64_t value)
{
    static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    do {
        out.insert(out.begin(), Digits[value & 63]);
        value >>= 6;
    } while (value != 0);
    return out;
}

std::string DictdExport::body(std::string_view word, std::string_view translation)
{
    std::string out(word);
    out += '\n';
    const std::string text = ReaderExport::withLineFeeds(translation);
    if (text.empty())
        return out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        out += "    ";
        out.append(text, start, end == std::string::npos ? std::string::npos : end - start);
        out += '\n';
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return out;
}

bool DictdExport::fromBody(std::string_view body, std::string &word, std::string &translation)
{
    if (body.empty() || body.back() != '\n')
        return false;
    body.remove_suffix(1);
    const std::size_t firstBreak = body.find('\n');
    word.assign(body.substr(0, firstBreak));
    translation.clear();
    if (firstBreak == std::string_view::npos)
        return true;
    body.remove_prefix(firstBreak + 1);
    for (bool first = true;; first = false) {
        const std::size_t end = body.find('\n');
        const std::string_view line = body.substr(0, end);
        if (!line.starts_with("    "))
            return false;
        if (!first)
            translation += '\n';
        translation.append(line.substr(4));
        if (end == std::string_view::npos)
            return true;
        body.remove_prefix(end + 1);
    }
}

DictdExport::DictdExport() = default;

void DictdExport::addEntry(std::string key, std::string_view text)
{
    m_entries.push_back({std::move(key), m_dict.size(), text.size()});
    m_dict.append(text);
}

void DictdExport::add(std::string_view word, std::string key, std::string_view translation)
{
    addEntry(std::move(key), body(word, translation));
}

DictdExport::Files DictdExport::finish(std::string_view shortName)
{
    // What dictfmt writes of a database of its own: its names, that its words are UTF-8, and
    // that every character of a word counts when dictd compares it, so that "can't" and
    // "cant" stay two words and the index is in plain byte order.
    const std::string name(shortName);
    addEntry("00-database-short", "00-database-short\n     " + name + "\n");
    addEntry("00-database-url", "00-database-url\n     file:Dic.dat\n");
    addEntry("00-database-info", "00-database-info\n" + std::string(ReaderExport::ExportMark) + "\n");
    addEntry("00-database-utf8", "00-database-utf8\n");
    addEntry("00-database-allchars", "00-database-allchars\n");

    std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry &a, const Entry &b) {
        return std::lexicographical_compare(a.key.begin(), a.key.end(), b.key.begin(), b.key.end(), [](char x, char y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
    });
    Files files;
    for (const Entry &entry : m_entries)
        files.index += entry.key + '\t' + base64(entry.offset) + '\t' + base64(entry.size) + '\n';
    files.dictDz = m_dict.finish();
    return files;
}
