#include "exchange/tsvformat.h"

#include "exchange/exportformat.h"
#include "exchange/textentries.h"

#include <QByteArray>

namespace {
using TextEntries::countMetadata;
using TextEntries::entryOf;
using TextEntries::hand;
using TextEntries::HeldBytes;
using TextEntries::isMetadataWord;
using TextEntries::refuse;
using TextEntries::reportProgress;
using TextEntries::wholeCharacters;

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
        reportProgress(options, line, total);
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

// Where the last whole tsv line of the bytes read so far ends.
class TsvEnds : public TextEntries::RecordEnds
{
public:
    void scan(QByteArrayView bytes, qsizetype from)
    {
        const qsizetype newline = bytes.sliced(from).lastIndexOf('\n');
        if (newline >= 0)
            m_end = from + newline + 1;
    }
};

void appendTsv(std::string_view text, std::string &out)
{
    for (const char c : text) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\0':
            out += "\\0";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            Export::appendCharacter(static_cast<unsigned char>(c), out);
        }
    }
}

void tsvRecord(std::string_view word, std::string_view translation, bool, std::string &out)
{
    appendTsv(word, out);
    out += '\t';
    appendTsv(translation, out);
    out += '\n';
}
} // namespace

void TsvFormat::read(QByteArrayView text, const QString &name, const ReadOptions &options, const EntrySink &sink)
{
    TextEntries::readWhole(readTsvLines, text, name, options, sink);
}

void TsvFormat::readFile(const QString &path, const ReadOptions &options, const EntrySink &sink)
{
    TextEntries::readFile<TsvEnds>(readTsvLines, path, options, sink);
}

const FormatWriter TsvFormat::Writer = {Export::nothingBefore, tsvRecord, Export::nothingAfter};
