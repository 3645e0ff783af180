/*
 * Encodes text as Windows-1251 a character at a time, with a counted '?' for each one the code
 * page lacks.
 */
#include "exchange/storedtext.h"

#include "text/cp1251.h"

#include <QString>

StoredText::Encoded StoredText::encode(QStringView text)
{
    Encoded out;
    out.bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (const std::optional<unsigned char> byte = Cp1251::byteOf(ch)) {
            out.bytes.push_back(static_cast<char>(*byte));
            continue;
        }
        // Steps over the low half, so a pair gives one '?'; a lone surrogate gives its own.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        out.bytes.push_back('?');
        ++out.unencodable;
    }
    return out;
}
