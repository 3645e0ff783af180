/*
 * Splits an HTML definition at its rules, turns each part into plain text and sends it on as an
 * entry of its own. Link texts are mended while the tags are still there to find them by. Each
 * text is then cleaned as a dictd definition, and the stored word decides whether the headword
 * found in it is kept.
 */
#include "exchange/htmlentries.h"

#include "exchange/definitions.h"
#include "text/charfolding.h"

namespace {
bool isCyrillicLetter(QChar c)
{
    return c.unicode() >= 0x0400 && c.unicode() <= 0x04FF && c.isLetter();
}

bool isLatinLetter(QChar c)
{
    return c.unicode() < 0x80 && c.isLetter();
}
} // namespace

QString HtmlEntries::withLinkSpaces(QStringView html)
{
    QString out = html.toString();
    for (qsizetype open = out.indexOf(u"<a ", 0, Qt::CaseInsensitive); open >= 0;
         open = out.indexOf(u"<a ", open + 1, Qt::CaseInsensitive)) {
        const qsizetype start = out.indexOf(u'>', open);
        const qsizetype end = start < 0 ? -1 : out.indexOf(u"</a>", start, Qt::CaseInsensitive);
        // Without a closing tag after this link there is none after a later one either, so the
        // search ends.
        if (end < 0)
            break;
        // Going from right to left, an inserted space moves only text already looked at. The
        // bounds keep both neighbours of the dot inside the link's text.
        for (qsizetype dot = end - 2; dot > start + 1; --dot) {
            if (out[dot] == u'.' && isCyrillicLetter(out[dot - 1]) && isLatinLetter(out[dot + 1]))
                out.insert(dot + 1, u' ');
        }
    }
    return out;
}

// The parts are views into html, which must outlive them. There is at least one: without a rule it
// is the whole text, and "a<hr>b<hr>" gives "a", "b" and an empty part.
QList<QStringView> HtmlEntries::ruledParts(QStringView html)
{
    QList<QStringView> parts;
    qsizetype start = 0;
    for (qsizetype at = html.indexOf(u"<hr", 0, Qt::CaseInsensitive); at >= 0;
         at = html.indexOf(u"<hr", at + 1, Qt::CaseInsensitive)) {
        const qsizetype close = html.indexOf(u'>', at);
        if (close < 0)
            break;
        const QStringView inside = html.sliced(at + 3, close - at - 3).trimmed();
        // A tag with attributes, or a longer name that starts with hr, does not part the text and
        // stays in it.
        if (!inside.isEmpty() && inside != u"/")
            continue;
        parts.append(html.sliced(start, at - start));
        start = close + 1;
    }
    parts.append(html.sliced(start));
    return parts;
}

SourceEntry HtmlEntries::definitionEntry(const QString &text, const QString &word, const ReadOptions &options)
{
    SourceEntry entry;
    // The blank lines a rule leaves before the next entry's headword line.
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    const QString lowered = CharFolding::lowerStressCapitals(text.sliced(start), &entry.folding);
    // These counts are kept apart because the first parse may be thrown away; they enter the entry
    // only if its headword is accepted.
    Definitions::Counts counts;
    Definitions::Entry cleaned = Definitions::dictdEntry(lowered, word, options.keepTranscriptions, counts);
    if (Definitions::sameWord(cleaned.word, word)) {
        entry.cleanup = counts;
    } else {
        cleaned.translation = Definitions::translationOf(lowered, word, options.keepTranscriptions, entry.cleanup);
        cleaned.word = word.simplified();
    }
    entry.word = CharFolding::fold(cleaned.word, &entry.folding);
    entry.translation = CharFolding::fold(cleaned.translation, &entry.folding);
    entry.article = true;
    return entry;
}

void HtmlEntries::entries(QStringView html, const QString &word, bool newlinesAreSpace, const ReadOptions &options,
                          const EntrySink &sink)
{
    const QList<QStringView> ruled = ruledParts(html);
    for (const QStringView part : ruled) {
        const QString text = Definitions::markupToText(withLinkSpaces(part), newlinesAreSpace);
        // What comes before the first rule or after the last one may be nothing but breaks.
        if (ruled.size() > 1 && text.trimmed().isEmpty())
            continue;
        sink(definitionEntry(text, word, options));
    }
}
