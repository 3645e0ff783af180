#include "tool/storedtext.h"

#include "dict/dictentry.h"
#include "text/cp1251.h"

#include <string_view>

namespace {
bool isBreakOrSpace(char c)
{
    return c == ' ' || c == '\r' || c == '\n' || c == '\t';
}
} // namespace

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
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        out.bytes.push_back('?');
        ++out.unencodable;
    }
    return out;
}

namespace {
// A letter of a lettered item (a), а)): Latin, or Cyrillic as Windows-1251 stores it.
bool isLetter(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0xC0 || u == 0xA8 || u == 0xB8;
}

bool isRomanNumeral(std::string_view token)
{
    return !token.empty() && token.find_first_not_of("IVX") == std::string_view::npos;
}

// Whether `token` is only a sense, item or homonym marker: 3) 3. а) II II.
bool isBareMarker(std::string_view token)
{
    if (token.empty())
        return false;
    const char last = token.back();
    if (last == ')' || last == '.') {
        const std::string_view number = token.substr(0, token.size() - 1);
        if (!number.empty() && number.find_first_not_of("0123456789") == std::string_view::npos)
            return true;
        if (last == ')' && number.size() == 1 && isLetter(number[0]))
            return true;
        return isRomanNumeral(number);
    }
    return isRomanNumeral(token);
}

// The end of `bytes` up to `end` with the spaces and line breaks before it, and any bare
// marker that would be left dangling there, taken off.
std::size_t withoutDanglingMarker(const std::string &bytes, std::size_t end)
{
    for (;;) {
        while (end > 0 && isBreakOrSpace(bytes[end - 1]))
            --end;
        std::size_t start = end;
        while (start > 0 && !isBreakOrSpace(bytes[start - 1]))
            --start;
        if (start == end || !isBareMarker(std::string_view(bytes).substr(start, end - start)))
            return end;
        end = start;
    }
}
} // namespace

bool StoredText::fitTranslation(std::string &bytes)
{
    constexpr std::size_t Capacity = DictEntry::TranslationCapacity;
    constexpr std::size_t Half = Capacity / 2;
    if (bytes.size() <= Capacity)
        return false;
    // At the end of the last sense that fits: where a line break begins.
    for (std::size_t end = Capacity; end >= Half; --end) {
        if (bytes[end] != '\r' && bytes[end] != '\n')
            continue;
        const std::size_t cut = withoutDanglingMarker(bytes, end);
        if (cut >= Half) {
            bytes.resize(cut);
            return true;
        }
        break;
    }
    // Else after the last whole word that fits: where a space or line break begins.
    std::size_t cut = 0;
    for (std::size_t end = Capacity; end > 0; --end) {
        if (isBreakOrSpace(bytes[end])) {
            cut = withoutDanglingMarker(bytes, end);
            break;
        }
    }
    if (cut == 0) {
        cut = Capacity;
        if (bytes[cut - 1] == '\r' && bytes[cut] == '\n')
            --cut;
    }
    bytes.resize(cut);
    return true;
}
