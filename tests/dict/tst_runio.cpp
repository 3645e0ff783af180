// Reading and writing runs of records: every run is the same as that many single records
// read or written, so every handle sees what another wrote as soon as it is written, Count
// is the size on disk when asked, stray bytes after the last record are never a record, and a
// move of records that fails part-way leaves every move before the failure done.

#include "dict/dictfile.h"
#include "dict/dictsearch.h"
#include "failure.h"
#include "support/dictfixture.h"
#include "support/scopedlimit.h"

#include <QTest>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {
// Text and a number, built without operator+ on a temporary string, which GCC 12 at -O3
// wrongly warns about (-Wrestrict).
std::string numberedText(const char *text, int number)
{
    std::string result(text);
    result += std::to_string(number);
    return result;
}

constexpr const char *FileName = "Dic.dat";
constexpr qsizetype Rec = 302;
constexpr int Run = static_cast<int>(DictSearch::RunLength);

// `count` records w0, w1, ... with translations t0, t1, ... and a byte in each record's
// tail, which every copy of a record must keep.
QByteArray numbered(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        QByteArray record = Fixture::record(numberedText("w", i), numberedText("t", i));
        record[Rec - 1] = static_cast<char>(i % 251);
        bytes += record;
    }
    return bytes;
}

DictEntry entry(const std::string &word)
{
    DictEntry e;
    e.setWord(word);
    e.setTranslation(std::string("new ").append(word));
    return e;
}

QByteArray bytesOf(const DictEntry &e)
{
    return QByteArray(reinterpret_cast<const char *>(e.bytes().data()), Rec);
}

// The move up one record at a time, as the delete's steps describe it.
void moveUpRecordByRecord(DictFile &file)
{
    while (!file.atEnd()) {
        const DictEntry moved = file.readEntry();
        file.seek(file.position() - 2);
        file.writeEntry(moved);
        file.seek(file.position() + 1);
    }
}

// What a move up from `start` leaves in a file of `bytes`, and what it raised.
struct Moved
{
    QByteArray file;
    Failure failure;
    qint64 position = -1;
};

template <typename Move>
Moved afterMoveUp(const QByteArray &bytes, qint64 start, qint64 limit, Move move)
{
    Fixture::writeFile(bytes);
    DictFile file;
    file.openExisting(FileName);
    file.seek(start);
    Moved moved;
    {
        std::optional<ScopedLimit> fileSize;
        if (limit >= 0)
            fileSize.emplace(RLIMIT_FSIZE, static_cast<rlim_t>(limit));
        moved.failure = Failure::of([&] { move(file); });
    }
    moved.position = file.position();
    file.close();
    moved.file = Fixture::readFile();
    return moved;
}
} // namespace

class TestRunIo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writeEntriesIsThatManyWriteEntries_data();
    void writeEntriesIsThatManyWriteEntries();
    void everyHandleSeesARunAtOnce();
    void countIsTheSizeOnDiskWhenAsked();
    void strayBytesAreNeverARecord_data();
    void strayBytesAreNeverARecord();
    void moveUpIsTheMoveRecordByRecord_data();
    void moveUpIsTheMoveRecordByRecord();
    void moveUpFailingPartWayKeepsEveryMoveDone_data();
    void moveUpFailingPartWayKeepsEveryMoveDone();
    void writeEntriesFailingPartWayKeepsTheRecordsWritten();
    void nestedScanSeesTheFileAsOnDisk();
};

void TestRunIo::initTestCase()
{
    // A write past the file-size limit then fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
}

void TestRunIo::writeEntriesIsThatManyWriteEntries_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("strayBytes");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<int>("count");

    QTest::newRow("inside the file: overwrites in place") << 10 << 0 << 2LL << 3;
    QTest::newRow("at Count: appends") << 4 << 0 << 4LL << 5;
    QTest::newRow("across the end: overwrites, then appends") << 4 << 0 << 2LL << 5;
    QTest::newRow("two records at Count over 100 stray bytes") << 3 << 100 << 3LL << 2;
    QTest::newRow("one record over 250 stray bytes") << 3 << 250 << 3LL << 1;
    QTest::newRow("into an empty file") << 0 << 0 << 0LL << 3;
    QTest::newRow("more than a run") << 5 << 0 << 1LL << Run + 7;
    QTest::newRow("nothing") << 3 << 0 << 1LL << 0;
}

void TestRunIo::writeEntriesIsThatManyWriteEntries()
{
    QFETCH(int, records);
    QFETCH(int, strayBytes);
    QFETCH(qint64, start);
    QFETCH(int, count);

    ScratchDir dir;
    const QByteArray before = numbered(records) + QByteArray(strayBytes, '\x7f');
    std::vector<DictEntry> run;
    for (int i = 0; i < count; ++i)
        run.push_back(entry(numberedText("run", i)));

    Fixture::writeFile(before);
    DictFile single;
    single.openExisting(FileName);
    single.seek(start);
    for (const DictEntry &e : run)
        single.writeEntry(e);
    const qint64 singlePosition = single.position();
    single.close();
    const QByteArray expected = Fixture::readFile();

    Fixture::writeFile(before);
    DictFile runs;
    runs.openExisting(FileName);
    runs.seek(start);
    runs.writeEntries(run.data(), run.size());
    QCOMPARE(runs.position(), singlePosition);
    QCOMPARE(runs.position(), start + count);
    QCOMPARE(Fixture::readFile(), expected);

    // Another handle reads the run back at once, and counts it.
    DictFile other;
    other.openExisting(FileName);
    QCOMPARE(other.count(), qint64(expected.size() / Rec));
    if (count > 0) {
        other.seek(start);
        std::vector<DictEntry> back(run.size());
        QCOMPARE(other.readEntries(back.data(), back.size()), run.size());
        QVERIFY(back == run);
    }
    other.close();
    runs.close();
}

void TestRunIo::everyHandleSeesARunAtOnce()
{
    ScratchDir dir;
    Fixture::writeFile(numbered(2 * Run));

    DictFile scanner;
    scanner.openExisting(FileName);
    DictFile writer;
    writer.openExisting(FileName);

    // The scanner reads its first run; then the writer changes records of the second run and
    // appends: the scanner's next runs read the new bytes, and its Count counts the new record.
    std::vector<DictEntry> run(static_cast<std::size_t>(Run));
    QCOMPARE(scanner.readEntries(run.data(), run.size()), run.size());
    const std::vector<DictEntry> changed{entry("changed a"), entry("changed b")};
    writer.seek(Run);
    writer.writeEntries(changed.data(), changed.size());
    writer.seek(writer.count());
    writer.writeEntry(entry("appended"));
    QCOMPARE(scanner.count(), qint64(2 * Run + 1));

    QCOMPARE(scanner.readEntries(run.data(), run.size()), run.size());
    QVERIFY(run[0] == changed[0]);
    QVERIFY(run[1] == changed[1]);
    QCOMPARE(bytesOf(run[2]), numbered(Run + 3).mid((Run + 2) * Rec));
    QVERIFY(!scanner.atEnd());
    QCOMPARE(scanner.readEntries(run.data(), run.size()), std::size_t(1));
    QVERIFY(run[0] == entry("appended"));
    QVERIFY(scanner.atEnd());

    // What the scanner writes, the writer reads at once.
    scanner.seek(0);
    scanner.writeEntries(changed.data(), changed.size());
    writer.seek(0);
    QVERIFY(DictSearch::findFirst(writer, "changed b").has_value());
    QCOMPARE(writer.position(), 2);
    scanner.close();
    writer.close();
}

void TestRunIo::countIsTheSizeOnDiskWhenAsked()
{
    ScratchDir dir;
    Fixture::writeFile(numbered(5));
    DictFile file;
    file.openExisting(FileName);
    QCOMPARE(file.count(), 5);

    // Changes made behind the handle's back, by another program, count at once.
    Fixture::writeFile(numbered(9) + QByteArray(301, 'x'));
    QCOMPARE(file.count(), 9);
    QVERIFY(!file.atEnd());
    file.seek(8);
    std::vector<DictEntry> run(4);
    QCOMPARE(file.readEntries(run.data(), run.size()), std::size_t(1));
    QVERIFY(file.atEnd());

    Fixture::writeFile(numbered(2));
    QCOMPARE(file.count(), 2);
    file.seek(0);
    QCOMPARE(file.readEntries(run.data(), run.size()), std::size_t(2));
    QCOMPARE(Failure::of([&] { file.readEntries(run.data(), run.size()); }).code, DictIoError::ReadBeyondEnd);
    file.close();
}

void TestRunIo::strayBytesAreNeverARecord_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("strayBytes");

    QTest::newRow("3 whole records and 100 stray bytes") << 3 << 100;
    QTest::newRow("3 whole records and all but one byte of a fourth") << 3 << 301;
    QTest::newRow("a run of whole records and 100 stray bytes") << Run << 100;
}

void TestRunIo::strayBytesAreNeverARecord()
{
    QFETCH(int, records);
    QFETCH(int, strayBytes);

    ScratchDir dir;
    const QByteArray bytes = numbered(records) + QByteArray(strayBytes, 'w');
    Fixture::writeFile(bytes);

    DictFile file;
    file.openExisting(FileName);
    QCOMPARE(file.count(), records);

    // A scan in runs, as the look-up does it, reads exactly the whole records.
    std::vector<DictEntry> run(static_cast<std::size_t>(Run) * 2);
    int read = 0;
    while (!file.atEnd())
        read += static_cast<int>(file.readEntries(run.data(), run.size()));
    QCOMPARE(read, records);
    QCOMPARE(file.position(), records);
    QCOMPARE(Failure::of([&] { file.readEntries(run.data(), run.size()); }).code, DictIoError::ReadBeyondEnd);

    // A search that finds nothing stops at the last whole record.
    file.seek(0);
    QVERIFY(!DictSearch::findFirst(file, "w").has_value());
    QCOMPARE(file.position(), records);

    // A move up after the first record moves the whole records only.
    file.seek(1);
    DictSearch::moveUp(file);
    QCOMPARE(file.position(), records);
    file.close();
    QCOMPARE(Fixture::readFile(), bytes.mid(Rec, (records - 1) * Rec) + bytes.mid((records - 1) * Rec));
}

void TestRunIo::moveUpIsTheMoveRecordByRecord_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("strayBytes");
    QTest::addColumn<qint64>("start");

    QTest::newRow("after the first of four") << 4 << 0 << 1LL;
    QTest::newRow("after the second of four, stray bytes left alone") << 4 << 100 << 2LL;
    QTest::newRow("after the last: nothing moves") << 4 << 0 << 4LL;
    QTest::newRow("after the last, before stray bytes: nothing moves") << 4 << 100 << 4LL;
    QTest::newRow("only record after the first") << 2 << 0 << 1LL;
    QTest::newRow("a run and one more") << Run + 2 << 0 << 1LL;
    QTest::newRow("from the last record of the first run") << 3 * Run << 0 << qint64(Run);
    QTest::newRow("from the first record of the second run") << 3 * Run << 0 << qint64(Run + 1);
    QTest::newRow("several runs, the last one short, stray bytes") << 3 * Run + 17 << 250 << 5LL;
}

void TestRunIo::moveUpIsTheMoveRecordByRecord()
{
    QFETCH(int, records);
    QFETCH(int, strayBytes);
    QFETCH(qint64, start);

    ScratchDir dir;
    const QByteArray bytes = numbered(records) + QByteArray(strayBytes, '\x05');
    const Moved expected = afterMoveUp(bytes, start, -1, moveUpRecordByRecord);
    const Moved moved = afterMoveUp(bytes, start, -1, DictSearch::moveUp);

    QCOMPARE(moved.failure.code, 0);
    QCOMPARE(moved.position, qint64(records));
    QCOMPARE(moved.position, expected.position);
    QCOMPARE(moved.file.size(), bytes.size());
    QCOMPARE(moved.file, expected.file);
    // Records before the place left free are untouched, each later one is one place up, and
    // the last place still holds the last record.
    const qsizetype from = start * Rec;
    const qsizetype end = records * Rec;
    QCOMPARE(moved.file.left(from - Rec), bytes.left(from - Rec));
    QCOMPARE(moved.file.mid(from - Rec, end - from), bytes.mid(from, end - from));
    if (start < records)
        QCOMPARE(moved.file.mid(end - Rec, Rec), bytes.mid(end - Rec, Rec));
}

void TestRunIo::moveUpFailingPartWayKeepsEveryMoveDone_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("limit"); // no write may reach this byte

    QTest::newRow("no room for the first move") << 10 << 3LL << 2 * Rec;
    QTest::newRow("room for three moves") << 10 << 3LL << 5 * Rec;
    QTest::newRow("room for three moves and part of a fourth") << 10 << 3LL << 5 * Rec + 100;
    QTest::newRow("room for all but the last byte of the last move") << 10 << 3LL << 9 * Rec - 1;
    QTest::newRow("failing in the second run") << 3 * Run << 1LL << qint64(Run + 40) * Rec;
    QTest::newRow("failing inside a record of the third run") << 3 * Run << 7LL << qint64(2 * Run + 3) * Rec + 5;
    QTest::newRow("failing at the last record of the first run") << 2 * Run << 1LL << qint64(Run - 1) * Rec;
}

void TestRunIo::moveUpFailingPartWayKeepsEveryMoveDone()
{
    QFETCH(int, records);
    QFETCH(qint64, start);
    QFETCH(qint64, limit);

    ScratchDir dir;
    const QByteArray bytes = numbered(records);
    const Moved expected = afterMoveUp(bytes, start, limit, moveUpRecordByRecord);
    const Moved moved = afterMoveUp(bytes, start, limit, DictSearch::moveUp);

    QCOMPARE(expected.failure.code, DictIoError::DiskFull);
    QCOMPARE(moved.failure.code, DictIoError::DiskFull);
    QCOMPARE(moved.failure.message, QStringLiteral("Disk full"));
    QCOMPARE(moved.file, expected.file);
    // Every byte before the limit is moved up one place, every byte from it on is where it was.
    const qsizetype from = (start - 1) * Rec;
    QCOMPARE(moved.file.left(from), bytes.left(from));
    QCOMPARE(moved.file.mid(from, limit - from), bytes.mid(from + Rec, limit - from));
    QCOMPARE(moved.file.mid(limit), bytes.mid(limit));
}

void TestRunIo::writeEntriesFailingPartWayKeepsTheRecordsWritten()
{
    ScratchDir dir;
    const QByteArray before = numbered(2);
    Fixture::writeFile(before);
    std::vector<DictEntry> run;
    for (int i = 0; i < 5; ++i)
        run.push_back(entry(numberedText("new", i)));

    DictFile file;
    file.openExisting(FileName);
    file.seek(1);
    Failure failure;
    {
        const ScopedLimit fileSize(RLIMIT_FSIZE, 3 * Rec + 50);
        failure = Failure::of([&] { file.writeEntries(run.data(), run.size()); });
    }
    QCOMPARE(failure.code, DictIoError::DiskFull);
    // As after the same writeEntry calls: past the two records written whole.
    QCOMPARE(file.position(), 3);
    file.close();
    QCOMPARE(Fixture::readFile(), before.left(Rec) + bytesOf(run[0]) + bytesOf(run[1]) + bytesOf(run[2]).left(50));
}

void TestRunIo::nestedScanSeesTheFileAsOnDisk()
{
    // As a change does it: one handle finds the record and stays open while a second handle
    // scans the whole file, then writes; a scan after the write sees the new record.
    ScratchDir dir;
    Fixture::writeFile(numbered(Run + 10));

    DictFile change;
    change.openExisting(FileName);
    const std::optional<DictEntry> found = DictSearch::findFirst(change, numberedText("w", Run + 5));
    QVERIFY(found.has_value());
    QCOMPARE(change.position(), Run + 6);

    const auto scan = [] {
        DictFile lookup;
        lookup.openExisting(FileName);
        std::vector<std::string> words;
        std::vector<DictEntry> run(static_cast<std::size_t>(Run));
        while (!lookup.atEnd()) {
            const std::size_t read = lookup.readEntries(run.data(), run.size());
            for (std::size_t i = 0; i < read; ++i)
                words.emplace_back(run[i].translation());
        }
        lookup.close();
        return words;
    };
    const std::vector<std::string> before = scan();
    QCOMPARE(before.size(), std::size_t(Run + 10));
    QCOMPARE(before[Run + 5], numberedText("t", Run + 5));

    DictEntry changed = *found;
    changed.setTranslation("changed");
    change.seek(change.position() - 1);
    change.writeEntry(changed);
    const std::vector<std::string> after = scan();
    QCOMPARE(after[Run + 5], std::string("changed"));
    change.close();
}

QTEST_GUILESS_MAIN(TestRunIo)
#include "tst_runio.moc"
