// DictFile on a real Dic.dat: each operation on an open handle and on one that is not open,
// the failures of opening, partial records, appending and cutting, two handles at once and
// the run read.

#include "dictfile.h"
#include "dictfixture.h"
#include "failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <array>
#include <limits>
#include <vector>

#include <unistd.h>

namespace {
const std::string FileName = "Dic.dat";

QByteArray twoRecords()
{
    return Fixture::records({{"one", "uno"}, {"two", "dos"}});
}

DictEntry entry(const std::string &word, const std::string &translation)
{
    DictEntry e;
    e.SetWord(word);
    e.SetTranslation(translation);
    return e;
}

QByteArray wordsOf(const DictEntry *entries, std::size_t count)
{
    QByteArray words;
    for (std::size_t i = 0; i < count; ++i)
        words += (i ? " " : "") + bytesOf(entries[i].Word());
    return words;
}

// `count` records w0, w1, ... with translations t0, t1, ...
QByteArray numberedRecords(int count)
{
    std::vector<Fixture::Record> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back({"w" + std::to_string(i), "t" + std::to_string(i)});
    return Fixture::records(entries);
}

const QStringList Operations{"OpenExisting", "CreateEmpty", "Seek",       "Position",     "Count", "AtEnd",
                             "ReadEntry",    "ReadEntries", "WriteEntry", "TruncateHere", "Close"};

// Runs one operation and gives its result as text: a number, "true"/"false", the words read.
QByteArray perform(DictFile &file, const QString &operation)
{
    if (operation == u"OpenExisting") {
        file.OpenExisting(FileName);
        return {};
    }
    if (operation == u"CreateEmpty") {
        file.CreateEmpty(FileName);
        return {};
    }
    if (operation == u"Seek") {
        file.Seek(2);
        return {};
    }
    if (operation == u"Position")
        return QByteArray::number(file.Position());
    if (operation == u"Count")
        return QByteArray::number(file.Count());
    if (operation == u"AtEnd")
        return file.AtEnd() ? "true" : "false";
    if (operation == u"ReadEntry") {
        const DictEntry read = file.ReadEntry();
        return bytesOf(read.Word());
    }
    if (operation == u"ReadEntries") {
        std::array<DictEntry, 8> run;
        const std::size_t read = file.ReadEntries(run.data(), run.size());
        return QByteArray::number(qulonglong(read)) + ": " + wordsOf(run.data(), read);
    }
    if (operation == u"WriteEntry") {
        file.WriteEntry(entry("new", "nuevo"));
        return {};
    }
    if (operation == u"TruncateHere") {
        file.TruncateHere();
        return {};
    }
    if (operation == u"Close") {
        file.Close();
        return {};
    }
    qFatal("unknown operation %s", qPrintable(operation));
}
} // namespace

class TestDictFile : public QObject
{
    Q_OBJECT

private slots:
    void operationsOnOpenHandle_data();
    void operationsOnOpenHandle();
    void operationsOnHandleNotOpen_data();
    void operationsOnHandleNotOpen();
    void openExistingFailures_data();
    void openExistingFailures();
    void createEmptyFailures_data();
    void createEmptyFailures();
    void createEmptyCreatesOrEmpties_data();
    void createEmptyCreatesOrEmpties();
    void emptyFileHasNoRecord();
    void strayBytesAfterLastRecordAreNoRecord();
    void writeAtCountAppends_data();
    void writeAtCountAppends();
    void writeInsideOverwritesInPlace();
    void truncateHereCutsAtPosition_data();
    void truncateHereCutsAtPosition();
    void secondHandleSeesWritesAtOnce();
    void readEntriesReadsWholeRecordsOnly_data();
    void readEntriesReadsWholeRecordsOnly();
    void seekOutsideTheFileIsRefused_data();
    void seekOutsideTheFileIsRefused();
};

void TestDictFile::operationsOnOpenHandle_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<qint64>("positionAfter"); // -1: the handle is not open afterwards
    QTest::addColumn<QByteArray>("fileAfter");

    const QByteArray one = Fixture::record("one", "uno");
    const QByteArray both = twoRecords();

    // The handle is open on two records and stands at record 1.
    QTest::newRow("OpenExisting reopens at record 0") << "OpenExisting" << QByteArray() << 0LL << both;
    QTest::newRow("CreateEmpty empties the file") << "CreateEmpty" << QByteArray() << 0LL << QByteArray();
    QTest::newRow("Seek to Count") << "Seek" << QByteArray() << 2LL << both;
    QTest::newRow("Position") << "Position" << QByteArray("1") << 1LL << both;
    QTest::newRow("Count") << "Count" << QByteArray("2") << 1LL << both;
    QTest::newRow("AtEnd before the last record") << "AtEnd" << QByteArray("false") << 1LL << both;
    QTest::newRow("ReadEntry reads the record at the position") << "ReadEntry" << QByteArray("two") << 2LL << both;
    QTest::newRow("ReadEntries reads what remains") << "ReadEntries" << QByteArray("1: two") << 2LL << both;
    QTest::newRow("WriteEntry overwrites the record at the position")
        << "WriteEntry" << QByteArray() << 2LL << one + Fixture::record("new", "nuevo");
    QTest::newRow("TruncateHere cuts at the position") << "TruncateHere" << QByteArray() << 1LL << one;
    QTest::newRow("Close leaves the file as it was") << "Close" << QByteArray() << -1LL << both;
}

void TestDictFile::operationsOnOpenHandle()
{
    QFETCH(QString, operation);
    QFETCH(QByteArray, result);
    QFETCH(qint64, positionAfter);
    QFETCH(QByteArray, fileAfter);

    ScratchDir dir;
    Fixture::writeFile(twoRecords());
    DictFile file;
    file.OpenExisting(FileName);
    file.Seek(1);

    QByteArray got;
    const Failure failure = Failure::of([&] { got = perform(file, operation); });
    QCOMPARE(failure.message, QString());
    QCOMPARE(failure.code, 0);
    QCOMPARE(got, result);
    QCOMPARE(file.isOpen(), positionAfter >= 0);
    if (positionAfter >= 0)
        QCOMPARE(file.Position(), positionAfter);
    // Nothing is kept back in the handle: the file holds the result before Close.
    QCOMPARE(Fixture::readFile(), fileAfter);
}

void TestDictFile::operationsOnHandleNotOpen_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("code"); // 0: succeeds and opens the handle
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("existsAfter");
    QTest::addColumn<QByteArray>("fileAfter");

    const QString notOpen = QStringLiteral("I/O error 103");
    const QString denied = QStringLiteral("File access denied");

    // "open failed" has no Dic.dat; the other states leave a Dic.dat of two records.
    for (const QString state : {"never opened", "closed", "open failed", "open handle whose reopen failed"}) {
        const bool missing = state == u"open failed";
        const QByteArray file = missing ? QByteArray() : twoRecords();
        for (const QString &operation : Operations) {
            int code = operation == u"WriteEntry" ? 5 : 103;
            QString message = code == 5 ? denied : notOpen;
            bool existsAfter = !missing;
            QByteArray fileAfter = file;
            if (operation == u"OpenExisting" && missing) {
                code = 2;
                message = QStringLiteral("File not found");
            } else if (operation == u"OpenExisting") {
                code = 0;
                message.clear();
            } else if (operation == u"CreateEmpty") {
                code = 0;
                message.clear();
                existsAfter = true;
                fileAfter.clear();
            }
            QTest::addRow("%s, %s", qPrintable(state), qPrintable(operation))
                << state << operation << code << message << existsAfter << fileAfter;
        }
    }
}

void TestDictFile::operationsOnHandleNotOpen()
{
    QFETCH(QString, state);
    QFETCH(QString, operation);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(bool, existsAfter);
    QFETCH(QByteArray, fileAfter);

    ScratchDir dir;
    DictFile file;
    if (state == u"open failed") {
        QCOMPARE(Failure::of([&] { file.OpenExisting(FileName); }).code, 2);
    } else {
        Fixture::writeFile(twoRecords());
        if (state == u"closed") {
            file.OpenExisting(FileName);
            file.Close();
        } else if (state == u"open handle whose reopen failed") {
            file.OpenExisting(FileName);
            file.Seek(1);
            QCOMPARE(Failure::of([&] { file.OpenExisting("missing.dat"); }).code, 2);
        }
    }
    QVERIFY(!file.isOpen());

    const Failure failure = Failure::of([&] { perform(file, operation); });
    QCOMPARE(failure.message, message);
    QCOMPARE(failure.code, code);
    QCOMPARE(file.isOpen(), code == 0);
    if (code == 0)
        QCOMPARE(file.Position(), 0);
    QCOMPARE(Fixture::exists(), existsAfter);
    QCOMPARE(Fixture::readFile(), fileAfter);
}

void TestDictFile::openExistingFailures_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing file") << ""
                                  << "Dic.dat" << 2 << "File not found";
    QTest::newRow("dangling symbolic link") << "link to missing"
                                            << "Dic.dat" << 2 << "File not found";
    QTest::newRow("directory named Dic.dat") << "directory"
                                             << "Dic.dat" << 5 << "File access denied";
    QTest::newRow("parent is a regular file") << "plain file"
                                              << "plain/Dic.dat" << 3 << "Invalid filename";
    QTest::newRow("name longer than the system allows") << "" << QString(300, u'd') + ".dat" << 3 << "Invalid filename";
    QTest::newRow("read-only file") << "read-only"
                                    << "Dic.dat" << 5 << "File access denied";
}

void TestDictFile::openExistingFailures()
{
    QFETCH(QString, setup);
    QFETCH(QString, name);
    QFETCH(int, code);
    QFETCH(QString, message);

    ScratchDir dir;
    if (setup == u"directory") {
        QVERIFY(QDir().mkdir("Dic.dat"));
    } else if (setup == u"plain file") {
        Fixture::writeFile(twoRecords(), "plain");
    } else if (setup == u"link to missing") {
        QVERIFY(QFile::link("nowhere.dat", "Dic.dat"));
    } else if (setup == u"read-only") {
        if (::geteuid() == 0)
            QSKIP("root opens a read-only file for writing");
        Fixture::writeFile(twoRecords());
        QVERIFY(QFile::setPermissions("Dic.dat", QFile::ReadOwner));
    }

    DictFile file;
    const Failure failure = Failure::of([&] { file.OpenExisting(name.toStdString()); });
    QCOMPARE(failure.message, message);
    QCOMPARE(failure.code, code);
    QVERIFY(!file.isOpen());
    QCOMPARE(Failure::of([&] { file.Count(); }).code, 103);
    if (setup == u"directory")
        QVERIFY(QFileInfo("Dic.dat").isDir());
    if (setup == u"read-only")
        QCOMPARE(Fixture::readFile(), twoRecords());
}

void TestDictFile::createEmptyFailures_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    QTest::newRow("directory named Dic.dat") << "directory"
                                             << "Dic.dat" << 5 << "File access denied";
    QTest::newRow("parent is a regular file") << "plain file"
                                              << "plain/Dic.dat" << 3 << "Invalid filename";
    QTest::newRow("parent directory missing") << ""
                                              << "nodir/Dic.dat" << 2 << "File not found";
    QTest::newRow("name longer than the system allows") << "" << QString(300, u'd') + ".dat" << 3 << "Invalid filename";
}

void TestDictFile::createEmptyFailures()
{
    QFETCH(QString, setup);
    QFETCH(QString, name);
    QFETCH(int, code);
    QFETCH(QString, message);

    ScratchDir dir;
    if (setup == u"directory")
        QVERIFY(QDir().mkdir("Dic.dat"));
    else if (setup == u"plain file")
        Fixture::writeFile(twoRecords(), "plain");

    DictFile file;
    const Failure failure = Failure::of([&] { file.CreateEmpty(name.toStdString()); });
    QCOMPARE(failure.message, message);
    QCOMPARE(failure.code, code);
    QVERIFY(!file.isOpen());
    QCOMPARE(Failure::of([&] { file.ReadEntry(); }).code, 103);
    if (setup == u"plain file")
        QCOMPARE(Fixture::readFile("plain"), twoRecords());
}

void TestDictFile::createEmptyCreatesOrEmpties_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("before");

    QTest::newRow("missing file is created") << false << QByteArray();
    QTest::newRow("empty file stays empty") << true << QByteArray();
    QTest::newRow("three records and stray bytes are removed") << true << numberedRecords(3) + QByteArray(100, '\x7f');
}

void TestDictFile::createEmptyCreatesOrEmpties()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, before);

    ScratchDir dir;
    if (exists)
        Fixture::writeFile(before);

    DictFile file;
    file.CreateEmpty(FileName);
    QVERIFY(file.isOpen());
    QVERIFY(Fixture::exists());
    QCOMPARE(QFileInfo("Dic.dat").size(), 0);
    QCOMPARE(file.Count(), 0);
    QCOMPARE(file.Position(), 0);
    QVERIFY(file.AtEnd());

    // Opened for writing too, with a handle another one can share.
    file.WriteEntry(entry("cat", "kot"));
    DictFile other;
    other.OpenExisting(FileName);
    QCOMPARE(bytesOf(other.ReadEntry().Word()), QByteArray("cat"));
    file.Close();
    QCOMPARE(Fixture::readFile(), Fixture::record("cat", "kot"));
}

void TestDictFile::emptyFileHasNoRecord()
{
    ScratchDir dir;
    Fixture::writeFile({});

    DictFile file;
    file.OpenExisting(FileName);
    QCOMPARE(file.Count(), 0);
    QVERIFY(file.AtEnd());
    const Failure failure = Failure::of([&] { file.ReadEntry(); });
    QCOMPARE(failure.message, QStringLiteral("Read beyond end of file"));
    QCOMPARE(failure.code, 100);
    QCOMPARE(Fixture::readFile(), QByteArray());
}

void TestDictFile::strayBytesAfterLastRecordAreNoRecord()
{
    ScratchDir dir;
    const QByteArray bytes = Fixture::records({{"a", "1"}, {"b", "2"}, {"c", "3"}}) + QByteArray(100, 'z');
    QCOMPARE(bytes.size(), 3 * 302 + 100);
    Fixture::writeFile(bytes);

    DictFile file;
    file.OpenExisting(FileName);
    QCOMPARE(file.Count(), 3);

    // Test, then read: exactly the three whole records.
    QByteArray words;
    while (!file.AtEnd())
        words += bytesOf(file.ReadEntry().Word());
    QCOMPARE(words, QByteArray("abc"));
    QCOMPARE(file.Position(), 3);

    file.Seek(3);
    const Failure failure = Failure::of([&] { file.ReadEntry(); });
    QCOMPARE(failure.message, QStringLiteral("Read beyond end of file"));
    QCOMPARE(failure.code, 100);
    file.Close();
    QCOMPARE(Fixture::readFile(), bytes);
}

void TestDictFile::writeAtCountAppends_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<qint64>("count");

    QTest::newRow("empty file") << QByteArray() << 0LL;
    QTest::newRow("two records") << twoRecords() << 2LL;
    QTest::newRow("two records and stray bytes") << twoRecords() + QByteArray(100, 'z') << 2LL;
}

void TestDictFile::writeAtCountAppends()
{
    QFETCH(QByteArray, before);
    QFETCH(qint64, count);

    ScratchDir dir;
    Fixture::writeFile(before);
    DictFile file;
    file.OpenExisting(FileName);
    QCOMPARE(file.Count(), count);

    file.Seek(file.Count());
    file.WriteEntry(entry("cat", Fixture::cp1251("киса")));
    QCOMPARE(file.Count(), count + 1);
    QCOMPARE(file.Position(), count + 1);
    QVERIFY(file.AtEnd());

    // The new record is the last one, right after the last whole record.
    const QByteArray after = Fixture::readFile();
    QCOMPARE(after.size(), (count + 1) * 302);
    QCOMPARE(after.left(count * 302), before.left(count * 302));
    QCOMPARE(after.mid(count * 302), Fixture::record("cat", Fixture::cp1251("киса")));
    file.Close();
}

void TestDictFile::writeInsideOverwritesInPlace()
{
    ScratchDir dir;
    Fixture::writeFile(numberedRecords(3));
    DictFile file;
    file.OpenExisting(FileName);

    file.Seek(1);
    file.WriteEntry(entry("new", "nuevo"));
    QCOMPARE(file.Count(), 3);
    QCOMPARE(file.Position(), 2);
    file.Close();
    QCOMPARE(Fixture::readFile(), Fixture::records({{"w0", "t0"}, {"new", "nuevo"}, {"w2", "t2"}}));
}

void TestDictFile::truncateHereCutsAtPosition_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<qint64>("cutAt");
    QTest::addColumn<QByteArray>("after");

    const QByteArray three = numberedRecords(3);
    const QByteArray stray(100, 'z');
    QTest::newRow("at Count - 1 drops the last record") << three << 2LL << numberedRecords(2);
    QTest::newRow("at Count - 1 drops the last record and stray bytes") << three + stray << 2LL << numberedRecords(2);
    QTest::newRow("at Count drops only stray bytes") << three + stray << 3LL << three;
    QTest::newRow("at Count - 1 of one record empties the file") << numberedRecords(1) << 0LL << QByteArray();
    QTest::newRow("at Count of an empty file") << QByteArray() << 0LL << QByteArray();
}

void TestDictFile::truncateHereCutsAtPosition()
{
    QFETCH(QByteArray, before);
    QFETCH(qint64, cutAt);
    QFETCH(QByteArray, after);

    ScratchDir dir;
    Fixture::writeFile(before);
    DictFile file;
    file.OpenExisting(FileName);
    file.Seek(cutAt);
    file.TruncateHere();
    QCOMPARE(file.Count(), cutAt);
    QCOMPARE(file.Position(), cutAt);
    QVERIFY(file.AtEnd());
    QCOMPARE(Fixture::readFile(), after);
    file.Close();
}

void TestDictFile::secondHandleSeesWritesAtOnce()
{
    ScratchDir dir;
    Fixture::writeFile(Fixture::record("a", "1"));

    DictFile first;
    first.OpenExisting(FileName);
    first.Seek(first.Count());
    first.WriteEntry(entry("b", "2"));

    // Opened while the first handle is open: nothing locks the file.
    DictFile second;
    second.OpenExisting(FileName);
    QCOMPARE(second.Count(), 2);

    first.WriteEntry(entry("c", "3"));
    QCOMPARE(second.Count(), 3);
    second.Seek(2);
    QCOMPARE(bytesOf(second.ReadEntry().Word()), QByteArray("c"));

    // And the other way round; each handle keeps its own position.
    second.Seek(0);
    second.WriteEntry(entry("z", "26"));
    QCOMPARE(first.Position(), 3);
    QCOMPARE(second.Position(), 1);
    first.Seek(0);
    const DictEntry seen = first.ReadEntry();
    QCOMPARE(bytesOf(seen.Word()), QByteArray("z"));
    QCOMPARE(bytesOf(seen.Translation()), QByteArray("26"));

    first.Close();
    QCOMPARE(bytesOf(second.ReadEntry().Word()), QByteArray("b"));
    second.Close();
    QCOMPARE(Fixture::readFile(), Fixture::records({{"z", "26"}, {"b", "2"}, {"c", "3"}}));
}

void TestDictFile::seekOutsideTheFileIsRefused_data()
{
    QTest::addColumn<qint64>("record");
    QTest::newRow("before the first record") << qint64(-1);
    QTest::newRow("past every addressable byte") << std::numeric_limits<qint64>::max() / 100;
}

void TestDictFile::seekOutsideTheFileIsRefused()
{
    QFETCH(qint64, record);
    ScratchDir dir;
    Fixture::writeFile(twoRecords());
    DictFile file;
    file.OpenExisting(FileName);
    file.Seek(1);
    const Failure failure = Failure::of([&] { file.Seek(record); });
    QCOMPARE(failure.code, DictIoError::codeForErrno(EINVAL));
    QCOMPARE(failure.message, QStringLiteral("I/O error %1").arg(failure.code));
    // The handle keeps its place.
    QCOMPARE(file.Position(), 1);
}

void TestDictFile::readEntriesReadsWholeRecordsOnly_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("strayBytes");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("expected"); // -1: fails with 100

    QTest::newRow("fewer remain than asked: stops at the end") << 5 << 0 << 2LL << 10 << 3;
    QTest::newRow("more remain than asked") << 5 << 0 << 0LL << 2 << 2;
    QTest::newRow("exactly as many as remain") << 3 << 0 << 0LL << 3 << 3;
    QTest::newRow("one asked") << 3 << 0 << 1LL << 1 << 1;
    QTest::newRow("partial record at the end is left out") << 3 << 100 << 1LL << 10 << 2;
    QTest::newRow("record short by one byte is left out") << 2 << 301 << 0LL << 10 << 2;
    QTest::newRow("runs of more than 256 records") << 600 << 7 << 10LL << 600 << 590;
    QTest::newRow("none remain") << 3 << 0 << 3LL << 4 << -1;
    QTest::newRow("only a partial record remains") << 3 << 100 << 3LL << 4 << -1;
    QTest::newRow("empty file") << 0 << 0 << 0LL << 4 << -1;
    QTest::newRow("file shorter than one record") << 0 << 301 << 0LL << 4 << -1;
}

void TestDictFile::readEntriesReadsWholeRecordsOnly()
{
    QFETCH(int, records);
    QFETCH(int, strayBytes);
    QFETCH(qint64, start);
    QFETCH(int, max);
    QFETCH(int, expected);

    ScratchDir dir;
    const QByteArray bytes = numberedRecords(records) + QByteArray(strayBytes, '\x01');
    Fixture::writeFile(bytes);

    DictFile runs;
    runs.OpenExisting(FileName);
    runs.Seek(start);
    std::vector<DictEntry> run(static_cast<std::size_t>(max));
    std::size_t read = 0;
    const Failure failure = Failure::of([&] { read = runs.ReadEntries(run.data(), run.size()); });

    // The same place read one record at a time.
    DictFile single;
    single.OpenExisting(FileName);
    single.Seek(start);
    std::vector<DictEntry> one;
    Failure singleFailure;
    while (one.size() < run.size()) {
        singleFailure = Failure::of([&] { one.push_back(single.ReadEntry()); });
        if (singleFailure.code != 0)
            break;
    }

    if (expected < 0) {
        QCOMPARE(failure.message, QStringLiteral("Read beyond end of file"));
        QCOMPARE(failure.code, 100);
        QVERIFY(one.empty());
        QCOMPARE(singleFailure.code, 100);
        return;
    }
    QCOMPARE(failure.code, 0);
    QCOMPARE(read, std::size_t(expected));
    QCOMPARE(runs.Position(), start + expected);
    QCOMPARE(one.size(), read);
    for (std::size_t i = 0; i < read; ++i) {
        QVERIFY(run[i] == one[i]);
        const auto number = std::to_string(start + qint64(i));
        QCOMPARE(bytesOf(run[i].Word()), QByteArray::fromStdString("w" + number));
        QCOMPARE(bytesOf(run[i].Translation()), QByteArray::fromStdString("t" + number));
    }
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(run.data()), expected * 302),
             bytes.mid(start * 302, expected * 302));
}

QTEST_GUILESS_MAIN(TestDictFile)
#include "tst_dictfile.moc"
