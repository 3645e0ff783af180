/*
 * Converts words byte by byte between Windows-1251 and the encoding a dictionary is written in.
 * ASCII passes through unchanged in both directions. For KOI8-R a Cyrillic letter goes through a
 * pair of lookup tables built once from the two alphabet strings; for UTF-8 its code point is
 * computed from its offset in the alphabet. A character without a counterpart makes the whole
 * result empty (nullopt), never a partial word.
 */
#include "forms/storedcodes.h"

#include <array>
#include <cstdint>

namespace {
// KOI8-R's Cyrillic letters from 0xC0: the small ones, then the capitals in the same order.
constexpr std::string_view Koi8rOrder = "юабцдефгхийклмнопярстужвьызшэщчъ";
// Windows-1251's small letters from 0xE0 (the capitals from 0xC0), in the alphabet's order.
constexpr std::string_view Cp1251Order = "абвгдежзийклмнопрстуфхцчшщъыьэюя";
// Ё and ё lie outside the runs of 32 letters in both encodings, so the tables and both conversions
// treat them apart.
constexpr unsigned char Cp1251SmallYo = 0xB8, Cp1251CapitalYo = 0xA8;
constexpr unsigned char Koi8rSmallYo = 0xA3, Koi8rCapitalYo = 0xB3;

// The place of a UTF-8 Cyrillic letter (two bytes) in Cp1251Order, or -1.
int placeIn(std::string_view order, std::string_view letter)
{
    // Steps a whole letter at a time, so a match cannot straddle two letters.
    for (std::size_t i = 0; i + 1 < order.size(); i += 2) {
        if (order.substr(i, 2) == letter)
            return static_cast<int>(i / 2);
    }
    return -1;
}

struct Tables
{
    std::array<unsigned char, 256> toKoi8r{};
    // A zero entry marks a byte with no counterpart; toStored() refuses the word on it.
    std::array<unsigned char, 256> fromKoi8r{};
    Tables()
    {
        for (int koi = 0; koi < 32; ++koi) {
            // Both strings hold the same 32 letters, so -1 does not come up here. For koi 0, ю is
            // at place 30: small 0xFE maps to 0xC0 and capital 0xDE to 0xE0.
            const int alphabet = placeIn(Cp1251Order, Koi8rOrder.substr(static_cast<std::size_t>(koi) * 2, 2));
            const auto small = static_cast<unsigned char>(0xE0 + alphabet);
            const auto capital = static_cast<unsigned char>(0xC0 + alphabet);
            toKoi8r[small] = static_cast<unsigned char>(0xC0 + koi);
            toKoi8r[capital] = static_cast<unsigned char>(0xE0 + koi);
            fromKoi8r[0xC0 + koi] = small;
            fromKoi8r[0xE0 + koi] = capital;
        }
        toKoi8r[Cp1251SmallYo] = Koi8rSmallYo;
        toKoi8r[Cp1251CapitalYo] = Koi8rCapitalYo;
        fromKoi8r[Koi8rSmallYo] = Cp1251SmallYo;
        fromKoi8r[Koi8rCapitalYo] = Cp1251CapitalYo;
    }
};

const Tables &tables()
{
    static const Tables t;
    return t;
}

bool isAscii(unsigned char c)
{
    return c < 0x80;
}
} // namespace

StoredCodes::Encoding StoredCodes::named(std::string_view name)
{
    if (name == "UTF-8" || name == "utf-8")
        return Encoding::Utf8;
    if (name == "KOI8-R" || name == "koi8-r")
        return Encoding::Koi8r;
    return Encoding::Ascii;
}

std::optional<std::string> StoredCodes::fromStored(std::string_view stored, Encoding encoding)
{
    std::string text;
    text.reserve(stored.size() * 2);
    for (const char ch : stored) {
        // Where char is signed, a Cyrillic byte would be negative, failing the range checks and
        // indexing outside the table.
        const auto c = static_cast<unsigned char>(ch);
        if (isAscii(c)) {
            text += ch;
            continue;
        }
        const bool cyrillic = c >= 0xC0 || c == Cp1251SmallYo || c == Cp1251CapitalYo;
        if (!cyrillic || encoding == Encoding::Ascii)
            return std::nullopt;
        if (encoding == Encoding::Koi8r) {
            text += static_cast<char>(tables().toKoi8r[c]);
            continue;
        }
        // U+0410 to U+044F from 0xC0 on; Ё U+0401, ё U+0451.
        const unsigned code = c == Cp1251SmallYo ? 0x451 : c == Cp1251CapitalYo ? 0x401 : 0x410 + (c - 0xC0);
        // Every code here is below 0x800, so two bytes hold it: а, 0xE0, is U+0430 and becomes
        // 0xD0 0xB0.
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    return text;
}

std::optional<std::string> StoredCodes::toStored(std::string_view text, Encoding encoding)
{
    std::string stored;
    stored.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (isAscii(c)) {
            stored += text[i];
            continue;
        }
        if (encoding == Encoding::Koi8r) {
            const unsigned char byte = tables().fromKoi8r[c];
            if (byte == 0)
                return std::nullopt;
            stored += static_cast<char>(byte);
            continue;
        }
        if (encoding == Encoding::Ascii || i + 1 >= text.size() || (c & 0xE0) != 0xC0)
            return std::nullopt;
        // The check above ensures there is a second byte for ++i to take. 0xD1 0x8F gives 0x44F,
        // я, stored as 0xFF.
        const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3Fu);
        if (code == 0x451)
            stored += static_cast<char>(Cp1251SmallYo);
        else if (code == 0x401)
            stored += static_cast<char>(Cp1251CapitalYo);
        else if (code >= 0x410 && code <= 0x44F)
            stored += static_cast<char>(0xC0 + (code - 0x410));
        else
            return std::nullopt;
    }
    return stored;
}
