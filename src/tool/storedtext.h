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

// Cuts a translation longer than the field at the end of the last sense that fits, where a
// line break begins, when that keeps at least half of the field; else after the last whole
// word that fits. The line breaks and spaces before the cut go too, and so does a sense,
// item or homonym marker (3), 2., б), II) that would be left bare at the end. Where the bytes
// that fit hold no space or line break, it cuts at the field's end, but never between the 13
// and 10 of a line break. Returns whether it cut.
bool fitTranslation(std::string &bytes);
} // namespace StoredText
