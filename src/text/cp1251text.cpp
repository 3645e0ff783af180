/*
 * Converts one UTF-16 unit to one byte and back through StoredCp1251, so a decoded text has as
 * many QChars as there were bytes.
 */
#include "text/cp1251text.h"

#include "textcore/storedcp1251.h"

#include <algorithm>

QChar Cp1251Text::decode(unsigned char byte)
{
    return QChar(StoredCp1251::character(byte));
}

QString Cp1251Text::decode(std::string_view bytes)
{
    // The loop below fills every position, so the text can start uninitialized.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes)
        *out++ = QChar(StoredCp1251::character(static_cast<unsigned char>(c)));
    return text;
}

std::optional<unsigned char> Cp1251Text::byteOf(QChar ch)
{
    return StoredCp1251::byteOf(ch.unicode());
}

bool Cp1251Text::canEncode(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar ch) { return canEncode(ch); });
}

std::optional<std::string> Cp1251Text::encode(QStringView text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar ch : text) {
        const std::optional<unsigned char> byte = byteOf(ch);
        // One character without a byte discards the whole result; an empty text still gives an
        // empty string.
        if (!byte)
            return std::nullopt;
        bytes.push_back(static_cast<char>(*byte));
    }
    return bytes;
}
