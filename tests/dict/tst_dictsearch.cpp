// DictSearch::findFirst: the first record in file order whose Word equals the text byte for
// byte, the position it leaves, and its failures, across the runs it reads at once.

#include "dict/dictfile.h"
#include "dict/dictsearch.h"
#include "failure.h"
#include "support/dictfixture.h"

#include <QTest>

#include <vector>

namespace {
using Records = std::vector<Fixture::Record>;

// Takes the records by value, so a row changes its own copy. An index past the end makes `at`
// throw instead of writing outside the vector.
Records withAt(Records records, std::size_t index, const Fixture::Record &record)
{
    records.at(index) = record;
    return records;
}
} // namespace

// QTest::addColumn and QFETCH carry the records by their registered meta-type. The macro
// specializes a Qt template, so it stands outside the anonymous namespace.
Q_DECLARE_METATYPE(Records)

class TestDictSearch : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a `_data` slot with the test of the same name and runs that test once for each
    // row, so the two names must change together.
    void findsFirstMatchInFileOrder_data();
    void findsFirstMatchInFileOrder();
    void failsWithNoRecordLeft_data();
    void failsWithNoRecordLeft();
    void failsOnHandleNotOpen();
    void seesRecordJustWrittenByAnotherHandle();
};

void TestDictSearch::findsFirstMatchInFileOrder_data()
{
    QTest::addColumn<Records>("records");
    // Bytes added after the last whole record. They stay below the 302 bytes of a record, so they
    // never add to the count.
    QTest::addColumn<int>("strayBytes");
    // A record index counted from 0, not a byte offset.
    QTest::addColumn<qint64>("start");
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<QByteArray>("translation"); // empty: nothing found
    // The match's index plus one, or the number of whole records when nothing is found.
    QTest::addColumn<qint64>("positionAfter");

    const Records cats{{"ca", "calcium"}, {"cat", "kot"}, {"Cat", "Kot"}, {"cat ", "spaced"}, {"cat", "koshka"}};
    const std::string ru = Fixture::cp1251("кот");

    QTest::newRow("first of two equal words") << cats << 0 << 0LL << QByteArray("cat") << QByteArray("kot") << 2LL;
    // Starting at 2 skips the "cat" at index 1; the next is at index 4, which leaves position 5.
    QTest::newRow("from a later position, the next equal word")
        << cats << 0 << 2LL << QByteArray("cat") << QByteArray("koshka") << 5LL;
    QTest::newRow("capital letter is another word")
        << cats << 0 << 0LL << QByteArray("Cat") << QByteArray("Kot") << 3LL;
    QTest::newRow("trailing space is part of the word")
        << cats << 0 << 0LL << QByteArray("cat ") << QByteArray("spaced") << 4LL;
    QTest::newRow("first record") << cats << 0 << 0LL << QByteArray("ca") << QByteArray("calcium") << 1LL;
    QTest::newRow("last record, then at the end")
        << Records{{"a", "1"}, {"b", "2"}} << 0 << 0LL << QByteArray("b") << QByteArray("2") << 2LL;
    QTest::newRow("Cyrillic translation comes back as its bytes")
        << Records{{"cat", ru}} << 0 << 0LL << QByteArray("cat") << QByteArray::fromStdString(ru) << 1LL;
    // Empty text matches only a record whose word is empty: "a" at index 0 is passed over, and
    // index 1 matches.
    QTest::newRow("empty word") << Records{{"a", "1"}, {"", "none"}} << 0 << 0LL << QByteArray() << QByteArray("none")
                                << 2LL;

    QTest::newRow("miss: other case") << Records{{"cat", "kot"}} << 0 << 0LL << QByteArray("CAT") << QByteArray()
                                      << 1LL;
    QTest::newRow("miss: Cat against cat")
        << Records{{"cat", "kot"}, {"dog", "pes"}} << 0 << 0LL << QByteArray("Cat") << QByteArray() << 2LL;
    QTest::newRow("miss: cat with a trailing space against cat")
        << Records{{"cat", "kot"}} << 0 << 0LL << QByteArray("cat ") << QByteArray() << 1LL;
    QTest::newRow("miss: a prefix is no match")
        << Records{{"cat", "kot"}} << 0 << 0LL << QByteArray("ca") << QByteArray() << 1LL;
    QTest::newRow("miss: a longer word is no match")
        << Records{{"cat", "kot"}} << 0 << 0LL << QByteArray("cats") << QByteArray() << 1LL;
    // The search does not wrap round: from 1 it tests only "dog" and stops at the count, 2.
    QTest::newRow("miss: match only before the start")
        << Records{{"cat", "kot"}, {"dog", "pes"}} << 0 << 1LL << QByteArray("cat") << QByteArray() << 2LL;
    QTest::newRow("miss: stray bytes after the last record are not read")
        << Records{{"cat", "kot"}} << 200 << 0LL << QByteArray("dog") << QByteArray() << 1LL;

    // Records are read in runs of DictSearch::RunLength; the position must not show it.
    QTest::newRow("match early in a long file") << withAt(Fixture::numbered(600), 3, {"cat", "kot"}) << 0 << 0LL
                                                << QByteArray("cat") << QByteArray("kot") << 4LL;
    // A run holds 256 records, so from 0 the first covers 0 to 255. This row and the next put the
    // match on either side of that border.
    QTest::newRow("match at the last record of the first run")
        << withAt(Fixture::numbered(600), 255, {"cat", "kot"}) << 0 << 0LL << QByteArray("cat") << QByteArray("kot")
        << 256LL;
    QTest::newRow("match at the first record of the second run")
        << withAt(Fixture::numbered(600), 256, {"cat", "kot"}) << 0 << 0LL << QByteArray("cat") << QByteArray("kot")
        << 257LL;
    // Counted from 7, the runs cover 7 to 262, 263 to 518 and 519 to 599, so index 590 falls in
    // the third.
    QTest::newRow("match in the third run from an odd start")
        << withAt(Fixture::numbered(600), 590, {"cat", "kot"}) << 0 << 7LL << QByteArray("cat") << QByteArray("kot")
        << 591LL;
    QTest::newRow("match in the last record, file of exactly one run")
        << withAt(Fixture::numbered(256), 255, {"cat", "kot"}) << 0 << 0LL << QByteArray("cat") << QByteArray("kot")
        << 256LL;
    // The records end just where the run does. Reaching the end this way is a plain miss, not a
    // read beyond the end.
    QTest::newRow("miss in a file of exactly one run")
        << Fixture::numbered(256) << 0 << 0LL << QByteArray("cat") << QByteArray() << 256LL;
    // 301 stray bytes are one short of a record, so the position stops at 600.
    QTest::newRow("miss in a long file with stray bytes")
        << Fixture::numbered(600) << 301 << 0LL << QByteArray("cat") << QByteArray() << 600LL;
}

void TestDictSearch::findsFirstMatchInFileOrder()
{
    QFETCH(Records, records);
    QFETCH(int, strayBytes);
    QFETCH(qint64, start);
    QFETCH(QByteArray, word);
    QFETCH(QByteArray, translation);
    QFETCH(qint64, positionAfter);

    ScratchDir dir;
    const QByteArray bytes = Fixture::records(records) + QByteArray(strayBytes, 'c');
    Fixture::writeFile(bytes);

    DictFile file;
    file.openExisting("Dic.dat");
    file.seek(start);
    std::optional<DictEntry> found;
    // The message is compared before the result, so an unexpected failure shows its own text and
    // not just a missing match.
    const Failure failure = Failure::of([&] { found = DictSearch::findFirst(file, word.toStdString()); });
    QCOMPARE(failure.message, QString());
    QCOMPARE(found.has_value(), !translation.isEmpty());
    if (found) {
        QCOMPARE(bytesOf(found->word()), word);
        QCOMPARE(bytesOf(found->translation()), translation);
    }
    QCOMPARE(file.position(), positionAfter);

    // Reading goes on right after the match.
    if (found && positionAfter < file.count()) {
        // Reading a record shows that the handle really stands after the match, whatever was read
        // ahead. At the count there is none left to read, so the check is skipped there.
        const auto &next = records.at(std::size_t(positionAfter));
        QCOMPARE(bytesOf(file.readEntry().word()), QByteArray::fromStdString(next.first));
    }
    file.close();
    // The search must leave the file as it was, stray bytes included.
    QCOMPARE(Fixture::readFile(), bytes);
}

// Each row starts where no whole record is left. That is a failure, unlike a search that tests
// some records and finds nothing.
void TestDictSearch::failsWithNoRecordLeft_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("start");

    QTest::newRow("empty file") << QByteArray() << 0LL;
    // One byte short of a record, so the count is 0 and position 0 is already the end.
    QTest::newRow("file shorter than a record") << QByteArray(301, 'c') << 0LL;
    QTest::newRow("at Count") << Fixture::records({{"cat", "kot"}}) << 1LL;
    QTest::newRow("at Count, before stray bytes") << Fixture::records({{"cat", "kot"}}) + QByteArray(5, 'c') << 1LL;
}

void TestDictSearch::failsWithNoRecordLeft()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, start);

    ScratchDir dir;
    Fixture::writeFile(bytes);
    DictFile file;
    file.openExisting("Dic.dat");
    file.seek(start);
    const Failure failure = Failure::of([&] { DictSearch::findFirst(file, "cat"); });
    QCOMPARE(failure.message, QStringLiteral("Read beyond end of file"));
    QCOMPARE(failure.code, DictIoError::ReadBeyondEnd);
    QCOMPARE(Fixture::readFile(), bytes);
}

void TestDictSearch::failsOnHandleNotOpen()
{
    ScratchDir dir;
    DictFile file;
    // No file has been written here, so opening fails and leaves the handle not open, which is the
    // state the next call needs.
    QCOMPARE(Failure::of([&] { file.openExisting("Dic.dat"); }).code, DictIoError::FileNotFound);
    const Failure failure = Failure::of([&] { DictSearch::findFirst(file, "cat"); });
    QCOMPARE(failure.message, QStringLiteral("I/O error 103"));
    QCOMPARE(failure.code, DictIoError::NotOpen);
}

// The writer stays open during the search, so the record must be found without waiting for the
// writer to close.
void TestDictSearch::seesRecordJustWrittenByAnotherHandle()
{
    ScratchDir dir;
    Fixture::writeFile(Fixture::records(Fixture::numbered(300)));

    DictFile writer;
    writer.openExisting("Dic.dat");
    // Seeking to the count makes the write an append: the new record gets index 300, in the second
    // run of a search from 0.
    writer.seek(writer.count());
    DictEntry cat;
    cat.setWord("cat");
    cat.setTranslation("kot");
    writer.writeEntry(cat);

    DictFile reader;
    reader.openExisting("Dic.dat");
    const std::optional<DictEntry> found = DictSearch::findFirst(reader, "cat");
    QVERIFY(found.has_value());
    QVERIFY(*found == cat);
    // Index 300 plus one, which is also the new count, so the reader has taken in the added
    // record.
    QCOMPARE(reader.position(), 301);
    QVERIFY(reader.atEnd());
    reader.close();
    writer.close();
}

QTEST_GUILESS_MAIN(TestDictSearch)
#include "tst_dictsearch.moc"
