#pragma once

// The word list's order on stored bytes, without decoding them: that of QString's
// case-insensitive comparison, words equal but for case in the order of their characters,
// the shorter of two words first where one begins the other.

#include <cstdint>
#include <string_view>

namespace WordOrder {
bool lessThan(std::string_view a, std::string_view b);

// The word's first eight bytes folded to their rank in the order, as one number: words
// whose keys differ are in the order of their keys, so most comparisons are one integer
// comparison. Equal keys need lessThan.
std::uint64_t quickKey(std::string_view word);

// A quick key as a value of its own type, where it is kept beside other numbers worked out of
// a word (what a scan works out for its sink).
struct QuickKey
{
    std::uint64_t value;
};
} // namespace WordOrder
