/*
 * Reads and writes records of two comma-separated fields. Both readers hand `readCsvRecords` to
 * TextEntries; for a file read in pieces, `CsvEnds` finds where the last whole record ends, so
 * that the parser is not given half of one. The parser turns each record into an entry for the
 * sink, or refuses the input with the line at fault. On the way out, `csvRecord` passes both
 * fields through `appendCsv`, whose quoting lets commas and line breaks inside a text be read back
 * as text.
 */
#include "exchange/csvformat.h"

#include "exchange/exportformat.h"
#include "exchange/textentries.h"

#include <QByteArray>
#include <QList>

#include <utility>

namespace {
using TextEntries::countMetadata;
using TextEntries::entryOf;
using TextEntries::hand;
using TextEntries::HeldBytes;
using TextEntries::isMetadataWord;
using TextEntries::refuse;
using TextEntries::reportProgress;
using TextEntries::wholeCharacters;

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
                // An unclosed quote runs to the end of the input, so the error names the line
                // where it opened.
                const qsizetype openLine = line;
                ++at;
                for (;;) {
                    if (at >= size)
                        refuse(name, openLine, QStringLiteral("a quoted field that is never closed"));
                    const char c = text[at++];
                    if (c == '"') {
                        // A doubled quote stands for one: "a""b" in quotes reads as a"b.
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
                // A CR without an LF after it does not end the record; it stays in the field.
                while (at < size && text[at] != ',' && text[at] != '\n'
                       && !(text[at] == '\r' && at + 1 < size && text[at + 1] == '\n'))
                    field += text[at++];
            }
            fields.append(field);
            // The loop goes round again even at the end of the input, so "word," gives two fields,
            // the second empty.
            if (at < size && text[at] == ',') {
                ++at;
                continue;
            }
            break;
        }
        if (at < size) {
            // The field ended at an LF or a CRLF, as a lone CR never stops it, so a CR here means
            // two bytes to skip.
            at += text[at] == '\r' ? 2 : 1;
            ++line;
        }
        reportProgress(options, line, total);
        // Skipped before `first` is cleared, so that empty lines at the top do not count as the
        // first record.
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

// Where the last whole csv record of the bytes read so far ends: a line end outside quotes.
class CsvEnds : public TextEntries::RecordEnds
{
public:
    void scan(QByteArrayView bytes, qsizetype from)
    {
        for (qsizetype i = from; i < bytes.size(); ++i) {
            // A doubled quote flips the state twice and leaves it unchanged. The state lasts from
            // one call to the next, so each byte must be scanned once, in order.
            if (bytes[i] == '"')
                m_quoted = !m_quoted;
            else if (bytes[i] == '\n' && !m_quoted)
                m_end = i + 1;
        }
    }

private:
    bool m_quoted = false;
};

void appendCsv(std::string_view text, std::string &out)
{
    // The length 5 is given so that the NUL counts as one of the characters searched for.
    if (text.find_first_of(std::string_view(",\"\r\n\0", 5)) == std::string_view::npos) {
        Export::appendUtf8(text, out);
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        Export::appendCharacter(static_cast<unsigned char>(c), out);
    }
    out += '"';
}

void csvRecord(std::string_view word, std::string_view translation, bool, std::string &out)
{
    appendCsv(word, out);
    out += ',';
    appendCsv(translation, out);
    out += "\r\n";
}
} // namespace

void CsvFormat::read(QByteArrayView text, const QString &name, const ReadOptions &options, const EntrySink &sink)
{
    TextEntries::readWhole(readCsvRecords, text, name, options, sink);
}

void CsvFormat::readFile(const QString &path, const ReadOptions &options, const EntrySink &sink)
{
    TextEntries::readFile<CsvEnds>(readCsvRecords, path, options, sink);
}

const FormatWriter CsvFormat::Writer = {Export::nothingBefore, csvRecord, Export::nothingAfter};
