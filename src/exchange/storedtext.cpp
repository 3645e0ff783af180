#include "exchange/storedtext.h"

#include "dict/dictentry.h"
#include "text/cp1251text.h"

#include <QString>

#include <string_view>
#include <vector>

namespace {
bool isBreakOrSpace(char c)
{
    return c == ' ' || c == '\r' || c == '\n' || c == '\t';
}
} // namespace

StoredText::Encoded StoredText::encode(QStringView text)
{
    Encoded out;
    out.bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (const std::optional<unsigned char> byte = Cp1251Text::byteOf(ch)) {
            out.bytes.push_back(static_cast<char>(*byte));
            continue;
        }
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        out.bytes.push_back('?');
        ++out.unencodable;
    }
    return out;
}

namespace {
// A letter of a lettered item (a), а)): Latin, or Cyrillic as Windows-1251 stores it.
bool isLetter(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0xC0 || u == 0xA8 || u == 0xB8;
}

bool isRomanNumeral(std::string_view token)
{
    return !token.empty() && token.find_first_not_of("IVX") == std::string_view::npos;
}

// Whether `token` is only a sense, item or homonym marker: 3) 3. а) II II.
bool isBareMarker(std::string_view token)
{
    if (token.empty())
        return false;
    const char last = token.back();
    if (last == ')' || last == '.') {
        const std::string_view number = token.substr(0, token.size() - 1);
        if (!number.empty() && number.find_first_not_of("0123456789") == std::string_view::npos)
            return true;
        if (last == ')' && number.size() == 1 && isLetter(number[0]))
            return true;
        return isRomanNumeral(number);
    }
    return isRomanNumeral(token);
}

// The end of `bytes` up to `end` with the spaces and line breaks before it, and any bare
// marker that would be left dangling there, taken off.
std::size_t withoutDanglingMarker(std::string_view bytes, std::size_t end)
{
    for (;;) {
        while (end > 0 && isBreakOrSpace(bytes[end - 1]))
            --end;
        std::size_t start = end;
        while (start > 0 && !isBreakOrSpace(bytes[start - 1]))
            --start;
        if (start == end || !isBareMarker(bytes.substr(start, end - start)))
            return end;
        end = start;
    }
}

bool isCyrillic(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0xC0 || u == 0xA8 || u == 0xB8;
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether `text` holds a Russian word, two Cyrillic letters together: an item marker (б)) is
// not one.
bool holdsRussian(std::string_view text)
{
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (isCyrillic(text[i - 1]) && isCyrillic(text[i]))
            return true;
    }
    return false;
}

// A label such as v. n. attr. разг.: letters and a full stop.
bool isLabel(std::string_view token)
{
    if (token.size() < 2 || token.back() != '.')
        return false;
    for (const char c : token.substr(0, token.size() - 1)) {
        if (!isAsciiLetter(c) && !isCyrillic(c))
            return false;
    }
    return true;
}

// Whether `line` only heads senses that follow it: a marker and nothing but labels (2. v.,
// 1. n., II).
bool isBareHeader(std::string_view line)
{
    bool marker = false;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && line[at] == ' ')
            ++at;
        std::size_t tokenEnd = at;
        while (tokenEnd < line.size() && line[tokenEnd] != ' ')
            ++tokenEnd;
        const std::string_view token = line.substr(at, tokenEnd - at);
        if (token.empty())
            break;
        if (isBareMarker(token))
            marker = true;
        else if (!marker || !isLabel(token))
            return false;
        at = tokenEnd;
    }
    return marker;
}

// The Russian words that cannot end a text: prepositions, conjunctions and particles that
// belong to the word after them.
bool isFunctionWord(std::string_view word)
{
    static const char *const words[] = {"не",  "ни",  "и",     "в",   "во",  "на",  "с",   "со",   "к",   "ко",
                                        "по",  "за",  "из",    "от",  "о",   "об",  "обо", "у",    "а",   "но",
                                        "да",  "для", "до",    "при", "без", "над", "под", "про",  "или", "что",
                                        "как", "же",  "через", "ли",  "бы",  "чем", "то",  "перед"};
    static const std::vector<std::string> stored = [] {
        std::vector<std::string> out;
        for (const char *utf8 : words)
            out.push_back(Cp1251Text::encode(QString::fromUtf8(utf8)).value());
        return out;
    }();
    if (word.empty() || word.size() > 5)
        return false;
    std::string lower(word);
    for (char &c : lower) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0xC0 && u <= 0xDF)
            c = static_cast<char>(u + 0x20);
    }
    for (const std::string &function : stored) {
        if (lower == function)
            return true;
    }
    return false;
}

// Whether a text that ends at `end` ends cleanly: not on a header without its senses, not on
// a Russian function word and, where the text holds Russian, not on an English example
// without its translation (the last part after a ; : or the line's start holds Latin letters
// and no Cyrillic).
bool endsCleanly(std::string_view bytes, std::size_t end, bool russian)
{
    if (end == 0)
        return false;
    std::size_t lineStart = end;
    while (lineStart > 0 && bytes[lineStart - 1] != '\n' && bytes[lineStart - 1] != '\r')
        --lineStart;
    const std::string_view line = bytes.substr(lineStart, end - lineStart);
    if (isBareHeader(line))
        return false;
    std::size_t wordStart = line.size();
    while (wordStart > 0 && line[wordStart - 1] != ' ')
        --wordStart;
    if (isFunctionWord(line.substr(wordStart)))
        return false;
    if (!russian)
        return true;
    const std::size_t segment = line.find_last_of(";:");
    const std::string_view last = segment == std::string_view::npos ? line : line.substr(segment + 1);
    bool latin = false;
    for (const char c : last) {
        if (isCyrillic(c))
            return true;
        latin = latin || isAsciiLetter(c);
    }
    return !latin;
}

// Whether every line of `text` only heads what follows it: a homonym's numeral, a sense
// marker, labels and the forms in brackets after them (I, 1. v. (struck, struck)), with no
// sense of its own. A part that held only these would say nothing on its own.
bool onlyHeaders(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(at, end - at);
        int depth = 0;
        std::size_t tokenStart = 0;
        for (std::size_t i = 0; i <= line.size(); ++i) {
            const char c = i < line.size() ? line[i] : ' ';
            if (c == '(') {
                ++depth;
            } else if (c == ')' && depth > 0) {
                --depth;
                tokenStart = i + 1;
                continue;
            }
            if (depth > 0 || (c != ' ' && c != ',' && c != ';'))
                continue;
            const std::string_view token = line.substr(tokenStart, i - tokenStart);
            if (!token.empty() && !isBareMarker(token) && !isLabel(token) && token != "(" && token.front() != '(')
                return false;
            tokenStart = i + 1;
        }
        at = end;
        while (at < text.size() && (text[at] == '\r' || text[at] == '\n'))
            ++at;
    }
    return true;
}

struct Cut
{
    std::size_t end;  // the bytes kept
    std::size_t next; // where the rest begins
};

std::size_t afterBreaksAndSpaces(std::string_view bytes, std::size_t at)
{
    while (at < bytes.size() && isBreakOrSpace(bytes[at]))
        ++at;
    return at;
}

// The first record's worth of `bytes`, longer than the field: the senses that fit, where a
// line break begins and that keep at least `least` bytes; else the words that fit; each
// ending cleanly, with what would dangle at the end left for the rest. Where nothing ends
// cleanly, the last whole word, or the field's width but never between 13 and 10.
Cut firstCut(std::string_view bytes, std::size_t least)
{
    constexpr std::size_t Capacity = DictEntry::TranslationCapacity;
    const bool russian = holdsRussian(bytes.substr(0, Capacity + 1));
    for (std::size_t end = Capacity; end >= least && end > 0; --end) {
        if (bytes[end] != '\r' && bytes[end] != '\n')
            continue;
        const std::size_t cut = withoutDanglingMarker(bytes, end);
        if (cut < least)
            break;
        if (endsCleanly(bytes, cut, russian) && !onlyHeaders(bytes.substr(0, cut)))
            return {cut, afterBreaksAndSpaces(bytes, cut)};
    }
    std::size_t lastWord = 0;
    for (std::size_t end = Capacity; end > 0; --end) {
        if (!isBreakOrSpace(bytes[end]))
            continue;
        const std::size_t cut = withoutDanglingMarker(bytes, end);
        if (lastWord == 0)
            lastWord = cut;
        if (endsCleanly(bytes, cut, russian))
            return {cut, afterBreaksAndSpaces(bytes, cut)};
    }
    if (lastWord > 0)
        return {lastWord, afterBreaksAndSpaces(bytes, lastWord)};
    std::size_t cut = Capacity;
    if (bytes[cut - 1] == '\r' && bytes[cut] == '\n')
        --cut;
    return {cut, cut};
}
} // namespace

bool StoredText::fitTranslation(std::string &bytes)
{
    if (bytes.size() <= DictEntry::TranslationCapacity)
        return false;
    bytes.resize(firstCut(bytes, DictEntry::TranslationCapacity / 2).end);
    return true;
}

std::vector<std::string_view> StoredText::parts(std::string_view bytes)
{
    std::vector<std::string_view> out;
    while (bytes.size() > DictEntry::TranslationCapacity) {
        const Cut cut = firstCut(bytes, 1);
        out.emplace_back(bytes.substr(0, cut.end));
        bytes = bytes.substr(cut.next);
    }
    if (!bytes.empty() || out.empty())
        out.emplace_back(bytes);
    return out;
}

std::string StoredText::joined(const std::vector<std::string_view> &pieces,
                               std::string_view (*preferred)(std::string_view piece))
{
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i == 0 || pieces[i].empty() || out.empty()) {
            out += pieces[i];
            continue;
        }
        const std::string_view before = pieces[i - 1];
        const std::string_view first = preferred(pieces[i]);
        const std::string_view second = first == "\r\n" ? " " : "\r\n";
        std::string_view separator = first;
        // The cut of the piece before reads no further than a field's width after its start.
        for (const std::string_view candidate : {first, second}) {
            std::string text(before);
            text.append(candidate).append(pieces[i]);
            if (text.size() <= DictEntry::TranslationCapacity)
                break;
            const Cut cut = firstCut(text, 1);
            if (cut.end == before.size() && cut.next == before.size() + candidate.size()) {
                separator = candidate;
                break;
            }
        }
        out.append(separator).append(pieces[i]);
    }
    return out;
}
