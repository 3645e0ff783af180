#include "textcore/wordorder.h"

#include "textcore/storedcp1251.h"

#include <algorithm>
#include <array>

namespace {
// The case folding of each character of the code page, as QChar::toCaseFolded gives it: Latin
// and Cyrillic capitals their small letters, and µ the Greek small mu, which folding makes of
// the micro sign.
constexpr char16_t caseFolded(char16_t ch)
{
    if ((ch >= u'A' && ch <= u'Z') || (ch >= 0x0410 && ch <= 0x042F))
        return static_cast<char16_t>(ch + 0x20);
    if (ch >= 0x0400 && ch <= 0x040F)
        return static_cast<char16_t>(ch + 0x50);
    if (ch == 0x0490)
        return 0x0491;
    if (ch == 0x00B5)
        return 0x03BC;
    return ch;
}

// QString's case-insensitive comparison compares the case folding of each character;
// `folded` ranks each byte's folded character, so comparing ranks byte by byte gives that
// order. Words equal but for case fall back to their characters, ranked in `exact`. Folded
// ranks start at 1, so that 0 can pad the quick keys of short words; folding joins at least
// the capitals with their small letters, so they fit a byte.
struct Order
{
    std::array<std::uint8_t, 256> folded{};
    std::array<std::uint8_t, 256> exact{};
};

// The ranks of 256 characters among their distinct values: at most 256, and at most 255
// from 1 for the folded ones, as the code page's capitals fold onto its small letters.
constexpr std::array<std::uint8_t, 256> rank(const std::array<char16_t, 256> &values, int first)
{
    std::array<char16_t, 256> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const auto end = std::unique(sorted.begin(), sorted.end());
    std::array<std::uint8_t, 256> ranks{};
    for (int b = 0; b < 256; ++b) {
        const auto at = std::lower_bound(sorted.begin(), end, values[b]) - sorted.begin();
        ranks[b] = static_cast<std::uint8_t>(at + first);
    }
    return ranks;
}

constexpr Order Ranks = [] {
    std::array<char16_t, 256> fold{}, code{};
    for (int b = 0; b < 256; ++b) {
        code[b] = StoredCp1251::character(static_cast<unsigned char>(b));
        fold[b] = caseFolded(code[b]);
    }
    return Order{rank(fold, 1), rank(code, 0)};
}();

constexpr const Order &order()
{
    return Ranks;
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
