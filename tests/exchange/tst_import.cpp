// The import's readers of other dictionaries, on dictd and StarDict files the test makes
// (plain and gzip, 32- and 64-bit indexes, the dictionary's own entries, transcriptions), and
// the merge of imported entries into a file under each duplicates policy, with every skip,
// cut and replaced character counted.

#include "dict/dictionary.h"
#include "dictfixture.h"
#include "exchange/dicdatformat.h"
#include "exchange/dictdformat.h"
#include "exchange/importer.h"
#include "exchange/phrases.h"
#include "exchange/stardictformat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTest>

#include <zlib.h>

using Fixture::cp1251;

namespace {
// One entry as a reader handed it over, cut down to what the tests compare. Equality is member by
// member, so a QCOMPARE of two lists also checks the order in which the entries came.
struct Read
{
    QString word;
    QString translation;
    // True when at least one transcription was taken out of the entry; the number of them is not
    // kept.
    bool dropped;
    friend bool operator==(const Read &, const Read &) = default;
};
using Reads = QList<Read>;

// QTest finds this by argument-dependent lookup and prints with it the first pair of entries that
// differ. The text has to come from qstrdup because QTest frees it with delete[].
char *toString(const Read &read)
{
    return qstrdup(QStringLiteral("{%1 | %2 | %3}").arg(read.word, read.translation).arg(read.dropped).toUtf8());
}

// Writes the bytes as they are or through zlib at its highest level. A failure ends the run with
// qFatal, so a test never goes on with a half-made input file.
void writeBytes(const QString &path, const QByteArray &bytes, bool gzip)
{
    if (gzip) {
        gzFile out = gzopen(QFile::encodeName(path).constData(), "wb9");
        // gzwrite returns the count of unpacked bytes, hence the comparison with the input's size.
        // gzclose still flushes the tail and the check sum, so its result has to be looked at as
        // well.
        if (!out || gzwrite(out, bytes.constData(), static_cast<unsigned>(bytes.size())) != bytes.size()
            || gzclose(out) != Z_OK)
            qFatal("cannot write %s", qPrintable(path));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Two text fields with a zero byte between them and none after the second. The arguments are C
// strings, so neither may hold a zero byte itself.
QByteArray joined(const char *first, const char *second)
{
    return QByteArray(first) + '\0' + QByteArray(second);
}

// Packs in memory, where writeBytes packs straight into a file, so that a test can cut or damage
// the packed bytes before they are written.
QByteArray gzipped(const QByteArray &bytes)
{
    z_stream stream{};
    // Adding 16 to the window bits asks zlib for a gzip header and trailer in place of its own
    // zlib wrapper.
    if (deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        qFatal("deflateInit2");
    // deflateBound gives the largest size the result can have, which is what lets the single
    // deflate call below finish with Z_STREAM_END.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(bytes.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        qFatal("deflate");
    // Drops the unused end of the buffer. The last 8 bytes are then the gzip trailer, which the
    // check sum row of dictdRefusals_data counts back from.
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// A number in dictd's base 64, highest digit first and without padding: 0 is "A", 2 is "C", 64 is
// "BA". The loop tests at its end so that zero still gets a digit. The value must not be negative.
QByteArray dictdNumber(qint64 value)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QByteArray out;
    do {
        out.prepend(digits[value % 64]);
        value /= 64;
    } while (value > 0);
    return out;
}

using Sources = QList<QPair<QByteArray, QByteArray>>; // index key or word, definition: UTF-8

// mini.index and mini.dict (or mini.dict.dz) in the current folder. A definition indexed
// under two keys is written once, and both keys lead to it.
void writeDictd(const Sources &definitions, bool gzip)
{
    QByteArray index, data;
    // Each definition's text with the offset at which it was first written.
    QHash<QByteArray, qint64> at;
    for (const auto &[key, definition] : definitions) {
        if (!at.contains(definition)) {
            at.insert(definition, data.size());
            data += definition;
        }
        // Offset and length count bytes of UTF-8, not characters. In MuellerLike the first
        // definition is 52 bytes long, so the second, "abc\n", gets the offset "0" (the digit for
        // 52) and the length "E" (4).
        index += key + '\t' + dictdNumber(at.value(definition)) + '\t' + dictdNumber(definition.size()) + '\n';
    }
    // The index stays plain in both cases; gzip applies to the definitions alone.
    writeBytes(QStringLiteral("mini.index"), index, false);
    writeBytes(gzip ? QStringLiteral("mini.dict.dz") : QStringLiteral("mini.dict"), data, gzip);
}

// The lowest byte goes in last place and the value is shifted down for the one before it:
// bigEndian(9, 4) is 00 00 00 09. Bits that do not fit into the size are lost.
QByteArray bigEndian(quint64 value, int size)
{
    QByteArray out(size, '\0');
    for (int i = size - 1; i >= 0; --i, value >>= 8)
        out[i] = static_cast<char>(value & 0xff);
    return out;
}

// star.ifo, star.idx and star.dict (or star.dict.dz) in the current folder.
void writeStarDict(const Sources &entries, int bits, const QByteArray &types, bool gzip)
{
    QByteArray idx, data;
    for (const auto &[word, definition] : entries) {
        // The word, a zero byte, the offset in 4 or 8 bytes, and the size, which stays at 4 bytes
        // whatever the offset's width. With 32 bits, "cat" takes 3 + 1 + 4 + 4 = 12 bytes.
        idx += word + '\0' + bigEndian(static_cast<quint64>(data.size()), bits / 8)
               + bigEndian(static_cast<quint64>(definition.size()), 4);
        data += definition;
    }
    // Both counts are taken from what was just built, so they agree with star.idx. The rows that
    // need them to disagree write their own .ifo in starDictRefusals.
    QByteArray ifo = "StarDict's dict ifo file\nversion=3.0.0\nbookname=mini\nwordcount="
                     + QByteArray::number(entries.size()) + "\nidxfilesize=" + QByteArray::number(idx.size()) + '\n';
    // For 32 bits no line is written, which also tries the reader's default width.
    if (bits == 64)
        ifo += "idxoffsetbits=64\n";
    // Without this line the definitions have to carry a type byte before each field themselves.
    if (!types.isEmpty())
        ifo += "sametypesequence=" + types + '\n';
    writeBytes(QStringLiteral("star.ifo"), ifo, false);
    writeBytes(QStringLiteral("star.idx"), idx, false);
    writeBytes(gzip ? QStringLiteral("star.dict.dz") : QStringLiteral("star.dict"), data, gzip);
}

// Runs one format's read function and collects its entries in the order they are handed over. A
// Failure is not caught here, so an unexpected refusal fails the test; refusalOf is for the
// expected ones.
Reads readAll(void (*reader)(const QString &, const ReadOptions &, const EntrySink &), const QString &path,
              bool keepTranscriptions = false)
{
    Reads reads;
    ReadOptions options;
    options.keepTranscriptions = keepTranscriptions;
    reader(path, options, [&](SourceEntry &&e) {
        reads.append({e.word, e.translation, e.cleanup.transcriptions > 0});
    });
    return reads;
}

// The message with which a reader refuses a file. Entries handed over before the failure are
// thrown away, and a file that is read to its end gives "(taken)", so the comparison fails with a
// readable text. Exceptions other than Failure pass through.
QString refusalOf(void (*reader)(const QString &, const ReadOptions &, const EntrySink &), const QString &path)
{
    try {
        reader(path, {}, [](SourceEntry &&) {});
    } catch (const Failure &failure) {
        return QString::fromStdString(failure.message());
    }
    return QStringLiteral("(taken)");
}

// Six entries, of which four are words: the first two are the dictionary's own, one with a hyphen
// after 00 and one without, and the expected lists leave both out. The words hold transcriptions
// in brackets and slashes, underscore marks, indents and runs of spaces.
const Sources MuellerLike = {
    {"00-database-info", "00-database-info\n   This is the Mueller dictionary.\n"},
    {"00databasealphabet", "abc\n"},
    {"abandon", "abandon\n   [ə↗bændən]\n   1. _v.\n      1) покидать, оставлять\n      2) отказываться от\n"},
    {"cat", "cat\n   _I  [kæt]\n   кот\n"},
    {"house", "house\n   /haʊs/   дом,   здание\n"},
    {"tea", "tea\n   [ti:] чай\n"},
};
} // namespace

// QTest runs the private slots in the order declared, each test once for every row its _data slot
// makes. Files are named without a folder, so a test has to make its ScratchDir before it writes
// anything.
class TestImport : public QObject
{
    Q_OBJECT

private slots:
    void dictdEntries_data();
    void dictdEntries();
    void dictdKeepsTranscriptionsWhenAsked();
    void dictdRefusals_data();
    void dictdRefusals();
    void dictdFoldsAndCounts_data();
    void dictdFoldsAndCounts();
    void starDictEntries_data();
    void starDictEntries();
    void starDictRefusals_data();
    void starDictRefusals();
    void realShapedEntries_data();
    void realShapedEntries();
    void dicDatRecordsWithoutStrayBytes();
    void phrasesOfAnArticle_data();
    void phrasesOfAnArticle();
    void merge_data();
    void merge();
    void mergeThatChangesNothingLeavesTheFile();
};

// The same definitions plain and packed, against one expected list: the packing must make no
// difference to the entries.
void TestImport::dictdEntries_data()
{
    QTest::addColumn<bool>("gzip");
    QTest::newRow("plain .dict") << false;
    QTest::newRow("gzip .dict.dz") << true;
}

void TestImport::dictdEntries()
{
    QFETCH(bool, gzip);
    ScratchDir dir;
    writeDictd(MuellerLike, gzip);
    // What cleaning leaves: transcriptions and underscores are gone, indents are dropped, runs of
    // spaces shrink to one, and the lines that remain end in \r\n. In "house" the line begins with
    // its transcription, and nothing of it or of the space after it stays.
    const Reads expected = {
        {QStringLiteral("abandon"), QStringLiteral("1. v.\r\n1) покидать, оставлять\r\n2) отказываться от"), true},
        {QStringLiteral("cat"), QStringLiteral("I\r\nкот"), true},
        {QStringLiteral("house"), QStringLiteral("дом, здание"), true},
        {QStringLiteral("tea"), QStringLiteral("чай"), true},
    };
    QCOMPARE(readAll(DictdFormat::read, QStringLiteral("mini.index")), expected);
}

// The same files as dictdEntries, read with the option on. A kept transcription stays where it
// stood, on a line of its own in "abandon" and after the homonym mark in "cat", and the entry is
// not marked as having lost one.
void TestImport::dictdKeepsTranscriptionsWhenAsked()
{
    ScratchDir dir;
    writeDictd(MuellerLike, true);
    const Reads reads = readAll(DictdFormat::read, QStringLiteral("mini.index"), true);
    // QCOMPARE leaves the function when it fails, so the indexing below is not reached with a
    // shorter list.
    QCOMPARE(reads.size(), 4);
    QCOMPARE(reads[0].translation,
             QStringLiteral("[ə↗bændən]\r\n1. v.\r\n1) покидать, оставлять\r\n2) отказываться от"));
    QCOMPARE(reads[1].translation, QStringLiteral("I [kæt]\r\nкот"));
    QCOMPARE(reads[2].translation, QStringLiteral("/haʊs/ дом, здание"));
    QVERIFY(!reads[0].dropped && !reads[1].dropped && !reads[2].dropped);
}

void TestImport::dictdRefusals_data()
{
    QTest::addColumn<QByteArray>("index");
    QTest::addColumn<QByteArray>("data");
    // The name the data is written under. An empty one means that no data file is made at all.
    QTest::addColumn<QString>("dataName");
    QTest::addColumn<QString>("message");
    // The first line is a good one, offset 0 and length 1, so the row also checks that lines are
    // counted from 1 and that the bad second one is named.
    QTest::newRow("two fields") << QByteArray("a\tA\tB\nb\tB\n") << QByteArray("xy") << QStringLiteral("mini.dict")
                                << QStringLiteral("mini.index: line 2: not a headword, an offset and a length");
    // "=" is not among the 64 digits of a dictd number.
    QTest::newRow("bad number") << QByteArray("a\tA\tB=\n") << QByteArray("xy") << QStringLiteral("mini.dict")
                                << QStringLiteral("mini.index: line 1: an offset or length that is not a dictd number");
    // Offset "A" is 0 and length "C" is 2, while the data is one byte long.
    QTest::newRow("beyond the end") << QByteArray("a\tA\tC\n") << QByteArray("x") << QStringLiteral("mini.dict")
                                    << QStringLiteral("mini.index: line 1: the entry lies beyond the end of mini.dict");
    QTest::newRow("no data file") << QByteArray("a\tA\tB\n") << QByteArray() << QString()
                                  << QStringLiteral("mini.index: no mini.dict or mini.dict.dz beside it");
    // The byte 0xff cannot occur in UTF-8. In a key this refuses the file, while
    // dictdFoldsAndCounts has such bytes in a definition read as Windows-1252.
    QTest::newRow("index not UTF-8") << QByteArray("a\tA\tB\n\xff\tA\tB\n") << QByteArray("xy")
                                     << QStringLiteral("mini.dict")
                                     << QStringLiteral("mini.index: line 2: not valid UTF-8");
    // 4002 bytes before packing. The index asks for the first byte alone, so the rows that damage
    // this data show that a fault further on refuses the file too.
    const QByteArray packed = gzipped(QByteArray(4000, 'x') + "ab");
    QTest::newRow("gzip cut short") << QByteArray("a\tA\tB\n") << packed.first(packed.size() / 2)
                                    << QStringLiteral("mini.dict.dz")
                                    << QStringLiteral("mini.dict.dz: the compressed data ends too soon");
    QByteArray badSum = packed;
    // A gzip file ends in a 4-byte check sum and a 4-byte length, so the sixth byte from the end
    // belongs to the check sum. The exclusive or with a value that is not zero is certain to
    // change it, and zlib then reports an incorrect data check.
    badSum[badSum.size() - 6] = static_cast<char>(badSum[badSum.size() - 6] ^ 0x55);
    QTest::newRow("gzip check sum") << QByteArray("a\tA\tB\n") << badSum << QStringLiteral("mini.dict.dz")
                                    << QStringLiteral("mini.dict.dz: not a valid gzip file (incorrect data check)");
    QTest::newRow("a .dict.dz that is not gzip")
        << QByteArray("a\tA\tB\n") << QByteArray("plain text, not packed") << QStringLiteral("mini.dict.dz")
        << QStringLiteral("mini.dict.dz: not a gzip file, though its name ends in .dz");
}

void TestImport::dictdRefusals()
{
    QFETCH(QByteArray, index);
    QFETCH(QByteArray, data);
    QFETCH(QString, dataName);
    QFETCH(QString, message);
    ScratchDir dir;
    writeBytes(QStringLiteral("mini.index"), index, false);
    // Never packed here, whatever the name says: the rows bring bytes that are already packed,
    // damaged or meant to be plain.
    if (!dataName.isEmpty())
        writeBytes(dataName, data, false);
    QCOMPARE(refusalOf(DictdFormat::read, QStringLiteral("mini.index")), message);
}

void TestImport::dictdFoldsAndCounts_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("definition");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("translation");
    // Counted by byte over the whole input: the first row has 2, for 0x92 and 0xe7. Its à is
    // proper UTF-8 and does not count, though it is folded to a as well.
    QTest::addColumn<qint64>("windows1252");
    // Stress capitals put back to small letters. The row for them has 5: one each in крЕпость,
    // замОк and ЛОндон and two in трЁхкОмнатный. The capitals of мВт, СССР, Москва, ОН and Африка
    // are left alone.
    QTest::addColumn<int>("marks");
    // Not one for each folded character: the last row has two sharp s, a no-break space and a soft
    // hyphen, and counts 2.
    QTest::addColumn<int>("forms");
    // Lines of the form "reason: word". The first row has two bytes to report but one line, so the
    // report goes by entry and not by byte.
    QTest::addColumn<QStringList>("reported");

    // gcide's few bytes of Windows-1252 in UTF-8 text; ’ is one the code page holds, ç is folded.
    QTest::newRow("bytes not UTF-8 read as Windows-1252")
        << QByteArray("w")
        << QByteArray("w\n   The market\x92s fa\xe7"
                      "ade, \xc3\xa0 la\n")
        << QStringLiteral("w") << QStringLiteral("The market’s facade, a la") << qint64(2) << 0 << 0
        << QStringList{QStringLiteral("bytes not UTF-8 read as Windows-1252: w")};
    // In Windows-1252 the byte 0xff is ÿ, which is folded to y, hence "endy". The definition ends
    // right after it, with no line feed.
    QTest::newRow("a byte that cannot begin UTF-8 at the end")
        << QByteArray("w") << QByteArray("w\n   end\xff") << QStringLiteral("w") << QStringLiteral("endy") << qint64(1)
        << 0 << 0 << QStringList{QStringLiteral("bytes not UTF-8 read as Windows-1252: w")};
    // mueller7accent writes the stress as a capital vowel.
    QTest::newRow("stress capitals") << QByteArray("w")
                                     << QByteArray("w\n   _n. крЕпость; замОк, мВт, СССР, Москва, ОН, ЛОндон, "
                                                   "трЁхкОмнатный, Африка\n")
                                     << QStringLiteral("w")
                                     << QStringLiteral("n. крепость; замок, мВт, СССР, Москва, ОН, Лондон, "
                                                       "трёхкомнатный, Африка")
                                     << qint64(0) << 5 << 0 << QStringList();
    // The word comes from the definition's first line, with its capital, and not from the key. The
    // literals are broken after \x9f and \xad because a hex escape takes in all hex digits that
    // follow, and the e or b would become part of it.
    QTest::newRow("sharp s, no-break space and soft hyphen in a word and its translation")
        << QByteArray("strasse")
        << QByteArray("Stra\xc3\x9f"
                      "e\n   street,\xc2\xa0road; Stra\xc3\x9f"
                      "en\xc2\xad"
                      "bahn\n")
        << QStringLiteral("Strasse") << QStringLiteral("street, road; Strassenbahn") << qint64(0) << 0 << 2
        << QStringList();
}

// Has a sink of its own instead of readAll, since the folding counts are in the SourceEntry, and
// Read does not carry them. The findings and the report belong to the whole input and come back
// through the options.
void TestImport::dictdFoldsAndCounts()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, definition);
    QFETCH(QString, word);
    QFETCH(QString, translation);
    QFETCH(qint64, windows1252);
    QFETCH(int, marks);
    QFETCH(int, forms);
    QFETCH(QStringList, reported);
    ScratchDir dir;
    writeDictd({{key, definition}}, false);
    InputFindings findings;
    QStringList lines;
    ReadOptions options;
    options.findings = &findings;
    // The text arrives as a view, so it is copied into the list rather than kept.
    options.report = [&](const char *reason, QStringView what) {
        lines.append(QLatin1String(reason) + QStringLiteral(": ") + what.toString());
    };
    QList<SourceEntry> entries;
    DictdFormat::read(QStringLiteral("mini.index"), options,
                      [&](SourceEntry &&entry) { entries.append(std::move(entry)); });
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].word, word);
    QCOMPARE(entries[0].translation, translation);
    QCOMPARE(findings.windows1252, windows1252);
    QCOMPARE(entries[0].folding.marksDropped, marks);
    QCOMPARE(entries[0].folding.formsWritten, forms);
    QCOMPARE(lines, reported);
}

void TestImport::starDictEntries_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<QByteArray>("types");
    QTest::addColumn<bool>("gzip");
    QTest::addColumn<Sources>("entries");
    QTest::addColumn<Reads>("expected");
    // "cat" has a line feed that has to become \r\n, "dog" a transcription that has to go. The
    // next two rows read this pair with narrow and wide offsets, plain and packed.
    const Sources plain = {{"cat", "кот\nкошка"}, {"dog", "[dɒɡ] пёс"}};
    const Reads plainRead = {{QStringLiteral("cat"), QStringLiteral("кот\r\nкошка"), false},
                             {QStringLiteral("dog"), QStringLiteral("пёс"), true}};
    QTest::newRow("32-bit, m") << 32 << QByteArray("m") << false << plain << plainRead;
    QTest::newRow("64-bit, m, dz") << 64 << QByteArray("m") << true << plain << plainRead;
    // <br> makes a new line while a line feed in the HTML is mere space, and &nbsp; becomes an
    // ordinary space. The < that comes from &lt; stays as text and is not taken for the start of a
    // tag.
    QTest::newRow("html") << 32 << QByteArray("h") << false
                          << Sources{{"lt", "<b>&lt;</b> меньше<br>less&nbsp;than\n &amp; so"}}
                          << Reads{{QStringLiteral("lt"), QStringLiteral("< меньше\r\nless than & so"), false}};
    // Type t is a phonetic field. It is left out like a transcription inside the text, so the
    // entry is marked as having lost one. The last field has no zero byte after it; the entry's
    // size ends it.
    QTest::newRow("phonetic field then meaning")
        << 64 << QByteArray("tm") << false << Sources{{"cat", joined("kæt", "кот")}, {"tea", joined("ti:", "чай")}}
        << Reads{{QStringLiteral("cat"), QStringLiteral("кот"), true},
                 {QStringLiteral("tea"), QStringLiteral("чай"), true}};
    // Two index words of the dictionary's own entries are left out. For "abc" the first line gives
    // the spelling ABC, which replaces the stored word, and the line itself does not go into the
    // translation.
    QTest::newRow("converted from dictd: metadata left out, the headword line's spelling")
        << 32 << QByteArray("h") << false
        << Sources{{"00-database-info", "about this dictionary"},
                   {"00databaseshort", "Mueller"},
                   {"abc", "ABC /eibiːsiː/<br />азбука, алфавит<br />"},
                   {"about", "about<br />   _I  [ɜ↗baʊt]<br />      1. _adv.<br />         1) кругом<br />"}}
        << Reads{{QStringLiteral("ABC"), QStringLiteral("азбука, алфавит"), true},
                 {QStringLiteral("about"), QStringLiteral("I\r\n1. adv.\r\n1) кругом"), true}};
    // pyglossary joins the entries of one index key, and writes a cross-reference as a link.
    QTest::newRow("converted from dictd: homonyms under one word parted at the rule")
        << 32 << QByteArray("h") << false
        << Sources{{"colt", "Colt<br />   [kɜʊlt] _n. кольт<br /><br /><br /><hr><br /><br />colt<br />   [kɜʊlt] "
                            "_n. жеребёнок<br />"}}
        << Reads{{QStringLiteral("Colt"), QStringLiteral("n. кольт"), true},
                 {QStringLiteral("colt"), QStringLiteral("n. жеребёнок"), true}};
    // The text of a link is kept and its address is not. A space is put in after "см." within the
    // first link, while "т.е." stands before the second link and stays joined to its text.
    QTest::newRow("converted from dictd: a link that lost its line break")
        << 32 << QByteArray("h") << false
        << Sources{{"conviviality",
                    "conviviality<br />   _n. весёлость <a href=\"bword://см.convivial\">см.convivial</a>"
                    ", т.е.<a href=\"bword://x\">x</a><br />"}}
        << Reads{{QStringLiteral("conviviality"), QStringLiteral("n. весёлость см. convivial, т.е.x"), false}};
    // The first line is taken as the headword's spelling when it is the same word. "dog" is not
    // "cat", so the word stays as the index has it and the line stays in the translation.
    QTest::newRow("a headword line that is another word keeps the stored word")
        << 32 << QByteArray("h") << false << Sources{{"cat", "dog<br />собака"}}
        << Reads{{QStringLiteral("cat"), QStringLiteral("dog\r\nсобака"), false}};
    // With no sametypesequence each field begins with its type. The bytes are m, кот, a zero; W,
    // the 4-byte size 3 and three bytes of sound; g, the marked-up text, a zero. The reader has to
    // step over the W field by its size to reach the g field. The two texts become lines of one
    // translation.
    QTest::newRow("own type bytes, binary left out")
        << 32 << QByteArray() << false
        << Sources{{"cat", joined("mкот", "W") + bigEndian(3, 4) + "\x01\x02\x03" + joined("g<i>кошка</i>", "")}}
        << Reads{{QStringLiteral("cat"), QStringLiteral("кот\r\nкошка"), false}};
}

void TestImport::starDictEntries()
{
    QFETCH(int, bits);
    QFETCH(QByteArray, types);
    QFETCH(bool, gzip);
    QFETCH(Sources, entries);
    QFETCH(Reads, expected);
    ScratchDir dir;
    writeStarDict(entries, bits, types, gzip);
    QCOMPARE(readAll(StarDictFormat::read, QStringLiteral("star.ifo")), expected);
}

void TestImport::starDictRefusals_data()
{
    QTest::addColumn<QByteArray>("ifo");
    QTest::addColumn<QByteArray>("idx");
    QTest::addColumn<QString>("message");
    // An .ifo with nothing wrong in it, for the rows whose fault lies in star.idx.
    const QByteArray good = "StarDict's dict ifo file\nwordcount=1\nsametypesequence=m\n";
    QTest::newRow("not an ifo") << QByteArray("hello\n") << QByteArray()
                                << QStringLiteral("star.ifo: line 1: not a StarDict .ifo file");
    QTest::newRow("offset bits") << QByteArray("StarDict's dict ifo file\nidxoffsetbits=16\n") << QByteArray()
                                 << QStringLiteral("star.ifo: idxoffsetbits=16, where 32 or 64 is meant");
    // The literal holds zero bytes, so its length is given. After "cat" and its zero there are 6
    // bytes where a 32-bit entry needs 8.
    QTest::newRow("idx cut short") << good << QByteArray("cat\0\0\0\0\0\0\0", 10)
                                   << QStringLiteral("star.idx: entry 1 is cut short");
    // Offset 1 and size 9 end at byte 10, and star.dict has 3 bytes.
    QTest::newRow("beyond the data") << good << QByteArray("cat\0", 4) + bigEndian(1, 4) + bigEndian(9, 4)
                                     << QStringLiteral("star.idx: entry 1 (\"cat\") lies beyond the end of star.dict");
    // 0xe0 opens a three-byte UTF-8 character, but a plain t follows. The offset and size are
    // good, so the word alone is at fault.
    QTest::newRow("word not UTF-8") << good << QByteArray("c\xe0t\0", 4) + bigEndian(0, 4) + bigEndian(1, 4)
                                    << QStringLiteral("star.idx: entry 1: the word is not valid UTF-8");
    // A whole entry of 12 bytes that covers exactly the 3 bytes of star.dict, so the rows that use
    // it can be refused for their counts alone.
    const QByteArray oneEntry = QByteArray("cat\0", 4) + bigEndian(0, 4) + bigEndian(3, 4);
    QTest::newRow("more words counted than the idx holds")
        << QByteArray("StarDict's dict ifo file\nwordcount=2\nsametypesequence=m\n") << oneEntry
        << QStringLiteral("star.ifo: wordcount=2, but star.idx holds 1 entry");
    QTest::newRow("fewer words counted than the idx holds")
        << QByteArray("StarDict's dict ifo file\nwordcount=1\nsametypesequence=m\n") << oneEntry + oneEntry
        << QStringLiteral("star.ifo: wordcount=1, but star.idx holds 2 entries");
    // The value is quoted in the message as it stands in the file, not as a number it was read as.
    QTest::newRow("a word count that is no number")
        << QByteArray("StarDict's dict ifo file\nwordcount=one\nsametypesequence=m\n") << oneEntry
        << QStringLiteral("star.ifo: wordcount=one, but star.idx holds 1 entry");
    // The word count is right here, which leaves the size as the one thing that disagrees.
    QTest::newRow("an index size that differs")
        << QByteArray("StarDict's dict ifo file\nwordcount=1\nidxfilesize=99\nsametypesequence=m\n") << oneEntry
        << QStringLiteral("star.ifo: idxfilesize=99, but star.idx holds 12 bytes");
}

void TestImport::starDictRefusals()
{
    QFETCH(QByteArray, ifo);
    QFETCH(QByteArray, idx);
    QFETCH(QString, message);
    ScratchDir dir;
    writeBytes(QStringLiteral("star.ifo"), ifo, false);
    writeBytes(QStringLiteral("star.idx"), idx, false);
    // The same 3 bytes for all rows. The offsets and sizes in the rows are chosen against this
    // length.
    writeBytes(QStringLiteral("star.dict"), "abc", false);
    QCOMPARE(refusalOf(StarDictFormat::read, QStringLiteral("star.ifo")), message);
}

using Records = std::vector<Fixture::Record>;
// Makes the type known to Qt's meta-type system, through which QTest stores the values of a
// column.
Q_DECLARE_METATYPE(Records)

void TestImport::realShapedEntries_data()
{
    QTest::addColumn<bool>("starDict");
    QTest::addColumn<Sources>("entries"); // index key or StarDict word, definition
    // The records as Dic.dat has to hold them, with the text already in Windows-1251.
    QTest::addColumn<Records>("stored");

    // One sense broken over two lines for width. The second line begins with no marker, so the row
    // that uses this expects the two joined by a space.
    const QByteArray wrapped = "   1) кругом, вокруг; везде, повсюду; to look about оглянуться вокруг;\n"
                               "   don't leave the papers about не разбрасывай бумаги!\n";
    // Both homonyms are in one definition and stay in one record. "1." starts a line of its own
    // after I, while the text after II goes on in the same line.
    QTest::newRow("homonym markers")
        << false
        << Sources{{"about", "about\n   _I  [ɜ↗baʊt]\n      1. _adv. кругом\n   _II [ɜ↗baʊt] _v. _мор. менять курс\n"}}
        << Records{{"about", cp1251("I\r\n1. adv. кругом\r\nII v. мор. менять курс")}};
    // A transcription inside round brackets goes too, together with the space before it, so the
    // bracket closes right after "abided".
    QTest::newRow("irregular form")
        << false << Sources{{"abide", "abide\n   [ɜ↗baɪd] _v. (abode, _уст. abided [ɪd])\n   1) оставаться верным\n"}}
        << Records{{"abide", cp1251("v. (abode, уст. abided)\r\n1) оставаться верным")}};
    // Without its transcription the second line begins with "=", and it is joined to the line
    // before it as a wrapped one.
    QTest::newRow("transcription at the start of a later line")
        << false
        << Sources{{"distrainment", "distrainment\n   [dɪs↗trɛɪnmɜnt] _n. _юр. опись имущества в обеспечение долга; "
                                    "distraint\n   [dɪs↗trɛɪnt] = distrainment\n"}}
        << Records{{"distrainment", cp1251("n. юр. опись имущества в обеспечение долга; distraint = distrainment")}};
    QTest::newRow("headword line with a transcription in slashes")
        << false << Sources{{"abc", "ABC /eibiːsiː/\nазбука, алфавит\n"}}
        << Records{{"ABC", cp1251("азбука, алфавит")}};
    QTest::newRow("wrapped paragraph") << false << Sources{{"about", "about\n" + wrapped}}
                                       << Records{{"about", cp1251("1) кругом, вокруг; везде, повсюду; to look about "
                                                                   "оглянуться вокруг; don't leave the papers about "
                                                                   "не разбрасывай бумаги!")}};
    QTest::newRow("numbered senses") << false
                                     << Sources{{"twin", "twin\n   [twɪn]\n   1. _n.\n      1) близнецы\n      2) "
                                                         "двойник\n   2. _a. двойной\n"}}
                                     << Records{
                                            {"twin", cp1251("1. n.\r\n1) близнецы\r\n2) двойник\r\n2. a. двойной")}};
    QTest::newRow("cross-reference") << false << Sources{{"acrid", "acrid\n   [↗ækrɪd] _a. едкий {см. acid}\n"}}
                                     << Records{{"acrid", cp1251("a. едкий см. acid")}};
    // The stress is a combining accent after the vowel, for which Windows-1251 has no character.
    // It is dropped and the letter kept, and the entry does not count as unencodable.
    QTest::newRow("stress marks") << false << Sources{{"castle", "castle\n   [↗kɑ:sl] _n. за́мок\n"}}
                                  << Records{{"castle", cp1251("n. замок")}};
    QTest::newRow("diacritics and a Unicode hyphen")
        << false << Sources{{"cafe", "café\n   [↗kæfɛɪ] _n. кафе; attaché, кто‐то\n"}}
        << Records{{"cafe", cp1251("n. кафе; attache, кто-то")}};
    // Words are compared with case. If they were not, the Skip policy or the shared index key
    // could lose the second entry.
    QTest::newRow("words that differ in case are two words")
        << false
        << Sources{{"china", "china\n   [↗tʃaɪnɜ] _n. фарфор\n"}, {"china", "China\n   [↗tʃaɪnɜ] _a. китайский\n"}}
        << Records{{"china", cp1251("n. фарфор")}, {"China", cp1251("a. китайский")}};
    // The index key lacks the hyphen or apostrophe that the headword line has. The two still count
    // as the same word, and the line's spelling is the one stored.
    QTest::newRow("keys without hyphens and apostrophes")
        << false
        << Sources{{"ackack", "ack-ack\n   зенитный огонь\n"}, {"adams apple", "Adam's apple\n   адамово яблоко\n"}}
        << Records{{"ack-ack", cp1251("зенитный огонь")}, {"Adam's apple", cp1251("адамово яблоко")}};
    // writeDictd stores equal definitions once, so both index lines carry the same offset and
    // length. One record comes out, under "inch".
    QTest::newRow("one entry under two keys is one entry")
        << false << Sources{{"inch", "inch /ˈɪntʃ/ (in /ˈɪn/)\nдюйм\n"}, {"in", "inch /ˈɪntʃ/ (in /ˈɪn/)\nдюйм\n"}}
        << Records{{"inch", cp1251("(in)\r\nдюйм")}};
    // gcide marks syllables and stress in the headword's second spelling and writes its letters
    // with codes: the headword is the word as written, the pronunciation the transcription.
    QTest::newRow("gcide: the headword as written")
        << false
        << Sources{{"legate", "Legate \\Leg\"ate\\ (l[e^]g\"[asl]t), n. [OE. legat.]\n   An ambassador.\n"},
                   {"academy", "Academy \\A*cad\"e*my\\, n.; pl. {Academies}.\n   [F. acad['e]mie.] A school.\n"},
                   {"a", "A \\A\\ (named [=a] in the English, and\n   the first letter.\n"}}
        << Records{{"Legate", "n. [OE. legat.]\r\nAn ambassador."},
                   {"Academy", "n.; pl. Academies.\r\n[F. academie.] A school."},
                   {"A", "(named in the English, and\r\nthe first letter."}};
    // The words up to "goes" make 49 characters, and " on" would make 52. The limits row of
    // merge_data shows that a word of 50 still fits.
    QTest::newRow("a dictionary's headword too long for a record: cut after its last whole word that fits")
        << false
        << Sources{{"a very long headword made of many words that goes on and on",
                    "a very long headword made of many words that goes on and on\n   translation\n"}}
        << Records{{"a very long headword made of many words that goes", "translation"}};
    // Unlike the dictd rows, where a wrapped line is joined to the one before, the lines of a
    // StarDict text stay apart.
    QTest::newRow("StarDict: the headword line's spelling of the word, the line dropped")
        << true << Sources{{"adams apple", "Adam's apple\n  адамово\n  яблоко"}}
        << Records{{"Adam's apple", cp1251("адамово\r\nяблоко")}};
}

// Goes the whole way of an import: the files are read, each entry goes through the sink into the
// importer, and the importer's merge runs inside Dictionary::rewrite. What is compared is the
// resulting file, byte for byte.
void TestImport::realShapedEntries()
{
    QFETCH(bool, starDict);
    QFETCH(Sources, entries);
    QFETCH(Records, stored);
    ScratchDir dir;
    Importer importer(DuplicatePolicy::Skip, false);
    const EntrySink sink = [&](SourceEntry &&entry) { importer.take(std::move(entry)); };
    if (starDict) {
        writeStarDict(entries, 32, "m", false);
        StarDictFormat::read(QStringLiteral("star.ifo"), {}, sink);
    } else {
        writeDictd(entries, false);
        DictdFormat::read(QStringLiteral("mini.index"), {}, sink);
    }
    const Dictionary dictionary;
    QVERIFY(
        dictionary.rewrite([&](DictFile *current) -> std::optional<DictRewrite> { return importer.merge(current); }));
    QCOMPARE(Fixture::readFile(), Fixture::records(stored));
    // An entry with a character that the code page lacks would be counted here, so zero shows that
    // the folding dealt with all characters of the row.
    QCOMPARE(importer.summary().unencodable, 0);
}

void TestImport::dicDatRecordsWithoutStrayBytes()
{
    ScratchDir dir;
    // Records a dictionary file may hold though an import has no use for them: an empty word, and
    // a translation that is just a line break. The reader hands them on as they are. Byte 0x98 has
    // no letter in Windows-1251 and comes out as U+0098, 0xff as я. The 5 bytes at the end are too
    // few for a record and give no entry.
    Fixture::writeFile(Fixture::records({{"cat", cp1251("кот")}, {"", "x"}, {"\x98\xff", "\r\n"}}) + "stray",
                       "Other.dat");
    const Reads reads = readAll(DicDatFormat::read, QStringLiteral("Other.dat"));
    const Reads expected = {{QStringLiteral("cat"), QStringLiteral("кот"), false},
                            {QString(), QStringLiteral("x"), false},
                            {QString(QChar(0x98)) + QChar(0x44F), QStringLiteral("\r\n"), false}};
    QCOMPARE(reads, expected);
    QCOMPARE(refusalOf(DicDatFormat::read, QStringLiteral("Missing.dat")),
             QStringLiteral("Missing.dat: File not found"));
}

using Input = QList<QPair<QString, QString>>;

// The articles here are in the form the readers leave them in: lines parted by \r\n, markers such
// as "1)" and "а)", no underscores. The expected phrases are compared in order.
void TestImport::phrasesOfAnArticle_data()
{
    QTest::addColumn<QString>("headword");
    QTest::addColumn<QString>("article");
    QTest::addColumn<Input>("expected");
    const auto row = [](const char *name, const char *headword, const char *article, Input expected) {
        QTest::newRow(name) << QString::fromUtf8(headword) << QString::fromUtf8(article) << expected;
    };
    const auto phrase = [](const char *word, const char *translation) {
        return QPair<QString, QString>(QString::fromUtf8(word), QString::fromUtf8(translation));
    };
    // The semicolon before the next phrase ends the translation and is not part of it.
    row("translated on its line, up to the next phrase", "look",
        "1) смотреть; look about оглядываться; look after следить (за)",
        {phrase("look about", "оглядываться"), phrase("look after", "следить (за)")});
    // With nothing after it on its line, a phrase takes the lettered items below. The next phrase
    // ends them, and so does the numbered sense "5)". Each item loses its closing semicolon.
    row("at its line's end: the lettered items after it", "look",
        "4) выходить на юг; look about\r\nа) оглядываться;\r\nб) осматриваться; look after\r\nа) следить глазами;\r\n"
        "5) другое",
        {phrase("look about", "а) оглядываться\r\nб) осматриваться"), phrase("look after", "а) следить глазами")});
    // "to give way" begins with "to", so it is no phrase itself, yet the translation before it
    // must not run on into it.
    row("an idiom of the headword ends it", "give", "give up бросить; to give way уступать",
        {phrase("give up", "бросить")});
    // A phrase need not follow a semicolon: it may come straight after the marker "2)" or "а)".
    row("after a sense marker alone", "give", "2) give up бросить\r\nа) give in уступить",
        {phrase("give up", "бросить"), phrase("give in", "уступить")});
    row("a cross-reference is its translation", "look", "1) искать; look toward = look to",
        {phrase("look toward", "= look to")});
    row("each phrase once in a homonym, the first", "give", "give in уступать; give in сдаваться",
        {phrase("give in", "уступать")});
    row("a phrase again in another homonym", "chop",
        "I\r\n1) рубить; chop about обрубать; chop about рубить\r\nII n. челюсть\r\nIII\r\n"
        "1) меняться (о ветре); chop about внезапно менять направление",
        {phrase("chop about", "обрубать"), phrase("chop about", "внезапно менять направление")});
    // Each piece fails on something: it starts with "to", its second word is no particle, an
    // exclamation mark follows, or there is no translation.
    row("no phrase: an example, no particle, no translation", "look",
        "to look at him смотреть на него; look here! послушайте; look like выглядеть; look out! берегись; look at him",
        {});
    row("no phrase: the headword inside another word", "give", "forgive up прощать; giver up даритель", {});
    // Inside lettered items an idiom after a semicolon stays, unlike in a translation on the
    // phrase's own line. The letters need not follow one another: "и" after "в" is still an item
    // of "take off". The closing "take out" has no translation and gives nothing.
    row("every lettered item, the examples and idioms inside them kept", "take",
        "а) удалять;\r\nг) уносить; забирать; take off\r\nа) снимать; to take smth. off one's hands избавиться от "
        "чего-л.; сбыть с рук;\r\nб) уменьшать(ся);\r\nв) сбавлять (цену);\r\nи) уводить (кого-л. куда-л.); take on\r\n"
        "а) принимать на службу;\r\nж) воен. открыть огонь; take out",
        {phrase("take off", "а) снимать; to take smth. off one's hands избавиться от чего-л.; сбыть с рук\r\n"
                            "б) уменьшать(ся)\r\nв) сбавлять (цену)\r\nи) уводить (кого-л. куда-л.)"),
         phrase("take on", "а) принимать на службу\r\nж) воен. открыть огонь")});
    // Without this rule the second "а)" and "б)" would be read as further items of "carry
    // through". The comma that closes the first item is removed too.
    row("the last item ends at an idiom whose own items start again at а)", "carry",
        "в) скрашивать; carry through\r\nа) доводить до конца,\r\nб) помогать, поддерживать; to carry all before "
        "one\r\n"
        "а) преодолевать все препятствия;\r\nб) иметь большой успех",
        {phrase("carry through", "а) доводить до конца\r\nб) помогать, поддерживать")});
    row("a label before its items", "let",
        "б) отпустить без наказания, простить; let on разг.\r\nа) притворяться, делать вид;\r\n"
        "б) выдавать секрет; доносить на кого-л.; let out\r\nа) выпускать;",
        {phrase("let on", "разг.\r\nа) притворяться, делать вид\r\nб) выдавать секрет; доносить на кого-л."),
         phrase("let out", "а) выпускать")});
    row("no phrase: a label alone", "let", "1) давать; let on разг.; let up разг.\r\n2) сдавать", {});
    // "run out of" is a phrase of its own and ends the items of "run out". It is not "run out"
    // with a translation that begins with "of".
    row("three words: the third begins its translation", "run",
        "в) истощаться; run out\r\nа) выбегать;\r\nд) закончить гонку; run out of истощить свой запас; run over "
        "переливаться",
        {phrase("run out", "а) выбегать\r\nд) закончить гонку"), phrase("run out of", "истощить свой запас"),
         phrase("run over", "переливаться")});
    row("three words before lettered items", "go",
        "в) затмиться (о солнце, луне); go in for\r\nа) ставить себе (что-л.) целью; to go in for an examination "
        "экзаменоваться;\r\nб) увлекаться (чем-л.); go in with вступать",
        {phrase("go in for", "а) ставить себе (что-л.) целью; to go in for an examination экзаменоваться\r\n"
                             "б) увлекаться (чем-л.)"),
         phrase("go in with", "вступать")});
    // A semicolon with Russian after it does not end the translation; "поразить, ошеломить" still
    // belongs to "take aback".
    row("particles beyond the common ones", "take",
        "шагнуть; take aback захватить врасплох; поразить, ошеломить; take after походить на кого-л.",
        {phrase("take aback", "захватить врасплох; поразить, ошеломить"), phrase("take after", "походить на кого-л.")});
    // The second "come across" has an exclamation mark and is no phrase, even with a lettered item
    // below it. It does end the translation of the first.
    row("a translation that begins with a bracket", "come",
        "б) менять направление (о ветре); come across (случайно) встретиться с кем-л.; натолкнуться на что-л.; "
        "come across! разг.\r\nа) признавайся!",
        {phrase("come across", "(случайно) встретиться с кем-л.; натолкнуться на что-л.")});
    row("translated by an example after a colon", "carry",
        "б) увлекать; carry back: to carry smb. back напоминать кому-л. прошлое; carry forward = carry over",
        {phrase("carry back", "to carry smb. back напоминать кому-л. прошлое"),
         phrase("carry forward", "= carry over")});
    // The two phrases inside the brackets have no translation of their own and are passed over.
    // The closing bracket can stand before a phrase where a semicolon usually does.
    row("after a note in brackets", "flick", "выхватывать (обыкн. flick off, flick away) flick out быстро вытащить",
        {phrase("flick out", "быстро вытащить")});
    row("not after the other words of an example", "night",
        "спать ночь; night out\r\nа) ночь вне дома;\r\nб) выходной вечер прислуги: to have a (или the) night out "
        "прокутить всю ночь",
        {phrase("night out", "а) ночь вне дома\r\nб) выходной вечер прислуги: to have a (или the) night out прокутить "
                             "всю ночь")});
    row("an example that begins with the headword ends it", "scratch",
        "scratch together наскрести, накопить; scratch my back and I will scratch yours услуга за услугу",
        {phrase("scratch together", "наскрести, накопить")});
    // A translation has to have something Russian in it or be a cross-reference: "= stop by"
    // counts by its sign, "разг. см. stop over" by its "см.".
    row("a label before an English cross-reference", "stop",
        "stop in = stop by; stop off разг. см. stop over; stop out покрывать",
        {phrase("stop in", "= stop by"), phrase("stop off", "разг. см. stop over"), phrase("stop out", "покрывать")});
    // A new numbered sense does not start a new homonym, so "tick off" under 2) is a repeat and
    // the first one stands.
    row("English after a ; ends it unless it is an example of the phrase", "tick",
        "tick off отмечать; tick over авт. ехать с выключенным двигателем; what makes him tick? чем он живёт?\r\n"
        "2) tick off ругать; he ticked me off он меня отругал",
        {phrase("tick off", "отмечать"), phrase("tick over", "авт. ехать с выключенным двигателем")});
    // "bargained for" is the phrase with its verb inflected, so the piece stays as an example. "to
    // bargain away" is an idiom of its own and ends the translation.
    row("an example of the phrase stays", "bargain",
        "bargain for ожидать; this is more than I bargained for этого я не ожидал; to bargain away уступить; "
        "bargain out (for; to c inf.) разг. стараться",
        {phrase("bargain for", "ожидать; this is more than I bargained for этого я не ожидал"),
         phrase("bargain out", "(for; to c inf.) разг. стараться")});
    // The idiom follows a closing bracket with no semicolon between them, and the translation
    // still stops before it. At the start of a lettered item, as in "а) to seek the truth", the
    // same kind of text is kept.
    row("an idiom whose ; is missing ends it", "seek",
        "seek through обыскивать (место и т.п.) to seek smb.'s life покушаться; seek out\r\n"
        "а) to seek the truth искать правду;\r\nб) разыскивать; they tried in vain to seek him out искали",
        {phrase("seek through", "обыскивать (место и т.п.)"),
         phrase("seek out", "а) to seek the truth искать правду\r\nб) разыскивать; they tried in vain to seek him out "
                            "искали")});
    row("no phrase: named in a note in brackets", "work",
        "3) прокладывать себе дорогу (тж. work in, work through и др.); work off отделываться",
        {phrase("work off", "отделываться")});
    // Phrases parted by a comma share the translation after the last of them, and each becomes an
    // entry.
    row("two phrases with one translation", "blow", "если я знаю; blow about, blow abroad распространять (слух)",
        {phrase("blow about", "распространять (слух)"), phrase("blow abroad", "распространять (слух)")});
    // The line after "look up" starts a numbered sense, not a lettered item, so the phrase is left
    // without a translation.
    row("no phrase: lettered items that do not follow it", "look", "1) смотреть; look up\r\n2) выглядеть", {});
}

void TestImport::phrasesOfAnArticle()
{
    QFETCH(QString, headword);
    QFETCH(QString, article);
    QFETCH(Input, expected);
    Input found;
    for (const Definitions::Entry &phrase : Phrases::of(headword, article))
        found.append({phrase.word, phrase.translation});
    QCOMPARE(found, expected);
}
// For the policy column of merge_data; QTest stores it by its meta-type, as it does the records.
Q_DECLARE_METATYPE(DuplicatePolicy)

void TestImport::merge_data()
{
    QTest::addColumn<DuplicatePolicy>("policy");
    QTest::addColumn<bool>("replaceUnencodable");
    QTest::addColumn<bool>("oneRecord");
    // Left empty, no Dic.dat is written before the merge.
    QTest::addColumn<Records>("old");
    QTest::addColumn<Input>("input");
    QTest::addColumn<Records>("expected");
    // added, replaced, duplicates, too long, empty, unencodable, cut, parts, phrases, characters replaced
    QTest::addColumn<QList<qint64>>("counts");
    // Words named in the summary as too long, followed by those named as unencodable.
    QTest::addColumn<QStringList>("listed");

    using P = DuplicatePolicy;
    // Exactly the longest word that fits a record. With "too " before it, it has 54 characters and
    // is cut to "too".
    const QString word50(50, u'w');
    // 251 characters, too many for one record's translation. The only space is after the 200th, so
    // the parts are 200 and 50 long and the space is lost.
    const QString text251 = QString(200, u'a') + u' ' + QString(50, u'b');
    // "cat" is here twice and "owl" in the input twice, so the rows show what each policy does
    // with several records of one word on either side.
    const Records old = {{"cat", "1"}, {"cat", "2"}, {"dog", "3"}};
    const Input input = {{QStringLiteral("cat"), QStringLiteral("x")},
                         {QStringLiteral("owl"), QStringLiteral("4")},
                         {QStringLiteral("owl"), QStringLiteral("5")},
                         {QStringLiteral("dog"), QStringLiteral("6")}};
    // The second "owl" is added, not skipped: the policy compares with the words the file had
    // before the import. The two duplicates are "cat" and "dog".
    QTest::newRow("skip") << P::Skip << false << false << old << input
                          << Records{{"cat", "1"}, {"cat", "2"}, {"dog", "3"}, {"owl", "4"}, {"owl", "5"}}
                          << QList<qint64>{2, 0, 2, 0, 0, 0, 0, 0, 0, 0} << QStringList();
    // The input's article in the place of the file's first of the word; the file's others go.
    QTest::newRow("replace") << P::Replace << false << false << old << input
                             << Records{{"cat", "x"}, {"dog", "6"}, {"owl", "4"}, {"owl", "5"}}
                             << QList<qint64>{2, 2, 0, 0, 0, 0, 0, 0, 0, 0} << QStringList();
    // New records go to the end in input order, and the file's own stay untouched before them.
    QTest::newRow("add") << P::Add << false << false << old << input
                         << Records{{"cat", "1"}, {"cat", "2"}, {"dog", "3"}, {"cat", "x"},
                                    {"owl", "4"}, {"owl", "5"}, {"dog", "6"}}
                         << QList<qint64>{4, 0, 0, 0, 0, 0, 0, 0, 0, 0} << QStringList();
    QTest::newRow("into a missing file") << P::Skip << false << false << Records{} << input
                                         << Records{{"cat", "x"}, {"owl", "4"}, {"owl", "5"}, {"dog", "6"}}
                                         << QList<qint64>{4, 0, 0, 0, 0, 0, 0, 0, 0, 0} << QStringList();
    const Input homonyms = {{QStringLiteral("I"), QStringLiteral("буква")},
                            {QStringLiteral("I"), QStringLiteral("я")},
                            {QStringLiteral("I"), QStringLiteral("буква")},
                            {QStringLiteral("owl"), QStringLiteral("сова")}};
    // The third entry equals the first in word and translation, so it is a duplicate even though
    // the file is empty.
    QTest::newRow("homonyms kept in input order, the same entry again skipped")
        << P::Skip << false << false << Records{} << homonyms
        << Records{{"I", cp1251("буква")}, {"I", cp1251("я")}, {"owl", cp1251("сова")}}
        << QList<qint64>{3, 0, 1, 0, 0, 0, 0, 0, 0, 0} << QStringList();
    QTest::newRow("skip: every homonym of a word the file has")
        << P::Skip << false << false << Records{{"I", "x"}} << homonyms << Records{{"I", "x"}, {"owl", cp1251("сова")}}
        << QList<qint64>{1, 0, 3, 0, 0, 0, 0, 0, 0, 0} << QStringList();
    // The file's two records of "I" stand apart. Both new ones take the place of the first, and
    // the second, "z", goes. Replaced counts words, so it is 2 although three records are written,
    // and added stays 0.
    QTest::newRow("replace: the input's homonyms, in order, in the place of the file's")
        << P::Replace << false << false << Records{{"I", "x"}, {"owl", "y"}, {"I", "z"}} << homonyms
        << Records{{"I", cp1251("буква")}, {"I", cp1251("я")}, {"owl", cp1251("сова")}}
        << QList<qint64>{0, 2, 1, 0, 0, 0, 0, 0, 0, 0} << QStringList();
    QTest::newRow("add: the same entry again too")
        << P::Add << false << false << Records{} << homonyms
        << Records{{"I", cp1251("буква")}, {"I", cp1251("я")}, {"I", cp1251("буква")}, {"owl", cp1251("сова")}}
        << QList<qint64>{4, 0, 0, 0, 0, 0, 0, 0, 0, 0} << QStringList();
    // A dictionary's headword too long is cut (a user's own word is skipped: tst_toolcommands).
    QTest::newRow("limits") << P::Skip << false << false << Records{}
                            << Input{{word50, QStringLiteral("fits")},
                                     {QStringLiteral("too ") + word50, QStringLiteral("too long")},
                                     {QString(), QStringLiteral("no word")},
                                     {QStringLiteral("café"), QStringLiteral("кафе")},
                                     {QStringLiteral("tea"), QStringLiteral("[tiː]")},
                                     {QStringLiteral("long"), text251}}
                            << Records{{word50.toStdString(), "fits"},
                                       {"too", "too long"},
                                       {"cafe", cp1251("кафе")},
                                       {"long", std::string(200, 'a')},
                                       {"long (02)", std::string(50, 'b')}}
                            << QList<qint64>{5, 0, 0, 0, 1, 1, 0, 1, 0, 0} << QStringList{QStringLiteral("tea")};
    // The same text as in the limits row, where the rest goes into "long (02)". Here the rest is
    // dropped and counted as cut, not as a part.
    QTest::newRow("one record: the rest cut off")
        << P::Skip << false << true << Records{} << Input{{QStringLiteral("long"), text251}}
        << Records{{"long", std::string(200, 'a')}} << QList<qint64>{1, 0, 0, 0, 0, 0, 1, 0, 0, 0} << QStringList();
    // Senses of 100 bytes: two fit a record.
    const QString sense = QStringLiteral("1) ") + QString(97, u'a');
    // Five senses of 100 bytes and four line breaks of 2 make 508, so an article takes three
    // records of 2, 2 and 1 senses.
    const QString article = QStringList(5, sense).join(QLatin1String("\r\n"));
    const std::string twoSenses = std::string("1) ") + std::string(97, 'a') + "\r\n1) " + std::string(97, 'a');
    const std::string oneSense = std::string("1) ") + std::string(97, 'a');
    // The second article starts again with a plain "go", but its parts go on from (04), so no two
    // parts share a word. Of the six records added, four are parts.
    QTest::newRow("parts numbered on over the homonyms of a headword")
        << P::Skip << false << false << Records{}
        << Input{{QStringLiteral("go"), article}, {QStringLiteral("go"), article + QStringLiteral(" b")}}
        << Records{{"go", twoSenses}, {"go (02)", twoSenses}, {"go (03)", oneSense},
                   {"go", twoSenses}, {"go (04)", twoSenses}, {"go (05)", oneSense + " b"}}
        << QList<qint64>{6, 0, 0, 0, 0, 0, 0, 4, 0, 0} << QStringList();
    // An article is one thing to the merge: a word and the parts after it.
    const Input goArticle = {{QStringLiteral("go"), article}};
    const Input goAndOwl = {{QStringLiteral("go"), article}, {QStringLiteral("owl"), QStringLiteral("c")}};
    const Records goStored = {{"go", twoSenses}, {"go (02)", twoSenses}, {"go (03)", oneSense}};
    // The three duplicates are the input's whole article, record by record. The two parts are
    // counted as made even though they are not written.
    QTest::newRow("skip: the user's word keeps its article, none of the input's parts come under it")
        << P::Skip << false << false << Records{{"go", cp1251("мой")}} << goAndOwl
        << Records{{"go", cp1251("мой")}, {"owl", "c"}} << QList<qint64>{1, 0, 3, 0, 0, 0, 0, 2, 0, 0} << QStringList();
    // The three records stand between "cat" and "dog", so the rest of the file keeps its order.
    // The article counts as one replaced and nothing as added.
    QTest::newRow("replace: the article whole, parts in order, in the place of the user's record")
        << P::Replace << false << false << Records{{"cat", "1"}, {"go", cp1251("мой")}, {"dog", "2"}} << goArticle
        << Records{{"cat", "1"}, goStored[0], goStored[1], goStored[2], {"dog", "2"}}
        << QList<qint64>{0, 1, 0, 0, 0, 0, 0, 2, 0, 0} << QStringList();
    // "go (02)" in the file is a part of the old article and is removed with it. It would
    // otherwise stand beside the new part of the same name.
    QTest::newRow("replace: the file's article goes with its parts")
        << P::Replace << false << false << Records{{"go", "a"}, {"go (02)", "b"}, {"owl", "c"}} << goArticle
        << Records{goStored[0], goStored[1], goStored[2], {"owl", "c"}} << QList<qint64>{0, 1, 0, 0, 0, 0, 0, 2, 0, 0}
        << QStringList();
    // An article that is already the same is counted neither as replaced nor as a duplicate; "owl"
    // is the one record added.
    QTest::newRow("replace: an article the file has so already changes nothing")
        << P::Replace << false << false << Records{goStored[0], goStored[1], goStored[2]} << goAndOwl
        << Records{goStored[0], goStored[1], goStored[2], {"owl", "c"}} << QList<qint64>{1, 0, 0, 0, 0, 0, 0, 2, 0, 0}
        << QStringList();
    // Keep compares whole articles and not words: кот is the same and is a duplicate, кошка is new
    // under the same word. The differing "go" comes in whole at the end, so "go (02)" is in the
    // file twice afterwards. Five added are кошка, the three of "go" and "owl".
    QTest::newRow("keep: every article the file does not have the same, nothing of the file's lost")
        << P::Keep << false << false << Records{{"cat", cp1251("кот")}, {"go", "a"}, {"go (02)", "b"}}
        << Input{{QStringLiteral("cat"), QStringLiteral("кот")},
                 {QStringLiteral("cat"), QStringLiteral("кошка")},
                 {QStringLiteral("go"), article},
                 {QStringLiteral("owl"), QStringLiteral("сова")}}
        << Records{{"cat", cp1251("кот")},
                   {"go", "a"},
                   {"go (02)", "b"},
                   {"cat", cp1251("кошка")},
                   goStored[0],
                   goStored[1],
                   goStored[2],
                   {"owl", cp1251("сова")}}
        << QList<qint64>{5, 0, 1, 0, 0, 0, 0, 2, 0, 0} << QStringList();
    // " (02)" adds 5 characters to the 46, which makes 51, one over the limit. With no word for
    // its parts, the article is cut to what one record holds.
    QTest::newRow("a headword too long for its parts' words keeps one record")
        << P::Skip << false << false << Records{} << Input{{QString(46, u'h'), article}}
        << Records{{std::string(46, 'h'), twoSenses}} << QList<qint64>{1, 0, 0, 0, 0, 0, 1, 0, 0, 0} << QStringList();
    // Two phrases are found, "give in" and "give up". The file has the second, so it is the
    // duplicate. The article keeps its text as it was, and "give in again" at its end is a repeat
    // that gives no further entry.
    QTest::newRow("phrases as words of their own, after their article")
        << P::Skip << false << false << Records{{"give up", "old"}}
        << Input{{QStringLiteral("give"),
                  QStringLiteral("1) давать; give in уступать; to give way уступать\r\n2) give up\r\n"
                                 "а) бросить;\r\nб) сдаться; give in again")}}
        << Records{{"give up", "old"},
                   {"give", cp1251("1) давать; give in уступать; to give way уступать\r\n2) give up\r\n"
                                   "а) бросить;\r\nб) сдаться; give in again")},
                   {"give in", cp1251("уступать")}}
        << QList<qint64>{2, 0, 1, 0, 0, 0, 0, 0, 2, 0} << QStringList();
    // The é still has a plain letter to fold to and is not counted. The length mark and the emoji
    // have none and become one "?" each, the emoji too, though it takes two units of a QString.
    // With replacing off, the limits row drops "tea" instead.
    QTest::newRow("unencodable replaced")
        << P::Skip << true << false << Records{}
        << Input{{QStringLiteral("café"), QStringLiteral("кафе")}, {QStringLiteral("tea"), QStringLiteral("[tiː] 😀")}}
        << Records{{"cafe", cp1251("кафе")}, {"tea", "[ti?] ?"}} << QList<qint64>{2, 0, 0, 0, 0, 0, 0, 0, 0, 2}
        << QStringList();
}

// Entries are made by hand here, so the rows test the importer alone, without a reader's cleaning:
// that is why "[tiː]" can reach it.
void TestImport::merge()
{
    QFETCH(DuplicatePolicy, policy);
    QFETCH(bool, replaceUnencodable);
    QFETCH(bool, oneRecord);
    QFETCH(Records, old);
    QFETCH(Input, input);
    QFETCH(Records, expected);
    QFETCH(QList<qint64>, counts);
    QFETCH(QStringList, listed);
    ScratchDir dir;
    // The two extra bytes are too few for a record. They have to be gone from the result, which is
    // compared whole.
    if (!old.empty())
        Fixture::writeFile(Fixture::records(old) + "xx");

    Importer importer(policy, replaceUnencodable);
    // Set before the first entry is taken, so that it holds for all of them.
    importer.setOneRecord(oneRecord);
    // The entries of a dictionary's articles, as its reader hands them over.
    for (const auto &[word, translation] : input) {
        SourceEntry entry{word, translation};
        entry.article = true;
        importer.take(std::move(entry));
    }
    const Dictionary dictionary;
    QVERIFY(
        dictionary.rewrite([&](DictFile *current) -> std::optional<DictRewrite> { return importer.merge(current); }));

    // The first new record is written over the stray bytes, as Add does.
    QCOMPARE(Fixture::readFile(), Fixture::records(expected));
    const ImportSummary &s = importer.summary();
    // Read counts all entries taken, also those that were skipped or empty.
    QCOMPARE(s.read, qint64(input.size()));
    // The outer parentheses keep the commas of the braced list from being read as separators of
    // the macro's arguments.
    QCOMPARE((QList<qint64>{s.added, s.replaced, s.duplicates, s.tooLong, s.empty, s.unencodable, s.cut, s.parts,
                            s.phrases, s.charactersReplaced}),
             counts);
    QCOMPARE(s.tooLongWords + s.unencodableWords, listed);
}

// One entry is a duplicate and the other has no word, so the merge has nothing to write. The
// rewrite must then report false and leave the file alone, stray bytes included.
void TestImport::mergeThatChangesNothingLeavesTheFile()
{
    ScratchDir dir;
    const QByteArray bytes = Fixture::records({{"cat", "1"}}) + "stray";
    Fixture::writeFile(bytes);
    // Holds the time of the last modification, not an inode number. It would show a rewrite with
    // the very same bytes, which the comparison of the contents cannot.
    const auto inode = QFileInfo(QStringLiteral("Dic.dat")).fileTime(QFileDevice::FileModificationTime);
    Importer importer(DuplicatePolicy::Skip, false);
    importer.take(SourceEntry{QStringLiteral("cat"), QStringLiteral("2")});
    importer.take(SourceEntry{QString(), QStringLiteral("3")});
    const Dictionary dictionary;
    QVERIFY(
        !dictionary.rewrite([&](DictFile *current) -> std::optional<DictRewrite> { return importer.merge(current); }));
    QCOMPARE(Fixture::readFile(), bytes);
    QCOMPARE(QFileInfo(QStringLiteral("Dic.dat")).fileTime(QFileDevice::FileModificationTime), inode);
    QCOMPARE(importer.summary().duplicates, 1);
    // Hidden files are listed too, so a temporary file left behind by the rewrite would show up.
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Dic.dat")});
}

// Makes a main with a QCoreApplication, so the tests need no display. The .moc file has to be
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
