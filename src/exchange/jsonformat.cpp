/*
 * Turns JSON text into dictionary entries and writes entries back as JSON. JsonReader steps
 * through m_text, which is either the caller's whole text or a buffer filled from a file piece by
 * piece; the functions after it know the two accepted shapes and hand on each entry once it is
 * read. Between entries they call release, which in a file checks the bytes read as UTF-8 and
 * drops them, so memory need not hold the whole file. A failure can therefore come after earlier
 * entries have been handed on. The writer's functions append the opening, a record and the
 * closing, and make valid JSON only in that order.
 */
#include "exchange/jsonformat.h"

#include "exchange/exportformat.h"
#include "exchange/textentries.h"
#include "text/cp1251table.h"
#include "text/jsontext.h"
#include "text/utf8input.h"

#include <QByteArray>
#include <QFile>

#include <optional>

namespace {
using TextEntries::countMetadata;
using TextEntries::hand;
using TextEntries::refuse;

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
        // Three bytes are the length of the byte order mark. A shorter file is no failure here, so
        // the answer is not used.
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
        // check has just moved m_checked up to m_at, so both begin again at 0; the line counts go
        // on.
        m_checked -= m_at;
        m_at = 0;
    }

    void skipSpace()
    {
        while (has(1)) {
            const char c = m_text.at(m_at);
            // Line ends are counted here alone: string refuses a raw one, and no other token holds
            // one.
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
        // The bytes after the last entry, the closing bracket among them, have not been checked
        // yet.
        release();
        return true;
    }

    QString string()
    {
        expect('"', "a string");
        QString out;
        // The plain stretch since the last escape, added in one go when a quote or a backslash
        // ends it. An index, not a pointer, as has may read on and move m_text.
        qsizetype runStart = m_at;
        for (;;) {
            if (!has(1))
                fail(QStringLiteral("a string that is never closed"));
            // Unsigned, or the bytes of a Cyrillic letter, 0x80 and above, could be negative and
            // fall under the 0x20 test below.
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
    // call deeper, so the levels are counted and refused past JsonFormat::MaxNesting.
    void skipValue()
    {
        const char c = peek();
        if (c == '"') {
            string();
        } else if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            // Tested before going in: 1000 open levels are taken and the next one is refused. The
            // array and the entry object that readJsonEntries reads are not counted.
            if (m_depth == JsonFormat::MaxNesting)
                fail(QStringLiteral("values nested more than %1 deep").arg(JsonFormat::MaxNesting));
            ++m_depth;
            ++m_at;
            // An empty object or array ends here, as the loop below wants a value after the
            // opening bracket.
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
            // Numbers, true, false and null are made of these characters; the value is dropped, so
            // it is only passed over. An empty word means something else stands here, such as the
            // ] of [1,].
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
        // A loop, as one piece may bring fewer bytes than asked for; a piece of none marks the
        // file's end. Reading only adds to the end of m_text, so m_at and other positions hold.
        while (m_at + count > m_text.size()) {
            if (!m_file || m_fileEnded)
                return false;
            m_fileEnded = InputFile::readPiece(*m_file, m_name, m_text) == 0;
            // What is held is one entry (and the piece read ahead), let go of once it is read.
            if (m_text.size() > TextEntries::MaxEntryBytes)
                fail(QStringLiteral("an entry longer than %1 MB").arg(TextEntries::MaxEntryBytes >> 20));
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
        // Copies just four bytes, so that a digit after the escape is not taken with it: 00e9a
        // gives e9 and leaves the a.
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
            // A character beyond U+FFFF comes as two escapes, a high half and then a low one: D83D
            // and DE00 make U+1F600. QString holds the same two halves, so they are stored as they
            // are.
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
    // A reference: the name must outlive the reader.
    const QString &m_name;
    QFile *m_file = nullptr;
    bool m_fileEnded = false;
    qsizetype m_at = 0;
    qsizetype m_line = 1;
    qsizetype m_checked = 0;     // the bytes of m_text checked as UTF-8
    qsizetype m_checkedLine = 1; // the line where they end
    int m_depth = 0;             // the objects and arrays open around the value read
};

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
            // The word and the definition are copies by now, so their bytes can go.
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
    // The first character chooses the shape: { is pyglossary's object, and otherwise anything but
    // [ is refused.
    if (reader.peek() == '{') {
        readJsonObject(reader, total, options, sink);
        return;
    }
    reader.expect('[', "an array of entries, or an object of words and definitions");
    bool first = true;
    for (;;) {
        // Only the first time, so [] is an empty dictionary, while a ] after a comma fails for
        // want of an object.
        if (first && reader.peek() == ']')
            break;
        first = false;
        reader.expect('{', "an object {\"word\": ..., \"translation\": ...}");
        const qsizetype objectLine = reader.line();
        // Tells a missing word from an empty one; a missing translation is simply empty.
        std::optional<QString> word;
        QString translation;
        if (reader.peek() != '}') {
            for (;;) {
                const QString key = reader.string();
                reader.expect(':', "a colon");
                // A member given twice counts with its last value.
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
        // string turns bad bytes into replacement characters without a failure, so this check must
        // come before hand.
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

void appendJson(std::string_view text, std::string &out)
{
    std::string utf8;
    // Dictionary text is in Windows-1251 and JSON in UTF-8, so it is recoded before it is quoted
    // and escaped.
    Cp1251Table::appendUtf8(text, utf8);
    JsonText::appendString(utf8, out);
}

void jsonBegin(const ExportOptions &, std::string &out)
{
    out += "[\n";
}

void jsonRecord(std::string_view word, std::string_view translation, bool first, std::string &out)
{
    // The comma comes before each record but the first, so no call has to know which record is the
    // last.
    if (!first)
        out += ",\n";
    out += "{\"word\": ";
    appendJson(word, out);
    out += ", \"translation\": ";
    appendJson(translation, out);
    out += '}';
}

void jsonEnd(bool empty, std::string &out)
{
    // A record leaves its line open, so the closing bracket needs a line end before it; with no
    // records, jsonBegin has already written one.
    out += empty ? "]\n" : "\n]\n";
}
} // namespace

void JsonFormat::read(QByteArrayView text, const QString &name, const ReadOptions &options, const EntrySink &sink)
{
    JsonReader reader(text, name);
    readJsonEntries(reader, TextEntries::lineCount(text), name, options, sink);
}

void JsonFormat::readFile(const QString &path, const ReadOptions &options, const EntrySink &sink)
{
    QFile file(path);
    InputFile::open(file, path);
    JsonReader reader(file, path);
    // The total of lines is given as 0, as a file read in pieces is not counted beforehand.
    readJsonEntries(reader, 0, path, options, sink);
}

const FormatWriter JsonFormat::Writer = {jsonBegin, jsonRecord, jsonEnd};
