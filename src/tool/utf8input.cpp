/*
 * Checks UTF-8 strictly by walking the bytes one sequence at a time, counting line feeds on the
 * way so that a failure can be told by its line. Decoding runs only after that check, because
 * QString::fromUtf8 alone would replace bad bytes instead of refusing them.
 */
#include "tool/utf8input.h"

namespace {
// The length of the valid sequence at `at`, or 0.
qsizetype sequenceLength(const unsigned char *bytes, qsizetype at, qsizetype size)
{
    const unsigned char lead = bytes[at];
    if (lead < 0x80)
        return 1;
    qsizetype length;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    // C0 and C1 are left out, since they could only begin overlong forms of characters below
    // U+0080.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong below U+0800
        if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong below U+10000
        if (lead == 0xF4)
            high = 0x8F; // above U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input is invalid, and this also keeps the reads below
    // within the bytes.
    if (at + length > size)
        return 0;
    if (bytes[at + 1] < low || bytes[at + 1] > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if (bytes[at + i] < 0x80 || bytes[at + i] > 0xBF)
            return 0;
    }
    return length;
}
} // namespace

QByteArrayView Utf8Input::withoutBom(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return bytes.sliced(3);
    return bytes;
}

std::optional<qsizetype> Utf8Input::invalidLine(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype line = 1;
    for (qsizetype at = 0; at < size;) {
        if (data[at] < 0x80) {
            // Line feeds are counted only here, as no byte of a longer sequence is below 0x80.
            line += data[at] == '\n';
            ++at;
            continue;
        }
        const qsizetype length = sequenceLength(data, at, size);
        if (length == 0)
            return line;
        at += length;
    }
    return std::nullopt;
}

std::optional<QString> Utf8Input::decode(QByteArrayView bytes)
{
    if (invalidLine(bytes))
        return std::nullopt;
    return QString::fromUtf8(bytes);
}
