#include "textcore/storedcp1251.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
// The upper half by character, sorted for a binary search.
constexpr auto ByCharacter = [] {
    std::array<std::pair<char16_t, unsigned char>, 128> pairs{};
    for (int b = 0; b < 128; ++b)
        pairs[b] = {StoredCp1251::UpperHalf[b], static_cast<unsigned char>(0x80 + b)};
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}();

static_assert(std::adjacent_find(ByCharacter.begin(), ByCharacter.end(),
                                 [](const auto &a, const auto &b) { return a.first == b.first; })
                  == ByCharacter.end(),
              "every byte has a character of its own");

// Each byte's UTF-8, its length in the last of four places: an export or a listing writes
// every byte it shows through here.
constexpr auto Utf8 = [] {
    std::array<std::array<char, 4>, 256> table{};
    for (int b = 0; b < 256; ++b) {
        const char16_t ch = StoredCp1251::character(static_cast<unsigned char>(b));
        auto &out = table[static_cast<std::size_t>(b)];
        if (ch < 0x80) {
            out = {static_cast<char>(ch), 0, 0, 1};
        } else if (ch < 0x800) {
            out = {static_cast<char>(0xC0 | (ch >> 6)), static_cast<char>(0x80 | (ch & 0x3F)), 0, 2};
        } else {
            out = {static_cast<char>(0xE0 | (ch >> 12)), static_cast<char>(0x80 | ((ch >> 6) & 0x3F)),
                   static_cast<char>(0x80 | (ch & 0x3F)), 3};
        }
    }
    return table;
}();
} // namespace

std::optional<unsigned char> StoredCp1251::byteOf(char16_t ch)
{
    if (ch < 0x80)
        return static_cast<unsigned char>(ch);
    // А..я, the bulk of a Russian text, lie in one run in both.
    if (ch >= 0x0410 && ch <= 0x044F)
        return static_cast<unsigned char>(ch - 0x0410 + 0xC0);
    const auto it = std::lower_bound(ByCharacter.begin(), ByCharacter.end(), ch,
                                     [](const auto &pair, char16_t wanted) { return pair.first < wanted; });
    if (it == ByCharacter.end() || it->first != ch)
        return std::nullopt;
    return it->second;
}

std::string_view StoredCp1251::utf8(unsigned char byte)
{
    const auto &bytes = Utf8[byte];
    return std::string_view(bytes.data(), static_cast<std::size_t>(bytes[3]));
}

void StoredCp1251::appendUtf8(std::string_view stored, std::string &out)
{
    // At most three bytes a character: the room is made once, the characters are written into
    // it four bytes at a time (a character's bytes, then what the next one writes over), and
    // the string is cut to what was written. A Russian text is mostly two bytes a character.
    const std::size_t start = out.size();
    out.resize(start + 3 * stored.size() + 1);
    char *const begin = out.data() + start;
    char *at = begin;
    for (const char c : stored) {
        const auto &bytes = Utf8[static_cast<unsigned char>(c)];
        std::memcpy(at, bytes.data(), 4);
        at += bytes[3];
    }
    out.resize(start + static_cast<std::size_t>(at - begin));
}
