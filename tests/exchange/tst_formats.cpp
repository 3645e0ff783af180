// The text forms of the formats called directly: each export format's escaping and
// quoting, the import of what the export writes byte for byte, the record's limits on
// imported text, strict UTF-8, the readers' refusals with their lines, and definitions from
// other dictionaries made into translations.

#include "exchange/ankiformat.h"
#include "exchange/articleparts.h"
#include "exchange/csvformat.h"
#include "exchange/definitions.h"
#include "exchange/dictdformat.h"
#include "exchange/exportformat.h"
#include "exchange/formats.h"
#include "exchange/jsonformat.h"
#include "exchange/storedtext.h"
#include "exchange/textentries.h"
#include "exchange/tsvformat.h"
#include "failure/failure.h"
#include "support/dictfixture.h"
#include "text/utf8input.h"
#include "textcore/articles.h"

#include <QTest>

#include <string>
#include <vector>

using Fixture::cp1251;

// QTest carries the values of data columns through Qt's metatype system, so the types used as
// columns that are not Qt's own are declared to it here. The macro specializes a template of Qt's,
// so these lines have to stay at global scope, ahead of the anonymous namespace and of the first
// addColumn or QFETCH that uses the types.
Q_DECLARE_METATYPE(const FormatWriter *)
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {
using Entries = std::vector<Fixture::Record>;

// Drives a writer in the order an export needs: begin once, record for each entry in turn, end
// once, with the output gathered in one string. The tests of escapes, of frames and of the way
// back through the import get their text from here, so a change in the calling order changes what
// they compare.
std::string exported(const FormatWriter *format, const Entries &entries)
{
    std::string out;
    format->begin(ExportOptions(), out);
    // The writer cannot see which entry it is on, so the loop tells it. For the entries a and b,
    // record gets true and then false, which lets JSON put a comma between two objects and none
    // before the first.
    bool first = true;
    for (const auto &[word, translation] : entries) {
        format->record(word, translation, first, out);
        first = false;
    }
    // The end depends on whether anything was written: the JSON expected for no entries is `[`, a
    // line break and `]`, while with entries another line break stands between the last object and
    // the `]`.
    format->end(entries.empty(), out);
    return out;
}

// Reads `text`, in the format that `format` writes, as the file `name`, each entry to `sink`.
void readText(const FormatWriter *format, QByteArrayView text, const QString &name, const EntrySink &sink)
{
    // The writer's address serves as the name of the format, so callers must pass the Writer
    // objects themselves and not copies. A writer that is neither TSV's nor CSV's is read as JSON.
    // Anki's therefore must not come here, and the tables of the import tests leave it out.
    if (format == &TsvFormat::Writer)
        TsvFormat::read(text, name, {}, sink);
    else if (format == &CsvFormat::Writer)
        CsvFormat::read(text, name, {}, sink);
    else
        JsonFormat::read(text, name, {}, sink);
}

// What the import reads from `text`, as stored bytes.
Entries imported(const FormatWriter *format, QByteArrayView text)
{
    Entries entries;
    const EntrySink sink = [&](SourceEntry &&entry) {
        const StoredText::Encoded word = StoredText::encode(entry.word);
        const StoredText::Encoded translation = StoredText::encode(entry.translation);
        // encode puts a `?` where a character has no byte in the code page, and a `?` that the
        // text really held would look the same in the bytes. The run is stopped on the count
        // instead, so that a lost character cannot pass for a stored one in the comparison.
        if (word.unencodable + translation.unencodable != 0)
            qFatal("imported text has characters without a byte");
        entries.emplace_back(word.bytes, translation.bytes);
    };
    readText(format, text, QStringLiteral("input"), sink);
    return entries;
}

// Gives the bytes from `from` to `to`, both included, so to - from + 1 of them, and an empty
// string when `from` is the greater.
std::string allBytes(int from, int to)
{
    std::string bytes;
    // The counter is an int because `to` may be 255: a one-byte counter would wrap round there and
    // never pass the end.
    for (int b = from; b <= to; ++b)
        bytes.push_back(static_cast<char>(b));
    return bytes;
}

// Entries that hold every byte value, and the texts at the edges of a record's fields.
Entries hardEntries()
{
    Entries entries;
    // Every non-zero byte in words of at most 50 bytes and in translations.
    for (int from = 1; from <= 255; from += 50) {
        // `from` takes 1, 51, 101, 151, 201 and 251, so the words are five blocks of 50 bytes and
        // a last one of the five bytes 251 to 255. None of the blocks begins with white space. One
        // that did would be skipped by the import, and the entries would not come back alike.
        const int to = std::min(255, from + 49);
        // The second run fills the translation up to 201 bytes whatever the block: for 1 to 50 it
        // is 50 + 151, for 251 to 255 it is 5 + 196. That stays under the 250 bytes of a
        // translation.
        entries.emplace_back(allBytes(from, to), allBytes(from, to) + allBytes(1, 200 - (to - from)));
    }
    // Both fields at their full length, 50 bytes for the word and 250 for the translation, so a
    // limit that is off by one shows up as a cut or a refusal.
    entries.emplace_back(std::string(50, 'w'), std::string(250, 't'));
    entries.emplace_back("empty", "");
    // The lengths are given because a std::string made from a bare literal ends at the first zero
    // byte, which would leave "nul" and an empty translation.
    entries.emplace_back(std::string("nul\0inside", 10), std::string("\0\0", 2));
    // The three kinds of line break in one text. They must come back as they went out: a reader or
    // writer that made them all alike would change stored bytes.
    entries.emplace_back("breaks", "one\r\ntwo\nthree\rfour\r\n");
    // Spaces at the end of a word and a translation of spaces alone are kept. Only a space at the
    // beginning of a word makes the import skip an entry.
    entries.emplace_back("spaced ", "  ");
    // The characters with a meaning of their own in one format or another. The backslash before
    // the d and the one at the very end must be escaped in TSV, or the reader would take them for
    // an unknown escape and for an unfinished one.
    entries.emplace_back("\"quoted\"", "a, b; \"c\"\t\\d\\");
    // Byte 0x98 has no character in Windows-1251. The writers put it out as U+0098 and encode
    // turns that back into the byte, so the stored byte is not lost on the way.
    entries.emplace_back(cp1251("ёлка"), cp1251("ЁЛКА — €‰") + "\x98");
    // The same word twice: the formats keep both entries and their order, and do not merge them or
    // let the later one replace the earlier.
    entries.emplace_back("cat", "first");
    entries.emplace_back("cat", "second");
    return entries;
}
} // namespace

// QTest runs a slot once for each row that the slot of the same name with _data has put into its
// table, and once when there is no such slot. The tests share no members, so a row can be run
// alone. Most rows hold an input and the exact result, and the file tests write their input into a
// scratch directory first.
class TestFormats : public QObject
{
    Q_OBJECT

private slots:
    // The pairing goes by name alone, so a test and its _data slot have to be renamed together.
    // Being private slots is what makes QTest find them.
    void exportEscapes_data();
    void exportEscapes();
    void exportFrames_data();
    void exportFrames();
    void importGivesBackWhatExportWrote_data();
    void importGivesBackWhatExportWrote();
    void importReadsOtherWriters_data();
    void importReadsOtherWriters();
    void importRefusesBadLines_data();
    void importRefusesBadLines();
    void fileReadersReadInPieces_data();
    void fileReadersReadInPieces();
    void longTranslationHeldInPart();
    void encodeCountsUnencodableCharacters_data();
    void encodeCountsUnencodableCharacters();
    void fitTranslation_data();
    void fitTranslation();
    void cutsEndCleanly_data();
    void cutsEndCleanly();
    void parts_data();
    void parts();
    void partsOfRealArticles_data();
    void partsOfRealArticles();
    void invalidUtf8Line_data();
    void invalidUtf8Line();
    void definitionBody_data();
    void definitionBody();
    void definitionBodyKeepsTranscriptionsWhenAsked();
    void dictdHeadword_data();
    void dictdHeadword();
    void markupToText_data();
    void markupToText();
    void dictdNumbers_data();
    void dictdNumbers();
};

// The word and translation of a row are stored bytes in the code page, while the expected text is
// the UTF-8 of a whole file: кот goes in as three bytes and is expected as six. The frame of the
// format is part of it, so the JSON rows hold the brackets and the Anki rows the head lines.
void TestFormats::exportEscapes_data()
{
    QTest::addColumn<const FormatWriter *>("format");
    QTest::addColumn<std::string>("word");
    QTest::addColumn<std::string>("translation");
    QTest::addColumn<QByteArray>("expected");

    // The parameter types turn the literals into the types of the columns. A bare literal streamed
    // into a row would go in as a QString, which is not what the std::string and QByteArray
    // columns take.
    const auto row = [](const char *name, const FormatWriter *format, std::string word, std::string translation,
                        QByteArray expected) { QTest::newRow(name) << format << word << translation << expected; };
    row("tsv plain", &TsvFormat::Writer, "cat", cp1251("кот"), "cat\tкот\n");
    row("tsv tab", &TsvFormat::Writer, "a\tb", "c\td", "a\\tb\tc\\td\n");
    row("tsv stored line break", &TsvFormat::Writer, "w", "one\r\ntwo", "w\tone\\r\\ntwo\n");
    row("tsv lone breaks", &TsvFormat::Writer, "w", "a\nb\rc", "w\ta\\nb\\rc\n");
    // The translation is a backslash and an n, not a line break. It is written with the backslash
    // doubled, because a single one would be read back as a line break.
    row("tsv backslash", &TsvFormat::Writer, "a\\b", "\\n", "a\\\\b\t\\\\n\n");
    // A zero byte is written as a backslash and the digit 0, so that the file stays plain text.
    // The length 3 keeps the literal from ending at the zero.
    row("tsv nul", &TsvFormat::Writer, std::string("a\0b", 3), "", "a\\0b\t\n");
    row("tsv empty translation", &TsvFormat::Writer, "w", "", "w\t\n");
    row("tsv 0x98", &TsvFormat::Writer, "w", "\x98", "w\t\xC2\x98\n");
    row("csv plain", &CsvFormat::Writer, "cat", cp1251("кот"), "cat,кот\r\n");
    row("csv comma", &CsvFormat::Writer, "a,b", "c", "\"a,b\",c\r\n");
    // A quote inside a field is doubled and the field put in quotes, so a translation of one quote
    // becomes four: the outer two and the doubled one between them.
    row("csv quotes", &CsvFormat::Writer, "say \"hi\"", "\"", "\"say \"\"hi\"\"\",\"\"\"\"\r\n");
    row("csv line break", &CsvFormat::Writer, "w", "one\r\ntwo", "w,\"one\r\ntwo\"\r\n");
    row("csv lone lf", &CsvFormat::Writer, "w", "a\nb", "w,\"a\nb\"\r\n");
    // Quotes are used only where CSV needs them. A tab or a backslash means nothing there, so
    // these fields stay bare.
    row("csv tab and backslash unquoted", &CsvFormat::Writer, "a\tb", "c\\d", "a\tb,c\\d\r\n");
    row("csv empty translation", &CsvFormat::Writer, "w", "", "w,\r\n");
    // The expected text holds a zero byte, hence the explicit length of 7: quote, a, zero, quote,
    // comma, 13 and 10.
    row("csv nul quoted", &CsvFormat::Writer, std::string("a\0", 2), "", QByteArray("\"a\0\",\r\n", 7));
    row("json plain", &JsonFormat::Writer, "cat", cp1251("кот"),
        "[\n{\"word\": \"cat\", \"translation\": \"кот\"}\n]\n");
    row("json escapes", &JsonFormat::Writer, "\"q\"\\", "\t\r\n\b",
        "[\n{\"word\": \"\\\"q\\\"\\\\\", \"translation\": \"\\t\\r\\n\\u0008\"}\n]\n");
    row("json nul and 0x98", &JsonFormat::Writer, std::string("\0", 1), "\x98\x7f",
        "[\n{\"word\": \"\\u0000\", \"translation\": \"\\u0098\\u007f\"}\n]\n");
    row("json <&> as they are", &JsonFormat::Writer, "<&>", "", "[\n{\"word\": \"<&>\", \"translation\": \"\"}\n]\n");
    // The head that Anki reads ahead of the notes. It declares the fields to be HTML, which is why
    // the rows below expect entities and <br> where the other formats have escapes.
    const QByteArray ankiHead =
        "#separator:tab\n#html:true\n#notetype:Basic\n#deck:TarloDictionary\n#columns:Front\tBack\n";
    row("anki entities", &AnkiFormat::Writer, "<b>&", "a > b \"c\"",
        ankiHead + "&lt;b&gt;&amp;\ta &gt; b &quot;c&quot;\n");
    // A 13 followed by 10 is one break and gives one <br>, not two, and a lone 10 or a lone 13
    // gives one as well.
    row("anki line breaks", &AnkiFormat::Writer, "w", "one\r\ntwo\nthree\rfour",
        ankiHead + "w\tone<br>two<br>three<br>four\n");
    // A tab parts the fields and is not escaped here but becomes a space. What was a tab cannot be
    // told from a space afterwards, so this output does not lead back to the stored bytes.
    row("anki tab", &AnkiFormat::Writer, "a\tb", "c\td", ankiHead + "a b\tc d\n");
    // Anki takes a line that begins with # for a comment or a head line, so a note whose word
    // begins so would be lost. Only that place matters: the # of the translation stands after the
    // tab and stays as it is.
    row("anki comment mark", &AnkiFormat::Writer, "#tag", "#", ankiHead + "&#35;tag\t#\n");
    row("anki empty translation", &AnkiFormat::Writer, "w", "", ankiHead + "w\t\n");
}

void TestFormats::exportEscapes()
{
    QFETCH(const FormatWriter *, format);
    QFETCH(std::string, word);
    QFETCH(std::string, translation);
    QFETCH(QByteArray, expected);
    QCOMPARE(QByteArray::fromStdString(exported(format, {{word, translation}})), expected);
}

// What a format writes around and between entries, apart from escaping. TSV and CSV have no frame,
// so no entries give an empty file. JSON always has its brackets and Anki its head lines, entries
// or not.
void TestFormats::exportFrames_data()
{
    QTest::addColumn<const FormatWriter *>("format");
    QTest::addColumn<QByteArray>("empty");
    QTest::addColumn<QByteArray>("two");
    QTest::newRow("tsv") << &TsvFormat::Writer << QByteArray() << QByteArray("a\t1\nb\t2\n");
    QTest::newRow("csv") << &CsvFormat::Writer << QByteArray() << QByteArray("a,1\r\nb,2\r\n");
    // The comma comes before the line break between two objects and is missing after the last one,
    // since JSON allows no comma before the closing bracket.
    QTest::newRow("json") << &JsonFormat::Writer << QByteArray("[\n]\n")
                          << QByteArray("[\n{\"word\": \"a\", \"translation\": \"1\"},\n"
                                        "{\"word\": \"b\", \"translation\": \"2\"}\n]\n");
    QTest::newRow("anki")
        << &AnkiFormat::Writer
        << QByteArray("#separator:tab\n#html:true\n#notetype:Basic\n#deck:TarloDictionary\n#columns:Front\tBack\n")
        << QByteArray("#separator:tab\n#html:true\n#notetype:Basic\n#deck:TarloDictionary\n#columns:"
                      "Front\tBack\na\t1\nb\t2\n");
}

void TestFormats::exportFrames()
{
    QFETCH(const FormatWriter *, format);
    QFETCH(QByteArray, empty);
    QFETCH(QByteArray, two);
    QCOMPARE(QByteArray::fromStdString(exported(format, {})), empty);
    QCOMPARE(QByteArray::fromStdString(exported(format, {{"a", "1"}, {"b", "2"}})), two);
}

// The three formats that can be read back. Anki's is for export only, and readText would hand its
// text to the JSON reader.
void TestFormats::importGivesBackWhatExportWrote_data()
{
    QTest::addColumn<const FormatWriter *>("format");
    QTest::newRow("tsv") << &TsvFormat::Writer;
    QTest::newRow("csv") << &CsvFormat::Writer;
    QTest::newRow("json") << &JsonFormat::Writer;
}

void TestFormats::importGivesBackWhatExportWrote()
{
    QFETCH(const FormatWriter *, format);
    const Entries entries = hardEntries();
    const std::string text = exported(format, entries);
    // invalidLine returns the number of the first bad line, or nothing for good text, hence the
    // negation. Checking this first tells a writer that puts out raw code page bytes from a reader
    // that fails on good text.
    QVERIFY(!Utf8Input::invalidLine(QByteArrayView(text)));
    QCOMPARE(imported(format, QByteArrayView(text)), entries);
    // The file of an empty export must read as no entries and not as a fault: that is an empty
    // text for TSV and CSV, and bare brackets for JSON. The view points into a temporary string,
    // which lives to the end of the statement, and imported returns copies.
    QCOMPARE(imported(format, QByteArrayView(exported(format, {}))), Entries());
}

void TestFormats::importReadsOtherWriters_data()
{
    QTest::addColumn<const FormatWriter *>("format");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Entries>("expected");
    // The 13 of a line end is not part of the translation, empty lines are passed over, and the
    // last line needs no end.
    QTest::newRow("tsv crlf lines, empty lines")
        << &TsvFormat::Writer << QByteArray("a\t1\r\n\r\n\nb\t2") << Entries{{"a", "1"}, {"b", "2"}};
    // The line break inside the quotes comes through as the lone 10 it was and is not made into 13
    // and 10, while the empty line between the records is no record.
    QTest::newRow("csv lf lines, no last line end")
        << &CsvFormat::Writer << QByteArray("a,1\n\n\"b\"\"\",\"x\ny\"") << Entries{{"a", "1"}, {"b\"", "x\ny"}};
    // Spaces beside a comma belong to the field, so the word is "a" with a space after it. The 13
    // and 10 still end the record and are not taken into the translation.
    QTest::newRow("csv spaces kept") << &CsvFormat::Writer << QByteArray("a , 1 \r\n") << Entries{{"a ", " 1 "}};
    // add refuses a word that begins with a space, so the import skips it.
    QTest::newRow("tsv words of spaces or with a space first skipped")
        << &TsvFormat::Writer << QByteArray("  \tx\n a\ty\n\\t\tz\nb \tw\n") << Entries{{"b ", "w"}};
    // Quotes do not save a word of spaces: the rule looks at the field's text after the quotes are
    // taken off.
    QTest::newRow("csv words of spaces or with a space first skipped")
        << &CsvFormat::Writer << QByteArray("\"  \",x\n a,y\nb ,w\n") << Entries{{"b ", "w"}};
    // The second word begins with a tab given as an escape, so the rule holds for the decoded text
    // and for white space other than the space. The third has no "translation", which counts as an
    // empty one.
    QTest::newRow("json words of spaces or with a space first skipped")
        << &JsonFormat::Writer << QByteArray("[{\"word\": \" \"}, {\"word\": \"\\ta\"}, {\"word\": \"b \"}]")
        << Entries{{"b ", ""}};
    // pyglossary's conversions of a dictd dictionary, which read as the dictd source does.
    QTest::newRow("tsv converted: ## lines left out, HTML, homonyms parted, \\n a line break")
        << &TsvFormat::Writer
        << QByteArray("##name\tmueller7.index\n##author\tM\ncolt\tColt<br />   [k\xc9\x9c\xca\x8alt] _n. "
                      "\xd0\xba\xd0\xbe\xd0\xbb\xd1\x8c\xd1\x82<br /><br /><br /><hr><br /><br />colt<br />   "
                      "_n. foal &amp; colt<br />\n'd\t'd<br />   [-d] _abbr. had\\nand so on<br />\n")
        << Entries{{"Colt", cp1251("n. кольт")}, {"colt", "n. foal & colt"}, {"'d", "abbr. had\r\nand so on"}};
    // Only ## lines at the beginning mark a converted dictionary. Here the first line is an
    // ordinary entry, so <b> stays as text and ##b is a word like another. Looking for ## anywhere
    // would strip markup from files that mean it literally.
    QTest::newRow("tsv with ## later is not converted")
        << &TsvFormat::Writer << QByteArray("a\t<b>x</b>\n##b\tc\n") << Entries{{"a", "<b>x</b>"}, {"##b", "c"}};
    // In CSV the mark is a first field that begins with #. Once it is seen, the definitions are
    // taken as HTML, and the line that only repeats the word is dropped from the translation.
    QTest::newRow("csv converted: # lines left out, HTML")
        << &CsvFormat::Writer << QByteArray("\"#name\",\"m\"\n\"colt\",\"colt<br />   _n. foal<br />\"\n")
        << Entries{{"colt", "n. foal"}};
    // An object instead of an array: the member names are the words and the values their
    // definitions. The names that begin with ## tell about the dictionary and make no entries.
    QTest::newRow("json object converted: ## members left out, HTML")
        << &JsonFormat::Writer
        << QByteArray("{\n\t\"##name\": \"m\",\n\t\"colt\": \"colt<br />   _n. foal<br />\",\n\t\"cat\": \"cat<br "
                      "/>_n. a&nbsp;cat\"\n}")
        << Entries{{"colt", "n. foal"}, {"cat", "n. a cat"}};
    QTest::newRow("json empty object") << &JsonFormat::Writer << QByteArray("{ }") << Entries{};
    // Members other than the two known ones are passed over whatever they hold, nested arrays,
    // objects and null included. The order of the members does not matter, and a missing
    // translation is an empty one.
    QTest::newRow("json other members, no translation, spacing")
        << &JsonFormat::Writer
        << QByteArray(
               " [ {\"id\": 7, \"word\": \"a\", \"tags\": [\"x\", {\"y\": null}], \"translation\": \"\\u043a\"},\n"
               "  {\"word\": \"b\"} ] ")
        << Entries{{"a", cp1251("к")}, {"b", ""}};
    QTest::newRow("json empty array") << &JsonFormat::Writer << QByteArray("[]") << Entries{};
    // The two escapes of the pair make a single character. It has no byte in the code page and so
    // gives one `?`; reading the halves apart would give two.
    QTest::newRow("json escaped slash and pair")
        << &JsonFormat::Writer << QByteArray("[{\"word\": \"a\\/b\", \"translation\": \"\\ud83d\\ude00\"}]")
        << Entries{{"a/b", "?"}};
}

void TestFormats::importReadsOtherWriters()
{
    QFETCH(const FormatWriter *, format);
    QFETCH(QByteArray, text);
    QFETCH(Entries, expected);
    Entries entries;
    // The bytes are taken without looking at the count of unencodable characters, since one row
    // expects a `?`. The helper imported would end the whole run on it.
    const EntrySink sink = [&](SourceEntry &&entry) {
        entries.emplace_back(StoredText::encode(entry.word).bytes, StoredText::encode(entry.translation).bytes);
    };
    readText(format, text, QStringLiteral("in"), sink);
    QCOMPARE(entries, expected);
}

// The messages are compared whole. The name before the line number is the one given to the reader,
// and the numbers start at 1. For a record spread over several lines it is the line where the
// record begins that counts, as the rows with quoted fields show.
void TestFormats::importRefusesBadLines_data()
{
    QTest::addColumn<const FormatWriter *>("format");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    const auto row = [](const char *name, const FormatWriter *format, QByteArray text, const char *message) {
        QTest::newRow(name) << format << text << QString::fromUtf8(message);
    };
    row("tsv no tab", &TsvFormat::Writer, "a\t1\nb\t2\nnotab\n",
        "in: line 3: no tab between the word and its translation");
    row("tsv three fields", &TsvFormat::Writer, "a\t1\t2\n",
        "in: line 1: more than two fields (a tab in a text is written \\t)");
    row("tsv unknown escape", &TsvFormat::Writer, "a\t1\n\nb\t\\x\n", "in: line 3: unknown escape \\x");
    row("tsv trailing backslash", &TsvFormat::Writer, "a\t1\\\n", "in: line 1: a backslash at the end of a field");
    row("csv unclosed quote", &CsvFormat::Writer, "a,1\r\nb,\"2\r\n3\r\n",
        "in: line 2: a quoted field that is never closed");
    row("csv text after quote", &CsvFormat::Writer, "a,1\r\n\"b\"x,2\r\n",
        "in: line 2: text after the closing quote of a field");
    row("csv one field", &CsvFormat::Writer, "a,1\r\nb\r\n", "in: line 2: 1 fields where a record has two");
    row("csv three fields", &CsvFormat::Writer, "a,\"1\n2\",3\r\n", "in: line 1: 3 fields where a record has two");
    row("json neither an array nor an object", &JsonFormat::Writer, "5",
        "in: line 1: expected an array of entries, or an object of words and definitions");
    row("json object of other values", &JsonFormat::Writer, "{\"a\": \"x\",\n\"b\": 1}",
        "in: line 2: the definition of \"b\" is not a string");
    row("json no word", &JsonFormat::Writer, "[\n{\"word\": \"a\"},\n{\"translation\": \"b\"}\n]",
        "in: line 3: an entry without \"word\"");
    row("json word not a string", &JsonFormat::Writer, "[\n\n{\"word\": 5}]", "in: line 3: \"word\" is not a string");
    row("json unclosed string", &JsonFormat::Writer, "[{\"word\": \"a", "in: line 1: a string that is never closed");
    // JSON lets no raw control character stand inside a string. Taking it would also hide a
    // forgotten closing quote until much later in the file.
    row("json raw line break", &JsonFormat::Writer, "[{\"word\": \"a\nb\"}]",
        "in: line 1: a control character inside a string (write it as an escape)");
    // U+D83D is the first half of a surrogate pair and no character by itself, so there is nothing
    // to store for it.
    row("json half a pair", &JsonFormat::Writer, "[{\"word\": \"\\ud83d\"}]",
        "in: line 1: a \\u escape of half a character");
    // The fault shows only where the next object begins, so the line is that of the second entry
    // and not of the one that lacks the comma.
    row("json missing comma", &JsonFormat::Writer, "[{\"word\": \"a\"}\n{\"word\": \"b\"}]",
        "in: line 2: expected a comma or ]");
    row("json trailing text", &JsonFormat::Writer, "[]\nx", "in: line 2: text after the array");
}

void TestFormats::importRefusesBadLines()
{
    QFETCH(const FormatWriter *, format);
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    int taken = 0;
    const EntrySink sink = [&](SourceEntry &&) { ++taken; };
    try {
        readText(format, text, QStringLiteral("in"), sink);
        // Reached only when the reader came to its end without a Failure. QFAIL then marks the row
        // as failed; without it, input that is wrongly taken would pass unnoticed.
        QFAIL("the input was taken");
    } catch (const Failure &failure) {
        QCOMPARE(QString::fromStdString(failure.message()), message);
    }
}

namespace {
// Lines of about 40 bytes, enough of them to fill several pieces of a piece-wise read.
QByteArray manyLines(const char *pattern, int count)
{
    QByteArray text;
    // Every N in the pattern is replaced, so a pattern may hold several but no other capital N.
    // The numbers run from 0 to count - 1, which is why 60000 lines end with number 59999.
    for (int i = 0; i < count; ++i)
        text += QByteArray(pattern).replace("N", QByteArray::number(i));
    return text;
}
} // namespace

// An empty refusal means that the file must be read to its end, and then the count and the last
// translation are compared. When a refusal is given, the other two are placeholders that are not
// looked at.
void TestFormats::fileReadersReadInPieces_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("lastTranslation");
    QTest::addColumn<QString>("refusal");

    // The Russian letters take two bytes each in UTF-8 and the numbers vary in length, so the end
    // of a piece may fall inside a character as well as inside a line. The reader has to carry
    // both over to the next piece.
    const QByteArray tsv = manyLines("word N\tперевод номер N, строка\n", 60000);
    QTest::newRow("tsv across pieces, with a byte order mark")
        << QStringLiteral("tsv") << "\xEF\xBB\xBF" + tsv << 60000 << QStringLiteral("перевод номер 59999, строка")
        << QString();
    // 60000 good lines come first, so the bad one is number 60001. A count that began anew with
    // each piece would give a small number here.
    QTest::newRow("tsv: a bad line's number after many pieces") << QStringLiteral("tsv") << tsv + "no tab here\n"
                                                                << 0 << QString()
                                                                << QStringLiteral("in.txt: line 60001: no tab between "
                                                                                  "the word and its translation");
    // 0xE9 opens a sequence of three bytes in UTF-8, but a line end follows it. The check of the
    // encoding must count lines over the whole file just as the reader does.
    QTest::newRow("tsv: invalid UTF-8 after many pieces")
        << QStringLiteral("tsv") << tsv + "a\tcaf\xE9\n"
        << 0 << QString() << QStringLiteral("in.txt: line 60001: not valid UTF-8");
    // The last record has no line end to close it, so what is left when the file ends has to be
    // taken as a record: 60000 + 1 entries.
    QTest::newRow("tsv: no line end at the end")
        << QStringLiteral("tsv") << tsv + "last\tone" << 60001 << QStringLiteral("one") << QString();
    const QByteArray csv = manyLines("word N,\"перевод N,\nвторая строка\"\r\n", 50000);
    QTest::newRow("csv: quoted line breaks across pieces")
        << QStringLiteral("csv") << csv << 50000 << QStringLiteral("перевод 49999,\nвторая строка") << QString();
    QTest::newRow("csv: a bad record's line after many pieces")
        << QStringLiteral("csv") << csv + "a,b,c\n"
        << 0 << QString()
        << QStringLiteral("in.txt: line 100001: 3 fields where a record "
                          "has two");
    QTest::newRow("csv: a quoted field never closed")
        << QStringLiteral("csv") << csv + "a,\"open\n"
        << 0 << QString() << QStringLiteral("in.txt: line 100001: a quoted field that is never closed");
    const QByteArray json = "[\n" + manyLines("{\"word\": \"word N\", \"translation\": \"перевод N\"},\n", 40000)
                            + "{\"word\": \"last\", \"translation\": \"один\\nдва\"}\n]\n";
    QTest::newRow("json across pieces, with a byte order mark")
        << QStringLiteral("json") << "\xEF\xBB\xBF" + json << 40001 << QStringLiteral("один\nдва") << QString();
    QTest::newRow("json: a bad entry's line after many pieces")
        << QStringLiteral("json") << json.chopped(3) + ",\n{\"translation\": \"x\"}\n]" << 0 << QString()
        << QStringLiteral("in.txt: line 40003: an entry without \"word\"");
    QTest::newRow("json: invalid UTF-8 after many pieces")
        << QStringLiteral("json") << json.chopped(3) + ",\n{\"word\": \"caf\xE9\"}\n]" << 0 << QString()
        << QStringLiteral("in.txt: line 40003: not valid UTF-8");

    // The bounds that keep a hostile input from taking memory without end.
    const QByteArray overLong(TextEntries::MaxEntryBytes + 1, 'x');
    QTest::newRow("tsv: a record that never ends")
        << QStringLiteral("tsv") << "a\t1\nb\t2\n" + overLong << 0 << QString()
        << QStringLiteral("in.txt: line 3: a record longer than 16 MB");
    // Inside quotes a line break does not end a record, so a forgotten quote could swallow the
    // rest of a file. The bound stops that, and the line is again where the record began.
    QTest::newRow("csv: a quoted field that runs on")
        << QStringLiteral("csv") << "a,1\r\nb,\"" + overLong << 0 << QString()
        << QStringLiteral("in.txt: line 2: a record longer than 16 MB");
    QTest::newRow("json: an entry longer than the bound")
        << QStringLiteral("json") << "[{\"word\": \"a\", \"translation\": \"" + overLong + "\"}]" << 0 << QString()
        << QStringLiteral("in.txt: line 1: an entry longer than 16 MB");
    // Builds an entry whose unknown member "x" is `depth` empty arrays inside one another. The
    // reader has to go through this value although it only skips it. MaxNesting arrays are taken
    // and one more is refused, which fixes the edge of the bound on both sides.
    const auto nested = [](int depth) {
        return "[{\"word\": \"a\", \"translation\": \"b\", \"x\": " + QByteArray(depth, '[') + QByteArray(depth, ']')
               + "}]";
    };
    QTest::newRow("json: values nested as deep as allowed")
        << QStringLiteral("json") << nested(JsonFormat::MaxNesting) << 1 << QStringLiteral("b") << QString();
    QTest::newRow("json: values nested deeper")
        << QStringLiteral("json") << nested(JsonFormat::MaxNesting + 1) << 0 << QString()
        << QStringLiteral("in.txt: line 1: values nested more than 1000 deep");
    // Far past the bound: a reader that called itself for each bracket without counting could run
    // out of stack here. The refusal has to come from the count before that.
    QTest::newRow("json: values nested 100,000 deep")
        << QStringLiteral("json") << nested(100000) << 0 << QString()
        << QStringLiteral("in.txt: line 1: values nested more than 1000 deep");
}

void TestFormats::fileReadersReadInPieces()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, text);
    QFETCH(int, entries);
    QFETCH(QString, lastTranslation);
    QFETCH(QString, refusal);
    // Made before the input file is written, and alive until the test returns, so that the file is
    // there for as long as the reader works on it.
    ScratchDir dir;
    Fixture::writeFile(text, "in.txt");
    int count = 0;
    QString last;
    // The reader is looked up by name and use, as opposed to readText, which calls the formats'
    // read functions on text in memory. The names in the table must be those of formats that can
    // be imported.
    const FormatReader reader = Formats::named(format, Formats::Use::Import)->read;
    try {
        reader(QStringLiteral("in.txt"), {}, [&](SourceEntry &&entry) {
            ++count;
            last = entry.translation;
        });
    } catch (const Failure &failure) {
        // A Failure in a row that expects none is compared with an empty string, so the row fails
        // and shows the reader's message. What the sink got before the refusal is not compared.
        QCOMPARE(QString::fromStdString(failure.message()), refusal);
        return;
    }
    // Reaching this line means that nothing was refused. Without the check, a bad file that was
    // read to its end would only be noticed through the count.
    QVERIFY(refusal.isEmpty());
    QCOMPARE(count, entries);
    QCOMPARE(last, lastTranslation);
}

void TestFormats::longTranslationHeldInPart()
{
    // Megabytes of a translation: its beginning is held, the rest looked at for what the code
    // page cannot hold, and an escape is never cut in two.
    ScratchDir dir;
    // The a's fill bytes 1 to 65535, and the two characters of the escape are bytes 65536 and
    // 65537. A held part of 65536 bytes would end on the backslash and leave half an escape to
    // decode.
    const QByteArray head = QByteArray(65535, 'a') + "\\n";
    Fixture::writeFile("long\t" + head + QByteArray(3 << 20, 'b') + "\\t😀é😀\n" + "short\tкот\n", "in.tsv");
    QList<SourceEntry> read;
    TsvFormat::readFile(QStringLiteral("in.tsv"), {}, [&](SourceEntry &&entry) { read.append(entry); });
    QCOMPARE(read.size(), 2);
    QVERIFY(read[0].heldInPart);
    // The held part would end between the backslash and the n: it ends before them.
    QCOMPARE(read[0].translation, QString(65535, u'a'));
    // The emoji stand near the end, past three megabytes of b, so this count shows that the part
    // not held is still decoded to the end of the field.
    QCOMPARE(read[0].unencodableBeyond, 2);
    // What was noted for the long record must not carry over to the next one, which is short and
    // held whole.
    QVERIFY(!read[1].heldInPart);
    QCOMPARE(read[1].translation, QStringLiteral("кот"));
}

void TestFormats::encodeCountsUnencodableCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::string>("bytes");
    QTest::addColumn<int>("unencodable");
    QTest::newRow("all encodable") << QStringLiteral("кот\r\n€") << cp1251("кот\r\n€") << 0;
    // Three letters have no byte and each becomes a `?`. Since a real question mark looks the same
    // in the bytes, the count is the only sign that something was lost.
    QTest::newRow("ipa") << QStringLiteral("[ə'bændən]") << std::string("[?'b?nd?n]") << 3;
    // The emoji is two QChars in a QString but one character to the user, so it gives one `?` and
    // counts once.
    QTest::newRow("pair is one character") << QStringLiteral("a😀b") << std::string("a?b") << 1;
    // Neither of these counts as lost: zero is stored as zero, and U+0098 stands for byte 0x98,
    // which has no character of its own in Windows-1251.
    QTest::newRow("nul and U+0098") << QString(QChar(0)) + QChar(0x98) << std::string("\0\x98", 2) << 0;
}

void TestFormats::encodeCountsUnencodableCharacters()
{
    QFETCH(QString, text);
    QFETCH(std::string, bytes);
    QFETCH(int, unencodable);
    const StoredText::Encoded encoded = StoredText::encode(text);
    QCOMPARE(encoded.bytes, bytes);
    QCOMPARE(encoded.unencodable, unencodable);
}

// The limit is 250 bytes of stored text. `cut` is what fitTranslation returns, and the expected
// text is what it leaves in the string it was given. A good place to cut is a line break or a
// space, which is then itself left out.
void TestFormats::fitTranslation_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<std::string>("expected");
    QTest::addColumn<bool>("cut");
    const std::string words = [] {
        std::string s;
        while (s.size() < 240)
            s += "word ";
        return s.substr(0, 240); // 48 words of five bytes, the last space cut off at 239
    }();
    QTest::newRow("250 bytes stay") << std::string(250, 'x') << std::string(250, 'x') << false;
    QTest::newRow("251 without space: 250") << std::string(251, 'x') << std::string(250, 'x') << true;
    QTest::newRow("251 cut at the last space")
        << words + "abcdefghijk" << words.substr(0, 239) << true; // "word" ends at 239, then the space
    // The space is at index 250, just past the limit, so the 250 bytes before it are a whole word
    // and all of them stay. A search that looked only at the first 250 bytes would find no space
    // and still cut here, but by chance.
    QTest::newRow("space at 250: whole word fits") << std::string(250, 'x') + " more" << std::string(250, 'x') << true;
    QTest::newRow("line break is a boundary")
        << std::string(200, 'x') + "\r\n" + std::string(60, 'y') << std::string(200, 'x') << true;
    // 248 + 2 + 1 is 251 bytes, one too many. The cut falls before the break, so the text does not
    // end with an empty line.
    QTest::newRow("line break counts two bytes")
        << std::string(248, 'x') + "\r\n" + "y" << std::string(248, 'x') << true;
    // A cut at byte 250 would keep the 13 and drop the 10. Stored line breaks are the pair, so the
    // cut moves back to 249.
    QTest::newRow("never between 13 and 10") << std::string(249, 'x') + "\r\n" << std::string(249, 'x') << true;
    QTest::newRow("no space, 13 at 249") << std::string(249, 'x') + "\r\nzz" << std::string(249, 'x') << true;
    const std::string sense1 = "1) " + std::string(150, 'a');
    // sense1 is 153 bytes, and with the second sense the text comes to 218. The third would bring
    // it past 250, so the cut is at the line break before it. No part of a sense is kept when
    // whole ones fill enough of the record.
    QTest::newRow("at the last sense that fits")
        << sense1 + "\r\n2) " + std::string(60, 'b') + "\r\n3) " + std::string(60, 'c') + " c"
        << sense1 + "\r\n2) " + std::string(60, 'b') << true;
    // The first sense ends at 103 bytes, less than half of 250, and cutting there would throw away
    // too much. The cut is at a word instead: 103 + 2 + 3 + 139 is 247 bytes, and one more word
    // would make 252.
    QTest::newRow("a sense that keeps less than half: at a word")
        << "1) " + std::string(100, 'a') + "\r\n2) " + words
        << "1) " + std::string(100, 'a') + "\r\n2) " + words.substr(0, 139) << true;
    // The last space that fits is the one after "3)", and cutting there would leave a number with
    // nothing behind it. The cut goes back one more space, to 234.
    QTest::newRow("never after a bare sense number")
        << words.substr(0, 234) + " 3) x" + std::string(20, 'y') << words.substr(0, 234) << true;
    QTest::newRow("never after a bare item or homonym marker")
        << sense1 + "\r\nII\r\nб) " + std::string(200, 'b') << sense1 << true;
    // The only line break that fits is at the end of the run of 13s, about 100 bytes in, and there
    // is no space. The text is cut at the limit instead, 101 + 149 bytes.
    QTest::newRow("no space, pair across the end") << std::string(100, '\r') + "\n" + std::string(150, 'x') + "\r\nq"
                                                   << std::string(100, '\r') + "\n" + std::string(149, 'x') << true;
}

void TestFormats::fitTranslation()
{
    QFETCH(std::string, text);
    QFETCH(std::string, expected);
    QFETCH(bool, cut);
    // The call changes `text` in place, so it has to come before the comparison with the expected
    // text.
    QCOMPARE(StoredText::fitTranslation(text), cut);
    QCOMPARE(text, expected);
    QVERIFY(text.size() <= 250);
}

void TestFormats::cutsEndCleanly_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<std::string>("expected");
    // Russian senses of 150 bytes and of 200: two never fit one record.
    const std::string sense1 = [] {
        std::string s = "1) ";
        while (s.size() < 150)
            s += cp1251("слово ");
        // The loop stops at 153 bytes. Cutting to 149 and adding one letter gives exactly 150 and
        // an end that is not a space, so the expected text is the sense unchanged.
        return s.substr(0, 149) + cp1251("я");
    }();
    const std::string sense2 = cp1251("1) ") + std::string(197, '\xE4');
    // The header line fits after sense1, at 150 + 2 + 5 bytes, but its senses do not. Left at the
    // end it would announce a part of speech that has nothing under it, so the cut goes back
    // before it.
    QTest::newRow("not on a bare sense header: 2. v.") << sense1 + "\r\n2. v.\r\n" + sense2 << sense1;
    QTest::newRow("not on a homonym and its header: II, 1. n.") << sense1 + "\r\nII\r\n1. n.\r\n" + sense2 << sense1;
    QTest::newRow("not on a header with labels in Russian: 2. v. разг.")
        << sense1 + "\r\n2. v. " + cp1251("разг.") + "\r\n" + sense2 << sense1;
    // One sense longer than a record, cut at a word.
    std::string filler;
    // The phrase takes 12 bytes in the code page, so 19 of them make the 228 bytes exactly and the
    // resize changes nothing.
    while (filler.size() < 228)
        filler += cp1251("дать слово; ");
    filler.resize(228); // ends "; "
    // The last word that fits is "in", at 228 + 21 = 249 bytes, but the example's Russian would be
    // cut off. The text goes back to the semicolon, byte 227, and the space after it is dropped.
    QTest::newRow("not on an English example without its translation")
        << filler + cp1251("to give one's hand in marriage выйти замуж") << filler.substr(0, 227);
    // Here Russian words follow the English one before the cut, so the example has its
    // translation. The text ends after 228 + 22 = 250 bytes, exactly at the limit.
    QTest::newRow("an English word with its translation is a clean end")
        << filler + cp1251("to давать уроки давать уроки") << filler + cp1251("to давать уроки давать");
    std::string words;
    // Six bytes a word give 246 after 41 words, the last byte being a space. The rows below expect
    // 245 bytes when the word after it is given up.
    while (words.size() < 244)
        words += cp1251("слово ");
    words.resize(246); // ends with a space
    QTest::newRow("not on a dangling function word: не") << words + cp1251("не знаю") << words.substr(0, 245);
    QTest::newRow("not on one in capitals: На") << words + cp1251("На столе") << words.substr(0, 245);
    // A word must match as a whole. нет begins with не but is not one of the dangling words, and
    // with its comma it ends at byte 250, so it is kept.
    QTest::newRow("a word that only begins like one is a clean end: нет")
        << words + cp1251("нет, не") << words + cp1251("нет,");
    // The rule about English examples is for Russian articles, where a translation should follow.
    // In a text with no Russian it would find no clean end, so the cut is at the last word that
    // fits, " give", at 249 bytes.
    const std::string latin = std::string(244, 'x').replace(200, 1, " ");
    QTest::newRow("English text without Russian: any word is a clean end")
        << latin + " give lessons" << latin + " give";
}

void TestFormats::cutsEndCleanly()
{
    QFETCH(std::string, text);
    QFETCH(std::string, expected);
    QVERIFY(StoredText::fitTranslation(text));
    QCOMPARE(text, expected);
}

void TestFormats::parts_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<std::vector<std::string>>("expected");
    // Each sense is 100 bytes long. Two of them with the line break between are 202 and fit a
    // record, and a third would make 304.
    const std::string a = "1) " + std::string(97, 'a'), b = "2) " + std::string(97, 'b'),
                      c = "3) " + std::string(97, 'c');
    QTest::newRow("a translation that fits is one part")
        << std::string(250, 'x') << std::vector<std::string>{std::string(250, 'x')};
    QTest::newRow("an empty one too") << std::string() << std::vector<std::string>{std::string()};
    QTest::newRow("whole senses, as many as fit, the line break between parts left out")
        << a + "\r\n" + b + "\r\n" + c << std::vector<std::string>{a + "\r\n" + b, c};
    // parts loses nothing by cutting early, as the rest goes to the next record, so the rule of
    // half a record that fitTranslation keeps does not hold here. The first part is only 4 bytes,
    // because the next line would make it 252.
    QTest::newRow("a short sense before a long one: cut at the sense however early")
        << "1) x\r\n" + std::string(246, 'y') + "\r\n2) z"
        << std::vector<std::string>{"1) x", std::string(246, 'y'), "2) z"};
    QTest::newRow("a sense longer than a record: cut at a word, the space left out")
        << std::string(200, 'x') + " " + std::string(100, 'y') + " z"
        << std::vector<std::string>{std::string(200, 'x'), std::string(100, 'y') + " z"};
    // The line II would still fit the first part, at 242 + 4 bytes, but it belongs to what follows
    // and so opens the second part.
    QTest::newRow("a header goes with its senses")
        << a + "\r\n" + std::string(140, 'b') + "\r\nII\r\n" + c
        << std::vector<std::string>{a + "\r\n" + std::string(140, 'b'), "II\r\n" + c};
    // 3 + 150 + 2 + 95 is exactly 250 bytes. The line break lies just past the limit and must
    // still be seen as a place to cut, or the part would end at the semicolon in the middle of the
    // sense.
    const std::string full = "1) " + std::string(150, 'a') + "; " + std::string(95, 'b');
    QTest::newRow("a sense that fills a record to its last byte goes whole, not cut at its ;")
        << full + "\r\n2) z" << std::vector<std::string>{full, "2) z"};
    // "23." alone on a line has the shape of a sense number, but here it ends the reference before
    // it. The cut is therefore neither before nor right after it, but at the line break ahead of
    // the line with the reference.
    QTest::newRow("a number alone on its line stays with the reference it ends: --Ex. ix. / 23.")
        << std::string(150, 'a') + "\r\n" + std::string(60, 'b') + " --Ex. ix.\r\n23.\r\n" + std::string(100, 'c')
        << std::vector<std::string>{std::string(150, 'a'),
                                    std::string(60, 'b') + " --Ex. ix.\r\n23.\r\n" + std::string(100, 'c')};
    // With no place to cut, the text is split by length alone, 250 + 250 + 100, and no byte is
    // dropped because there is no separator to leave out.
    QTest::newRow("no space nor line break: at the field's end")
        << std::string(600, 'x')
        << std::vector<std::string>{std::string(250, 'x'), std::string(250, 'x'), std::string(100, 'x')};
}

void TestFormats::parts()
{
    QFETCH(std::string, text);
    QFETCH(std::vector<std::string>, expected);
    const std::vector<std::string> parts = StoredText::parts(text);
    QCOMPARE(parts, expected);
    for (const std::string &part : parts)
        QVERIFY(part.size() <= 250);
}

void TestFormats::partsOfRealArticles_data()
{
    // A part that begins in the middle of a block opens with a running head that tells where it
    // belongs. In coin, sense 4 stands under "1. n.", so its part begins with "n." on a line of
    // its own. These heads are not in the article and have to be taken out again when the parts
    // are joined.
    QTest::addColumn<std::string>("text");
    QTest::addColumn<std::vector<std::string>>("expected");
    // Mueller's and WordNet's articles as the import stores them, each cut where a sense begins.
    QTest::newRow("coin: at the senses after = coign and тем же, heads n. and v.")
        << cp1251(
               "1. n.\r\n1) монета; разг. деньги; false coin фальшивая монета; перен. подделка; small coin разменная "
               "монета; to spin (или to toss up) a coin\r\nа) играть в орлянку;\r\nб) решать пари подбрасыванием "
               "монеты\r\n2) тех. штемпель, чекан, пуансон\r\n3) = coign\r\n4) attr. coin slot отверстие для опускания "
               "монет (напр. в телефоне-автомате); to pay a man back in his own coin отплачивать той же монетой, "
               "отплачивать тем же\r\n2. v.\r\n1) чеканить; выбивать (медаль); штамповать; to coin money разг. делать "
               "деньги\r\n2) фабриковать, измышлять\r\n3) создавать (новые слова, выражения)")
        << std::vector<std::string>{
               cp1251("1. n.\r\n1) монета; разг. деньги; false coin фальшивая монета; перен. подделка; small coin "
                      "разменная монета; to spin (или to toss up) a coin\r\nа) играть в орлянку;\r\nб) решать пари "
                      "подбрасыванием монеты\r\n2) тех. штемпель, чекан, пуансон\r\n3) = coign"),
               cp1251("n.\r\n4) attr. coin slot отверстие для опускания монет (напр. в телефоне-автомате); to pay a "
                      "man back in his own coin отплачивать той же монетой, отплачивать тем же\r\n2. v.\r\n1) "
                      "чеканить; выбивать (медаль); штамповать; to coin money разг. делать деньги"),
               cp1251("v.\r\n2) фабриковать, измышлять\r\n3) создавать (новые слова, выражения)")};
    // In "(= 4,54 л)" the end looks like a lettered item such as "б)", and a cut there would split
    // the measure. The second part begins with the header "2. n." of its own, so it gets no
    // running head.
    QTest::newRow("imperial: at 2. n., not between (= 4,54 and л)")
        << cp1251("1. a.\r\n1) имперский; относящийся к Британской империи\r\n2) императорский\r\n3) верховный, "
                  "высший\r\n4) величественный; великолепный\r\n5) установленный, стандартный (об английских мерах); "
                  "imperial gallon английский галлон (= 4,54 л)\r\n2. n.\r\n1) эспаньолка (бородка)\r\n2) формат "
                  "бумаги (23 д. Х 31 д.)\r\n3) империал, верх экипажа, дилижанса и т.п.\r\n4) империал (старинная "
                  "русская золотая монета)")
        << std::vector<std::string>{
               cp1251("1. a.\r\n1) имперский; относящийся к Британской империи\r\n2) императорский\r\n3) верховный, "
                      "высший\r\n4) величественный; великолепный\r\n5) установленный, стандартный (об английских "
                      "мерах); imperial gallon английский галлон (= 4,54 л)"),
               cp1251("2. n.\r\n1) эспаньолка (бородка)\r\n2) формат бумаги (23 д. Х 31 д.)\r\n3) империал, верх "
                      "экипажа, дилижанса и т.п.\r\n4) империал (старинная русская золотая монета)")};
    QTest::newRow("tear: the homonym and the part of speech, I and I v., ahead of senses")
        << cp1251(
               "I\r\n1. n.\r\n1) разрыв; дыра, прореха\r\n2) стремительное движение; спешка; full tear опрометью\r\n3) "
               "неистовство\r\n4) ам. жарг. кутёж\r\n5) тех. задирание\r\n2. v. (tore - torn)\r\n1) рвать(ся), "
               "срывать, отрывать(ся) (тж. tear off); to tear smth. to pieces изорвать что-л. в клочки; перен. разбить "
               "в пух и прах; раскритиковать\r\n2) отнимать; выхватывать (тж. tear out)\r\n3) поранить, оцарапать; I "
               "have torn my finger я поранил себе палец\r\n4) перен. раздирать; a heart torn by anxiety сердце, "
               "разрывающееся от тревоги; to be torn between разрываться на части; колебаться между (двумя желаниями и "
               "т.п.)\r\n5) рваться; изнашиваться\r\n6) мчаться (тж. tear along, tear down)")
        << std::vector<std::string>{
               cp1251("I\r\n1. n.\r\n1) разрыв; дыра, прореха\r\n2) стремительное движение; спешка; full tear "
                      "опрометью\r\n3) неистовство\r\n4) ам. жарг. кутёж\r\n5) тех. задирание"),
               cp1251("I\r\n2. v. (tore - torn)\r\n1) рвать(ся), срывать, отрывать(ся) (тж. tear off); to tear smth. "
                      "to pieces изорвать что-л. в клочки; перен. разбить в пух и прах; раскритиковать\r\n2) отнимать; "
                      "выхватывать (тж. tear out)"),
               cp1251("I v.\r\n3) поранить, оцарапать; I have torn my finger я поранил себе палец\r\n4) перен. "
                      "раздирать; a heart torn by anxiety сердце, разрывающееся от тревоги; to be torn between "
                      "разрываться на части; колебаться между (двумя желаниями и т.п.)"),
               cp1251("I v.\r\n5) рваться; изнашиваться\r\n6) мчаться (тж. tear along, tear down)")};
    // WordNet writes the part of speech without a stop and on the line of the first sense. The
    // heads follow that form, a bare n or v, so that they can be known again when the parts are
    // joined.
    QTest::newRow("WordNet's abandon: heads n and v")
        << cp1251("n 1: the trait of lacking restraint or control; reckless freedom from inhibition or worry; \"she "
                  "danced with abandon\" [syn: abandon, wantonness, unconstraint]\r\n2: a feeling of extreme emotional "
                  "intensity; \"the wildness of his anger\" [syn: wildness, abandon]\r\nv 1: forsake, leave behind; "
                  "\"We abandoned the old car in the empty parking lot\"\r\n2: give up with the intent of never "
                  "claiming again; \"Abandon your life to God\"; \"She gave up her children to her ex-husband when she "
                  "moved to Tahiti\"; \"We gave the drowning victim up for dead\" [syn: abandon, give up]")
        << std::vector<std::string>{
               cp1251("n 1: the trait of lacking restraint or control; reckless freedom from inhibition or worry; "
                      "\"she danced with abandon\" [syn: abandon, wantonness, unconstraint]"),
               cp1251("n\r\n2: a feeling of extreme emotional intensity; \"the wildness of his anger\" [syn: wildness, "
                      "abandon]\r\nv 1: forsake, leave behind; \"We abandoned the old car in the empty parking lot\""),
               cp1251("v\r\n2: give up with the intent of never claiming again; \"Abandon your life to God\"; \"She "
                      "gave up her children to her ex-husband when she moved to Tahiti\"; \"We gave the drowning "
                      "victim up for dead\" [syn: abandon, give up]")};
}

void TestFormats::partsOfRealArticles()
{
    QFETCH(std::string, text);
    QFETCH(std::vector<std::string>, expected);
    const std::vector<std::string> parts = StoredText::parts(text);
    QCOMPARE(parts, expected);
    for (const std::string &part : parts)
        QVERIFY(part.size() <= 250);
    // The readers' exports join the parts back into the article, their running heads left out.
    const std::vector<std::string_view> views(parts.begin(), parts.end());
    // joined is given views into `parts`, so the vector must stay unchanged while they are in use.
    // The result has to be the article byte for byte, with the heads gone and the left out line
    // breaks back.
    QCOMPARE(StoredText::joined(views, Articles::separatorBefore), text);
    std::string looked;
    // The same article built up one part at a time. Both ways have to know the heads that
    // StoredText::parts adds, so a change in the form of the heads has to suit both.
    for (const std::string &part : parts)
        Articles::appendPart(looked, part);
    QCOMPARE(looked, text);
}

void TestFormats::invalidUtf8Line_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::newRow("valid") << QByteArray("a\nкот\n😀\n") << 0;
    // The literal is in two pieces because the a would otherwise be read as a further hex digit of
    // \xBF. The length 6 keeps the zero byte and the b after it.
    QTest::newRow("valid with BOM and NUL") << QByteArray("\xEF\xBB\xBF"
                                                          "a\0b",
                                                          6)
                                            << 0;
    QTest::newRow("latin-1 on line 3") << QByteArray("a\nb\ncaf\xE9\n") << 3;
    // C0 AF and, in the next row, E0 80 AF spell the slash, 2F, in more bytes than it needs. Such
    // forms are refused, so that a character has only one spelling.
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << 1;
    QTest::newRow("overlong three bytes") << QByteArray("\n\xE0\x80\xAF") << 2;
    // ED A0 80 would be U+D800, half of a surrogate pair, which UTF-8 may not hold. In the next
    // row F4 90 80 80 would be U+110000, one past the last code point.
    QTest::newRow("surrogate") << QByteArray("\n\n\xED\xA0\x80") << 3;
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << 1;
    // D0 opens a character of two bytes and the text ends there. A check that only looked at the
    // bytes it has would miss this one.
    QTest::newRow("cut short at the end") << QByteArray("a\n\xD0") << 2;
    QTest::newRow("lone continuation") << QByteArray("\x80") << 1;
    QTest::newRow("cp1251 text") << QByteArray::fromStdString(cp1251("кот")) << 1;
}

void TestFormats::invalidUtf8Line()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    const std::optional<qsizetype> found = Utf8Input::invalidLine(bytes);
    QCOMPARE(found.value_or(0), qsizetype(line));
    // decode must refuse exactly what invalidLine finds, or a text could be reported as good and
    // then not be decoded, or the other way round.
    QCOMPARE(Utf8Input::decode(bytes).has_value(), line == 0);
}

void TestFormats::definitionBody_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // transcriptions dropped, line breaks joined, braces and label underscores taken off
    QTest::addColumn<QList<qint64>>("counts");

    using C = QList<qint64>;
    // The line is 70 columns long with its indent, full enough to pass for one that was wrapped.
    // The rows that use it vary only what follows, to show when the break after a full line is
    // joined and when it is kept. trimmed gives it as the result should hold it.
    const QString filled = QStringLiteral("   1) кругом, вокруг; везде, повсюду; to look about оглянуться вокруг;");
    // WordNet wraps at 70 columns and hangs the wrapped lines under the text after its label.
    QTest::newRow("WordNet: wrapped lines hung under the sense label joined")
        << QStringLiteral("    n 1: the trait of lacking restraint or control; reckless freedom\n"
                          "         from inhibition or worry; \"she danced with abandon\"\n"
                          "    2: a feeling of extreme emotional intensity\n"
                          "    v 1: forsake, leave behind; \"We abandoned the old car in the\n"
                          "         empty parking lot\"")
        << QStringLiteral("n 1: the trait of lacking restraint or control; reckless freedom from inhibition or "
                          "worry; \"she danced with abandon\"\r\n2: a feeling of extreme emotional intensity\r\n"
                          "v 1: forsake, leave behind; \"We abandoned the old car in the empty parking lot\"")
        << C{0, 2, 0, 0};
    // gcide wraps at 66 columns, and hangs a numbered sense's lines under its text.
    QTest::newRow("gcide: lines of 57 to 62 columns joined, a numbered sense hung")
        << QStringLiteral("   The act of abdicating; the renunciation of a high office,\n"
                          "   renunciation of sovereign power; as, abdication of the\n"
                          "   throne, government, power, authority.\n"
                          "   [1913 Webster]\n"
                          "   1. (Anat.) The belly, or that part of the body between the\n"
                          "      thorax and the pelvis.")
        << QStringLiteral("The act of abdicating; the renunciation of a high office, renunciation of sovereign "
                          "power; as, abdication of the throne, government, power, authority.\r\n[1913 Webster]\r\n"
                          "1. (Anat.) The belly, or that part of the body between the thorax and the pelvis.")
        << C{0, 3, 0, 0};
    // The first line has 52 columns, fewer than the 57 of the shortest line joined in the row
    // before, so its break is taken as meant.
    QTest::newRow("a short definition's break is kept")
        << QStringLiteral("   a cat of the kind that lives in houses and barns,\n   a mouser")
        << QStringLiteral("a cat of the kind that lives in houses and barns,\r\na mouser") << C{0, 0, 0, 0};
    // Runs of spaces and tabs become one space, empty lines go, and the break left becomes the
    // stored 13 and 10. None of this counts as joining a line, so the counts stay zero.
    QTest::newRow("white space runs, empty lines")
        << QStringLiteral("\n\n a \t  b \r\n\n\n  c  ") << QStringLiteral("a b\r\nc") << C{0, 0, 0, 0};
    // With the transcription gone the line is empty and goes too, so the result does not begin
    // with a line break.
    QTest::newRow("transcription on a line of its own")
        << QStringLiteral("   [ə'bændən]\r\n   1. v.") << QStringLiteral("1. v.") << C{1, 0, 0, 0};
    QTest::newRow("transcription in ASCII at the start")
        << QStringLiteral("[twi:n] n. близнец") << QStringLiteral("n. близнец") << C{1, 0, 0, 0};
    QTest::newRow("empty brackets where a transcription stands")
        << QStringLiteral("[] n. складка") << QStringLiteral("n. складка") << C{1, 0, 0, 0};
    // The markers lose their underscore and are counted as labels, hence the 2 at the end. The
    // transcription is found after the marker just as at the beginning of the text.
    QTest::newRow("after a homonym marker")
        << QStringLiteral("_I  [ɜ↗baʊt]\n   1. adv.\n_II [ɜ↗baʊt] v. мор. менять курс")
        << QStringLiteral("I\r\n1. adv.\r\nII v. мор. менять курс") << C{2, 0, 0, 2};
    QTest::newRow("after a sense marker and a label")
        << QStringLiteral("1. _n. [gri:s] жир\n2. [gri:z] _v. смазывать")
        << QStringLiteral("1. n. жир\r\n2. v. смазывать") << C{2, 0, 0, 2};
    // Four are dropped: the one at the start and three behind forms in parentheses. The space
    // before each goes with it, so "abided [ɪd])" becomes "abided)" and no gap is left.
    QTest::newRow("after irregular forms")
        << QStringLiteral("[ɜ↗baɪd] _v. (abode, _уст. abided [ɪd]); (_pl. -s [z]), (belayed [d], belaid)")
        << QStringLiteral("v. (abode, уст. abided); (pl. -s), (belayed, belaid)") << C{4, 0, 0, 3};
    // The notes in parentheses tell about the forms in brackets and would mean nothing without
    // them, so they are dropped too. The four are counted singly, though they make one line.
    QTest::newRow("one after another, with notes on their forms")
        << QStringLiteral("[hæv] (полная форма); [hɜv], [ɜv], [v] (редуцированные формы)\n1. _v. (had) иметь")
        << QStringLiteral("1. v. (had) иметь") << C{4, 0, 0, 1};
    QTest::newRow("a note on something else stays")
        << QStringLiteral("[twɪn] (обыкн. pl.) близнецы") << QStringLiteral("(обыкн. pl.) близнецы") << C{1, 0, 0, 0};
    // Slashes alone prove little, but what stands between these holds phonetic signs, so it is
    // dropped wherever it is. The comma before it belongs to the text and stays.
    QTest::newRow("phonetic signs in slashes anywhere")
        << QStringLiteral("China <neut>, CN, /sˌiːˈɛn/") << QStringLiteral("China <neut>, CN,") << C{1, 0, 0, 0};
    // These brackets are neither at a transcription's place nor hold phonetic signs. Dropping
    // brackets by their shape alone would lose the labels.
    QTest::newRow("a label in brackets stays")
        << QStringLiteral("Luftabwehr… [mil.], Indiana [geogr.]")
        << QStringLiteral("Luftabwehr… [mil.], Indiana [geogr.]") << C{0, 0, 0, 0};
    // The sound is what the definition is about. Plain letters in brackets count as a
    // transcription only at the places where one stands, and after a Russian word is not one of
    // them.
    QTest::newRow("a sound in brackets after a Russian word stays")
        << QStringLiteral("произношение звука [r]") << QStringLiteral("произношение звука [r]") << C{0, 0, 0, 0};
    QTest::newRow("never closed") << QStringLiteral("[kæt кот") << QStringLiteral("[kæt кот") << C{0, 0, 0, 0};
    QTest::newRow("wrapped paragraph joined")
        << (filled + QStringLiteral("\n   don't leave the papers about не разбрасывай бумаги!\n   2) неподалёку"))
        << (filled.trimmed() + QStringLiteral(" don't leave the papers about не разбрасывай бумаги!\r\n2) неподалёку"))
        << C{0, 1, 0, 0};
    // The hyphen already joins the word, so no space is put in: "six-" and "footer" give
    // "six-footer". A continuation line need not have the indent of the first.
    QTest::newRow("wrapped at column 0, after a word's hyphen")
        << QStringLiteral("   [↘fʊtɜ] в сложных словах означает столько-то футов ростом; напр.: a six-\nfooter "
                          "человек\n")
        << QStringLiteral("в сложных словах означает столько-то футов ростом; напр.: a six-footer человек")
        << C{1, 1, 0, 0};
    QTest::newRow("a short line is the author's")
        << QStringLiteral("кот\nкошка") << QStringLiteral("кот\r\nкошка") << C{0, 0, 0, 0};
    // Each of these follows a line that is full, so its length would allow joining. The marker at
    // the beginning of the next line decides against it, or senses would run together.
    QTest::newRow("numbered, lettered and homonym lines begin their own line")
        << (filled + QStringLiteral("\n   2) два\n") + filled + QStringLiteral("\n   а) а\n") + filled
            + QStringLiteral("\n   б) б\n") + filled + QStringLiteral("\n   3. три\n") + filled
            + QStringLiteral("\n   _II три"))
        << (filled.trimmed() + QStringLiteral("\r\n2) два\r\n") + filled.trimmed() + QStringLiteral("\r\nа) а\r\n")
            + filled.trimmed() + QStringLiteral("\r\nб) б\r\n") + filled.trimmed() + QStringLiteral("\r\n3. три\r\n")
            + filled.trimmed() + QStringLiteral("\r\nII три"))
        << C{0, 0, 0, 1};
    // Again the lines before are full, but a blank line, a deeper indent or a label with a colon
    // says that something new begins. The 2 counts the pairs of braces round on and at.
    QTest::newRow("after a blank line, examples, labelled blocks")
        << (filled + QStringLiteral("\n\n   вокруг\n") + filled
            + QStringLiteral("\n      \"in the house\"  - im Haus\n") + filled
            + QStringLiteral("\n   Synonyms: {on}, {at}\n") + filled
            + QStringLiteral("\n         Note: unit of length"))
        << (filled.trimmed() + QStringLiteral("\r\nвокруг\r\n") + filled.trimmed()
            + QStringLiteral("\r\n\"in the house\" - im Haus\r\n") + filled.trimmed()
            + QStringLiteral("\r\nSynonyms: on, at\r\n") + filled.trimmed()
            + QStringLiteral("\r\nNote: unit of length"))
        << C{0, 0, 2, 0};
    // At 85 columns the line is longer than the width at which a dictionary wraps, so its writer
    // did not wrap at all and the break is a real one.
    QTest::newRow("a line longer than a terminal is not wrapped")
        << (QString(85, u'x') + QStringLiteral("\ny")) << (QString(85, u'x') + QStringLiteral("\r\ny"))
        << C{0, 0, 0, 0};
    // The closing brace of the second pair is on the next line, so pairs are matched over the
    // whole text and not line by line. The break between them is kept.
    QTest::newRow("cross-reference braces, across a line too")
        << QStringLiteral("хвастун {ср. windbag}; {см. тж.\n 7}") << QStringLiteral("хвастун ср. windbag; см. тж.\r\n7")
        << C{0, 0, 2, 0};
    // An underscore is a label's mark only before a label, so snake_case stays. Where it directly
    // follows a marker, as in "10)_attr.", it also parted the two, and a space takes its place.
    QTest::newRow("label underscores, a marker's underscore a space")
        << QStringLiteral("_n. _разг. (_pl. -s) {_сокр. от} 10)_attr. _III_n. snake_case")
        << QStringLiteral("n. разг. (pl. -s) сокр. от 10) attr. III n. snake_case") << C{0, 0, 1, 7};
}

void TestFormats::definitionBody()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(QList<qint64>, counts);
    Definitions::Counts found;
    // This call also fills `found`, so it must come before the comparison of the counts, which
    // follow the order of the table: transcriptions, breaks, braces, labels.
    QCOMPARE(Definitions::body(text, false, found), expected);
    // The extra parentheses keep the commas inside the braces from being taken as further
    // arguments of the macro.
    QCOMPARE((QList<qint64>{found.transcriptions, found.breaksJoined, found.braces, found.labels}), counts);
}

void TestFormats::definitionBodyKeepsTranscriptionsWhenAsked()
{
    Definitions::Counts found;
    // Only the dropping of transcriptions is switched off: the underscores still go and the double
    // space still becomes one.
    QCOMPARE(Definitions::body(QStringLiteral("_I  [ɜ↗baʊt] _v. (abided [ɪd])"), true, found),
             QStringLiteral("I [ɜ↗baʊt] v. (abided [ɪd])"));
    QCOMPARE(found.transcriptions, 0);
}

// dictd's index gives the key in a reduced form, while the first line of a definition often has
// the word as it is written. When the two agree after the same reduction, the line gives the word
// and leaves the translation; otherwise the key is the word.
void TestFormats::dictdHeadword_data()
{
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<qint64>("transcriptions");
    QTest::newRow("headword line is the key")
        << QStringLiteral("abandon\n   [x]\n   1. v.\n") << QStringLiteral("abandon") << QStringLiteral("abandon")
        << QStringLiteral("1. v.") << qint64(1);
    QTest::newRow("capitals of the headword line")
        << QStringLiteral("China\n   [↗tʃaɪnɜ] _a. китайский") << QStringLiteral("china") << QStringLiteral("China")
        << QStringLiteral("a. китайский") << qint64(1);
    QTest::newRow("apostrophe and space the key drops")
        << QStringLiteral("Adam's apple\n   адамово яблоко") << QStringLiteral("adams apple")
        << QStringLiteral("Adam's apple") << QStringLiteral("адамово яблоко") << qint64(0);
    QTest::newRow("transcription in slashes on the headword line")
        << QStringLiteral("abide /əbaid/\nждать, подождать\n") << QStringLiteral("abide") << QStringLiteral("abide")
        << QStringLiteral("ждать, подождать") << qint64(1);
    // The first transcription ends the headword. What is left of that line, "(AA)" once the second
    // is dropped, is kept as the first line of the translation, and both transcriptions are
    // counted.
    QTest::newRow("hyphen, and what follows the transcription")
        << QStringLiteral("ack-ack /ˈak ˈak/ (AA /ˈɑː/)\nFlugabwehr…") << QStringLiteral("ackack")
        << QStringLiteral("ack-ack") << QStringLiteral("(AA)\r\nFlugabwehr…") << qint64(2);
    // The two slashes round whac-a-mole would pass for a pair that encloses a transcription. Only
    // the last pair holds phonetic signs, and only it is taken off and counted.
    QTest::newRow("a slash of the headword is not a transcription")
        << QStringLiteral("a game of whack-a-mole / whac-a-mole /ɐ ɡˈeɪm/\nSpiel")
        << QStringLiteral("a game of whackamole whacamole") << QStringLiteral("a game of whack-a-mole / whac-a-mole")
        << QStringLiteral("Spiel") << qint64(1);
    // кошка does not agree with cat, so the line is part of the definition and stays in the
    // translation.
    QTest::newRow("no headword line: the key") << QStringLiteral("кошка\nкот") << QStringLiteral("cat")
                                               << QStringLiteral("cat") << QStringLiteral("кошка\r\nкот") << qint64(0);
    QTest::newRow("empty headword line: the key") << QStringLiteral("\nкот") << QStringLiteral("cat")
                                                  << QStringLiteral("cat") << QStringLiteral("кот") << qint64(0);
}

void TestFormats::dictdHeadword()
{
    QFETCH(QString, definition);
    QFETCH(QString, key);
    QFETCH(QString, word);
    QFETCH(QString, translation);
    QFETCH(qint64, transcriptions);
    Definitions::Counts found;
    const Definitions::Entry entry = Definitions::dictdEntry(definition, key, false, found);
    QCOMPARE(entry.word, word);
    QCOMPARE(entry.translation, translation);
    QCOMPARE(found.transcriptions, transcriptions);
}

void TestFormats::markupToText_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<bool>("html");
    QTest::addColumn<QString>("expected");
    // Tags have to be taken out before the entities are decoded: &lt;b&gt; must end up as the text
    // <b>, which a later pass over the tags would remove. The numeric forms are decimal 1082 and
    // hexadecimal 43e, the Russian к and о.
    QTest::newRow("tags and entities") << QStringLiteral("<b>a</b> &lt;b&gt; &amp; &quot;q&quot; &#1082;&#x43e;&nbsp;x")
                                       << true << QStringLiteral("a <b> & \"q\" ко x");
    QTest::newRow("br forms") << QStringLiteral("a<br>b<BR/>c<br />d") << true << QStringLiteral("a\nb\nc\nd");
    // In HTML a line break in the source is only white space, and <br> makes the line. The next
    // row has the flag off, and there the break is kept as it stands.
    QTest::newRow("html newline is space") << QStringLiteral("a\nb") << true << QStringLiteral("a b");
    QTest::newRow("pango newline kept") << QStringLiteral("<i>a</i>\nb") << false << QStringLiteral("a\nb");
    // An ampersand that begins no known entity is left alone, since plain text in a definition may
    // hold one.
    QTest::newRow("unknown entity kept") << QStringLiteral("&bogus; & x") << true << QStringLiteral("&bogus; & x");
    QTest::newRow("xdxf") << QStringLiteral("<k>cat</k>\n<tr>kæt</tr> <dtrn>кот</dtrn>") << false
                          << QStringLiteral("cat\nkæt кот");
}

void TestFormats::markupToText()
{
    QFETCH(QString, markup);
    QFETCH(bool, html);
    QFETCH(QString, expected);
    QCOMPARE(Definitions::markupToText(markup, html), expected);
}

// Numbers in a dictd index are written in base 64 with the digits A to Z, a to z, 0 to 9, + and /,
// the highest place first. In "Glt" G is 6, l is 37 and t is 45, so the value is 6 * 4096 + 37 *
// 64 + 45 = 26989.
void TestFormats::dictdNumbers_data()
{
    QTest::addColumn<QByteArray>("digits");
    QTest::addColumn<qint64>("value");
    QTest::newRow("A") << QByteArray("A") << qint64(0);
    QTest::newRow("/") << QByteArray("/") << qint64(63);
    QTest::newRow("BA") << QByteArray("BA") << qint64(64);
    QTest::newRow("Glt") << QByteArray("Glt") << qint64(6 * 4096 + 37 * 64 + 45);
    QTest::newRow("+/9") << QByteArray("+/9") << qint64(62 * 4096 + 63 * 64 + 61);
    // The = that pads Base64 data is no digit here. The answer for a fault is -1, and for no
    // digits as well, because 0 is a real value, written A.
    QTest::newRow("bad digit") << QByteArray("A=") << qint64(-1);
    QTest::newRow("empty") << QByteArray() << qint64(-1);
}

void TestFormats::dictdNumbers()
{
    QFETCH(QByteArray, digits);
    QFETCH(qint64, value);
    QCOMPARE(DictdFormat::number(digits), value);
}

// The guiless form starts a QCoreApplication, so the tests run without a display. The moc output
// is included below because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestFormats)
#include "tst_formats.moc"
