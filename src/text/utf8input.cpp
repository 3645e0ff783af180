/*
 * Checks and decodes bytes as UTF-8, either refusing invalid input or reading its stray bytes as
 * Windows-1252. Both ways step through the bytes with Utf8CodePoints::sequenceLength, whose 0
 * marks a byte that begins no valid sequence. decode goes over the input twice, once to check and
 * once to convert, while decodeWithWindows1252 converts the valid stretch before each stray byte
 * as it meets it.
 */
#include "text/utf8input.h"

#include "textcore/utf8codepoints.h"

namespace {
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
    const std::string_view text(bytes.data(), static_cast<std::size_t>(bytes.size()));
    qsizetype line = 1;
    for (std::size_t at = 0; at < text.size();) {
        // ASCII, the most of any text, without a call.
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            // Only a line feed counts, so CR LF is one line end and a lone CR is none.
            line += text[at] == '\n';
            ++at;
            continue;
        }
        const std::size_t length = Utf8CodePoints::sequenceLength(text, at);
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
    const std::string_view text(bytes.data(), static_cast<std::size_t>(bytes.size()));
    const qsizetype size = bytes.size();
    QString out;
    out.reserve(size);
    qsizetype run = 0; // where the valid UTF-8 not yet decoded begins
    for (qsizetype at = 0; at < size;) {
        const qsizetype length =
            data[at] < 0x80
                ? 1
                : static_cast<qsizetype>(Utf8CodePoints::sequenceLength(text, static_cast<std::size_t>(at)));
        if (length > 0) {
            at += length;
            continue;
        }
        // For the bytes a, 0x92, b the stretch "a" is decoded here, 0x92 becomes U+2019 and `run`
        // moves on to b, which the last append decodes.
        out += QString::fromUtf8(bytes.sliced(run, at - run));
        const unsigned char byte = data[at];
        // An ASCII byte has length 1 and never gets here, so the byte is at least 0x80 and the
        // index stays within 0 to 31.
        out += QChar(byte < 0xA0 ? Windows1252High[byte - 0x80] : char16_t(byte));
        ++stray;
        run = ++at;
    }
    out += QString::fromUtf8(bytes.sliced(run));
    return out;
}
