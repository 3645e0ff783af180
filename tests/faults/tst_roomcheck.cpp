// A command that writes a new copy of Dic.dat beside it checks the room first: on a disk that
// holds the dictionary once but not twice, the tool says how much it needs and how much is
// free, and so does the window, and the file and its folder stay as they were; written in
// place, the room counts the journal of what the write overwrites. An add on a disk with no
// room left for its record or its journal leaves the file at its old size and says so.

#include "dictfixture.h"
#include "recordedevents.h"
#include "smallfilesystem.h"
#include "toolrun.h"
#include "windowuser.h"

#include <QDir>
#include <QTest>

#include <functional>
#include <sys/stat.h>

namespace {
// 8,000,000 bytes of tmpfs are 1953 pages; the dictionary takes 1180 of them, and a copy
// without one record as many again, where 773 are free.
constexpr std::int64_t FilesystemBytes = 8000000;
constexpr int Records = 16000;
const QByteArray Needs = "Disk full: this needs 5 MB free beside the dictionary, 3 MB are free";
// A page for the record's journal and one more for the record.
const QByteArray AddNeeds = "this needs 9 kB free beside the dictionary, 0 kB are free";
} // namespace

class TestRoomCheck : public QObject
{
    Q_OBJECT

private slots:
    void shortRoomIsToldBeforeWriting_data();
    void shortRoomIsToldBeforeWriting();
    void addOnAFullDiskLeavesTheOldSize_data();
    void addOnAFullDiskLeavesTheOldSize();
};

void TestRoomCheck::shortRoomIsToldBeforeWriting_data()
{
    QTest::addColumn<QStringList>("command"); // the tool's arguments, or "window delete"
    // By the file's owner who is not root: in place, where the journal of the records that
    // move up needs as much room as a copy would.
    QTest::addColumn<bool>("byOwner");
    QTest::newRow("tool change") << QStringList{"change", "w1", "hound"} << false;
    QTest::newRow("tool delete") << QStringList{"delete", "w1"} << false;
    QTest::newRow("tool delete in place, its journal") << QStringList{"delete", "w1"} << true;
    QTest::newRow("tool import of one word") << QStringList{"import", "in.tsv"} << false;
    QTest::newRow("tool add --duplicates replace")
        << QStringList{"add", "w1", "hound", "--duplicates", "replace"} << false;
    QTest::newRow("window Delete") << QStringList{"window delete"} << false;
}

void TestRoomCheck::shortRoomIsToldBeforeWriting()
{
    QFETCH(QStringList, command);
    QFETCH(bool, byOwner);
    ScratchDir dir;
    SmallFilesystem small(QStringLiteral("small"), FilesystemBytes);
    if (!small.mounted())
        QSKIP(qPrintable(small.reason()));
    Fixture::writeFile("owl\tsova\n", "in.tsv");
    const QByteArray before = Fixture::records(Fixture::numbered(Records));
    Fixture::writeFile(before, "small/Dic.dat");
    if (byOwner) {
        QCOMPARE(::chmod(".", 0755), 0);
        QCOMPARE(::chmod("small", 0777), 0);
        QCOMPARE(::chown("small/Dic.dat", OtherUser::Nobody, ::getegid()), 0);
    }

    if (command == QStringList{"window delete"}) {
        QVERIFY(QDir::setCurrent(QStringLiteral("small")));
        {
            WindowUser user;
            user.prepare(WindowUser::Command::Delete, QStringLiteral("w1"));
            user.notifier.take();
            user.carryOut(WindowUser::Command::Delete);
            // With the figures, as the tool gives them.
            QCOMPARE(user.notifier.take(), QStringList{"error: " + QString::fromLatin1(Needs) + "."});
        }
        QVERIFY(QDir::setCurrent(QStringLiteral("..")));
    } else {
        const ToolRun run =
            runTool(QStringList{"--dictionary-folder", "small"} + command, QProcessEnvironment::systemEnvironment(),
                    byOwner ? asOtherUserWhenRoot : std::function<void()>());
        QCOMPARE(run.err, "tarlodict: small/Dic.dat: " + Needs + "\n");
        QCOMPARE(run.exitCode, 2);
    }
    QVERIFY(Fixture::readFile("small/Dic.dat") == before);
    QCOMPARE(QDir(QStringLiteral("small")).entryList(QDir::Files | QDir::Hidden), QStringList{"Dic.dat"});
}

void TestRoomCheck::addOnAFullDiskLeavesTheOldSize_data()
{
    QTest::addColumn<QString>("front"); // the window, or the tool
    QTest::newRow("tool add") << "tool";
    QTest::newRow("window Add") << "window";
}

void TestRoomCheck::addOnAFullDiskLeavesTheOldSize()
{
    QFETCH(QString, front);
    ScratchDir dir;
    SmallFilesystem small(QStringLiteral("small"), 1 << 20);
    if (!small.mounted())
        QSKIP(qPrintable(small.reason()));
    // 13 records end 170 bytes before a page's end: the next one needs a page more, and its
    // journal one, which the full file system does not have.
    const QByteArray before = Fixture::records(Fixture::numbered(13));
    Fixture::writeFile(before, "small/Dic.dat");
    QVERIFY(small.fillLeaving(0));
    if (front == "tool") {
        const ToolRun run = runTool({"--dictionary-folder", "small", "add", "eel", "ugor"});
        QCOMPARE(run.err, "tarlodict: small/Dic.dat: Disk full: " + AddNeeds + "\n");
        QCOMPARE(run.exitCode, 2);
    } else {
        QVERIFY(QDir::setCurrent(QStringLiteral("small")));
        {
            WindowUser user;
            user.prepare(WindowUser::Command::Add);
            user.notifier.take();
            user.carryOut(WindowUser::Command::Add);
            QCOMPARE(user.notifier.take(), QStringList{"error: Disk full: " + QString::fromLatin1(AddNeeds) + "."});
        }
        QVERIFY(QDir::setCurrent(QStringLiteral("..")));
    }
    QCOMPARE(Fixture::readFile("small/Dic.dat"), before);
}

QTEST_MAIN(TestRoomCheck)
#include "tst_roomcheck.moc"
