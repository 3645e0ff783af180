#include "text/caselessrules.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace {
unsigned char at(const CaseFolding::Table &fold, std::string_view text, std::size_t i)
{
    return fold[static_cast<unsigned char>(text[i])];
}
} // namespace

ContainsRule::ContainsRule(std::string_view text, Field field)
    : m_fold(CaseFolding::table())
    , m_text(CaseFolding::folded(text))
    , m_field(field)
{
    for (int b = 0; b < 256; ++b) {
        if (!m_text.empty() && m_fold[static_cast<std::size_t>(b)] == static_cast<unsigned char>(m_text[0]))
            m_firstBytes.push_back(static_cast<char>(b));
    }
}

bool ContainsRule::holdsAt(std::string_view field, std::size_t at) const
{
    for (std::size_t j = 1; j < m_text.size(); ++j) {
        if (m_fold[static_cast<unsigned char>(field[at + j])] != static_cast<unsigned char>(m_text[j]))
            return false;
    }
    return true;
}

std::size_t ContainsRule::find(std::string_view field) const
{
    if (m_text.empty() || field.size() < m_text.size())
        return std::string_view::npos;
    // The first place of any of the first bytes, each searched for only before the best so far.
    std::size_t best = field.size() - m_text.size() + 1;
    for (const char first : m_firstBytes) {
        const char *const begin = field.data();
        for (const char *at = begin; at < begin + best;) {
            const auto *found =
                static_cast<const char *>(std::memchr(at, first, static_cast<std::size_t>(begin + best - at)));
            if (!found)
                break;
            const auto place = static_cast<std::size_t>(found - begin);
            if (holdsAt(field, place)) {
                best = place;
                break;
            }
            at = found + 1;
        }
    }
    return best <= field.size() - m_text.size() ? best : std::string_view::npos;
}

ScanRule::Match ContainsRule::test(const DictEntry &entry) const
{
    return find(m_field == Field::Word ? entry.word() : entry.translation()) != std::string_view::npos ? Match::Record
                                                                                                       : Match::None;
}

CaselessPrefixRule::CaselessPrefixRule(std::string_view prefix)
    : m_fold(CaseFolding::table())
    , m_prefix(CaseFolding::folded(prefix))
{
}

ScanRule::Match CaselessPrefixRule::test(const DictEntry &entry) const
{
    const std::string_view word = entry.word();
    if (word.size() < m_prefix.size())
        return Match::None;
    for (std::size_t i = 0; i < m_prefix.size(); ++i) {
        if (at(m_fold, word, i) != static_cast<unsigned char>(m_prefix[i]))
            return Match::None;
    }
    return word.size() == m_prefix.size() ? Match::Record : Match::Word;
}

NearWordRule::NearWordRule(std::string_view word)
    : m_fold(CaseFolding::table())
    , m_word(CaseFolding::folded(word))
{
}

int NearWordRule::distance(std::string_view word) const
{
    return EditDistance::within(m_word, word, MaxDistance, m_fold);
}

ScanRule::Match NearWordRule::test(const DictEntry &entry) const
{
    return distance(entry.word()) <= MaxDistance ? Match::Word : Match::None;
}

int EditDistance::within(std::string_view a, std::string_view b, int limit, const CaseFolding::Table &fold)
{
    const auto tooFar = limit + 1;
    const auto lengthA = static_cast<int>(a.size());
    const auto lengthB = static_cast<int>(b.size());
    if (std::abs(lengthA - lengthB) > limit)
        return tooFar;
    // Three rows of the table of distances between the beginnings of a and b, for the
    // optimal string alignment distance, which counts a swap of two neighbours as one edit.
    // A stored word is at most 50 bytes, so `b` is at most 52 long here.
    constexpr int Longest = 63;
    if (lengthB > Longest)
        return tooFar;
    // Only the cells at most `limit` off the diagonal can stay within the limit: each row is
    // worked out there, with the cells on either side of that band taken as too far.
    std::array<std::array<int, Longest + 2>, 3> rows;
    for (auto &row : rows)
        row.fill(tooFar);
    int *before = rows[0].data();
    int *previous = rows[1].data();
    int *current = rows[2].data();
    for (int j = 0; j <= std::min(lengthB, limit); ++j)
        previous[j] = j;
    for (int i = 1; i <= lengthA; ++i) {
        const int low = std::max(1, i - limit);
        const int high = std::min(lengthB, i + limit);
        current[low - 1] = low == 1 ? i : tooFar;
        current[high + 1] = tooFar;
        int rowBest = current[low - 1];
        const unsigned char ca = at(fold, a, static_cast<std::size_t>(i - 1));
        for (int j = low; j <= high; ++j) {
            const unsigned char cb = at(fold, b, static_cast<std::size_t>(j - 1));
            int best = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (ca == cb ? 0 : 1)});
            if (i > 1 && j > 1 && ca == at(fold, b, static_cast<std::size_t>(j - 2))
                && at(fold, a, static_cast<std::size_t>(i - 2)) == cb)
                best = std::min(best, before[j - 2] + 1);
            current[j] = best;
            rowBest = std::min(rowBest, best);
        }
        if (rowBest > limit)
            return tooFar;
        int *const spare = before;
        before = previous;
        previous = current;
        current = spare;
    }
    return std::min(previous[lengthB], tooFar);
}
