// A full disk: the dictionary file may not grow past a size (the file-size limit of the
// process, with SIGXFSZ ignored as the program does), while the user adds, changes and
// deletes. What the user is told, and every byte the file holds afterwards.

#include "dictfixture.h"
#include "recordedevents.h"
#include "scopedlimit.h"
#include "windowuser.h"

#include <QFile>
#include <QTest>

#include <csignal>

using Fixture::cp1251;
using Command = WindowUser::Command;

namespace {
constexpr int Rec = 302;

QByteArray fourWords()
{
    return Fixture::records(
        {{"apple", cp1251("яблоко")}, {"bird", cp1251("птица")}, {"cat", cp1251("кот")}, {"dog", cp1251("собака")}});
}

// Carries the command out while the dictionary may not grow past `limit` bytes.
void carryOutWithin(WindowUser &user, Command command, int limit)
{
    const ScopedLimit fileSize(RLIMIT_FSIZE, static_cast<rlim_t>(limit));
    user.carryOut(command);
}

// Leads up to the command and carries it out within `limit`, with every box shown on the
// way there forgotten.
void runWithin(WindowUser &user, Command command, int limit)
{
    user.prepare(command);
    user.notifier.take();
    carryOutWithin(user, command, limit);
}
} // namespace

class TestDiskFull : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void append_data();
    void append();
    void anAddAfterAFullDiskStoresItsRecordWhole();
    void appendToAMissingDictionary();
    void change_data();
    void change();
    void deleteMovingUp_data();
    void deleteMovingUp();
};

void TestDiskFull::initTestCase()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

void TestDiskFull::append_data()
{
    QTest::addColumn<int>("limit");

    QTest::newRow("no room at all") << 4 * Rec;
    QTest::newRow("room for part of a record") << 4 * Rec + 100;
    QTest::newRow("room for all but the last byte") << 5 * Rec - 1;
}

void TestDiskFull::append()
{
    QFETCH(int, limit);
    ScratchDir dir;
    const QByteArray before = fourWords();
    Fixture::writeFile(before);
    WindowUser user;
    runWithin(user, Command::Add, limit);

    QCOMPARE(user.notifier.take(), QStringList{Events::DiskFull});
    // The part of the record that was written is cut off again.
    QCOMPARE(Fixture::readFile(), before);
    // The command ended at the write: the window still holds what the user typed.
    QCOMPARE(user.search(), QStringLiteral("eel"));
    QCOMPARE(user.translation(), QStringLiteral("угорь"));
    QCOMPARE(user.caption(), QStringLiteral("Add"));
    QCOMPARE(user.title(), QStringLiteral("5"));
}

void TestDiskFull::anAddAfterAFullDiskStoresItsRecordWhole()
{
    ScratchDir dir;
    const QByteArray before = fourWords();
    Fixture::writeFile(before);
    WindowUser user;
    user.prepare(Command::Add);
    carryOutWithin(user, Command::Add, 4 * Rec + 100);
    QCOMPARE(Fixture::readFile().size(), 4 * Rec);
    user.notifier.take();

    // Nothing of the failed record stays, and the next try stores it whole.
    user.clickAction();
    QCOMPARE(user.notifier.take(), QStringList{Events::Added});
    QCOMPARE(Fixture::readFile(), before + Fixture::record("eel", cp1251("угорь")));
    QCOMPARE(user.title(), QStringLiteral("6"));
}

void TestDiskFull::appendToAMissingDictionary()
{
    ScratchDir dir;
    Fixture::writeFile({});
    WindowUser user;
    user.prepare(Command::Add);
    QVERIFY(QFile::remove("Dic.dat"));
    user.notifier.take();
    // An empty file may still be made; not one byte may be written to it.
    carryOutWithin(user, Command::Add, 0);
    QCOMPARE(user.notifier.take(), (QStringList{Events::FileIsMade, Events::DiskFull}));
    QVERIFY(Fixture::exists());
    QCOMPARE(Fixture::readFile(), QByteArray());
}

void TestDiskFull::change_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("written"); // bytes of the rewritten record that reach the file
    QTest::addColumn<QString>("searchAfter");

    const QStringList changed{"beep", Events::Corrected};
    // A change rewrites its record in place: a file that may not grow is no obstacle.
    QTest::newRow("limit at the file's size") << 4 * Rec << changed << Rec << QString();
    QTest::newRow("limit below the record: nothing written")
        << 1 * Rec << QStringList{"beep", Events::DiskFull} << 0 << QStringLiteral("2");
    // The system writes what fits, the record's first bytes, and the journal of the old
    // record puts them back: the record is never left half new.
    QTest::newRow("limit inside the record: undone, nothing written")
        << 1 * Rec + 56 << QStringList{"beep", Events::DiskFull} << 0 << QStringLiteral("2");
}

void TestDiskFull::change()
{
    QFETCH(int, limit);
    QFETCH(QStringList, events);
    QFETCH(int, written);
    QFETCH(QString, searchAfter);
    ScratchDir dir;
    const QByteArray before = fourWords();
    Fixture::writeFile(before);
    WindowUser user;
    runWithin(user, Command::Change, limit);

    QCOMPARE(user.notifier.take(), events);
    QByteArray expected = before;
    expected.replace(Rec, written, Fixture::record("bird", cp1251("пташка")).left(written));
    QCOMPARE(Fixture::readFile(), expected);
    QCOMPARE(user.search(), searchAfter);
}

void TestDiskFull::deleteMovingUp_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QByteArray>("after");

    const auto words = [](std::vector<Fixture::Record> entries) { return Fixture::records(entries); };
    const Fixture::Record apple{"apple", cp1251("яблоко")}, cat{"cat", cp1251("кот")}, dog{"dog", cp1251("собака")};

    // The records moved up go to a new file, never bigger than the old one, that replaces it
    // only once it is whole: a limit that the new file meets leaves the old one as it was.
    QTest::newRow("limit at the file's size") << 4 * Rec << QStringList{Events::Deleted} << words({apple, cat, dog});
    QTest::newRow("limit before the first move: nothing changed")
        << 1 * Rec << QStringList{Events::DiskFull} << fourWords();
    QTest::newRow("limit at the second move: nothing changed")
        << 2 * Rec << QStringList{Events::DiskFull} << fourWords();
}

void TestDiskFull::deleteMovingUp()
{
    QFETCH(int, limit);
    QFETCH(QStringList, events);
    QFETCH(QByteArray, after);
    ScratchDir dir;
    Fixture::writeFile(fourWords());
    WindowUser user;
    runWithin(user, Command::Delete, limit);
    QCOMPARE(user.notifier.take(), events);
    QCOMPARE(Fixture::readFile(), after);
}

QTEST_MAIN(TestDiskFull)
#include "tst_diskfull.moc"
