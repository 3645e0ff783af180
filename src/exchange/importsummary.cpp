/*
 * Turns an import's counters into the printed summary and shortens single words for its lists. The
 * importer passes words through shown() as it collects them, so text() prints them as they stand.
 * Some counters are set only by the merge, so the summary is complete only after it.
 */
#include "exchange/importer.h"

#include "text/showntext.h"

#include <algorithm>

QString ImportSummary::shown(QStringView word)
{
    constexpr qsizetype Shown = 60;
    QStringView kept = word.first(std::min(word.size(), Shown));
    // The cut counts UTF-16 units and may split a surrogate pair; the stranded first half is
    // dropped, leaving 59 units.
    if (kept.size() == Shown && kept.back().isHighSurrogate())
        kept.chop(1);
    QString out = ShownText::onOneLine(kept);
    // Relies on onOneLine keeping the length: 60 units come back unmarked, 61 give 60 and the
    // mark.
    if (word.size() > out.size())
        out += u'…';
    return out;
}

QString ImportSummary::text(bool everyCounter, qsizetype listed) const
{
    QString out;
    // The entries read always; every other counter only where it counted something, unless
    // every one is asked for.
    const auto line = [&out, everyCounter](const char *what, qint64 count) {
        if (count > 0 || everyCounter)
            out += QStringLiteral("%1: %2\n").arg(QLatin1String(what)).arg(count);
    };
    // Entries the reader rejected never reached the importer's own count, so they are added here:
    // 100 taken, 2 damaged and 3 bad words print 105.
    out += QStringLiteral("entries read: %1\n").arg(read + input.damaged + input.badWords);
    // Counts records, not entries: an entry newly stored in three records adds 3 here and 2 to the
    // parts below.
    line("added", added);
    line("replaced", replaced);
    line("records of the dictionary replaced", recordsReplaced);
    line("skipped as damaged (length bytes above 50 or 250)", input.damaged);
    line("stray bytes after the last record, left out", input.strayBytes);
    line("bytes not UTF-8, read as Windows-1252", input.windows1252);
    line("lines about the dictionary itself, left out", input.metadata);
    line("skipped as words empty or beginning with a space", input.badWords);
    line("skipped as duplicates", duplicates);
    // Under the skip policy one kept word with a three-record article in the input adds 1 here,
    // but 3 to the duplicates above.
    line("words the dictionary has, their articles skipped whole", wordsKept);
    line("skipped as too long", tooLong);
    line("dictionaries' headwords cut to 50 bytes", wordsCut);
    line("skipped as empty", empty);
    line("skipped for characters Windows-1251 cannot hold", unencodable);
    line("translations cut to 250 bytes", cut);
    line("parts of long entries stored as records of their own", parts);
    line("phrases stored as words of their own", phrases);
    line("characters replaced by ?", charactersReplaced);
    line("transcriptions dropped", cleanup.transcriptions);
    line("line breaks of wrapped paragraphs joined", cleanup.breaksJoined);
    line("cross-reference braces taken off", cleanup.braces);
    line("label underscores taken off", cleanup.labels);
    line("stress and other combining marks dropped", folding.marksDropped);
    line("letters with a diacritic made plain", folding.lettersFolded);
    line("hyphens and dashes made ones Windows-1251 has", folding.dashesReplaced);
    line("no-break and other spaces made plain spaces", folding.spacesMade);
    line("soft hyphens and zero-width characters dropped", folding.invisiblesDropped);
    line("sharp s, ligatures and other compatibility forms written out", folding.formsWritten);
    const auto list = [&](const char *title, const QStringList &words, qint64 count) {
        if (words.isEmpty())
            return;
        out += QStringLiteral("%1:\n").arg(QLatin1String(title));
        for (qsizetype i = 0; i < words.size() && i < listed; ++i)
            out += QStringLiteral("  %1\n").arg(words[i]);
        // The word list stops growing at its own limit while the count goes on: with 25 skipped,
        // 20 held and 5 asked for, 5 are printed and "20 more" follows.
        if (count > std::min(listed, words.size()))
            out += QStringLiteral("  … and %1 more\n").arg(count - std::min(listed, words.size()));
    };
    list("too long (more than 50 bytes)", tooLongWords, tooLong);
    list("with characters Windows-1251 cannot hold", unencodableWords, unencodable);
    return out;
}
