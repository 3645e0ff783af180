#pragma once

// Imported text made into the bytes a record stores: Windows-1251 characters and the limits
// of the record's two fields.

#include <QStringView>

#include <string>

namespace StoredText {
struct Encoded
{
    std::string bytes;
    int unencodable = 0; // characters without a byte in the code page
};

// The bytes of `text`, character for character, nothing added or taken away: a "\r\n" stays
// the two bytes 13 10, a lone "\n" the one byte 10. A character the code page has no byte
// for (a surrogate pair is one character) becomes '?' and is counted.
Encoded encode(QStringView text);
} // namespace StoredText
