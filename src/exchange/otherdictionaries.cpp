#include "exchange/otherdictionaries.h"

#include "dict/dictionary.h"
#include "dict/dictsearch.h"
#include "exchange/definitions.h"
#include "exchange/dictcheck.h"
#include "exchange/inputfile.h"
#include "exchange/readerexport.h"
#include "text/cp1251text.h"
#include "text/storabletext.h"
#include "text/utf8input.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
[[noreturn]] void refuse(const QString &path, const QString &cause)
{
    throw Failure(QStringLiteral("%1: %2").arg(path, cause));
}

// The parts of `bytes` between the separators, empty ones too.
QList<QByteArrayView> split(QByteArrayView bytes, char separator)
{
    QList<QByteArrayView> parts;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = bytes.indexOf(separator, start);
        if (end < 0) {
            parts.append(bytes.sliced(start));
            return parts;
        }
        parts.append(bytes.sliced(start, end - start));
        start = end + 1;
    }
}

// The path with `suffix` taken off its end, or the path as it is.
QString stem(const QString &path, QLatin1String suffix)
{
    return path.endsWith(suffix) ? path.chopped(suffix.size()) : path;
}

// The data file beside an index: base.dict, else base.dict.dz.
QString dataFile(const QString &base, const QString &indexPath)
{
    const QString found = InputFile::withCompressedForm(base + QLatin1String(".dict"), ".dz");
    if (found.isEmpty())
        refuse(indexPath, QStringLiteral("no %1.dict or %1.dict.dz beside it").arg(QFileInfo(base).fileName()));
    return found;
}

// The line of `data` at `offset`, counted from 1, for a message.
qsizetype lineAt(const QByteArray &data, qsizetype offset)
{
    return QByteArrayView(data).first(offset).count('\n') + 1;
}

QString textOf(const QByteArray &data, qsizetype offset, qsizetype length, const QString &dataPath)
{
    const QByteArrayView bytes = QByteArrayView(data).sliced(offset, length);
    if (const std::optional<qsizetype> line = Utf8Input::invalidLine(bytes))
        refuse(dataPath, QStringLiteral("line %1: not valid UTF-8").arg(lineAt(data, offset) + *line - 1));
    return QString::fromUtf8(bytes);
}

// The text of a dictd definition. Old dictd files (gcide) hold a stray Windows-1252 byte here
// and there in UTF-8 text: such bytes are read as Windows-1252, counted and told, and never
// refuse the dictionary.
QString dictdTextOf(const QByteArray &data, qsizetype offset, qsizetype length, const QString &key,
                    const ReadOptions &options)
{
    const QByteArrayView bytes = QByteArrayView(data).sliced(offset, length);
    if (!Utf8Input::invalidLine(bytes))
        return QString::fromUtf8(bytes);
    qint64 stray = 0;
    QString text = Utf8Input::decodeWithWindows1252(bytes, stray);
    if (options.findings)
        options.findings->windows1252 += stray;
    if (options.report)
        options.report("bytes not UTF-8 read as Windows-1252", key);
    return text;
}

bool isCyrillicLetter(QChar c)
{
    return c.unicode() >= 0x0400 && c.unicode() <= 0x04FF && c.isLetter();
}

bool isLatinLetter(QChar c)
{
    return c.unicode() < 0x80 && c.isLetter();
}

// pyglossary writes a dictd cross-reference that a line break parts ({см.\nconvivial}) as a
// link whose text has lost the break (см.convivial): in a link's text, a full stop between a
// Cyrillic and a Latin letter gets its space back.
QString withLinkSpaces(QStringView html)
{
    QString out = html.toString();
    for (qsizetype open = out.indexOf(u"<a ", 0, Qt::CaseInsensitive); open >= 0;
         open = out.indexOf(u"<a ", open + 1, Qt::CaseInsensitive)) {
        const qsizetype start = out.indexOf(u'>', open);
        const qsizetype end = start < 0 ? -1 : out.indexOf(u"</a>", start, Qt::CaseInsensitive);
        if (end < 0)
            break;
        for (qsizetype dot = end - 2; dot > start + 1; --dot) {
            if (out[dot] == u'.' && isCyrillicLetter(out[dot - 1]) && isLatinLetter(out[dot + 1]))
                out.insert(dot + 1, u' ');
        }
    }
    return out;
}

// The pieces of `html` between its <hr> tags (<hr>, <hr/>, <hr />), each the entry of one
// homonym where a converter joined several under one word.
QList<QStringView> ruledParts(QStringView html)
{
    QList<QStringView> parts;
    qsizetype start = 0;
    for (qsizetype at = html.indexOf(u"<hr", 0, Qt::CaseInsensitive); at >= 0;
         at = html.indexOf(u"<hr", at + 1, Qt::CaseInsensitive)) {
        const qsizetype close = html.indexOf(u'>', at);
        if (close < 0)
            break;
        const QStringView inside = html.sliced(at + 3, close - at - 3).trimmed();
        if (!inside.isEmpty() && inside != u"/")
            continue;
        parts.append(html.sliced(start, at - start));
        start = close + 1;
    }
    parts.append(html.sliced(start));
    return parts;
}

// The entry of one definition, plain text, stored under `word`.
SourceEntry definitionEntry(const QString &text, const QString &word, const ReadOptions &options)
{
    SourceEntry entry;
    // The blank lines a rule leaves before the next entry's headword line.
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    const QString lowered = StorableText::lowerStressCapitals(text.sliced(start), &entry.folding);
    Definitions::Counts counts;
    Definitions::Entry cleaned = Definitions::dictdEntry(lowered, word, options.keepTranscriptions, counts);
    if (Definitions::sameWord(cleaned.word, word)) {
        entry.cleanup = counts;
    } else {
        cleaned.translation = Definitions::translationOf(lowered, word, options.keepTranscriptions, entry.cleanup);
        cleaned.word = word.simplified();
    }
    entry.word = StorableText::fold(cleaned.word, &entry.folding);
    entry.translation = StorableText::fold(cleaned.translation, &entry.folding);
    entry.article = true;
    return entry;
}
} // namespace

void OtherDictionaries::htmlEntries(QStringView html, const QString &word, bool newlinesAreSpace,
                                    const ReadOptions &options, const EntrySink &sink)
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

namespace {
// A definition of an export of this program: its word and text, and where it stands in the
// definitions, which it wrote in the order of the records.
struct OwnDefinition
{
    qint64 offset;
    QString word;
    QString translation;
};

// An export of this program is read as it was written: its text has no markup, wraps or
// transcriptions to clean, only the line breaks the readers show as LF, and its records come
// back in file order, which the offsets of its definitions keep.
void sendInFileOrder(std::vector<OwnDefinition> &definitions, const EntrySink &sink)
{
    // An empty translation takes no room, so it shares its offset with the record after it,
    // which it came before.
    std::stable_sort(definitions.begin(), definitions.end(), [](const OwnDefinition &a, const OwnDefinition &b) {
        return a.offset != b.offset ? a.offset < b.offset : (a.translation.isEmpty() && !b.translation.isEmpty());
    });
    for (OwnDefinition &definition : definitions) {
        definition.translation.replace(u'\n', QLatin1String("\r\n"));
        SourceEntry entry{std::move(definition.word), std::move(definition.translation)};
        entry.storedRecord = true;
        sink(std::move(entry));
    }
}

bool marksOwnExport(QByteArrayView text)
{
    return text.contains(
        QByteArrayView(ReaderExport::ExportMark.data(), static_cast<qsizetype>(ReaderExport::ExportMark.size())));
}
} // namespace

qint64 OtherDictionaries::dictdNumber(QByteArrayView digits)
{
    if (digits.isEmpty() || digits.size() > 10)
        return -1;
    qint64 value = 0;
    for (const char c : digits) {
        int digit;
        if (c >= 'A' && c <= 'Z')
            digit = c - 'A';
        else if (c >= 'a' && c <= 'z')
            digit = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            digit = c - '0' + 52;
        else if (c == '+')
            digit = 62;
        else if (c == '/')
            digit = 63;
        else
            return -1;
        value = value * 64 + digit;
    }
    return value;
}

qint64 OtherDictionaries::dictdBodyNeeded(QByteArrayView index, const QString &indexPath)
{
    qint64 needed = 0;
    for (QByteArrayView row : split(index, '\n')) {
        const QList<QByteArrayView> fields = split(row.endsWith('\r') ? row.chopped(1) : row, '\t');
        if (fields.size() < 3)
            continue;
        const qint64 offset = dictdNumber(fields[1]);
        const qint64 length = dictdNumber(fields[2]);
        // A row that is not one is refused when it is read.
        if (offset >= 0 && length >= 0)
            needed = std::max(needed, offset + length);
    }
    if (needed > MaxDictdBody)
        refuse(indexPath, QStringLiteral("its entries reach %1 MB into their body, more than the %2 MB an import reads")
                              .arg(needed >> 20)
                              .arg(MaxDictdBody >> 20));
    return needed;
}

void OtherDictionaries::readDictd(const QString &indexPath, const ReadOptions &options, const EntrySink &sink)
{
    const QByteArray index = InputFile::readUtf8(indexPath);
    const QString dataPath = dataFile(stem(indexPath, QLatin1String(".index")), indexPath);
    // The body is read as far as the index reaches into it, and no further: a body that
    // inflates to far more than its index says it holds is not inflated past that.
    const QByteArray data = InputFile::readMaybeCompressed(dataPath, dictdBodyNeeded(index, indexPath));

    const qsizetype total = index.count('\n') + (index.endsWith('\n') || index.isEmpty() ? 0 : 1);
    qsizetype line = 0;
    QSet<QPair<qint64, qint64>> taken;
    // Known by its 00-database-info, which comes before its words in the index's order.
    bool ownExport = false;
    std::vector<OwnDefinition> own;
    for (QByteArrayView row : split(index, '\n')) {
        ++line;
        if (options.progress && (line & 1023) == 0)
            options.progress(line, total);
        if (row.endsWith('\r'))
            row.chop(1);
        if (row.isEmpty())
            continue;
        const QList<QByteArrayView> fields = split(row, '\t');
        if (fields.size() < 3)
            refuse(indexPath, QStringLiteral("line %1: not a headword, an offset and a length").arg(line));
        const qint64 offset = dictdNumber(fields[1]);
        const qint64 length = dictdNumber(fields[2]);
        if (offset < 0 || length < 0)
            refuse(indexPath, QStringLiteral("line %1: an offset or length that is not a dictd number").arg(line));
        if (offset > data.size() || length > data.size() - offset)
            refuse(indexPath, QStringLiteral("line %1: the entry lies beyond the end of %2").arg(line).arg(dataPath));
        if (length > MaxDictdEntry)
            refuse(indexPath, QStringLiteral("line %1: an entry longer than %2 MB").arg(line).arg(MaxDictdEntry >> 20));
        const QString key = QString::fromUtf8(fields[0]);
        if (fields[0] == "00-database-info" && marksOwnExport(QByteArrayView(data).sliced(offset, length)))
            ownExport = true;
        // An entry that several keys index is one entry.
        if (Definitions::isMetadata(key))
            continue;
        if (ownExport) {
            std::string word;
            std::string translation;
            if (!DictdExport::fromBody(QByteArrayView(data).sliced(offset, length).toByteArray().toStdString(), word,
                                       translation))
                refuse(indexPath,
                       QStringLiteral("line %1: not a definition as tarlodict's export writes one").arg(line));
            own.push_back({offset, QString::fromStdString(word), QString::fromStdString(translation)});
            continue;
        }
        const qsizetype before = taken.size();
        taken.insert({offset, length});
        if (taken.size() == before)
            continue;
        SourceEntry entry;
        const QString text =
            StorableText::lowerStressCapitals(dictdTextOf(data, offset, length, key, options), &entry.folding);
        Definitions::Entry cleaned = Definitions::dictdEntry(text, key, options.keepTranscriptions, entry.cleanup);
        entry.word = StorableText::fold(cleaned.word, &entry.folding);
        entry.translation = StorableText::fold(cleaned.translation, &entry.folding);
        entry.article = true;
        sink(std::move(entry));
    }
    sendInFileOrder(own, sink);
}

namespace {
quint64 bigEndian(const unsigned char *bytes, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

bool isMarkup(char type)
{
    return type == 'h' || type == 'g' || type == 'x' || type == 'k';
}

bool isText(char type)
{
    return type == 'm' || type == 'l' || type == 'y' || type == 'w' || type == 't' || isMarkup(type);
}

// The texts of one StarDict entry's fields: one, or one for each part of an HTML field that
// rules part.
QStringList starDictDefinitions(const QByteArray &data, qsizetype offset, qsizetype size, const QByteArray &types,
                                const QString &dataPath, const QString &word)
{
    QString transcription;
    QStringList parts;
    QStringList definitions;
    qsizetype at = offset;
    const qsizetype end = offset + size;
    const auto malformed = [&] { refuse(dataPath, QStringLiteral("the entry for \"%1\" is cut short").arg(word)); };
    for (qsizetype field = 0; types.isEmpty() ? at < end : field < types.size(); ++field) {
        char type;
        if (types.isEmpty()) {
            type = data[at++];
        } else {
            type = types[field];
        }
        const bool last = !types.isEmpty() && field == types.size() - 1;
        qsizetype length = 0;
        qsizetype next = end;
        if (last) {
            length = end - at;
            next = end;
        } else if (QChar::isLower(static_cast<unsigned char>(type))) {
            const qsizetype nul = QByteArrayView(data).sliced(at, end - at).indexOf('\0');
            if (nul < 0)
                malformed();
            length = nul;
            next = at + nul + 1;
        } else {
            if (end - at < 4)
                malformed();
            length = static_cast<qsizetype>(bigEndian(reinterpret_cast<const unsigned char *>(data.data() + at), 4));
            at += 4;
            if (length > end - at)
                malformed();
            next = at + length;
        }
        if (type == 'h') {
            const QString html = textOf(data, at, length, dataPath);
            const QList<QStringView> ruled = ruledParts(html);
            for (qsizetype i = 0; i < ruled.size(); ++i) {
                const QString text = Definitions::markupToText(withLinkSpaces(ruled[i]), true);
                if (ruled.size() > 1 && text.trimmed().isEmpty())
                    continue;
                if (i > 0 && !parts.isEmpty())
                    definitions.append(std::exchange(parts, {}).join(u'\n'));
                parts.append(text);
            }
        } else if (isText(type)) {
            QString text = textOf(data, at, length, dataPath);
            if (isMarkup(type))
                text = Definitions::markupToText(text, false);
            if (type == 't')
                transcription = QStringLiteral("[%1]").arg(text.trimmed());
            else
                parts.append(text);
        }
        at = next;
        if (at > end)
            malformed();
    }
    if (!parts.isEmpty() || definitions.isEmpty())
        definitions.append(parts.join(u'\n'));
    if (!transcription.isEmpty())
        definitions.front().prepend(transcription + u'\n');
    return definitions;
}
} // namespace

void OtherDictionaries::readStarDict(const QString &ifoPath, const ReadOptions &options, const EntrySink &sink)
{
    const QByteArray ifo = InputFile::readUtf8(ifoPath);
    QHash<QByteArray, QByteArray> info;
    bool first = true;
    for (QByteArrayView row : split(ifo, '\n')) {
        row = row.trimmed();
        if (first) {
            if (row != "StarDict's dict ifo file")
                refuse(ifoPath, QStringLiteral("line 1: not a StarDict .ifo file"));
            first = false;
            continue;
        }
        const qsizetype equals = row.indexOf('=');
        if (equals > 0)
            info.insert(row.first(equals).trimmed().toByteArray(), row.sliced(equals + 1).trimmed().toByteArray());
    }
    if (first)
        refuse(ifoPath, QStringLiteral("line 1: not a StarDict .ifo file"));
    const QByteArray bits = info.value("idxoffsetbits", "32");
    if (bits != "32" && bits != "64")
        refuse(ifoPath, QStringLiteral("idxoffsetbits=%1, where 32 or 64 is meant").arg(QString::fromUtf8(bits)));
    const int offsetSize = bits == "64" ? 8 : 4;
    const QByteArray types = info.value("sametypesequence");

    const QString base = stem(ifoPath, QLatin1String(".ifo"));
    const QString idxPath = InputFile::withCompressedForm(base + QLatin1String(".idx"), ".gz");
    if (idxPath.isEmpty())
        refuse(ifoPath, QStringLiteral("no %1.idx beside it").arg(QFileInfo(base).fileName()));
    const QByteArray idx = InputFile::readMaybeCompressed(idxPath);
    const QString dataPath = dataFile(base, ifoPath);
    const QByteArray data = InputFile::readMaybeCompressed(dataPath);

    // The counts the .ifo gives, where it gives them, must be those of its files: one that
    // differs tells of an .idx or an .ifo from another dictionary, or cut short.
    if (info.contains("idxfilesize") && info.value("idxfilesize") != QByteArray::number(idx.size()))
        refuse(ifoPath, QStringLiteral("idxfilesize=%1, but %2 holds %3 bytes")
                            .arg(QString::fromUtf8(info.value("idxfilesize")), idxPath)
                            .arg(idx.size()));
    const qint64 total = info.value("wordcount").toLongLong();
    const bool ownExport = marksOwnExport(info.value("description"));
    std::vector<OwnDefinition> own;
    qint64 done = 0;
    const auto *bytes = reinterpret_cast<const unsigned char *>(idx.data());
    for (qsizetype at = 0; at < idx.size();) {
        const qsizetype nul = idx.indexOf('\0', at);
        if (nul < 0 || idx.size() - (nul + 1) < offsetSize + 4)
            refuse(idxPath, QStringLiteral("entry %1 is cut short").arg(done + 1));
        const QByteArrayView wordBytes = QByteArrayView(idx).sliced(at, nul - at);
        if (Utf8Input::invalidLine(wordBytes))
            refuse(idxPath, QStringLiteral("entry %1: the word is not valid UTF-8").arg(done + 1));
        const QString word = QString::fromUtf8(wordBytes);
        const quint64 offset = bigEndian(bytes + nul + 1, offsetSize);
        const quint64 size = bigEndian(bytes + nul + 1 + offsetSize, 4);
        at = nul + 1 + offsetSize + 4;
        ++done;
        if (offset > quint64(data.size()) || size > quint64(data.size()) - offset)
            refuse(idxPath,
                   QStringLiteral("entry %1 (\"%2\") lies beyond the end of %3").arg(done).arg(word, dataPath));
        if (ownExport) {
            own.push_back({static_cast<qint64>(offset), word,
                           textOf(data, static_cast<qsizetype>(offset), static_cast<qsizetype>(size), dataPath)});
        } else if (!Definitions::isMetadata(word)) {
            for (const QString &definition : starDictDefinitions(data, static_cast<qsizetype>(offset),
                                                                 static_cast<qsizetype>(size), types, dataPath, word))
                sink(definitionEntry(definition, word, options));
        }
        if (options.progress && (done & 1023) == 0)
            options.progress(done, total);
    }
    if (info.contains("wordcount") && info.value("wordcount") != QByteArray::number(done))
        refuse(ifoPath, QStringLiteral("wordcount=%1, but %2 holds %3")
                            .arg(QString::fromUtf8(info.value("wordcount")), idxPath,
                                 done == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(done)));
    sendInFileOrder(own, sink);
}

void OtherDictionaries::readDicDat(const QString &path, const ReadOptions &options, const EntrySink &sink)
{
    const Dictionary other(path.toStdString());
    DictFile file;
    InputFindings found;
    std::int64_t total = 0;
    try {
        file = other.openForReading();
        total = file.count();
        found.strayBytes = static_cast<qint64>(file.readStrayBytes().size());
        if (total == 0 && found.strayBytes > 0)
            refuse(path, QStringLiteral("%1 bytes, not one whole record of %2 bytes: not a dictionary file")
                             .arg(found.strayBytes)
                             .arg(DictEntry::RecordSize));
        DictSearch::forEachRun(file, [&](std::int64_t first, const DictEntry *run, std::size_t read) {
            for (std::size_t i = 0; i < read; ++i) {
                // A damaged record's texts cannot be told: it is left out, never clamped.
                if (DictCheck::isDamaged(run[i])) {
                    ++found.damaged;
                    if (options.report)
                        options.report("skipped as damaged",
                                       QStringLiteral("record %1").arg(first + static_cast<std::int64_t>(i) + 1));
                    continue;
                }
                SourceEntry entry{Cp1251Text::decode(run[i].word()), Cp1251Text::decode(run[i].translation())};
                entry.storedRecord = true;
                sink(std::move(entry));
            }
            if (options.progress)
                options.progress(first + static_cast<std::int64_t>(read), total);
        });
    } catch (const DictIoError &failure) {
        refuse(path, QString::fromStdString(failure.message()));
    }
    if (found.damaged * 2 > total)
        refuse(path, QStringLiteral("%1 of its %2 records are damaged (length bytes above %3 or %4): not a dictionary "
                                    "file")
                         .arg(found.damaged)
                         .arg(total)
                         .arg(DictEntry::WordCapacity)
                         .arg(DictEntry::TranslationCapacity));
    if (options.findings) {
        options.findings->damaged += found.damaged;
        options.findings->strayBytes += found.strayBytes;
    }
}
