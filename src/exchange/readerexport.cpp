/*
 * Converts text between the stored form, with CR LF line breaks, and the one other readers take,
 * UTF-8 with LF. For an export of this program it also puts the definitions back in record order
 * and restores their line breaks.
 */
#include "exchange/readerexport.h"

#include "exchange/exportformat.h"

#include <QLatin1String>

#include <algorithm>
#include <utility>

std::string ReaderExport::withLineFeeds(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly before an LF is dropped; a lone CR, even as the last byte, stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
    }
    return out;
}

std::string ReaderExport::withStoredLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        // Puts a CR before every LF without looking back, so the text must come with LF breaks
        // only.
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

void ReaderExport::sendInFileOrder(std::vector<OwnDefinition> &definitions, const EntrySink &sink)
{
    // An empty translation takes no room, so it shares its offset with the record after it,
    // which it came before.
    std::stable_sort(definitions.begin(), definitions.end(), [](const OwnDefinition &a, const OwnDefinition &b) {
        // Two empty translations at one offset compare equal and keep the order they came in,
        // hence the stable sort.
        return a.offset != b.offset ? a.offset < b.offset : (a.translation.isEmpty() && !b.translation.isEmpty());
    });
    for (OwnDefinition &definition : definitions) {
        definition.translation.replace(u'\n', QLatin1String("\r\n"));
        // Word and text are moved out, so the caller's list is spent afterwards.
        SourceEntry entry{std::move(definition.word), std::move(definition.translation)};
        entry.storedRecord = true;
        sink(std::move(entry));
    }
}

bool ReaderExport::marksExport(QByteArrayView text)
{
    return text.contains(QByteArrayView(ExportMark.data(), static_cast<qsizetype>(ExportMark.size())));
}

std::string ReaderExport::utf8(std::string_view stored)
{
    std::string out;
    Export::appendUtf8(stored, out);
    return out;
}

std::string ReaderExport::indexWord(std::string word)
{
    for (char &c : word) {
        if (c == '\0' || c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    }
    return word;
}
