/*
 * Checks and decodes UTF-8 one sequence at a time. sequenceLength alone holds the rules of
 * validity; isValid and decode walk the bytes by the length it returns and stop at the first 0, so
 * both accept the same input, the empty one included.
 */
#include "textcore/utf8codepoints.h"

std::size_t Utf8CodePoints::sequenceLength(std::string_view bytes, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // The caller keeps `at` below the size; this byte is read without a check.
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    std::size_t length;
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
    // Comes before the reads that follow, so a sequence cut off by the end gives 0.
    if (length > bytes.size() - at)
        return 0;
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    }
    return length;
}

bool Utf8CodePoints::isValid(std::string_view bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = sequenceLength(bytes, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::optional<std::u32string> Utf8CodePoints::decode(std::string_view bytes)
{
    // The bits a lead byte gives, by the sequence's length.
    constexpr unsigned char LeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    std::u32string out;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = sequenceLength(bytes, at);
        if (length == 0)
            return std::nullopt;
        // For D0 96, 0xD0 & 0x1F is 0x10, which shifted by six is 0x400; 0x16 from the second byte
        // makes it U+0416.
        char32_t cp = static_cast<unsigned char>(bytes[at]) & LeadBits[length];
        for (std::size_t i = 1; i < length; ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(bytes[at + i]) & 0x3F);
        out.push_back(cp);
        at += length;
    }
    return out;
}
