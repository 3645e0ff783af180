#pragma once

// Text inputs are UTF-8: files to import and the command line's arguments. A leading byte
// order mark is skipped; bytes that are not valid UTF-8 are refused, with the line where they
// stop being so, rather than turned silently into replacement characters.

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace Utf8Input {
// The bytes without a leading byte order mark.
QByteArrayView withoutBom(QByteArrayView bytes);

// The line, counted from 1, of the first byte that does not belong to a valid UTF-8 sequence
// (overlong forms, surrogates and code points above U+10FFFF are invalid); nothing when
// every byte does.
std::optional<qsizetype> invalidLine(QByteArrayView bytes);

// The text of valid UTF-8 bytes, or nothing when they are not valid.
std::optional<QString> decode(QByteArrayView bytes);
} // namespace Utf8Input
