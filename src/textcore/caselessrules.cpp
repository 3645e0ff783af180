#include "textcore/caselessrules.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
unsigned char at(const StoredCaseFolding::Table &fold, std::string_view text, std::size_t i)
{
    return fold[static_cast<unsigned char>(text[i])];
}
} // namespace

ContainsRule::ContainsRule(std::string_view text, Field field)
    : m_fold(StoredCaseFolding::table())
    , m_text(StoredCaseFolding::folded(text))
    , m_field(field)
{
    for (int b = 0; b < 256; ++b) {
        const unsigned char folded = m_fold[static_cast<std::size_t>(b)];
        if (!m_text.empty() && folded == static_cast<unsigned char>(m_text[0]))
            m_firstBytes.push_back(static_cast<char>(b));
        if (m_text.size() > 1 && folded == static_cast<unsigned char>(m_text[1]))
            m_secondBytes.push_back(static_cast<char>(b));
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

std::size_t ContainsRule::findByFirstBytes(std::string_view field) const
{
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

#if defined(__SSE2__)
namespace {
constexpr std::size_t Block = 16;

// A set of bytes as sixteen copies of each, for comparing sixteen bytes with it at once. No
// more than four bytes fold to one (е, Е, ё and Ё).
class ByteSet
{
public:
    explicit ByteSet(std::string_view bytes)
        : m_count(std::min(bytes.size(), Most))
    {
        for (std::size_t i = 0; i < m_count; ++i)
            m_bytes[i] = _mm_set1_epi8(bytes[i]);
    }
    bool empty() const { return m_count == 0; }
    // The bits of the sixteen bytes at `at` that are in the set.
    unsigned in(const char *at) const
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        __m128i hits = _mm_cmpeq_epi8(bytes, m_bytes[0]);
        for (std::size_t i = 1; i < m_count; ++i)
            hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, m_bytes[i]));
        return static_cast<unsigned>(_mm_movemask_epi8(hits));
    }

private:
    static constexpr std::size_t Most = 4;
    std::size_t m_count;
    __m128i m_bytes[Most];
};
} // namespace

std::size_t ContainsRule::find(std::string_view field) const
{
    if (m_text.empty() || field.size() < m_text.size())
        return std::string_view::npos;
    // A field of a block or two (a word) is searched for each first byte, which costs it less
    // than setting up the blocks.
    if (field.size() < 2 * Block)
        return findByFirstBytes(field);
    // Sixteen places at a time: those whose byte folds to the text's first byte and whose next
    // byte to its second, each then compared whole. Most places of a translation fail the
    // first two bytes, so few are compared.
    const ByteSet first(m_firstBytes);
    const ByteSet second(m_secondBytes);
    const std::size_t places = field.size() - m_text.size() + 1;
    const std::size_t reach = Block + (second.empty() ? 0 : 1); // bytes a block reads
    alignas(Block) char tail[2 * Block] = {};
    for (std::size_t block = 0; block < places; block += Block) {
        const char *bytes = field.data() + block;
        if (field.size() - block < reach) {
            // The field's last bytes, copied out so as to read nothing beyond it; the places
            // past its end are masked off below.
            std::memcpy(tail, bytes, field.size() - block);
            bytes = tail;
        }
        unsigned candidates = first.in(bytes);
        if (!second.empty())
            candidates &= second.in(bytes + 1);
        if (places - block < Block)
            candidates &= (1u << (places - block)) - 1;
        for (; candidates != 0; candidates &= candidates - 1) {
            const std::size_t place = block + static_cast<std::size_t>(__builtin_ctz(candidates));
            if (holdsAt(field, place))
                return place;
        }
    }
    return std::string_view::npos;
}
#else
std::size_t ContainsRule::find(std::string_view field) const
{
    if (m_text.empty() || field.size() < m_text.size())
        return std::string_view::npos;
    return findByFirstBytes(field);
}
#endif

ScanRule::Match ContainsRule::test(const DictEntry &entry) const
{
    return find(m_field == Field::Word ? entry.word() : entry.translation()) != std::string_view::npos ? Match::Record
                                                                                                       : Match::None;
}

CaselessPrefixRule::CaselessPrefixRule(std::string_view prefix)
    : m_fold(StoredCaseFolding::table())
    , m_prefix(StoredCaseFolding::folded(prefix))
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

namespace {
// The folded bytes that `word` holds, each as one of 64 bits (bytes 64 apart share one).
std::uint64_t bytesHeld(std::string_view word, const StoredCaseFolding::Table &fold)
{
    std::uint64_t held = 0;
    for (std::size_t i = 0; i < word.size(); ++i)
        held |= std::uint64_t{1} << (at(fold, word, i) & 63);
    return held;
}

// Whether more than `count` bits of `bits` are set: the lowest cleared `count` times, without
// the call that a count of the bits is where the processor has no instruction for it.
bool moreThan(std::uint64_t bits, int count)
{
    for (int i = 0; i < count; ++i)
        bits &= bits - 1;
    return bits != 0;
}
} // namespace

NearWordRule::NearWordRule(std::string_view word)
    : m_fold(StoredCaseFolding::table())
    , m_word(StoredCaseFolding::folded(word))
    , m_held(bytesHeld(m_word, m_fold))
{
}

int NearWordRule::distance(std::string_view word) const
{
    // An edit brings at most one byte that the word lacked, and takes away at most one that it
    // held: a word that holds more than MaxDistance of the one's bytes that the other lacks is
    // further away, without the table of distances.
    const std::uint64_t held = bytesHeld(word, m_fold);
    if (moreThan(held & ~m_held, MaxDistance) || moreThan(m_held & ~held, MaxDistance))
        return MaxDistance + 1;
    return EditDistance::within(m_word, word, MaxDistance, m_fold);
}

ScanRule::Match NearWordRule::test(const DictEntry &entry) const
{
    return distance(entry.word()) <= MaxDistance ? Match::Word : Match::None;
}

int EditDistance::within(std::string_view a, std::string_view b, int limit, const StoredCaseFolding::Table &fold)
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
