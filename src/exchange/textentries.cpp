/*
 * Helpers for readers of text formats: they name the line of an error, count lines for progress
 * and make entries for the sink. entryOf keeps a translation whole up to HeldBytes and beyond that
 * only its beginning, with a count of what the code page lacks in the rest. hand then skips words
 * that begin with white space and passes the others on.
 */
#include "exchange/textentries.h"

#include "exchange/htmlentries.h"
#include "exchange/storedtext.h"
#include "text/charfolding.h"

#include <algorithm>
#include <utility>

void TextEntries::refuse(const QString &name, qsizetype line, const QString &cause)
{
    throw Failure(QStringLiteral("%1: line %2: %3").arg(InputFile::shownName(name)).arg(line).arg(cause));
}

qsizetype TextEntries::lineCount(QByteArrayView text)
{
    // A last line without a line break counts too: "a\nb" and "a\nb\n" both give 2, and an empty
    // text 0.
    return text.count('\n') + (text.endsWith('\n') || text.isEmpty() ? 0 : 1);
}

void TextEntries::reportProgress(const ReadOptions &options, qsizetype done, qsizetype total)
{
    if (options.progress && (done & 1023) == 0)
        options.progress(done, total);
}

qsizetype TextEntries::wholeCharacters(QByteArrayView utf8, qsizetype limit)
{
    qsizetype end = std::min(limit, utf8.size());
    // Steps back over continuation bytes to the start of the character the limit would split:
    // limit 3 in two characters of 2 bytes gives 2.
    while (end > 0 && end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

namespace {
// The characters of valid UTF-8 `utf8` that the code page cannot hold after folding, read a
// piece at a time.
qint64 unencodableIn(QByteArrayView utf8)
{
    qint64 count = 0;
    while (!utf8.isEmpty()) {
        // Cut between characters, as the halves of a split one would be decoded and counted
        // wrongly.
        const qsizetype piece = TextEntries::wholeCharacters(utf8, TextEntries::HeldBytes);
        count += StoredText::encode(CharFolding::fold(QString::fromUtf8(utf8.first(piece)))).unencodable;
        utf8 = utf8.sliced(piece);
    }
    return count;
}

// Whether a word is one `add` refuses for its spaces: nothing but white space, or white space
// first. An empty word is left for the import to count as empty.
bool spacedWord(const QString &word)
{
    return !word.isEmpty() && word.front().isSpace();
}
} // namespace

SourceEntry TextEntries::entryOf(QString word, QByteArrayView translation, qsizetype held,
                                 const std::function<QString(QByteArrayView)> &text)
{
    if (translation.size() <= HeldBytes)
        return SourceEntry(std::move(word), text(translation));
    // `held` must fall between two characters and within the translation. The count below starts
    // where the kept part ends, so no character is missed or counted twice.
    SourceEntry entry(std::move(word), text(translation.first(held)));
    entry.heldInPart = true;
    entry.unencodableBeyond = unencodableIn(translation.sliced(held));
    return entry;
}

void TextEntries::hand(SourceEntry &&entry, bool converted, const ReadOptions &options, const EntrySink &sink)
{
    if (spacedWord(entry.word)) {
        if (options.findings)
            ++options.findings->badWords;
        if (options.report)
            options.report("skipped as empty or beginning with a space", entry.word);
        return;
    }
    // An entry held in part lacks its end, so it goes to the sink as it is, even if converted.
    if (converted && !entry.heldInPart) {
        HtmlEntries::entries(entry.translation, entry.word, false, options, sink);
        return;
    }
    sink(std::move(entry));
}

void TextEntries::readWhole(RecordsReader records, QByteArrayView text, const QString &name, const ReadOptions &options,
                            const EntrySink &sink)
{
    bool converted = false;
    records(text, 1, lineCount(text), name, options, sink, converted);
}

void TextEntries::countMetadata(const ReadOptions &options)
{
    if (options.findings)
        ++options.findings->metadata;
}
