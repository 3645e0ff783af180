#include "tool/storedtext.h"

#include "dict/dictentry.h"
#include "text/cp1251.h"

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

bool StoredText::fitTranslation(std::string &bytes)
{
    constexpr std::size_t Capacity = DictEntry::TranslationCapacity;
    if (bytes.size() <= Capacity)
        return false;
    // The longest start that ends where a space or line break begins.
    std::size_t cut = 0;
    for (std::size_t end = Capacity; end > 0; --end) {
        if (isBreakOrSpace(bytes[end])) {
            cut = end;
            break;
        }
    }
    if (cut > 0) {
        while (cut > 0 && isBreakOrSpace(bytes[cut - 1]))
            --cut;
    }
    if (cut == 0) {
        cut = Capacity;
        if (bytes[cut - 1] == '\r' && bytes[cut] == '\n')
            --cut;
    }
    bytes.resize(cut);
    return true;
}
