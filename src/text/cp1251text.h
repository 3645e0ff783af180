#pragma once

// Windows-1251, the single-byte code page of the dictionary file, as a table built into the
// program: converting can never fail for want of a converter. Byte 0x98, which has no
// character in the code page, maps to U+0098 and back, so every byte value survives a read
// and a write unchanged.

#include <QString>
#include <QStringView>

#include <optional>
#include <string>
#include <string_view>

class Cp1251Text
{
public:
    static QString decode(std::string_view bytes);
    static QChar decode(unsigned char byte);

    // The byte of `ch`, or nothing when the code page has none.
    static std::optional<unsigned char> byteOf(QChar ch);
    // The bytes of `text`, or nothing when some character has no byte in the code page.
    static std::optional<std::string> encode(QStringView text);
    static bool canEncode(QChar ch) { return byteOf(ch).has_value(); }
    static bool canEncode(QStringView text);
};
