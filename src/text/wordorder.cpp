#include "text/wordorder.h"

#include "text/cp1251.h"

#include <algorithm>
#include <array>

namespace {
// QString's case-insensitive comparison compares the case folding of each character;
// `folded` ranks each byte's folded character, so comparing ranks byte by byte gives that
// order. Words equal but for case fall back to their characters, ranked in `exact`. Folded
// ranks start at 1, so that 0 can pad the quick keys of short words; folding joins at least
// the capitals with their small letters, so they fit a byte.
struct Order
{
    std::array<std::uint8_t, 256> folded{};
    std::array<std::uint8_t, 256> exact{};

    Order()
    {
        std::array<char16_t, 256> fold{}, code{};
        for (int b = 0; b < 256; ++b) {
            const QChar ch = Cp1251::decode(static_cast<unsigned char>(b));
            code[b] = ch.unicode();
            fold[b] = ch.toCaseFolded().unicode();
        }
        rank(fold, 1, folded);
        rank(code, 0, exact);
    }

    // The ranks of 256 characters among their distinct values: at most 256, and at most 255
    // from 1 for the folded ones, as the code page's capitals fold onto its small letters.
    static void rank(const std::array<char16_t, 256> &values, int first, std::array<std::uint8_t, 256> &ranks)
    {
        std::array<char16_t, 256> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const auto end = std::unique(sorted.begin(), sorted.end());
        for (int b = 0; b < 256; ++b) {
            const auto at = std::lower_bound(sorted.begin(), end, values[b]) - sorted.begin();
            ranks[b] = static_cast<std::uint8_t>(at + first);
        }
    }
};

const Order &order()
{
    static const Order o;
    return o;
}

int compareRanks(const std::array<std::uint8_t, 256> &ranks, std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int ra = ranks[static_cast<unsigned char>(a[i])];
        const int rb = ranks[static_cast<unsigned char>(b[i])];
        if (ra != rb)
            return ra - rb;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}
} // namespace

bool WordOrder::lessThan(std::string_view a, std::string_view b)
{
    const int folded = compareRanks(order().folded, a, b);
    return folded != 0 ? folded < 0 : compareRanks(order().exact, a, b) < 0;
}

std::uint64_t WordOrder::quickKey(std::string_view word)
{
    const auto &folded = order().folded;
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 8; ++i)
        key = (key << 8) | (i < word.size() ? folded[static_cast<unsigned char>(word[i])] : 0);
    return key;
}
