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

// The text of bytes that are UTF-8 but for a few stray bytes of an older file: each byte
// that does not belong to a valid UTF-8 sequence is read as Windows-1252 (0x92 is ’, 0xE7
// is ç), whose five unassigned bytes as the C1 controls of their values. Adds the stray
// bytes to `stray`.
QString decodeWithWindows1252(QByteArrayView bytes, qint64 &stray);
} // namespace Utf8Input
