#include "textcore/storedcasefolding.h"

#include "textcore/storedcp1251.h"

namespace {
// The small letter of a Latin or Cyrillic capital of the code page, ё as е; any other
// character as it is.
constexpr char16_t comparedAs(char16_t ch)
{
    if (ch >= u'A' && ch <= u'Z')
        ch = static_cast<char16_t>(ch + 0x20);
    else if (ch >= 0x0410 && ch <= 0x042F) // А..Я
        ch = static_cast<char16_t>(ch + 0x20);
    else if (ch >= 0x0400 && ch <= 0x040F) // Ѐ..Џ: Ё, Ђ, Ў and the others
        ch = static_cast<char16_t>(ch + 0x50);
    else if (ch == 0x0490) // Ґ
        ch = 0x0491;
    return ch == 0x0451 ? char16_t(0x0435) : ch;
}

// Every small letter of the code page has its capital there too, so each fold is a byte.
constexpr StoredCaseFolding::Table Folding = [] {
    StoredCaseFolding::Table table{};
    for (int b = 0; b < 256; ++b) {
        const char16_t folded = comparedAs(StoredCp1251::character(static_cast<unsigned char>(b)));
        if (folded < 0x80)
            table[b] = static_cast<unsigned char>(folded);
        else
            for (int c = 0x80; c < 256; ++c)
                if (StoredCp1251::UpperHalf[c - 0x80] == folded)
                    table[b] = static_cast<unsigned char>(c);
    }
    return table;
}();
} // namespace

const StoredCaseFolding::Table &StoredCaseFolding::table()
{
    return Folding;
}

std::string StoredCaseFolding::folded(std::string_view stored)
{
    std::string out(stored);
    for (char &c : out)
        c = static_cast<char>(Folding[static_cast<unsigned char>(c)]);
    return out;
}
