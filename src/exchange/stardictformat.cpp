/*
 * Reads a StarDict dictionary into entries for the import and writes one from stored records.
 * Reading goes from the .ifo, which gives the offset width and the field types, through the .idx,
 * whose entries point into the .dict; each definition is split into fields, turned into text and
 * handed to the sink. An export of this program skips that cleaning: its definitions are gathered
 * and sent at the end by their offsets. Writing appends definitions in the order of the records,
 * and finish sorts only the index, so the offsets still tell that order.
 */
#include "exchange/stardictformat.h"

#include "exchange/definitions.h"
#include "exchange/htmlentries.h"
#include "exchange/inputfile.h"
#include "exchange/readerexport.h"
#include "text/utf8input.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {
using InputFile::refuse;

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

quint64 bigEndian(const unsigned char *bytes, int size)
{
    // The bytes 00 00 01 02 give 258. At most 8 bytes fit the result.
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
    // A transcription (t) counts as text so that it is decoded and checked like the rest; the
    // caller then keeps it apart.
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
    // Without `types` each field begins with its own type byte, and the fields run to the end of
    // the entry; with them, the sequence gives both the types and the number of fields.
    for (qsizetype field = 0; types.isEmpty() ? at < end : field < types.size(); ++field) {
        char type;
        if (types.isEmpty()) {
            type = data[at++];
        } else {
            type = types[field];
        }
        // Only a type sequence tells which field is the last. That one has neither a NUL nor a
        // length of its own and takes what is left of the entry.
        const bool last = !types.isEmpty() && field == types.size() - 1;
        qsizetype length = 0;
        qsizetype next = end;
        if (last) {
            length = end - at;
            next = end;
        } else if (QChar::isLower(static_cast<unsigned char>(type))) {
            // A field of a lower-case type ends with a NUL, looked for inside this entry only, so
            // that a missing one cannot run on into the next entry's text.
            const qsizetype nul = QByteArrayView(data).sliced(at, end - at).indexOf('\0');
            if (nul < 0)
                malformed();
            length = nul;
            next = at + nul + 1;
        } else {
            // Other types have a 32-bit length before their bytes. The length is checked against
            // what remains of the entry before it is used.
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
            const QList<QStringView> ruled = HtmlEntries::ruledParts(html);
            for (qsizetype i = 0; i < ruled.size(); ++i) {
                const QString text = Definitions::markupToText(HtmlEntries::withLinkSpaces(ruled[i]), true);
                // An empty part between two rules is dropped, but a field that is a single part is
                // kept even when empty.
                if (ruled.size() > 1 && text.trimmed().isEmpty())
                    continue;
                // A rule closes the definition gathered so far. A text field A, an HTML field
                // ruled into B and C, and a text field D make two definitions, A with B and C with
                // D: the first part joins what came before, the last what follows.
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
        // Fields of other types are stepped over here without leaving any text.
        at = next;
        if (at > end)
            malformed();
    }
    // An entry without text still gives one empty definition, which front() below needs.
    if (!parts.isEmpty() || definitions.isEmpty())
        definitions.append(parts.join(u'\n'));
    // The transcription goes before the first definition only, wherever its field stood in the
    // entry.
    if (!transcription.isEmpty())
        definitions.front().prepend(transcription + u'\n');
    return definitions;
}
} // namespace

void StarDictFormat::read(const QString &ifoPath, const ReadOptions &options, const EntrySink &sink)
{
    const QByteArray ifo = InputFile::readUtf8(ifoPath);
    QHash<QByteArray, QByteArray> info;
    bool first = true;
    for (QByteArrayView row : InputFile::fields(ifo, '\n')) {
        row = row.trimmed();
        if (first) {
            if (row != "StarDict's dict ifo file")
                refuse(ifoPath, QStringLiteral("line 1: not a StarDict .ifo file"));
            first = false;
            continue;
        }
        // Split at the first '=', so a value may hold others. Lines without a key are passed over,
        // and a repeated key keeps its last value.
        const qsizetype equals = row.indexOf('=');
        if (equals > 0)
            info.insert(row.first(equals).trimmed().toByteArray(), row.sliced(equals + 1).trimmed().toByteArray());
    }
    // Still set if the file gave no line at all.
    if (first)
        refuse(ifoPath, QStringLiteral("line 1: not a StarDict .ifo file"));
    const QByteArray bits = info.value("idxoffsetbits", "32");
    if (bits != "32" && bits != "64")
        refuse(ifoPath, QStringLiteral("idxoffsetbits=%1, where 32 or 64 is meant").arg(QString::fromUtf8(bits)));
    const int offsetSize = bits == "64" ? 8 : 4;
    const QByteArray types = info.value("sametypesequence");

    const QString base = InputFile::stem(ifoPath, QLatin1String(".ifo"));
    const QString idxPath = InputFile::withCompressedForm(base + QLatin1String(".idx"), ".gz");
    if (idxPath.isEmpty())
        refuse(ifoPath, QStringLiteral("no %1.idx beside it").arg(QFileInfo(base).fileName()));
    const QByteArray idx = InputFile::readMaybeCompressed(idxPath);
    const QString dataPath = InputFile::dictBeside(base, ifoPath);
    const QByteArray data = InputFile::readMaybeCompressed(dataPath);

    // The counts the .ifo gives, where it gives them, must be those of its files: one that
    // differs tells of an .idx or an .ifo from another dictionary, or cut short.
    if (info.contains("idxfilesize") && info.value("idxfilesize") != QByteArray::number(idx.size()))
        refuse(ifoPath, QStringLiteral("idxfilesize=%1, but %2 holds %3 bytes")
                            .arg(QString::fromUtf8(info.value("idxfilesize")), idxPath)
                            .arg(idx.size()));
    // 0 where the .ifo gives no readable count, and then the progress has no total.
    const qint64 total = info.value("wordcount").toLongLong();
    const bool ownExport = ReaderExport::marksExport(info.value("description"));
    std::vector<ReaderExport::OwnDefinition> own;
    qint64 done = 0;
    const auto *bytes = reinterpret_cast<const unsigned char *>(idx.data());
    for (qsizetype at = 0; at < idx.size();) {
        const qsizetype nul = idx.indexOf('\0', at);
        // After the NUL come 8 bytes with 32-bit offsets or 12 with 64-bit ones; fewer mean a
        // broken index.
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
        // Written as a subtraction because offset + size could wrap round with a 64-bit offset and
        // seem small. The casts to qsizetype below rely on this check.
        if (offset > quint64(data.size()) || size > quint64(data.size()) - offset)
            refuse(idxPath,
                   QStringLiteral("entry %1 (\"%2\") lies beyond the end of %3").arg(done).arg(word, dataPath));
        // The index is sorted by word, not by record, so these wait until all of it is read and
        // their offsets can be sorted.
        if (ownExport) {
            own.push_back({static_cast<qint64>(offset), word,
                           textOf(data, static_cast<qsizetype>(offset), static_cast<qsizetype>(size), dataPath)});
        } else if (!Definitions::isMetadata(word)) {
            for (const QString &definition : starDictDefinitions(data, static_cast<qsizetype>(offset),
                                                                 static_cast<qsizetype>(size), types, dataPath, word))
                sink(HtmlEntries::definitionEntry(definition, word, options));
        }
        if (options.progress && (done & 1023) == 0)
            options.progress(done, total);
    }
    // The count is known only after the whole index is read; by now the entries of other
    // dictionaries have gone to the sink, while those of an own export are still held back.
    if (info.contains("wordcount") && info.value("wordcount") != QByteArray::number(done))
        refuse(ifoPath, QStringLiteral("wordcount=%1, but %2 holds %3")
                            .arg(QString::fromUtf8(info.value("wordcount")), idxPath,
                                 done == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(done)));
    ReaderExport::sendInFileOrder(own, sink);
}

std::vector<std::string> StarDictFormat::writeFiles(const RecordSource &records, const QString &name)
{
    StarDictExport out;
    records([&](std::string_view word, std::string_view translation) {
        // The word is cleaned of separators before it is added, so finish sorts the very bytes the
        // index will hold.
        out.add(ReaderExport::indexWord(ReaderExport::utf8(word)), ReaderExport::utf8(translation));
    });
    StarDictExport::Files files = out.finish(name.toStdString());
    return {std::move(files.ifo), std::move(files.idx), std::move(files.dictDz)};
}

namespace {
unsigned char asciiLower(unsigned char c)
{
    // Only A to Z change, whatever the locale, so the bytes of UTF-8 letters beyond ASCII stay as
    // they are.
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

void appendBigEndian32(std::string &out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}
} // namespace

// Compares the common length without ASCII case, then puts the shorter word first, then decides by
// the exact bytes: "app" comes before "Apple", and "Apple" before "apple", as 'A' is 65 and 'a'
// 97. Words compare equal only if they are identical, which leaves their order to the stable sort
// in finish.
bool StarDictExport::before(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = asciiLower(static_cast<unsigned char>(a[i]));
        const unsigned char y = asciiLower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // char may be signed, and the bytes of UTF-8 above 127 would then sort before ASCII.
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

void StarDictExport::add(std::string_view word, std::string_view translation)
{
    // Line breaks are changed before the text is measured, as the index must give the size of what
    // is written.
    const std::string text = ReaderExport::withLineFeeds(translation);
    // The index holds 32-bit offsets and sizes.
    if (m_dict.size() + text.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("StarDict: more than 4 GB of definitions");
    // Recorded before the append, so the offset is where this text begins; an empty text shares it
    // with the next one.
    m_entries.push_back(
        {std::string(word), static_cast<std::uint32_t>(m_dict.size()), static_cast<std::uint32_t>(text.size())});
    m_dict.append(text);
}

StarDictExport::Files StarDictExport::finish(std::string_view bookName)
{
    // Stable: a word stored twice keeps its records in file order.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry &a, const Entry &b) { return before(a.word, b.word); });
    Files files;
    for (const Entry &entry : m_entries) {
        files.idx += entry.word;
        files.idx += '\0';
        appendBigEndian32(files.idx, entry.offset);
        appendBigEndian32(files.idx, entry.size);
    }
    // Built after the index, whose length idxfilesize must give. sametypesequence=m means that
    // definitions carry no type bytes and their one field takes the whole size; the description is
    // what read looks for to know an own export.
    files.ifo = "StarDict's dict ifo file\nversion=2.4.2\nwordcount=" + std::to_string(m_entries.size())
                + "\nidxfilesize=" + std::to_string(files.idx.size()) + "\nbookname=" + std::string(bookName)
                + "\ndescription=" + std::string(ReaderExport::ExportMark) + "\nsametypesequence=m\n";
    files.dictDz = m_dict.finish();
    return files;
}
