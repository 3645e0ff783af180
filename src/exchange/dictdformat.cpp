/*
 * Reads a dictd index and its body into entries for a sink, and writes records back out as such a
 * pair. On import, the index is loaded first, because it decides how much of the body to inflate;
 * each row's numbers are then checked against that body before its text is sliced, decoded and
 * cleaned. Rows of a dictionary that carries this tool's own export mark take another path: they
 * are parsed back exactly and held until the index ends. On export, the records are added one by
 * one and finish() comes last, since it adds the metadata, sorts the index and closes the
 * compressed body.
 */
#include "exchange/dictdformat.h"

#include "exchange/definitions.h"
#include "exchange/inputfile.h"
#include "exchange/readerexport.h"
#include "text/charfolding.h"
#include "text/utf8input.h"

#include <QSet>
#include <QString>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
using InputFile::refuse;

// The text of a dictd definition. Old dictd files (gcide) hold a stray Windows-1252 byte here
// and there in UTF-8 text: such bytes are read as Windows-1252, counted and told, and never
// refuse the dictionary.
QString dictdTextOf(const QByteArray &data, qsizetype offset, qsizetype length, const QString &key,
                    const ReadOptions &options)
{
    // The caller must have checked that offset and length lie inside data, as read() does, because
    // sliced() does no clamping.
    const QByteArrayView bytes = QByteArrayView(data).sliced(offset, length);
    if (!Utf8Input::invalidLine(bytes))
        return QString::fromUtf8(bytes);
    qint64 stray = 0;
    QString text = Utf8Input::decodeWithWindows1252(bytes, stray);
    // The findings add up the stray bytes of the whole import, while the report below is made once
    // for each affected entry, under its key.
    if (options.findings)
        options.findings->windows1252 += stray;
    if (options.report)
        options.report("bytes not UTF-8 read as Windows-1252", key);
    return text;
}
} // namespace

qint64 DictdFormat::number(QByteArrayView digits)
{
    // Ten digits of 6 bits make 60 bits, so the value cannot overflow a qint64, and neither can
    // the sum of two such numbers in bodyNeeded().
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
        // Each further digit moves the earlier ones up by 6 bits: "Ck" is 2 and 36, so 2 * 64 + 36
        // = 164.
        value = value * 64 + digit;
    }
    return value;
}

qint64 DictdFormat::bodyNeeded(QByteArrayView index, const QString &indexPath)
{
    // The furthest end counts, not the sum of the lengths, since several rows may point to the
    // same text: rows at 0 with length 20 and at 20 with length 15 need 35 bytes, however often
    // they are repeated. An index with no usable row needs 0.
    qint64 needed = 0;
    for (QByteArrayView row : InputFile::fields(index, '\n')) {
        const QList<QByteArrayView> fields = InputFile::fields(row.endsWith('\r') ? row.chopped(1) : row, '\t');
        if (fields.size() < 3)
            continue;
        const qint64 offset = number(fields[1]);
        const qint64 length = number(fields[2]);
        // A row that is not one is refused when it is read.
        if (offset >= 0 && length >= 0)
            needed = std::max(needed, offset + length);
    }
    if (needed > MaxBody)
        refuse(indexPath, QStringLiteral("its entries reach %1 MB into their body, more than the %2 MB an import reads")
                              .arg(needed >> 20)
                              .arg(MaxBody >> 20));
    return needed;
}

void DictdFormat::read(const QString &indexPath, const ReadOptions &options, const EntrySink &sink)
{
    const QByteArray index = InputFile::readUtf8(indexPath);
    const QString dataPath = InputFile::dictBeside(InputFile::stem(indexPath, QLatin1String(".index")), indexPath);
    // The body is read as far as the index reaches into it, and no further: a body that
    // inflates to far more than its index says it holds is not inflated past that.
    const QByteArray data = InputFile::readMaybeCompressed(dataPath, bodyNeeded(index, indexPath));

    // A last line without a line break still counts: "a\nb" and "a\nb\n" both give 2.
    const qsizetype total = index.count('\n') + (index.endsWith('\n') || index.isEmpty() ? 0 : 1);
    qsizetype line = 0;
    QSet<QPair<qint64, qint64>> taken;
    // Known by its 00-database-info, which comes before its words in the index's order.
    bool ownExport = false;
    std::vector<ReaderExport::OwnDefinition> own;
    for (QByteArrayView row : InputFile::fields(index, '\n')) {
        ++line;
        if (options.progress && (line & 1023) == 0)
            options.progress(line, total);
        if (row.endsWith('\r'))
            row.chop(1);
        // Blank rows are passed over before the field count is checked, which would otherwise
        // refuse the file for them.
        if (row.isEmpty())
            continue;
        const QList<QByteArrayView> fields = InputFile::fields(row, '\t');
        if (fields.size() < 3)
            refuse(indexPath, QStringLiteral("line %1: not a headword, an offset and a length").arg(line));
        const qint64 offset = number(fields[1]);
        const qint64 length = number(fields[2]);
        if (offset < 0 || length < 0)
            refuse(indexPath, QStringLiteral("line %1: an offset or length that is not a dictd number").arg(line));
        // The length is compared with what is left after the offset: with 100 bytes of data, an
        // entry at 90 may have 10 bytes but not 11. Every slice of the data below relies on this
        // check.
        if (offset > data.size() || length > data.size() - offset)
            refuse(indexPath, QStringLiteral("line %1: the entry lies beyond the end of %2").arg(line).arg(dataPath));
        if (length > MaxEntry)
            refuse(indexPath, QStringLiteral("line %1: an entry longer than %2 MB").arg(line).arg(MaxEntry >> 20));
        const QString key = QString::fromUtf8(fields[0]);
        // This has to come before the metadata test, which skips the row and would leave the mark
        // unseen.
        if (fields[0] == "00-database-info" && ReaderExport::marksExport(QByteArrayView(data).sliced(offset, length)))
            ownExport = true;
        // An entry that several keys index is one entry.
        if (Definitions::isMetadata(key))
            continue;
        // Rows of an own export bypass the cleaning and folding below, so the word and translation
        // come back as they were written. The offset is kept with them because the index is sorted
        // by key, while the body holds the records in the order they were added.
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
        // A set that does not grow has seen this offset and length before. The first key in the
        // index that names the text is therefore the one its entry is made with.
        const qsizetype before = taken.size();
        taken.insert({offset, length});
        if (taken.size() == before)
            continue;
        SourceEntry entry;
        // The capitals are lowered before dictdEntry() parses the text, and the word and
        // translation are folded after it; all three steps count into the same entry.folding.
        const QString text =
            CharFolding::lowerStressCapitals(dictdTextOf(data, offset, length, key, options), &entry.folding);
        Definitions::Entry cleaned = Definitions::dictdEntry(text, key, options.keepTranscriptions, entry.cleanup);
        entry.word = CharFolding::fold(cleaned.word, &entry.folding);
        entry.translation = CharFolding::fold(cleaned.translation, &entry.folding);
        entry.article = true;
        sink(std::move(entry));
    }
    // Own definitions reach the sink only once the whole index has been read, so a bad row refuses
    // the file before any of them is sent. Other entries go out row by row.
    ReaderExport::sendInFileOrder(own, sink);
}

std::vector<std::string> DictdFormat::writeFiles(const RecordSource &records, const QString &name)
{
    DictdExport out;
    records([&](std::string_view word, std::string_view translation) {
        // The same word heads the body and, lowered, becomes the key. Lowering goes through
        // QString so that letters beyond ASCII are lowered too.
        const std::string text = ReaderExport::indexWord(ReaderExport::utf8(word));
        // dictd looks a word up in lower case.
        out.add(text, QString::fromStdString(text).toLower().toStdString(), ReaderExport::utf8(translation));
    });
    DictdExport::Files files = out.finish(name.toStdString());
    // The order must match the "index dict.dz" of the format's row in formats.cpp.
    return {std::move(files.index), std::move(files.dictDz)};
}

std::string DictdExport::base64(std::uint64_t value)
{
    static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // The loop runs at least once, so 0 is written as "A" and not as an empty field. Digits come
    // out lowest first and are put in front: 164 gives k (36), then C (2), so "Ck".
    do {
        out.insert(out.begin(), Digits[value & 63]);
        value >>= 6;
    } while (value != 0);
    return out;
}

// The word "cat" with the translation "a\nb" becomes "cat\n    a\n    b\n". fromBody() depends on
// this exact layout, so the two must change together.
std::string DictdExport::body(std::string_view word, std::string_view translation)
{
    std::string out(word);
    out += '\n';
    const std::string text = ReaderExport::withLineFeeds(translation);
    if (text.empty())
        return out;
    std::size_t start = 0;
    // A translation that ends in a line break gets a last line of four spaces alone, from which
    // fromBody() restores that break.
    for (;;) {
        const std::size_t end = text.find('\n', start);
        out += "    ";
        out.append(text, start, end == std::string::npos ? std::string::npos : end - start);
        out += '\n';
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return out;
}

bool DictdExport::fromBody(std::string_view body, std::string &word, std::string &translation)
{
    // Every body ends in a line break. It is taken off first, so that the search below does not
    // find an empty line after it.
    if (body.empty() || body.back() != '\n')
        return false;
    body.remove_suffix(1);
    const std::size_t firstBreak = body.find('\n');
    word.assign(body.substr(0, firstBreak));
    translation.clear();
    // With no other break the body is a word alone, which is how body() writes an empty
    // translation.
    if (firstBreak == std::string_view::npos)
        return true;
    body.remove_prefix(firstBreak + 1);
    for (bool first = true;; first = false) {
        const std::size_t end = body.find('\n');
        const std::string_view line = body.substr(0, end);
        // On a false return, word and translation may already be partly filled, so the caller must
        // not use them.
        if (!line.starts_with("    "))
            return false;
        if (!first)
            translation += '\n';
        translation.append(line.substr(4));
        if (end == std::string_view::npos)
            return true;
        body.remove_prefix(end + 1);
    }
}

DictdExport::DictdExport() = default;

void DictdExport::addEntry(std::string key, std::string_view text)
{
    // The size is read before the text is appended, so it is the offset at which this entry
    // starts.
    m_entries.push_back({std::move(key), m_dict.size(), text.size()});
    m_dict.append(text);
}

void DictdExport::add(std::string_view word, std::string key, std::string_view translation)
{
    addEntry(std::move(key), body(word, translation));
}

// Call this once, after the last add(): the dictzip writer takes no more text once it is finished.
DictdExport::Files DictdExport::finish(std::string_view shortName)
{
    // What dictfmt writes of a database of its own: its names, that its words are UTF-8, and
    // that every character of a word counts when dictd compares it, so that "can't" and
    // "cant" stay two words and the index is in plain byte order.
    const std::string name(shortName);
    addEntry("00-database-short", "00-database-short\n     " + name + "\n");
    addEntry("00-database-url", "00-database-url\n     file:Dic.dat\n");
    addEntry("00-database-info", "00-database-info\n" + std::string(ReaderExport::ExportMark) + "\n");
    addEntry("00-database-utf8", "00-database-utf8\n");
    addEntry("00-database-allchars", "00-database-allchars\n");

    // The sort is stable, so words that share a key, such as "Cat" and "cat", keep the order they
    // were added in. Comparing as unsigned char keeps UTF-8 bytes from 0x80 up after ASCII where
    // char is signed.
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry &a, const Entry &b) {
        return std::lexicographical_compare(a.key.begin(), a.key.end(), b.key.begin(), b.key.end(), [](char x, char y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
    });
    Files files;
    for (const Entry &entry : m_entries)
        files.index += entry.key + '\t' + base64(entry.offset) + '\t' + base64(entry.size) + '\n';
    files.dictDz = m_dict.finish();
    return files;
}
