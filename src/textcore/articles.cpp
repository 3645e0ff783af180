#include "textcore/articles.h"

bool Articles::isPartOf(std::string_view candidate, std::string_view headword)
{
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

// A letter of a lettered item (a), а)): Latin, or Cyrillic as Windows-1251 stores it.
bool isLetter(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0xC0 || u == 0xA8 || u == 0xB8;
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
    if (digits > 0 && digits < text.size()) {
        const char after = text[digits];
        if (after == ')')
            return true;
        if ((after == '.' || after == ':') && endsToken(text, digits + 1))
            return true;
    }
    if (text.size() >= 2 && isLetter(text[0]) && text[1] == ')')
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

void Articles::appendPart(std::string &article, std::string_view part)
{
    if (!article.empty() && !part.empty())
        article += separatorBefore(part);
    article += part;
}

void Articles::Collector::add(std::string_view word, std::string_view translation)
{
    if (m_open && isPartOf(word, m_article.word)) {
        appendPart(m_article.text, translation);
        m_article.records.emplace_back(word, translation);
        return;
    }
    finish();
    m_article.word.assign(word);
    m_article.text.assign(translation);
    m_article.records.clear();
    m_article.records.emplace_back(word, translation);
    m_open = true;
}

void Articles::Collector::finish()
{
    if (!m_open)
        return;
    m_open = false;
    m_sink(m_article);
}
