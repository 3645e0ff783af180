// What `check` finds in a dictionary file, as data: stray bytes, length bytes above their
// field, empty words, records stored more than once and the words stored more than once, each
// with its record numbers, in the order the command prints them, and the line it prints for
// each.

#include "dictfixture.h"
#include "tool/dictcheck.h"

#include <QTest>

using Finding = DictCheck::Finding;
using Kind = DictCheck::Finding::Kind;
// Makes a list of findings known to Qt's type system, so that a data column can hold one. The
// macro specialises a Qt template and so stands outside the unnamed namespace.
Q_DECLARE_METATYPE(std::vector<DictCheck::Finding>)

namespace {
// A file of records with some bytes set afterwards: {offset, value}.
QByteArray withBytes(const std::vector<Fixture::Record> &records, std::vector<std::pair<int, char>> bytes,
                     const QByteArray &stray = {})
{
    // The records are laid out whole first and then overwritten, which lets a length byte hold a
    // value above its field. Offsets count from the start of the file, not of a record.
    QByteArray file = Fixture::records(records);
    for (const auto &[at, value] : bytes)
        file[at] = value;
    return file + stray;
}

// Records w0, w1, ... with translations long enough to cross a page edge of the file, each
// its own from its first character.
std::vector<Fixture::Record> longRecords(int count)
{
    std::vector<Fixture::Record> records;
    for (int i = 0; i < count; ++i) {
        // Neighbours differ in each of their first 195 characters, as the letter changes with
        // every record. It comes round again after 26, so the number at the end keeps the
        // translations of records 0 and 26 apart.
        std::string translation(195, char('a' + i % 26));
        translation += Fixture::numberedText("-", i);
        records.emplace_back(Fixture::numberedText("w", i), translation);
    }
    return records;
}

// What a delete of record `deleted` (counted from 0) that moved the later records up a place,
// cut at the page edge `edge` bytes into place `torn`, leaves: every record before that place
// in its new place, the one there new up to the edge and old after it, the rest old.
QByteArray cutDelete(int count, int deleted, int torn, int edge)
{
    std::vector<Fixture::Record> records = longRecords(count);
    QByteArray old = Fixture::records(records);
    records.erase(records.begin() + deleted);
    QByteArray moved = Fixture::records(records);
    const int record = static_cast<int>(DictEntry::RecordSize);
    // The file keeps its old length, since everything past the cut is the old file's. With torn 13
    // and edge 170 the new bytes end at 13 * 302 + 170 = 4096, the first page edge.
    return moved.left(torn * record + edge) + old.mid(torn * record + edge);
}
} // namespace

// Each row of findings writes a file, has analyse read it and compares the report's two lists: the
// findings, and the words stored more than once, which are not faults by themselves. The wording
// of the lines is tested apart from the analysis, on findings made by hand, and a last test checks
// where long lists are cut short.
class TestDictCheck : public QObject
{
    Q_OBJECT

private slots:
    void findings_data();
    void findings();
    void describe_data();
    void describe();
    void manyLikeRecordsAreToldInAFewLines();
};

void TestDictCheck::findings_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qint64>("records");
    QTest::addColumn<std::vector<Finding>>("expected");
    QTest::addColumn<std::vector<Finding>>("repeatedWords");
    // In a Finding the first number is the record, counted from 1, or 0 for the file as a whole.
    // The second depends on the kind: a count for stray bytes and repeats, the byte's value for a
    // length byte, the offset of the tear for a torn record, and 0 for the others.
    const std::vector<Finding> none;
    QTest::newRow("clean") << Fixture::records({{"cat", "1"}, {"Cat", "2"}}) << qint64(2) << none << none;
    QTest::newRow("empty file") << QByteArray() << qint64(0) << none << none;
    QTest::newRow("only stray bytes") << QByteArray("abc") << qint64(0)
                                      << std::vector<Finding>{{Kind::StrayBytes, 0, 3, {}, {}}} << none;
    // The second record starts at 302 with its word length byte, and 50 bytes of word put the
    // translation length byte at 302 + 51. The values set, 51 and 251, are each one above the most
    // that the field holds.
    QTest::newRow("a record's findings in the order of its fields")
        << withBytes({{"cat", "1"}, {"dog", "2"}}, {{302, char(51)}, {302 + 51, char(251)}}) << qint64(2)
        << std::vector<Finding>{{Kind::WordLengthByte, 2, 51, {}, {}}, {Kind::TranslationLengthByte, 2, 251, {}, {}}}
        << none;
    QTest::newRow("stray bytes first; words repeated with other translations are no finding")
        << withBytes({{"owl", "1"}, {"", "2"}, {"cat", "3"}, {"owl", "4"}, {"cat", "5"}, {"owl", "6"}}, {}, "xy")
        << qint64(6) << std::vector<Finding>{{Kind::StrayBytes, 0, 2, {}, {}}, {Kind::EmptyWord, 2, 0, {}, {}}}
        << std::vector<Finding>{{Kind::RepeatedWord, 1, 3, "owl", {1, 4, 6}},
                                {Kind::RepeatedWord, 3, 2, "cat", {3, 5}}};
    // Groups go word by word, the words by first appearance: both owl groups precede cat's, though
    // cat is at record 2 and the second owl group begins at 4. Record 5 differs from 2 and 8 by
    // one trailing space, so it repeats the word but not the record.
    QTest::newRow("records the same in word and translation, each group by its first record")
        << Fixture::records({{"owl", "1"},
                             {"cat", "x"},
                             {"owl", "1"},
                             {"owl", "2"},
                             {"cat", "x "},
                             {"owl", "1"},
                             {"owl", "2"},
                             {"cat", "x"}})
        << qint64(8)
        << std::vector<Finding>{{Kind::RepeatedRecord, 1, 3, "owl", {1, 3, 6}},
                                {Kind::RepeatedRecord, 4, 2, "owl", {4, 7}},
                                {Kind::RepeatedRecord, 2, 2, "cat", {2, 8}}}
        << std::vector<Finding>{{Kind::RepeatedWord, 1, 5, "owl", {1, 3, 4, 6, 7}},
                                {Kind::RepeatedWord, 2, 3, "cat", {2, 5, 8}}};
    QTest::newRow("empty words stored twice are a repeated word too")
        << Fixture::records({{"", "1"}, {"", "2"}}) << qint64(2)
        << std::vector<Finding>{{Kind::EmptyWord, 1, 0, {}, {}}, {Kind::EmptyWord, 2, 0, {}, {}}}
        << std::vector<Finding>{{Kind::RepeatedWord, 1, 2, "", {1, 2}}};
    QTest::newRow("a word with a line break, a tab or another control character")
        << Fixture::records(
               {{"hello \n", "1"}, {"a\tb", "2"}, {"ok", "3"}, {"x\x7f", "4"}, {"y\x98", "5"}, {"\r", "6"}})
        << qint64(6)
        << std::vector<Finding>{{Kind::ControlInWord, 1, 0, "hello \n", {}},
                                {Kind::ControlInWord, 2, 0, "a\tb", {}},
                                {Kind::ControlInWord, 4, 0, "x\x7f", {}},
                                {Kind::ControlInWord, 5, 0, "y\x98", {}},
                                {Kind::ControlInWord, 6, 0, "\r", {}}}
        << none;
    // The last word breaks both rules and gives two findings, the control character first.
    QTest::newRow("a word that begins with a space; a trailing one is a valid word")
        << Fixture::records({{" cat", "1"}, {"cat ", "2"}, {"two words", "3"}, {" \n", "4"}}) << qint64(4)
        << std::vector<Finding>{{Kind::LeadingSpace, 1, 0, " cat", {}},
                                {Kind::ControlInWord, 4, 0, " \n", {}},
                                {Kind::LeadingSpace, 4, 0, " \n", {}}}
        << none;
    // Record 14 spans the file's first page edge 170 bytes in, record 28 its second 38 bytes in.
    QTest::newRow("a delete cut at a page edge within a translation")
        << cutDelete(30, 5, 13, 170) << qint64(30) << std::vector<Finding>{{Kind::TornRecord, 14, 170, {}, {13, 15}}}
        << std::vector<Finding>{{Kind::RepeatedWord, 14, 2, "w14", {14, 15}}};
    // 27 * 302 + 38 = 8192. The word's field takes bytes 1 to 50 of a record, so the length byte
    // and the letters of w28 are new, while the translation is still that of w27.
    QTest::newRow("a delete cut at a page edge within a word")
        << cutDelete(30, 5, 27, 38) << qint64(30) << std::vector<Finding>{{Kind::TornRecord, 28, 38, {}, {27, 29}}}
        << std::vector<Finding>{{Kind::RepeatedWord, 28, 2, "w28", {28, 29}}};
    // With the edge at 0 the cut falls at 13 * 302: w13 has been moved to place 12 and its old
    // copy still stands in place 13, which are records 13 and 14.
    QTest::newRow("a delete cut between two records leaves one doubled, none torn")
        << cutDelete(30, 5, 13, 0) << qint64(30) << std::vector<Finding>{{Kind::RepeatedRecord, 13, 2, "w13", {13, 14}}}
        << std::vector<Finding>{{Kind::RepeatedWord, 13, 2, "w13", {13, 14}}};
    QTest::newRow("records across page edges, alike only after their translations")
        << Fixture::records(Fixture::numbered(60)) << qint64(60) << none << none;
    QTest::newRow("long translations across page edges")
        << Fixture::records(longRecords(60)) << qint64(60) << none << none;
    // Two spellings of a word side by side, one translation: the second ends as the first.
    std::vector<Fixture::Record> spellings = longRecords(16);
    // Index 13 is record 14, which spans the page edge at 4096. Ending like the record before it
    // is also how a torn record looks, so this row guards against taking it for one.
    spellings[12] = {"beldam", spellings[13].second};
    spellings[13] = {"beldame", spellings[13].second};
    QTest::newRow("two spellings with one translation across a page edge")
        << Fixture::records(spellings) << qint64(16) << none << none;
    QTest::newRow("words equal but for case are two words")
        << Fixture::records({{"cat", "1"}, {"CAT", "1"}, {"cat", "1"}}) << qint64(3)
        << std::vector<Finding>{{Kind::RepeatedRecord, 1, 2, "cat", {1, 3}}}
        << std::vector<Finding>{{Kind::RepeatedWord, 1, 2, "cat", {1, 3}}};
}

void TestDictCheck::findings()
{
    QFETCH(QByteArray, file);
    QFETCH(qint64, records);
    QFETCH(std::vector<Finding>, expected);
    QFETCH(std::vector<Finding>, repeatedWords);
    ScratchDir dir;
    Fixture::writeFile(file);
    DictFile dictionary;
    dictionary.openForReading("Dic.dat");
    const DictCheck::Report report = DictCheck::analyse(dictionary);
    QCOMPARE(report.records, records);
    // The sizes are compared first because the loop indexes the report by the expected list's
    // length; a failed QCOMPARE leaves the test before that.
    QCOMPARE(report.findings.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        QVERIFY2(report.findings[i] == expected[i], qPrintable(DictCheck::describe(report.findings[i])));
    QCOMPARE(report.repeatedWords.size(), repeatedWords.size());
    for (std::size_t i = 0; i < repeatedWords.size(); ++i)
        QVERIFY2(report.repeatedWords[i] == repeatedWords[i], qPrintable(DictCheck::describe(report.repeatedWords[i])));
    // The file must be byte for byte as it was written: analysing does not alter it.
    QCOMPARE(Fixture::readFile(), file);
}

void TestDictCheck::describe_data()
{
    QTest::addColumn<Finding>("finding");
    QTest::addColumn<QString>("line");
    QTest::newRow("stray") << Finding{Kind::StrayBytes, 0, 7, {}, {}}
                           << QStringLiteral("7 stray bytes after the last record");
    QTest::newRow("word length") << Finding{Kind::WordLengthByte, 3, 60, {}, {}}
                                 << QStringLiteral("record 3: word length byte 60 is above 50");
    QTest::newRow("translation length") << Finding{Kind::TranslationLengthByte, 3, 255, {}, {}}
                                        << QStringLiteral("record 3: translation length byte 255 is above 250");
    QTest::newRow("empty word") << Finding{Kind::EmptyWord, 2, 0, {}, {}} << QStringLiteral("record 2: empty word");
    QTest::newRow("a control character in a word")
        << Finding{Kind::ControlInWord, 4, 0, "hello \n", {}}
        << QStringLiteral("record 4: word \"hello \uFFFD\" holds a control character");
    // The finding holds stored code page bytes, hence cp1251 here, while the line is Unicode.
    QTest::newRow("a leading space") << Finding{Kind::LeadingSpace, 5, 0, Fixture::cp1251(" кот"), {}}
                                     << QStringLiteral("record 5: word \" кот\" begins with a space");
    QTest::newRow("repeated Cyrillic word with a control character")
        << Finding{Kind::RepeatedWord, 1, 2, Fixture::cp1251("ёж\n"), {1, 9}}
        << QStringLiteral("\"ёж\uFFFD\" is stored 2 times: records 1, 9");
    // 170 counts the bytes before the tear, so the line, counting from 1, names byte 171. Of the
    // two records listed, the first is the one whose end is found here and the second the one
    // whose start is.
    QTest::newRow("a torn record") << Finding{Kind::TornRecord, 14, 170, {}, {13, 15}}
                                   << QStringLiteral("record 14: torn at its byte 171: the start of record 15 with the "
                                                     "end of record 13");
    QTest::newRow("a record stored again") << Finding{Kind::RepeatedRecord, 2, 3, "cat", {2, 5, 7}}
                                           << QStringLiteral("\"cat\" is stored 3 times with one translation: "
                                                             "records 2, 5, 7");
}

void TestDictCheck::describe()
{
    QFETCH(Finding, finding);
    QFETCH(QString, line);
    QCOMPARE(DictCheck::describe(finding), line);
}

void TestDictCheck::manyLikeRecordsAreToldInAFewLines()
{
    // A file of NULs, as a sparse one reads: every record an empty word, with one translation.
    ScratchDir dir;
    // More than three times the cap, so the lists have to be cut: with the cap at 100, as the last
    // check implies, that is 307 records.
    const std::int64_t count = 3 * DictCheck::MaxListed + 7;
    Fixture::writeFile(QByteArray(qsizetype(count) * qsizetype(DictEntry::RecordSize), '\0'));
    DictFile dictionary;
    dictionary.openForReading("Dic.dat");
    const DictCheck::Report report = DictCheck::analyse(dictionary);
    QCOMPARE(report.records, count);
    // The empty words stop at the cap; the one finding more is the group of equal records, told
    // once however many there are.
    QCOMPARE(report.findings.size(), DictCheck::MaxListed + 1);
    QCOMPARE(report.findings.front(), (Finding{Kind::EmptyWord, 1, 0, {}, {}}));
    QCOMPARE(report.findings[DictCheck::MaxListed - 1],
             (Finding{Kind::EmptyWord, std::int64_t(DictCheck::MaxListed), 0, {}, {}}));
    QCOMPARE(report.unlisted, count - std::int64_t(DictCheck::MaxListed));
    QCOMPARE(report.repeatedWords.size(), std::size_t(1));
    const Finding &word = report.repeatedWords.front();
    // The count stays whole while the record numbers are cut, which lets the line end in 100 and
    // 207 more.
    QCOMPARE(word.count, count);
    QCOMPARE(word.records.size(), DictCheck::MaxListed);
    QCOMPARE(DictCheck::describe(word).endsWith(QStringLiteral(", 100 and %1 more").arg(count - 100)), true);
}

QTEST_GUILESS_MAIN(TestDictCheck)
#include "tst_dictcheck.moc"
