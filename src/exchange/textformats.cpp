#include "exchange/textformats.h"

#include "exchange/inputfile.h"
#include "exchange/otherdictionaries.h"
#include "exchange/storedtext.h"
#include "text/storabletext.h"
#include "text/utf8input.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace {
[[noreturn]] void refuse(const QString &name, qsizetype line, const QString &cause)
{
    throw Failure(QStringLiteral("%1: line %2: %3").arg(InputFile::shownName(name)).arg(line).arg(cause));
}

qsizetype lineCount(QByteArrayView text)
{
    return text.count('\n') + (text.endsWith('\n') || text.isEmpty() ? 0 : 1);
}

void report(const ReadOptions &options, qsizetype done, qsizetype total)
{
    if (options.progress && (done & 1023) == 0)
        options.progress(done, total);
}

// One tsv field with its escapes undone; the field holds no tab.
QString unescapeTsv(QByteArrayView field, const QString &name, qsizetype line)
{
    if (!field.contains('\\'))
        return QString::fromUtf8(field);
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c != '\\') {
            bytes += c;
            continue;
        }
        if (++i == field.size())
            refuse(name, line, QStringLiteral("a backslash at the end of a field"));
        switch (field[i]) {
        case 't':
            bytes += '\t';
            break;
        case 'n':
            bytes += '\n';
            break;
        case 'r':
            bytes += '\r';
            break;
        case '0':
            bytes += '\0';
            break;
        case '\\':
            bytes += '\\';
            break;
        default:
            refuse(name, line, QStringLiteral("unknown escape \\%1").arg(QString::fromUtf8(field.sliced(i, 1))));
        }
    }
    return QString::fromUtf8(bytes);
}
// A text field longer than this is held only in part (SourceEntry::heldInPart): a record
// keeps 250 bytes of a translation.
constexpr qsizetype HeldBytes = 1 << 16;

// The length of the start of `utf8`, at most `limit` bytes, that ends at a character's end.
qsizetype wholeCharacters(QByteArrayView utf8, qsizetype limit)
{
    qsizetype end = std::min(limit, utf8.size());
    while (end > 0 && end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

// The characters of valid UTF-8 `utf8` that the code page cannot hold after folding, read a
// piece at a time.
qint64 unencodableIn(QByteArrayView utf8)
{
    qint64 count = 0;
    while (!utf8.isEmpty()) {
        const qsizetype piece = wholeCharacters(utf8, HeldBytes);
        count += StoredText::encode(StorableText::fold(QString::fromUtf8(utf8.first(piece)))).unencodable;
        utf8 = utf8.sliced(piece);
    }
    return count;
}

// The entry of `word` and a translation of UTF-8 bytes, made text by `text`: held in part
// when it is long, its first `held` bytes made text and the rest only looked at for
// characters the code page cannot hold.
template <typename Text>
SourceEntry entryOf(QString word, QByteArrayView translation, qsizetype held, Text text)
{
    if (translation.size() <= HeldBytes)
        return SourceEntry(std::move(word), text(translation));
    SourceEntry entry(std::move(word), text(translation.first(held)));
    entry.heldInPart = true;
    entry.unencodableBeyond = unencodableIn(translation.sliced(held));
    return entry;
}
// Whether a word is one `add` refuses for its spaces: nothing but white space, or white space
// first. An empty word is left for the import to count as empty.
bool spacedWord(const QString &word)
{
    return !word.isEmpty() && word.front().isSpace();
}

// Hands `entry` on, or counts and tells why it is left out. The entries of a converted
// dictionary (pyglossary's tab, csv and json) hold its HTML definitions, each made entries as
// the dictionary's own reader would make them.
void hand(SourceEntry &&entry, bool converted, const ReadOptions &options, const EntrySink &sink)
{
    if (spacedWord(entry.word)) {
        if (options.findings)
            ++options.findings->badWords;
        if (options.report)
            options.report("skipped as empty or beginning with a space", entry.word);
        return;
    }
    if (converted && !entry.heldInPart) {
        OtherDictionaries::htmlEntries(entry.translation, entry.word, false, options, sink);
        return;
    }
    sink(std::move(entry));
}

// A converted dictionary's line or member about the dictionary itself (##name, ##author in
// pyglossary's tab and json files, #name in its csv), which is counted and left out.
bool isMetadataWord(QByteArrayView word, QByteArrayView mark)
{
    return word.startsWith(mark);
}

void countMetadata(const ReadOptions &options)
{
    if (options.findings)
        ++options.findings->metadata;
}
} // namespace

namespace {
// The lines of `text`, the first of them line `firstLine` of the input of `total` lines (0
// when not known).
//
// A file whose first line begins with ## is a converted dictionary: its lines beginning with
// ## say what the dictionary is, and its translations are HTML. `converted` is found at the
// first line and kept for the lines after it.
void readTsvLines(QByteArrayView text, qsizetype firstLine, qsizetype total, const QString &name,
                  const ReadOptions &options, const EntrySink &sink, bool &converted)
{
    if (firstLine == 1)
        converted = text.startsWith("##");
    qsizetype line = firstLine - 1;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        QByteArrayView row = text.sliced(start, end - start);
        start = end + 1;
        ++line;
        report(options, line, total);
        if (row.endsWith('\r'))
            row.chop(1);
        if (row.isEmpty())
            continue;
        if (converted && isMetadataWord(row, "##")) {
            countMetadata(options);
            continue;
        }
        const qsizetype tab = row.indexOf('\t');
        if (tab < 0)
            refuse(name, line, QStringLiteral("no tab between the word and its translation"));
        if (row.indexOf('\t', tab + 1) >= 0)
            refuse(name, line, QStringLiteral("more than two fields (a tab in a text is written \\t)"));
        const QByteArrayView translation = row.sliced(tab + 1);
        qsizetype held = wholeCharacters(translation, HeldBytes);
        if (translation.size() > HeldBytes) {
            // An escape is never cut in two: the held part ends before a backslash that begins one.
            qsizetype backslashes = 0;
            while (backslashes < held && translation[held - 1 - backslashes] == '\\')
                ++backslashes;
            held -= backslashes % 2;
            // The escapes of the rest are checked as the held part's are; every one of them
            // stands for a character the code page holds.
            for (qsizetype i = held; i < translation.size(); ++i) {
                if (translation[i] == '\\') {
                    unescapeTsv(translation.sliced(i, std::min<qsizetype>(2, translation.size() - i)), name, line);
                    ++i;
                }
            }
        }
        hand(entryOf(unescapeTsv(row.first(tab), name, line), translation, held,
                     [&](QByteArrayView part) { return unescapeTsv(part, name, line); }),
             converted, options, sink);
    }
}

// The records of `text`, which begins at line `firstLine` of the input of `total` lines (0
// when not known) and ends where a record ends.
//
// A file whose first record's word begins with # is a converted dictionary, as for tsv.
void readCsvRecords(QByteArrayView text, qsizetype firstLine, qsizetype total, const QString &name,
                    const ReadOptions &options, const EntrySink &sink, bool &converted)
{
    bool first = firstLine == 1;
    qsizetype line = firstLine;
    qsizetype at = 0;
    const qsizetype size = text.size();
    while (at < size) {
        const qsizetype recordLine = line;
        QList<QByteArray> fields;
        // One record: fields up to an unquoted line end or the end of the input.
        for (;;) {
            QByteArray field;
            if (at < size && text[at] == '"') {
                const qsizetype openLine = line;
                ++at;
                for (;;) {
                    if (at >= size)
                        refuse(name, openLine, QStringLiteral("a quoted field that is never closed"));
                    const char c = text[at++];
                    if (c == '"') {
                        if (at < size && text[at] == '"') {
                            field += '"';
                            ++at;
                            continue;
                        }
                        break;
                    }
                    line += c == '\n';
                    field += c;
                }
                if (at < size && text[at] != ',' && text[at] != '\n'
                    && !(text[at] == '\r' && at + 1 < size && text[at + 1] == '\n'))
                    refuse(name, line, QStringLiteral("text after the closing quote of a field"));
            } else {
                while (at < size && text[at] != ',' && text[at] != '\n'
                       && !(text[at] == '\r' && at + 1 < size && text[at + 1] == '\n'))
                    field += text[at++];
            }
            fields.append(field);
            if (at < size && text[at] == ',') {
                ++at;
                continue;
            }
            break;
        }
        if (at < size) {
            at += text[at] == '\r' ? 2 : 1;
            ++line;
        }
        report(options, line, total);
        if (fields.size() == 1 && fields.front().isEmpty())
            continue;
        if (fields.size() != 2)
            refuse(name, recordLine, QStringLiteral("%1 fields where a record has two").arg(fields.size()));
        if (std::exchange(first, false))
            converted = isMetadataWord(fields[0], "#");
        if (converted && isMetadataWord(fields[0], "#")) {
            countMetadata(options);
            continue;
        }
        hand(entryOf(QString::fromUtf8(fields[0]), fields[1], wholeCharacters(fields[1], HeldBytes),
                     [](QByteArrayView part) { return QString::fromUtf8(part); }),
             converted, options, sink);
    }
}

// Where the last whole tsv line of the bytes read so far ends.
class TsvEnds
{
public:
    void scan(QByteArrayView bytes, qsizetype from)
    {
        const qsizetype newline = bytes.sliced(from).lastIndexOf('\n');
        if (newline >= 0)
            m_end = from + newline + 1;
    }
    qsizetype end() const { return m_end; }
    void dropped() { m_end = 0; }

private:
    qsizetype m_end = 0;
};

// Where the last whole csv record of the bytes read so far ends: a line end outside quotes.
class CsvEnds
{
public:
    void scan(QByteArrayView bytes, qsizetype from)
    {
        for (qsizetype i = from; i < bytes.size(); ++i) {
            if (bytes[i] == '"')
                m_quoted = !m_quoted;
            else if (bytes[i] == '\n' && !m_quoted)
                m_end = i + 1;
        }
    }
    qsizetype end() const { return m_end; }
    void dropped() { m_end = 0; }

private:
    qsizetype m_end = 0;
    bool m_quoted = false;
};

// Reads the UTF-8 file at `path` a piece of about 1 MB at a time, without its byte order
// mark, and hands each run of whole records, as `Ends` finds them, to `take` with the number
// of its first line; the last run is what is left at the end. Refused as a whole read is.
template <typename Ends>
void readInPieces(const QString &path, const std::function<void(QByteArrayView piece, qsizetype firstLine)> &take)
{
    QFile file(path);
    InputFile::open(file, path);
    Ends ends;
    QByteArray buffer;
    qsizetype firstLine = 1;
    bool start = true;
    for (bool atEnd = false; !atEnd;) {
        const qsizetype before = buffer.size();
        atEnd = InputFile::readPiece(file, path, buffer) == 0;
        if (start) {
            if (buffer.size() < 3 && !atEnd)
                continue;
            buffer.remove(0, buffer.size() - Utf8Input::withoutBom(buffer).size());
            start = false;
            ends.scan(buffer, 0);
        } else {
            ends.scan(buffer, before);
        }
        const qsizetype end = atEnd ? buffer.size() : ends.end();
        if (end == 0) {
            // A record that never ends (/dev/zero) would take all memory.
            if (buffer.size() > TextFormats::MaxEntryBytes)
                refuse(path, firstLine,
                       QStringLiteral("a record longer than %1 MB").arg(TextFormats::MaxEntryBytes >> 20));
            continue;
        }
        const QByteArrayView piece(buffer.constData(), end);
        InputFile::checkUtf8(piece, path, firstLine);
        take(piece, firstLine);
        firstLine += piece.count('\n');
        buffer.remove(0, end);
        ends.dropped();
    }
}
} // namespace

void TextFormats::readTsv(QByteArrayView text, const QString &name, const ReadOptions &options, const EntrySink &sink)
{
    bool converted = false;
    readTsvLines(text, 1, lineCount(text), name, options, sink, converted);
}

void TextFormats::readCsv(QByteArrayView text, const QString &name, const ReadOptions &options, const EntrySink &sink)
{
    bool converted = false;
    readCsvRecords(text, 1, lineCount(text), name, options, sink, converted);
}

void TextFormats::readTsvFile(const QString &path, const ReadOptions &options, const EntrySink &sink)
{
    bool converted = false;
    readInPieces<TsvEnds>(path, [&](QByteArrayView piece, qsizetype firstLine) {
        readTsvLines(piece, firstLine, 0, path, options, sink, converted);
    });
}

void TextFormats::readCsvFile(const QString &path, const ReadOptions &options, const EntrySink &sink)
{
    bool converted = false;
    readInPieces<CsvEnds>(path, [&](QByteArrayView piece, qsizetype firstLine) {
        readCsvRecords(piece, firstLine, 0, path, options, sink, converted);
    });
}

namespace {
// A reader of the one shape the json import takes, a token at a time.
class JsonReader
{
public:
    // Reads `text`, the whole input.
    JsonReader(QByteArrayView text, const QString &name)
        : m_text(QByteArray::fromRawData(text.data(), text.size()))
        , m_name(name)
    {
    }
    // Reads the file `file` a piece at a time, each piece checked as UTF-8 once it is read.
    JsonReader(QFile &file, const QString &name)
        : m_name(name)
        , m_file(&file)
    {
        has(3);
        m_at = m_text.size() - Utf8Input::withoutBom(m_text).size();
    }

    qsizetype line() const { return m_line; }

    // Lets go of what has been read, at a point between two entries, after checking it.
    void release()
    {
        if (!m_file)
            return;
        check(m_at);
        m_text.remove(0, m_at);
        m_checked -= m_at;
        m_at = 0;
    }

    void skipSpace()
    {
        while (has(1)) {
            const char c = m_text.at(m_at);
            if (c == '\n')
                ++m_line;
            else if (c != ' ' && c != '\t' && c != '\r')
                return;
            ++m_at;
        }
    }

    // The next character after white space, or 0 at the end.
    char peek()
    {
        skipSpace();
        return has(1) ? m_text.at(m_at) : '\0';
    }

    void expect(char c, const char *what)
    {
        if (peek() != c)
            fail(QStringLiteral("expected %1").arg(QLatin1String(what)));
        ++m_at;
    }

    bool atEnd()
    {
        skipSpace();
        if (has(1))
            return false;
        release();
        return true;
    }

    QString string()
    {
        expect('"', "a string");
        QString out;
        qsizetype runStart = m_at;
        for (;;) {
            if (!has(1))
                fail(QStringLiteral("a string that is never closed"));
            const auto c = static_cast<unsigned char>(m_text.at(m_at));
            if (c == '"' || c == '\\') {
                out += QString::fromUtf8(QByteArrayView(m_text).sliced(runStart, m_at - runStart));
                ++m_at;
                if (c == '"')
                    return out;
                out += escape();
                runStart = m_at;
                continue;
            }
            if (c < 0x20)
                fail(QStringLiteral("a control character inside a string (write it as an escape)"));
            ++m_at;
        }
    }

    // Skips a value of any kind: members the import does not take. Each level of nesting is a
    // call deeper, so the levels are counted and refused past TextFormats::MaxNesting.
    void skipValue()
    {
        const char c = peek();
        if (c == '"') {
            string();
        } else if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            if (m_depth == TextFormats::MaxNesting)
                fail(QStringLiteral("values nested more than %1 deep").arg(TextFormats::MaxNesting));
            ++m_depth;
            ++m_at;
            if (peek() == close) {
                ++m_at;
                --m_depth;
                return;
            }
            for (;;) {
                if (c == '{') {
                    string();
                    expect(':', "a colon");
                }
                skipValue();
                if (peek() == ',') {
                    ++m_at;
                    continue;
                }
                expect(close, c == '{' ? "a comma or }" : "a comma or ]");
                --m_depth;
                return;
            }
        } else {
            const qsizetype start = m_at;
            while (has(1) && QByteArrayView("+-.0123456789Eaeflnrstu").contains(m_text.at(m_at)))
                ++m_at;
            const QByteArrayView word = QByteArrayView(m_text).sliced(start, m_at - start);
            if (word.isEmpty())
                fail(QStringLiteral("expected a value"));
        }
    }

    [[noreturn]] void fail(const QString &cause) const { refuse(m_name, m_line, cause); }

private:
    // Whether `count` more bytes are there to read, reading on while the file has them.
    bool has(qsizetype count)
    {
        while (m_at + count > m_text.size()) {
            if (!m_file || m_fileEnded)
                return false;
            m_fileEnded = InputFile::readPiece(*m_file, m_name, m_text) == 0;
            // What is held is one entry (and the piece read ahead), let go of once it is read.
            if (m_text.size() > TextFormats::MaxEntryBytes)
                fail(QStringLiteral("an entry longer than %1 MB").arg(TextFormats::MaxEntryBytes >> 20));
        }
        return true;
    }

    // Checks that the bytes up to `end`, which ends between characters, are UTF-8.
    void check(qsizetype end)
    {
        const QByteArrayView unchecked = QByteArrayView(m_text).sliced(m_checked, end - m_checked);
        InputFile::checkUtf8(unchecked, m_name, m_checkedLine);
        m_checkedLine += unchecked.count('\n');
        m_checked = end;
    }

    unsigned hex4()
    {
        if (!has(4))
            fail(QStringLiteral("a \\u escape without four hex digits"));
        bool ok = false;
        const unsigned value = QByteArray(m_text.constData() + m_at, 4).toUInt(&ok, 16);
        if (!ok)
            fail(QStringLiteral("a \\u escape without four hex digits"));
        m_at += 4;
        return value;
    }

    QString escape()
    {
        if (!has(1))
            fail(QStringLiteral("a string that is never closed"));
        const char c = m_text.at(m_at++);
        switch (c) {
        case '"':
            return QStringLiteral("\"");
        case '\\':
            return QStringLiteral("\\");
        case '/':
            return QStringLiteral("/");
        case 'b':
            return QStringLiteral("\b");
        case 'f':
            return QStringLiteral("\f");
        case 'n':
            return QStringLiteral("\n");
        case 'r':
            return QStringLiteral("\r");
        case 't':
            return QStringLiteral("\t");
        case 'u': {
            const unsigned first = hex4();
            if (first >= 0xD800 && first <= 0xDBFF) {
                if (!has(2) || m_text.at(m_at) != '\\' || m_text.at(m_at + 1) != 'u')
                    fail(QStringLiteral("a \\u escape of half a character"));
                m_at += 2;
                const unsigned second = hex4();
                if (second < 0xDC00 || second > 0xDFFF)
                    fail(QStringLiteral("a \\u escape of half a character"));
                const QChar pair[2] = {QChar(static_cast<char16_t>(first)), QChar(static_cast<char16_t>(second))};
                return QString(pair, 2);
            }
            if (first >= 0xDC00 && first <= 0xDFFF)
                fail(QStringLiteral("a \\u escape of half a character"));
            return QString(QChar(static_cast<char16_t>(first)));
        }
        default:
            fail(QStringLiteral("unknown escape \\%1").arg(QLatin1Char(c)));
        }
    }

    QByteArray m_text;
    const QString &m_name;
    QFile *m_file = nullptr;
    bool m_fileEnded = false;
    qsizetype m_at = 0;
    qsizetype m_line = 1;
    qsizetype m_checked = 0;     // the bytes of m_text checked as UTF-8
    qsizetype m_checkedLine = 1; // the line where they end
    int m_depth = 0;             // the objects and arrays open around the value read
};
} // namespace

namespace {
// pyglossary's json: an object of each word and its HTML definition, its members whose name
// begins with ## about the dictionary itself.
void readJsonObject(JsonReader &reader, qsizetype total, const ReadOptions &options, const EntrySink &sink)
{
    reader.expect('{', "an object");
    if (reader.peek() != '}') {
        for (;;) {
            const QString word = reader.string();
            reader.expect(':', "a colon");
            if (reader.peek() != '"')
                reader.fail(QStringLiteral("the definition of \"%1\" is not a string").arg(word));
            const QString definition = reader.string();
            reader.release();
            if (word.startsWith(u"##"))
                countMetadata(options);
            else
                hand(SourceEntry{word, definition}, true, options, sink);
            if (options.progress)
                options.progress(reader.line(), total);
            if (reader.peek() != ',')
                break;
            reader.expect(',', "a comma");
        }
    }
    reader.expect('}', "a comma or }");
    if (!reader.atEnd())
        reader.fail(QStringLiteral("text after the object"));
}

void readJsonEntries(JsonReader &reader, qsizetype total, const QString &name, const ReadOptions &options,
                     const EntrySink &sink)
{
    if (reader.peek() == '{') {
        readJsonObject(reader, total, options, sink);
        return;
    }
    reader.expect('[', "an array of entries, or an object of words and definitions");
    bool first = true;
    for (;;) {
        if (first && reader.peek() == ']')
            break;
        first = false;
        reader.expect('{', "an object {\"word\": ..., \"translation\": ...}");
        const qsizetype objectLine = reader.line();
        std::optional<QString> word;
        QString translation;
        if (reader.peek() != '}') {
            for (;;) {
                const QString key = reader.string();
                reader.expect(':', "a colon");
                if (key == u"word" || key == u"translation") {
                    if (reader.peek() != '"')
                        reader.fail(QStringLiteral("\"%1\" is not a string").arg(key));
                    (key == u"word" ? word.emplace() : translation) = reader.string();
                } else {
                    reader.skipValue();
                }
                if (reader.peek() == ',') {
                    reader.expect(',', "a comma");
                    continue;
                }
                break;
            }
        }
        reader.expect('}', "a comma or }");
        if (!word)
            refuse(name, objectLine, QStringLiteral("an entry without \"word\""));
        reader.release();
        hand(SourceEntry{*word, translation}, false, options, sink);
        if (options.progress)
            options.progress(reader.line(), total);
        if (reader.peek() == ',') {
            reader.expect(',', "a comma");
            continue;
        }
        break;
    }
    reader.expect(']', "a comma or ]");
    if (!reader.atEnd())
        reader.fail(QStringLiteral("text after the array"));
}
} // namespace

void TextFormats::readJson(QByteArrayView text, const QString &name, const ReadOptions &options, const EntrySink &sink)
{
    JsonReader reader(text, name);
    readJsonEntries(reader, lineCount(text), name, options, sink);
}

void TextFormats::readJsonFile(const QString &path, const ReadOptions &options, const EntrySink &sink)
{
    QFile file(path);
    InputFile::open(file, path);
    JsonReader reader(file, path);
    readJsonEntries(reader, 0, path, options, sink);
}
