/*
 * Converts between Windows-1251 bytes and UTF-16 characters with one table, UpperHalf, for the
 * bytes from 0x80 on; lower bytes equal their characters. Decoding indexes that table directly,
 * while byteOf searches ByCharacter, the same pairs sorted by character at compile time. The
 * functions for whole texts go one character at a time through characterOf or byteOf, and encoding
 * gives up at the first character without a byte.
 */
#include "text/cp1251.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {
// The upper half of the code page; the lower half is ASCII.
constexpr std::array<char16_t, 128> UpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 0x98: 0x98 stands for itself
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // 0xB8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, // 0xC0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, // 0xC8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, // 0xD0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, // 0xD8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, // 0xE0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, // 0xE8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, // 0xF0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, // 0xF8
};

constexpr char16_t characterOf(unsigned char byte)
{
    return byte < 0x80 ? char16_t(byte) : UpperHalf[byte - 0x80];
}

// The upper half by character, sorted for a binary search.
constexpr auto ByCharacter = [] {
    std::array<std::pair<char16_t, unsigned char>, 128> pairs{};
    for (int b = 0; b < 128; ++b)
        pairs[b] = {UpperHalf[b], static_cast<unsigned char>(0x80 + b)};
    // Pairs compare by character first, which is the order that lower_bound in byteOf relies on.
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}();

// Sorting puts equal characters side by side, so comparing neighbours finds any repeat. With a
// repeat, byteOf could return only one of the two bytes, and the other would change when decoded
// and encoded again.
static_assert(std::adjacent_find(ByCharacter.begin(), ByCharacter.end(),
                                 [](const auto &a, const auto &b) { return a.first == b.first; })
                  == ByCharacter.end(),
              "every byte has a character of its own");
} // namespace

QChar Cp1251::decode(unsigned char byte)
{
    return QChar(characterOf(byte));
}

QString Cp1251::decode(std::string_view bytes)
{
    // The characters start uninitialized; the loop fills them all, as each byte gives exactly one
    // QChar.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes)
        *out++ = QChar(characterOf(static_cast<unsigned char>(c)));
    return text;
}

std::optional<unsigned char> Cp1251::byteOf(QChar ch)
{
    const char16_t unicode = ch.unicode();
    if (unicode < 0x80)
        return static_cast<unsigned char>(unicode);
    // А..я, the bulk of a Russian text, lie in one run in both.
    if (unicode >= 0x0410 && unicode <= 0x044F)
        return static_cast<unsigned char>(unicode - 0x0410 + 0xC0);
    const auto it = std::lower_bound(ByCharacter.begin(), ByCharacter.end(), unicode,
                                     [](const auto &pair, char16_t wanted) { return pair.first < wanted; });
    // lower_bound stops at the first character not below the wanted one, so the match must still
    // be checked: U+0080 lands on U+0098 and gets nothing.
    if (it == ByCharacter.end() || it->first != unicode)
        return std::nullopt;
    return it->second;
}

bool Cp1251::canEncode(QStringView text)
{
    // True for an empty text; a character outside the basic plane fails, since neither surrogate
    // half is in the table.
    return std::all_of(text.begin(), text.end(), [](QChar ch) { return canEncode(ch); });
}

std::optional<std::string> Cp1251::encode(QStringView text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar ch : text) {
        const std::optional<unsigned char> byte = byteOf(ch);
        if (!byte)
            return std::nullopt;
        bytes.push_back(static_cast<char>(*byte));
    }
    return bytes;
}
