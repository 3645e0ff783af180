#include "text/utf8input.h"

namespace {
// The length of the valid sequence at `at`, or 0.
qsizetype sequenceLength(const unsigned char *bytes, qsizetype at, qsizetype size)
{
    const unsigned char lead = bytes[at];
    if (lead < 0x80)
        return 1;
    qsizetype length;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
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

// Windows-1252's characters for the bytes 0x80 to 0x9F; above them it is Latin-1.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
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

QString Utf8Input::decodeWithWindows1252(QByteArrayView bytes, qint64 &stray)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    QString out;
    out.reserve(size);
    qsizetype run = 0; // where the valid UTF-8 not yet decoded begins
    for (qsizetype at = 0; at < size;) {
        const qsizetype length = data[at] < 0x80 ? 1 : sequenceLength(data, at, size);
        if (length > 0) {
            at += length;
            continue;
        }
        out += QString::fromUtf8(bytes.sliced(run, at - run));
        const unsigned char byte = data[at];
        out += QChar(byte < 0xA0 ? Windows1252High[byte - 0x80] : char16_t(byte));
        ++stray;
        run = ++at;
    }
    out += QString::fromUtf8(bytes.sliced(run));
    return out;
}
