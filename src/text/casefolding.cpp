/*
 * Builds, on first use, a 256-entry table that gives each Windows-1251 byte the byte it is
 * compared as, and folds a text by passing each of its bytes through that table, so a folded text
 * keeps its length.
 */
#include "text/casefolding.h"

#include "text/cp1251.h"

namespace {
CaseFolding::Table makeTable()
{
    CaseFolding::Table table{};
    const QChar yo = QChar(0x0451);
    const unsigned char ye = *Cp1251::byteOf(QChar(0x0435));
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const QChar ch = Cp1251::decode(byte);
        QChar small = ch;
        if (ch.isLetter() && (ch.unicode() < 0x80 || ch.script() == QChar::Script_Cyrillic))
            small = ch.toLower();
        // Tested after lowering, so both Ё (0xA8) and ё (0xB8) become е, 0xE5.
        if (small == yo)
            table[byte] = ye;
        else
            table[byte] = Cp1251::byteOf(small).value_or(byte);
    }
    return table;
}
} // namespace

const CaseFolding::Table &CaseFolding::table()
{
    static const Table table = makeTable();
    return table;
}

std::string CaseFolding::folded(std::string_view stored)
{
    const Table &fold = table();
    std::string out(stored);
    for (char &c : out)
        c = static_cast<char>(fold[static_cast<unsigned char>(c)]);
    return out;
}
