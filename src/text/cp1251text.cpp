#include "text/cp1251.h"

#include "text/cp1251table.h"

#include <algorithm>

QChar Cp1251::decode(unsigned char byte)
{
    return QChar(Cp1251Table::character(byte));
}

QString Cp1251::decode(std::string_view bytes)
{
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes)
        *out++ = QChar(Cp1251Table::character(static_cast<unsigned char>(c)));
    return text;
}

std::optional<unsigned char> Cp1251::byteOf(QChar ch)
{
    return Cp1251Table::byteOf(ch.unicode());
}

bool Cp1251::canEncode(QStringView text)
{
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
