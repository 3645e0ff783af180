/*
 * Joins the parts of an article back into one text, and groups records into articles. appendPart
 * drops a part's running head, then picks a line break or a space from how the rest begins.
 * Nothing in the stored text marks a head: withoutRunningHead works out with runningHead what it
 * would be after the article so far and removes the first line only if it is equal, so parts must
 * be appended in order. Collector holds an article until isPartOf rejects the next record or
 * finish is called.
 */
#include "textcore/articles.h"

#include "textcore/storedcp1251.h"

bool Articles::isPartOf(std::string_view candidate, std::string_view headword)
{
    // The shortest mark, " (2)", takes four bytes, so the slice below has at least one byte
    // between the brackets: "go (02)" leaves " (02)" and then "02".
    if (candidate.size() < headword.size() + 4 || !candidate.starts_with(headword))
        return false;
    const std::string_view mark = candidate.substr(headword.size());
    if (!mark.starts_with(" (") || !mark.ends_with(')'))
        return false;
    const std::string_view digits = mark.substr(2, mark.size() - 3);
    return !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
}

namespace {
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether the character at `at` ends a token: the end of the text, a space or a line break.
bool endsToken(std::string_view text, std::size_t at)
{
    return at == text.size() || text[at] == ' ' || text[at] == '\r' || text[at] == '\n';
}

// Whether `text` begins with what begins a line of a translation: a sense or item marker
// (2) 3. 10)word б)), a homonym's Roman numeral (II, V n., I on a line of its own), a
// WordNet sense label (n 1:, 2:).
bool beginsLine(std::string_view text)
{
    if (text.empty())
        return false;
    std::size_t digits = 0;
    while (digits < text.size() && isDigit(text[digits]))
        ++digits;
    // A bracket needs nothing after it, but a full stop or colon must end the token: "3. word"
    // begins a line and "3.5" does not.
    if (digits > 0 && digits < text.size()) {
        const char after = text[digits];
        if (after == ')')
            return true;
        if ((after == '.' || after == ':') && endsToken(text, digits + 1))
            return true;
    }
    if (text.size() >= 2 && Articles::isItemLetter(text[0]) && text[1] == ')')
        return true;
    std::size_t roman = 0;
    while (roman < text.size() && (text[roman] == 'I' || text[roman] == 'V' || text[roman] == 'X'))
        ++roman;
    if (roman > 0) {
        const bool dot = roman < text.size() && text[roman] == '.';
        const std::size_t end = dot ? roman + 1 : roman;
        // "I" followed by a word is the English pronoun.
        if (end == text.size() || text[end] == '\r' || (endsToken(text, end) && (roman > 1 || dot || text[0] != 'I')))
            return true;
    }
    // A WordNet label: a part of speech and a sense number ("n 1:", "adj 3:").
    const std::size_t space = text.find(' ');
    // The word before the number is held only to four bytes, not to a list of labels. In "adj 3:"
    // the space is at 3 and the colon at 5.
    if (space != std::string_view::npos && space <= 4 && space + 1 < text.size() && isDigit(text[space + 1])) {
        std::size_t at = space + 1;
        while (at < text.size() && isDigit(text[at]))
            ++at;
        return at < text.size() && text[at] == ':' && endsToken(text, at + 1);
    }
    return false;
}
} // namespace

std::string_view Articles::separatorBefore(std::string_view part)
{
    return beginsLine(part) ? "\r\n" : " ";
}

namespace {
bool isRoman(std::string_view token)
{
    return !token.empty() && token.size() <= 5 && token.find_first_not_of("IVX") == std::string_view::npos;
}

// A label such as n. v. a. attr. разг.: letters and a full stop.
bool isLabel(std::string_view token)
{
    if (token.size() < 2 || token.back() != '.')
        return false;
    for (const char c : token.substr(0, token.size() - 1)) {
        if (!Articles::isItemLetter(c))
            return false;
    }
    return true;
}

bool isWordNetPartOfSpeech(std::string_view token)
{
    return token == "n" || token == "v" || token == "adj" || token == "adv";
}

// The first two words of `line`.
std::pair<std::string_view, std::string_view> firstTwo(std::string_view line)
{
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos)
        return {line, {}};
    std::string_view rest = line.substr(space + 1);
    const std::size_t next = rest.find(' ');
    return {line.substr(0, space), next == std::string_view::npos ? rest : rest.substr(0, next)};
}

// What a line heads: a homonym (I, II n.), a part of speech (2. v., v 1:) or nothing.
struct Heading
{
    enum Kind { None, Homonym, PartOfSpeech } kind = None;
    std::string_view homonym;
    std::string_view partOfSpeech;
};

// The views in the result point into `line`. "II n." gives both a homonym and a label; "2. word"
// is still a part of speech heading, but with an empty label.
Heading headingOf(std::string_view line)
{
    const auto [first, second] = firstTwo(line);
    if (isRoman(first) && (second.empty() || isLabel(second)))
        return {Heading::Homonym, first, second};
    std::size_t digits = 0;
    while (digits < first.size() && isDigit(first[digits]))
        ++digits;
    if (digits > 0 && digits + 1 == first.size() && first.back() == '.')
        return {Heading::PartOfSpeech, {}, isLabel(second) ? second : std::string_view()};
    if (second.empty() && isLabel(first)) // v. on a line of its own
        return {Heading::PartOfSpeech, {}, first};
    if (isWordNetPartOfSpeech(first) && second.size() >= 2 && second.back() == ':'
        && second.substr(0, second.size() - 1).find_first_not_of("0123456789") == std::string_view::npos)
        return {Heading::PartOfSpeech, {}, first};
    return {};
}

std::string_view firstLine(std::string_view text)
{
    return text.substr(0, text.find_first_of("\r\n"));
}
} // namespace

std::string Articles::runningHead(std::string_view before, std::string_view part)
{
    std::string_view homonym, partOfSpeech;
    std::size_t at = 0;
    while (at < before.size()) {
        std::size_t end = before.find_first_of("\r\n", at);
        if (end == std::string_view::npos)
            end = before.size();
        const Heading heading = headingOf(before.substr(at, end - at));
        if (heading.kind == Heading::Homonym)
            homonym = heading.homonym;
        // A homonym's heading replaces the label even with an empty one, so that the part of
        // speech of the homonym before does not carry over. After the lines "II n." and "2. v."
        // the two hold "II" and "v.".
        if (heading.kind != Heading::None)
            partOfSpeech = heading.partOfSpeech;
        at = end;
        while (at < before.size() && (before[at] == '\r' || before[at] == '\n'))
            ++at;
    }
    const Heading begins = headingOf(firstLine(part));
    if (begins.kind == Heading::Homonym)
        return {};
    std::string head(homonym);
    // With "II" and "v." held, a part beginning "3) x" gets the head "II v.", and one beginning
    // "3. a." only "II".
    if (begins.kind == Heading::None && !partOfSpeech.empty())
        head.append(head.empty() ? "" : " ").append(partOfSpeech);
    return head;
}

std::string_view Articles::withoutRunningHead(std::string_view before, std::string_view piece)
{
    const std::size_t end = piece.find("\r\n");
    // An empty first line would equal an empty head, and the piece would lose its leading line
    // break.
    if (end == 0 || end == std::string_view::npos)
        return piece;
    const std::string_view rest = piece.substr(end + 2);
    return piece.substr(0, end) == runningHead(before, rest) ? rest : piece;
}

void Articles::appendPart(std::string &article, std::string_view part)
{
    // This comes before the separator is chosen, as that depends on what the part begins with once
    // its head is off. After the lines "II n." and "1) a", a part of the lines "II n." and "2) b"
    // adds only a line break and "2) b".
    part = withoutRunningHead(article, part);
    if (!article.empty() && !part.empty())
        article += separatorBefore(part);
    article += part;
}

void Articles::Collector::add(std::string_view word, std::string_view translation)
{
    // The word is compared with that of the first record, not the last; a second "go" is no part
    // of "go" and opens an article of its own.
    if (m_open && isPartOf(word, m_article.word)) {
        m_article.records.emplace_back(word, translation);
        return;
    }
    finish();
    m_article.word.assign(word);
    m_article.records.clear();
    m_article.records.emplace_back(word, translation);
    m_open = true;
}

// Must be called after the last record, or the last article is never handed on; a second call does
// nothing. The sink gets a reference to the member that the next add overwrites, so it must copy
// what it keeps.
void Articles::Collector::finish()
{
    if (!m_open)
        return;
    m_open = false;
    m_sink(m_article);
}

bool Articles::isItemLetter(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || StoredCp1251::isCyrillic(c);
}
