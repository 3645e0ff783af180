/*
 * Converts between Windows-1251 bytes and UTF-16 through two tables, filled from iconv on first
 * use and only read afterwards. Decoding has a character for each byte; encoding gives up at the
 * first character without one.
 */
#include "cp1251.h"

#include <QHash>

#include <array>
#include <iconv.h>
#include <stdexcept>

namespace {
struct Table
{
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, unsigned char> fromUnicode;

    Table()
    {
        iconv_t cd = iconv_open("UTF-16LE", "CP1251");
        if (cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("The system has no Windows-1251 converter (iconv CP1251)");
        for (int b = 0; b < 256; ++b) {
            char in = static_cast<char>(b);
            unsigned char out[4] = {};
            char *inPtr = &in;
            char *outPtr = reinterpret_cast<char *>(out);
            size_t inLeft = 1, outLeft = sizeof out;
            // Resets the converter, so a byte that failed leaves no state behind for the next.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // Success means exactly one UTF-16 unit: 0xC0 gives 0x10, 0x04, joined low byte first
            // as 0x0410.
            const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) && outLeft == 2;
            // The code page leaves 0x98 undefined; it stands for itself.
            toUnicode[b] = ok ? static_cast<char16_t>(out[0] | (out[1] << 8)) : static_cast<char16_t>(b);
        }
        iconv_close(cd);
        for (int b = 0; b < 256; ++b)
            fromUnicode.insert(toUnicode[b], static_cast<unsigned char>(b));
    }
};

const Table &table()
{
    // If the constructor throws, the table stays unbuilt and the next call tries again.
    static const Table t;
    return t;
}
} // namespace

QChar Cp1251::decode(unsigned char byte)
{
    return QChar(table().toUnicode[byte]);
}

QString Cp1251::decode(std::string_view bytes)
{
    const auto &t = table().toUnicode;
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar *out = text.data();
    // Where char is signed, 0xC0 would index as -64 without the cast.
    for (const char c : bytes)
        *out++ = QChar(t[static_cast<unsigned char>(c)]);
    return text;
}

bool Cp1251::canEncode(QChar ch)
{
    return table().fromUnicode.contains(ch.unicode());
}

bool Cp1251::canEncode(QStringView text)
{
    for (const QChar ch : text) {
        if (!canEncode(ch))
            return false;
    }
    return true;
}

std::optional<std::string> Cp1251::encode(QStringView text)
{
    const auto &t = table().fromUnicode;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    // Goes unit by unit: surrogates have no byte, so an emoji yields nullopt, while empty text
    // yields an empty string.
    for (const QChar ch : text) {
        const auto it = t.constFind(ch.unicode());
        if (it == t.constEnd())
            return std::nullopt;
        bytes.push_back(static_cast<char>(*it));
    }
    return bytes;
}
