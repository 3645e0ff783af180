// DictFile on a real Dic.dat: each operation on an open handle and on one that is not open,
// the failures of opening, partial records, appending and cutting, two handles at once and
// the run read.

#include "dict/dictfile.h"
#include "failure.h"
#include "support/dictfixture.h"
#include "support/otheruser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <array>
#include <limits>
#include <optional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// A relative name, looked up in the current folder, so each test makes its ScratchDir before
// opening it.
const std::string FileName = "Dic.dat";

QByteArray twoRecords()
{
    // "one" is record 0 and "two" is record 1, 604 bytes together. Tests tell by the word which
    // position was read.
    return Fixture::records({{"one", "uno"}, {"two", "dos"}});
}

DictEntry entry(const std::string &word, const std::string &translation)
{
    // A new entry is zero behind its texts, which lets a file written from it be compared whole
    // with Fixture::record.
    DictEntry e;
    e.setWord(word);
    e.setTranslation(translation);
    return e;
}

QByteArray wordsOf(const DictEntry *entries, std::size_t count)
{
    QByteArray words;
    // The space goes in front of each word but the first, so two records give "one two" and a
    // count of 0 gives nothing.
    for (std::size_t i = 0; i < count; ++i)
        words += (i ? " " : "") + bytesOf(entries[i].word());
    return words;
}

// `count` records w0, w1, ... with translations t0, t1, ...
QByteArray numberedRecords(int count)
{
    // The number in the word is the record's position, so a word read back tells where it came
    // from.
    return Fixture::records(Fixture::numbered(count));
}

// These names must match the branches of perform(), which stops the run at an unknown one. Crossed
// with the four states of operationsOnHandleNotOpen_data() they make 44 rows.
const QStringList Operations{"openExisting", "createEmpty", "seek",       "position",     "count", "atEnd",
                             "readEntry",    "readEntries", "writeEntry", "truncateHere", "close"};

// Runs one operation and gives its result as text: a number, "true"/"false", the words read.
QByteArray perform(DictFile &file, const QString &operation)
{
    // Operations without a result return an empty array, so a caller can compare them all alike. A
    // DictIoError is not caught here, since the callers wrap this in Failure::of.
    if (operation == u"openExisting") {
        file.openExisting(FileName);
        return {};
    }
    if (operation == u"createEmpty") {
        file.createEmpty(FileName);
        return {};
    }
    if (operation == u"seek") {
        // On the two-record file 2 is the count: the place after the last record, where a seek is
        // still allowed.
        file.seek(2);
        return {};
    }
    if (operation == u"position")
        return QByteArray::number(file.position());
    if (operation == u"count")
        return QByteArray::number(file.count());
    if (operation == u"atEnd")
        return file.atEnd() ? "true" : "false";
    if (operation == u"readEntry") {
        // word() is a view into the entry, so the entry is held in a local until bytesOf has
        // copied the text.
        const DictEntry read = file.readEntry();
        return bytesOf(read.word());
    }
    if (operation == u"readEntries") {
        // There is room for more records than the test files hold, so the number read is set by
        // the end of the file and not by the buffer.
        std::array<DictEntry, 8> run;
        const std::size_t read = file.readEntries(run.data(), run.size());
        // The number comes first, so a wrong count shows even where the words look right: one
        // record read gives "1: two".
        return QByteArray::number(qulonglong(read)) + ": " + wordsOf(run.data(), read);
    }
    if (operation == u"writeEntry") {
        file.writeEntry(entry("new", "nuevo"));
        return {};
    }
    if (operation == u"truncateHere") {
        file.truncateHere();
        return {};
    }
    if (operation == u"close") {
        file.close();
        return {};
    }
    // qFatal does not return. A mistyped name ends the run instead of passing for an operation
    // with an empty result.
    qFatal("unknown operation %s", qPrintable(operation));
}
} // namespace

// Positions and counts are in records, not bytes. Failures are gathered with Failure::of, which
// turns a DictIoError into a code and message to compare and lets other exceptions through. What
// reached the disk is read back through Fixture::readFile, apart from the handle under test.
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
    void openIfPresentOpensWhatIsThere_data();
    void openIfPresentOpensWhatIsThere();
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

    // Record 0 on its own: what a cut at record 1 leaves, and the part a write at record 1 must
    // not touch.
    const QByteArray one = Fixture::record("one", "uno");
    const QByteArray both = twoRecords();

    // The handle is open on two records and stands at record 1.
    QTest::newRow("openExisting reopens at record 0") << "openExisting" << QByteArray() << 0LL << both;
    // The positions are written 0LL because QtTest checks a value's type against its column, and a
    // plain 0 is an int, not a qint64.
    QTest::newRow("createEmpty empties the file") << "createEmpty" << QByteArray() << 0LL << QByteArray();
    QTest::newRow("seek to count") << "seek" << QByteArray() << 2LL << both;
    QTest::newRow("position") << "position" << QByteArray("1") << 1LL << both;
    QTest::newRow("count") << "count" << QByteArray("2") << 1LL << both;
    QTest::newRow("AtEnd before the last record") << "atEnd" << QByteArray("false") << 1LL << both;
    QTest::newRow("readEntry reads the record at the position") << "readEntry" << QByteArray("two") << 2LL << both;
    // Eight records are asked for, but from record 1 on just one remains, hence "1: two".
    QTest::newRow("readEntries reads what remains") << "readEntries" << QByteArray("1: two") << 2LL << both;
    QTest::newRow("writeEntry overwrites the record at the position")
        << "writeEntry" << QByteArray() << 2LL << one + Fixture::record("new", "nuevo");
    // The cut does not move the handle. It stays at 1, which has become the end of the file.
    QTest::newRow("truncateHere cuts at the position") << "truncateHere" << QByteArray() << 1LL << one;
    QTest::newRow("close leaves the file as it was") << "close" << QByteArray() << -1LL << both;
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
    file.openExisting(FileName);
    // Record 1 is neither the start nor the end, so an operation that ignored the position would
    // give a different result.
    file.seek(1);

    QByteArray got;
    // If the operation fails, got stays empty. The message is compared first, so that the log
    // names the reason rather than an odd result.
    const Failure failure = Failure::of([&] { got = perform(file, operation); });
    QCOMPARE(failure.message, QString());
    QCOMPARE(failure.code, 0);
    QCOMPARE(got, result);
    // position() fails on a closed handle, so it is asked for only in the rows that expect an open
    // one.
    QCOMPARE(file.isOpen(), positionAfter >= 0);
    if (positionAfter >= 0)
        QCOMPARE(file.position(), positionAfter);
    // Nothing is kept back in the handle: the file holds the result before close().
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
        // Without a Dic.dat the expected bytes are empty as well, so existsAfter is what tells a
        // missing file from an emptied one.
        const bool missing = state == u"open failed";
        const QByteArray file = missing ? QByteArray() : twoRecords();
        for (const QString &operation : Operations) {
            // Writing to a handle that is not open counts as access denied, the other operations
            // as not open. The branches below replace this for the two operations that open a file
            // themselves.
            int code = operation == u"writeEntry" ? DictIoError::AccessDenied : DictIoError::NotOpen;
            QString message = code == DictIoError::AccessDenied ? denied : notOpen;
            bool existsAfter = !missing;
            QByteArray fileAfter = file;
            if (operation == u"openExisting" && missing) {
                code = DictIoError::FileNotFound;
                message = QStringLiteral("File not found");
            } else if (operation == u"openExisting") {
                code = 0;
                message.clear();
            } else if (operation == u"createEmpty") {
                code = 0;
                message.clear();
                // Creating works from each state: it makes the file where there was none and
                // empties the two records where there were some.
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
        QCOMPARE(Failure::of([&] { file.openExisting(FileName); }).code, DictIoError::FileNotFound);
    } else {
        Fixture::writeFile(twoRecords());
        if (state == u"closed") {
            file.openExisting(FileName);
            file.close();
        } else if (state == u"open handle whose reopen failed") {
            file.openExisting(FileName);
            file.seek(1);
            // The handle was open on Dic.dat at record 1. A reopen that fails must not leave it on
            // the earlier file, where later writes would go unnoticed.
            QCOMPARE(Failure::of([&] { file.openExisting("missing.dat"); }).code, DictIoError::FileNotFound);
        }
    }
    // Whatever the state, the operation starts from here with a closed handle. "never opened"
    // needs no step of its own above.
    QVERIFY(!file.isOpen());

    const Failure failure = Failure::of([&] { perform(file, operation); });
    QCOMPARE(failure.message, message);
    QCOMPARE(failure.code, code);
    // Code 0 belongs to the two opening operations alone, and they must leave the handle open at
    // record 0.
    QCOMPARE(file.isOpen(), code == 0);
    if (code == 0)
        QCOMPARE(file.position(), 0);
    QCOMPARE(Fixture::exists(), existsAfter);
    // A refused operation must also leave the file's bytes as they were, writeEntry and
    // truncateHere above all.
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
    // Opening follows the link, so one that leads nowhere counts as a missing file although the
    // name Dic.dat exists.
    QTest::newRow("dangling symbolic link") << "link to missing"
                                            << "Dic.dat" << 2 << "File not found";
    QTest::newRow("directory named Dic.dat") << "directory"
                                             << "Dic.dat" << 5 << "File access denied";
    // A regular file stands where the path needs a folder. That is an invalid name, not a missing
    // file.
    QTest::newRow("parent is a regular file") << "plain file"
                                              << "plain/Dic.dat" << 3 << "Invalid filename";
    // 300 letters and ".dat" make 304 bytes, above the 255 that common file systems allow for one
    // name.
    QTest::newRow("name longer than the system allows") << "" << QString(300, u'd') + ".dat" << 3 << "Invalid filename";
    // A plain open of a pipe for reading waits until someone writes, so this row also shows that
    // the refusal comes without hanging.
    QTest::newRow("named pipe") << "named pipe"
                                << "Dic.dat" << 201 << "not a regular file";
    // The device itself can be opened and read without end, so it has to be refused for what it
    // is, not because the system turns the open down.
    QTest::newRow("symbolic link to a device") << "link to device"
                                               << "Dic.dat" << 201 << "not a regular file";
    QTest::newRow("file no one may read") << "unreadable"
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
        // QFile::link takes the target first and the name of the new link second. The target is
        // not created.
        QVERIFY(QFile::link("nowhere.dat", "Dic.dat"));
    } else if (setup == u"named pipe") {
        QCOMPARE(::mkfifo("Dic.dat", 0666), 0);
    } else if (setup == u"link to device") {
        QVERIFY(QFile::link("/dev/zero", "Dic.dat"));
    } else if (setup == u"unreadable") {
        // Neither readable nor writable, in a folder everyone may enter: the file's own mode
        // is what refuses the open, not the way to it.
        Fixture::writeFile(twoRecords());
        QVERIFY(::chmod("Dic.dat", 0) == 0);
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    }

    DictFile file;
    Failure failure;
    DictFile ifPresent;
    // Starts as true, so that false can only come from openIfPresent's own answer. When the call
    // raises an error, it stays true.
    bool present = true;
    Failure ifPresentFailure;
    {
        // Root may write any file, so the open is made as another user; as one, it changes nothing.
        std::optional<OtherUser> other;
        // The other user lasts to the end of this block. The checks after it run as the user who
        // started the test.
        if (setup == u"unreadable")
            other.emplace();
        // If the change of user did not work, the test stops here, since a root user would open
        // the file and the row would prove nothing.
        QVERIFY(!other || other->ok());
        failure = Failure::of([&] { file.openExisting(name.toStdString()); });
        ifPresentFailure = Failure::of([&] { present = ifPresent.openIfPresent(name.toStdString()); });
    }
    QCOMPARE(failure.message, message);
    QCOMPARE(failure.code, code);
    QVERIFY(!file.isOpen());
    // After a failed open the handle answers as one that was never opened.
    QCOMPARE(Failure::of([&] { file.count(); }).code, DictIoError::NotOpen);
    // The open of a file that may be missing fails alike, but for a missing file, which is
    // its answer and no failure.
    if (code == DictIoError::FileNotFound) {
        // A missing file gives false without raising anything, so a caller can tell "not there
        // yet" from a real failure.
        QCOMPARE(ifPresentFailure.code, 0);
        QVERIFY(!present);
    } else {
        QCOMPARE(ifPresentFailure.message, message);
        QCOMPARE(ifPresentFailure.code, code);
    }
    QVERIFY(!ifPresent.isOpen());
    // The failed opens must not have replaced the folder with a file.
    if (setup == u"directory")
        QVERIFY(QFileInfo("Dic.dat").isDir());
    if (setup == u"unreadable")
        QCOMPARE(Fixture::readFile(), twoRecords());
}

void TestDictFile::openIfPresentOpensWhatIsThere_data()
{
    QTest::addColumn<bool>("readOnly");

    QTest::newRow("a file its user may write is opened for writing") << false;
    QTest::newRow("a file its user may only read is opened for reading") << true;
}

void TestDictFile::openIfPresentOpensWhatIsThere()
{
    QFETCH(bool, readOnly);

    ScratchDir dir;
    // Written before the change of user, so the file belongs to the user running the test and the
    // mode set below decides what another may do.
    Fixture::writeFile(twoRecords());
    // Root may write any file, so the read-only file is opened as another user.
    QVERIFY(::chmod("Dic.dat", readOnly ? 0444 : 0666) == 0);
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    std::optional<OtherUser> other;
    if (readOnly)
        other.emplace();
    QVERIFY(!other || other->ok());

    DictFile file;
    QVERIFY(file.openIfPresent(FileName));
    QVERIFY(file.isOpen());
    // Counting and reading work the same whichever way the file was opened.
    QCOMPARE(file.count(), 2);
    QCOMPARE(bytesOf(file.readEntry().word()), QByteArray("one"));
    // Record 2 is the end of the file, so a write that is let through appends and leaves both old
    // records in place.
    file.seek(2);
    const Failure write = Failure::of([&] { file.writeEntry(entry("six", "seis")); });
    // A file opened for reading refuses a write with the code that writeEntry also gives on a
    // closed handle.
    QCOMPARE(write.code, readOnly ? int(DictIoError::AccessDenied) : 0);
    file.close();
    // Goes back to the test's own user before the file is checked. Where no other user was set,
    // the reset does nothing.
    other.reset();
    QCOMPARE(Fixture::readFile(), readOnly ? twoRecords() : twoRecords() + Fixture::record("six", "seis"));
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
    // Creating makes the file but not the folders on the way to it, so a missing folder is
    // reported as a missing file.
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
    const Failure failure = Failure::of([&] { file.createEmpty(name.toStdString()); });
    QCOMPARE(failure.message, message);
    QCOMPARE(failure.code, code);
    QVERIFY(!file.isOpen());
    // A failed creation leaves no half-open handle behind: the next read reports that nothing is
    // open.
    QCOMPARE(Failure::of([&] { file.readEntry(); }).code, DictIoError::NotOpen);
    // The file that stood in the folder's place must not have been emptied by the attempt.
    if (setup == u"plain file")
        QCOMPARE(Fixture::readFile("plain"), twoRecords());
}

void TestDictFile::createEmptyCreatesOrEmpties_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("before");

    QTest::newRow("missing file is created") << false << QByteArray();
    QTest::newRow("empty file stays empty") << true << QByteArray();
    // 3 * 302 + 100 = 1006 bytes must go, the last 100 of them belonging to no whole record.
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
    file.createEmpty(FileName);
    QVERIFY(file.isOpen());
    QVERIFY(Fixture::exists());
    // The size is taken from the disk while the handle is open, so the old content is gone at once
    // and not at the first write or at close().
    QCOMPARE(QFileInfo("Dic.dat").size(), 0);
    QCOMPARE(file.count(), 0);
    QCOMPARE(file.position(), 0);
    QVERIFY(file.atEnd());

    // Opened for writing too, with a handle another one can share.
    file.writeEntry(entry("cat", "kot"));
    DictFile other;
    // The first handle is still open here, so the record must be readable by others before
    // close().
    other.openExisting(FileName);
    QCOMPARE(bytesOf(other.readEntry().word()), QByteArray("cat"));
    file.close();
    QCOMPARE(Fixture::readFile(), Fixture::record("cat", "kot"));
}

void TestDictFile::emptyFileHasNoRecord()
{
    ScratchDir dir;
    Fixture::writeFile({});

    DictFile file;
    file.openExisting(FileName);
    QCOMPARE(file.count(), 0);
    QVERIFY(file.atEnd());
    // atEnd() is already true, so a loop that asks first does not get here. A read made anyway
    // raises an error instead of giving an empty entry.
    const Failure failure = Failure::of([&] { file.readEntry(); });
    QCOMPARE(failure.message, QStringLiteral("Read beyond end of file"));
    QCOMPARE(failure.code, DictIoError::ReadBeyondEnd);
    QCOMPARE(Fixture::readFile(), QByteArray());
}

void TestDictFile::strayBytesAfterLastRecordAreNoRecord()
{
    ScratchDir dir;
    const QByteArray bytes = Fixture::records({{"a", "1"}, {"b", "2"}, {"c", "3"}}) + QByteArray(100, 'z');
    // 1006 bytes hold 1006 / 302 = 3 whole records, with 100 bytes left over.
    QCOMPARE(bytes.size(), 3 * 302 + 100);
    Fixture::writeFile(bytes);

    DictFile file;
    file.openExisting(FileName);
    QCOMPARE(file.count(), 3);

    // Test, then read: exactly the three whole records.
    QByteArray words;
    // atEnd() must turn true at record 3 although 100 bytes follow. Otherwise a fourth read would
    // raise an error in the middle of the loop.
    while (!file.atEnd())
        words += bytesOf(file.readEntry().word());
    QCOMPARE(words, QByteArray("abc"));
    QCOMPARE(file.position(), 3);

    file.seek(3);
    // The bytes left are too few for a record. The read fails as it does at a clean end and hands
    // out no part of them.
    const Failure failure = Failure::of([&] { file.readEntry(); });
    QCOMPARE(failure.message, QStringLiteral("Read beyond end of file"));
    QCOMPARE(failure.code, DictIoError::ReadBeyondEnd);
    file.close();
    QCOMPARE(Fixture::readFile(), bytes);
}

void TestDictFile::writeAtCountAppends_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<qint64>("count");

    QTest::newRow("empty file") << QByteArray() << 0LL;
    QTest::newRow("two records") << twoRecords() << 2LL;
    // The count leaves the stray bytes out, so the new record starts at byte 604 and covers them.
    QTest::newRow("two records and stray bytes") << twoRecords() + QByteArray(100, 'z') << 2LL;
}

void TestDictFile::writeAtCountAppends()
{
    QFETCH(QByteArray, before);
    QFETCH(qint64, count);

    ScratchDir dir;
    Fixture::writeFile(before);
    DictFile file;
    file.openExisting(FileName);
    QCOMPARE(file.count(), count);

    // count() is the position after the last whole record. Seeking there and writing is how a
    // record is appended.
    file.seek(file.count());
    file.writeEntry(entry("cat", Fixture::cp1251("киса")));
    // The write moves both the count and the position on by one, so another write would append
    // again without a seek.
    QCOMPARE(file.count(), count + 1);
    QCOMPARE(file.position(), count + 1);
    QVERIFY(file.atEnd());

    // The new record is the last one, right after the last whole record.
    const QByteArray after = Fixture::readFile();
    // With two records and 100 stray bytes before, the file is now 3 * 302 = 906 bytes and not
    // 1006: the stray bytes were overwritten, not pushed along.
    QCOMPARE(after.size(), (count + 1) * 302);
    QCOMPARE(after.left(count * 302), before.left(count * 302));
    QCOMPARE(after.mid(count * 302), Fixture::record("cat", Fixture::cp1251("киса")));
    file.close();
}

void TestDictFile::writeInsideOverwritesInPlace()
{
    ScratchDir dir;
    Fixture::writeFile(numberedRecords(3));
    DictFile file;
    file.openExisting(FileName);

    // Record 1 covers bytes 302 to 603. The write replaces these and leaves the records on either
    // side alone.
    file.seek(1);
    file.writeEntry(entry("new", "nuevo"));
    QCOMPARE(file.count(), 3);
    QCOMPARE(file.position(), 2);
    file.close();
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
    // Cutting at 2 leaves 604 of the 1006 bytes, so the stray bytes go together with the record in
    // front of them.
    QTest::newRow("at Count - 1 drops the last record and stray bytes") << three + stray << 2LL << numberedRecords(2);
    // Cutting at the count itself loses no record: the file shrinks from 1006 to 906 bytes.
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
    file.openExisting(FileName);
    // The cut takes its place from the handle's position, so the seek has to come first. To drop
    // the last record, seek to count() - 1.
    file.seek(cutAt);
    file.truncateHere();
    // After the cut the position is also the count, so the handle stands at the end and can append
    // straight away.
    QCOMPARE(file.count(), cutAt);
    QCOMPARE(file.position(), cutAt);
    QVERIFY(file.atEnd());
    QCOMPARE(Fixture::readFile(), after);
    file.close();
}

void TestDictFile::secondHandleSeesWritesAtOnce()
{
    ScratchDir dir;
    Fixture::writeFile(Fixture::record("a", "1"));

    DictFile first;
    first.openExisting(FileName);
    first.seek(first.count());
    first.writeEntry(entry("b", "2"));

    // Opened while the first handle is open: nothing locks the file.
    DictFile second;
    second.openExisting(FileName);
    // The first handle has not been closed, yet its record counts here: writes go to the file
    // itself.
    QCOMPARE(second.count(), 2);

    // The handle stands at 2 after its last write, so this record is appended without another
    // seek.
    first.writeEntry(entry("c", "3"));
    // The second handle was opened when there were two records. It must ask the file again and not
    // remember the count from then.
    QCOMPARE(second.count(), 3);
    second.seek(2);
    QCOMPARE(bytesOf(second.readEntry().word()), QByteArray("c"));

    // And the other way round; each handle keeps its own position.
    second.seek(0);
    second.writeEntry(entry("z", "26"));
    // The first handle stands after its two writes, at 3. The second has written record 0 and
    // stands at 1.
    QCOMPARE(first.position(), 3);
    QCOMPARE(second.position(), 1);
    first.seek(0);
    const DictEntry seen = first.readEntry();
    QCOMPARE(bytesOf(seen.word()), QByteArray("z"));
    QCOMPARE(bytesOf(seen.translation()), QByteArray("26"));

    first.close();
    // Closing one handle leaves the other usable and in its place: record 1, "b", comes next.
    QCOMPARE(bytesOf(second.readEntry().word()), QByteArray("b"));
    second.close();
    QCOMPARE(Fixture::readFile(), Fixture::records({{"z", "26"}, {"b", "2"}, {"c", "3"}}));
}

void TestDictFile::seekOutsideTheFileIsRefused_data()
{
    QTest::addColumn<qint64>("record");
    QTest::newRow("before the first record") << qint64(-1);
    // The number itself fits a qint64, but 302 times it is about 2.8e19, above the limit of about
    // 9.2e18. The byte offset cannot be formed, so the seek has to be refused.
    QTest::newRow("past every addressable byte") << std::numeric_limits<qint64>::max() / 100;
}

void TestDictFile::seekOutsideTheFileIsRefused()
{
    QFETCH(qint64, record);
    ScratchDir dir;
    Fixture::writeFile(twoRecords());
    DictFile file;
    file.openExisting(FileName);
    // A place other than 0, so that a refused seek which went back to the start would show.
    file.seek(1);
    const Failure failure = Failure::of([&] { file.seek(record); });
    // Both rows are refused as an invalid argument. The code is taken through codeForErrno, so the
    // test does not repeat how it is formed.
    QCOMPARE(failure.code, DictIoError::codeForErrno(EINVAL));
    QCOMPARE(failure.message, QStringLiteral("I/O error %1").arg(failure.code));
    // The handle keeps its place.
    QCOMPARE(file.position(), 1);
}

void TestDictFile::readEntriesReadsWholeRecordsOnly_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("strayBytes");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("expected"); // -1: fails with 100

    // Of five records, 2, 3 and 4 remain. Getting fewer than asked for is no failure as long as
    // there is at least one.
    QTest::newRow("fewer remain than asked: stops at the end") << 5 << 0 << 2LL << 10 << 3;
    QTest::newRow("more remain than asked") << 5 << 0 << 0LL << 2 << 2;
    QTest::newRow("exactly as many as remain") << 3 << 0 << 0LL << 3 << 3;
    QTest::newRow("one asked") << 3 << 0 << 1LL << 1 << 1;
    QTest::newRow("partial record at the end is left out") << 3 << 100 << 1LL << 10 << 2;
    // 2 * 302 + 301 = 905 bytes: one byte more would have made a third record.
    QTest::newRow("record short by one byte is left out") << 2 << 301 << 0LL << 10 << 2;
    // From record 10 of 600 on, 590 remain, which is 2 * 256 + 78. A reader working in pieces of
    // 256 needs three, the last one shorter.
    QTest::newRow("runs of more than 256 records") << 600 << 7 << 10LL << 600 << 590;
    // With nothing left the call raises an error and does not return 0, just as readEntry does.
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
    runs.openExisting(FileName);
    runs.seek(start);
    // The vector holds exactly max entries, so its size is both the room there is and the number
    // asked for.
    std::vector<DictEntry> run(static_cast<std::size_t>(max));
    std::size_t read = 0;
    const Failure failure = Failure::of([&] { read = runs.readEntries(run.data(), run.size()); });

    // The same place read one record at a time.
    DictFile single;
    single.openExisting(FileName);
    single.seek(start);
    std::vector<DictEntry> one;
    Failure singleFailure;
    // Stops at the same limit as the run read, or at the first failure, so both ways should gather
    // the same records.
    while (one.size() < run.size()) {
        // When readEntry fails, push_back is not reached, so the vector holds just the records
        // that were read.
        singleFailure = Failure::of([&] { one.push_back(single.readEntry()); });
        if (singleFailure.code != 0)
            break;
    }

    if (expected < 0) {
        QCOMPARE(failure.message, QStringLiteral("Read beyond end of file"));
        QCOMPARE(failure.code, DictIoError::ReadBeyondEnd);
        QVERIFY(one.empty());
        QCOMPARE(singleFailure.code, DictIoError::ReadBeyondEnd);
        // Nothing was read, so there are no records to compare below.
        return;
    }
    QCOMPARE(failure.code, 0);
    QCOMPARE(read, std::size_t(expected));
    // The handle moves by the records read, not by those asked for: from 2, with 10 asked and 3
    // read, it stands at 5.
    QCOMPARE(runs.position(), start + expected);
    QCOMPARE(one.size(), read);
    for (std::size_t i = 0; i < read; ++i) {
        QVERIFY(run[i] == one[i]);
        // Entry i of the run is record start + i of the file: for a start of 2 the first word must
        // be "w2".
        const auto number = std::to_string(start + qint64(i));
        QCOMPARE(bytesOf(run[i].word()), QByteArray::fromStdString("w" + number));
        QCOMPARE(bytesOf(run[i].translation()), QByteArray::fromStdString("t" + number));
    }
    // The entries lie in the vector without gaps, 302 bytes each, so the run can be compared with
    // the file in one piece. From record 2, three records are the 906 bytes from offset 604.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(run.data()), expected * 302),
             bytes.mid(start * 302, expected * 302));
}

// No display is needed here either: the tests work on files alone.
QTEST_GUILESS_MAIN(TestDictFile)
#include "tst_dictfile.moc"
