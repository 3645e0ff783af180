#include "exchange/articleparts.h"

#include "dict/dictentry.h"
#include "text/cp1251text.h"
#include "textcore/articles.h"
#include "textcore/storedcp1251.h"

#include <QString>

#include <algorithm>
#include <optional>

#include <string>
#include <string_view>
#include <vector>

namespace {
bool isBreakOrSpace(char c)
{
    return c == ' ' || c == '\r' || c == '\n' || c == '\t';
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
        if (last == ')' && number.size() == 1 && Articles::isItemLetter(number[0]))
            return true;
        return isRomanNumeral(number);
    }
    return isRomanNumeral(token);
}

// Whether the text of `bytes` before `at`, from the start of the line before it, leaves a
// bracket open: then an "л)" at `at` closes it ("(= 4,54" "л)") and is no item marker.
bool closesABracket(std::string_view bytes, std::size_t at)
{
    std::size_t start = at;
    while (start > 0 && bytes[start - 1] != '\n')
        --start;
    if (start > 0) {
        --start;
        while (start > 0 && bytes[start - 1] != '\n')
            --start;
    }
    int depth = 0;
    for (std::size_t i = start; i < at; ++i) {
        if (bytes[i] == '(')
            ++depth;
        else if (bytes[i] == ')' && depth > 0)
            --depth;
    }
    return depth > 0;
}

// Whether the word of `bytes` at [start, end) is a marker of a sense or item, not the end of
// a bracket.
bool isMarkerAt(std::string_view bytes, std::size_t start, std::size_t end)
{
    const std::string_view token = bytes.substr(start, end - start);
    if (!isBareMarker(token))
        return false;
    const bool lettered = token.size() == 2 && token.back() == ')' && Articles::isItemLetter(token[0]);
    return !lettered || !closesABracket(bytes, start);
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
        if (start == end || !isMarkerAt(bytes, start, end))
            return end;
        end = start;
    }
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
        if (StoredCp1251::isCyrillic(text[i - 1]) && StoredCp1251::isCyrillic(text[i]))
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
        if (!isAsciiLetter(c) && !StoredCp1251::isCyrillic(c))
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
        if (StoredCp1251::isCyrillic(c))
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

// Whether `text` begins with a line that holds only a number (23.), the end of a wrapped
// reference (--Ex. ix. / 23.) that a cut would leave alone.
bool beginsWithLoneNumber(std::string_view text)
{
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    if (digits == 0 || digits == text.size() || (text[digits] != '.' && text[digits] != ')'))
        return false;
    return digits + 1 == text.size() || text[digits + 1] == '\r' || text[digits + 1] == '\n';
}

// The first record's worth of `bytes`, longer than `capacity`: the senses that fit, where a
// line break begins and that keep at least `least` bytes; else the words that fit; each
// ending cleanly, with what would dangle at the end left for the rest. Where nothing ends
// cleanly, the last whole word, or the field's width but never between 13 and 10.
Cut firstCut(std::string_view bytes, std::size_t least, std::size_t capacity = DictEntry::TranslationCapacity)
{
    const bool russian = holdsRussian(bytes.substr(0, capacity + 1));
    for (std::size_t end = capacity; end >= least && end > 0; --end) {
        if (bytes[end] != '\r' && bytes[end] != '\n')
            continue;
        const std::size_t cut = withoutDanglingMarker(bytes, end);
        if (cut < least)
            break;
        if (endsCleanly(bytes, cut, russian) && !onlyHeaders(bytes.substr(0, cut))
            && !beginsWithLoneNumber(bytes.substr(afterBreaksAndSpaces(bytes, cut))))
            return {cut, afterBreaksAndSpaces(bytes, cut)};
    }
    std::size_t lastWord = 0;
    for (std::size_t end = capacity; end > 0; --end) {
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
    std::size_t cut = capacity;
    if (bytes[cut - 1] == '\r' && bytes[cut] == '\n')
        --cut;
    return {cut, cut};
}

// Whether a line that begins at `at` begins a sense or an item of its own: with a marker
// (3) 2. б) II 16)рубить, a WordNet label n 1: 2:).
bool beginsSense(std::string_view bytes, std::size_t at)
{
    std::size_t end = at;
    while (end < bytes.size() && !isBreakOrSpace(bytes[end]))
        ++end;
    const std::string_view token = bytes.substr(at, end - at);
    if (token.size() >= 2 && token.back() == ':'
        && token.substr(0, token.size() - 1).find_first_not_of("0123456789") == std::string_view::npos)
        return true;
    if (end < bytes.size() && bytes[end] == ' ' && (token == "n" || token == "v" || token == "adj" || token == "adv")) {
        std::size_t label = end + 1;
        while (label < bytes.size() && bytes[label] >= '0' && bytes[label] <= '9')
            ++label;
        return label > end + 1 && label < bytes.size() && bytes[label] == ':';
    }
    std::size_t digits = at;
    while (digits < end && bytes[digits] >= '0' && bytes[digits] <= '9')
        ++digits;
    if (digits > at && digits + 1 < end && bytes[digits] == ')') // 16)рубить
        return true;
    // A number alone on its line is the end of a wrapped reference (--2 Sam. v. / 20.).
    if (digits > at && (end == bytes.size() || bytes[end] != ' '))
        return false;
    return isMarkerAt(bytes, at, end);
}

// Whether the line at `at` begins the first item of a lettered list (а), a)).
bool beginsList(std::string_view bytes, std::size_t at)
{
    static const std::string cyrillic = Cp1251Text::encode(QStringLiteral("а)")).value();
    const std::string_view first = bytes.substr(at, 2);
    return first == "a)" || first == cyrillic;
}

// The last place within `capacity` where a sense or an item begins, with lists' first items
// or without, that leaves no header at the end of the part before it.
std::optional<Cut> senseCut(std::string_view bytes, std::size_t capacity, bool lists)
{
    // The line break before a sense may lie just past the room: the text kept ends before it.
    for (std::size_t end = std::min(capacity + 2, bytes.size() - 1); end > 0; --end) {
        if (bytes[end - 1] != '\n' || !beginsSense(bytes, end) || beginsList(bytes, end) != lists)
            continue;
        std::size_t cut = end;
        while (cut > 0 && isBreakOrSpace(bytes[cut - 1]))
            --cut;
        if (cut > capacity)
            continue;
        std::size_t lineStart = cut;
        while (lineStart > 0 && bytes[lineStart - 1] != '\n')
            --lineStart;
        if (cut > 0 && !onlyHeaders(bytes.substr(lineStart, cut - lineStart)))
            return Cut{cut, end};
    }
    return std::nullopt;
}

// Where the part that begins `bytes` ends, given `capacity`: at the last sense or item that
// begins within it, so that a cut falls inside a sense only where the sense alone is longer
// than a record; a part never holds headers alone nor ends on one (2. v. (tore - torn)).
// Without such a place, after the last ; in the second half of the room, else as firstCut
// cuts.
Cut partCut(std::string_view bytes, std::size_t capacity)
{
    // A list's first item goes with the words it translates ("to spin a coin" "а) играть в
    // орлянку"): a cut before it only where no other sense or item begins.
    for (const bool lists : {false, true}) {
        if (const std::optional<Cut> cut = senseCut(bytes, capacity, lists))
            return *cut;
    }
    // In a sense longer than a record, at the end of a meaning or an example and its
    // translation (after a ;) where that keeps at least half of the room.
    for (std::size_t end = capacity; end > capacity / 2; --end) {
        if (bytes[end - 1] == ';' && isBreakOrSpace(bytes[end]) && !onlyHeaders(bytes.substr(0, end)))
            return {end, afterBreaksAndSpaces(bytes, end)};
    }
    return firstCut(bytes, 1, capacity);
}

// The part of `article` that begins at `start`: its running head and where it ends.
struct Part
{
    std::string head;
    Cut cut;
};

// Where a sense or an item begins within `capacity` of `bytes`, a list's first item last.
std::optional<Cut> anySenseCut(std::string_view bytes, std::size_t capacity)
{
    if (std::optional<Cut> cut = senseCut(bytes, capacity, false))
        return cut;
    return senseCut(bytes, capacity, true);
}

Part partAt(std::string_view article, std::size_t start)
{
    constexpr std::size_t Capacity = DictEntry::TranslationCapacity;
    const std::string_view rest = article.substr(start);
    Part part{Articles::runningHead(article.substr(0, start), rest), {}};
    const std::size_t capacity = Capacity - (part.head.empty() ? 0 : part.head.size() + 2);
    if (rest.size() <= capacity) {
        part.cut = {rest.size(), rest.size()};
        return part;
    }
    // A sense that fits a record only without the running head goes whole, without it.
    if (!part.head.empty() && !anySenseCut(rest, capacity)) {
        if (rest.size() <= Capacity) {
            part.head.clear();
            part.cut = {rest.size(), rest.size()};
            return part;
        }
        if (const std::optional<Cut> cut = anySenseCut(rest, Capacity)) {
            part.head.clear();
            part.cut = *cut;
            return part;
        }
    }
    part.cut = partCut(rest, capacity);
    return part;
}
} // namespace

bool StoredText::fitTranslation(std::string &bytes)
{
    if (bytes.size() <= DictEntry::TranslationCapacity)
        return false;
    bytes.resize(firstCut(bytes, DictEntry::TranslationCapacity / 2).end);
    return true;
}

std::vector<std::string> StoredText::parts(std::string_view bytes)
{
    if (bytes.size() <= DictEntry::TranslationCapacity)
        return {std::string(bytes)};
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const Part part = partAt(bytes, start);
        std::string text = part.head.empty() ? std::string() : part.head + "\r\n";
        text.append(bytes.substr(start, part.cut.end));
        out.push_back(std::move(text));
        start += part.cut.next;
    }
    return out;
}

std::string StoredText::joined(const std::vector<std::string_view> &pieces,
                               std::string_view (*preferred)(std::string_view piece))
{
    std::string out;
    std::size_t last = 0; // where the piece before begins in `out`
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::string_view piece = i == 0 ? pieces[i] : Articles::withoutRunningHead(out, pieces[i]);
        if (i == 0 || piece.empty() || out.empty()) {
            last = out.size();
            out += piece;
            continue;
        }
        const std::string_view first = preferred(piece);
        const std::string_view second = first == "\r\n" ? " " : "\r\n";
        std::string_view separator = first;
        // The cut of the piece before reads no further than a field's width after its start.
        for (const std::string_view candidate : {first, second}) {
            std::string text = out;
            text.append(candidate).append(piece);
            const Part part = partAt(text, last);
            if (part.cut.end == out.size() - last && part.cut.next == out.size() - last + candidate.size()) {
                separator = candidate;
                break;
            }
        }
        out.append(separator);
        last = out.size();
        out.append(piece);
    }
    return out;
}
