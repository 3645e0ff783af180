// What an in-place write overwrites is kept in a journal until the write is whole, and the
// next writer puts it back: the old bytes of the changed range and the old length, whether
// the write was cut in the middle, only grew the file or only shrank it. A journal that is torn,
// for another file or made by someone who may not write the file is never rolled back. The
// journal lies beside the file, or in the user's own folder where the folder may not be
// written. SIGTERM held back by a write on one thread waits on every thread.

#include "dict/dictionary.h"
#include "dict/removalonsignal.h"
#include "dict/rollbackjournal.h"
#include "dictfixture.h"
#include "otheruser.h"

#include <QDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
const QByteArray Old = Fixture::records(Fixture::numbered(40));

// Opens Dic.dat in the current folder for reading and writing, as a writer does.
int openDictionary()
{
    const int fd = ::open("Dic.dat", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        qFatal("cannot open Dic.dat");
    return fd;
}

// What a writer that stopped part-way left: from `from` on, `written` new bytes, then the
// file cut (or grown) to `newSize`.
void writePartWay(int fd, qint64 from, const QByteArray &written, qint64 newSize)
{
    if (::pwrite(fd, written.constData(), static_cast<std::size_t>(written.size()), from) != written.size()
        || ::ftruncate(fd, newSize) != 0)
        qFatal("cannot write Dic.dat");
}

QString absolute(const char *name)
{
    return QDir::current().absoluteFilePath(QString::fromLatin1(name));
}

QStringList hiddenFilesHere()
{
    return QDir().entryList(QDir::Files | QDir::Hidden);
}
} // namespace

class TestRollbackJournal : public QObject
{
    Q_OBJECT

private slots:
    void theNextWriterPutsTheOldContentBack_data();
    void theNextWriterPutsTheOldContentBack();
    void aWholeWriteLeavesNoJournal();
    void aJournalNotToBeTrustedIsNeverRolledBack_data();
    void aJournalNotToBeTrustedIsNeverRolledBack();
    void aFolderTheWriterMayNotWriteKeepsTheJournalInItsOwn();
    void aSignalWaitsForTheWriteOnEveryThread();
};

void TestRollbackJournal::theNextWriterPutsTheOldContentBack_data()
{
    QTest::addColumn<qint64>("from");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<qint64>("newSize");
    QTest::addColumn<qint64>("length"); // of the range journalled; -1: to the end

    const qint64 record = DictEntry::RecordSize;
    // One record written in place (the window's Change, an Add over stray bytes): only that
    // record's bytes, and the old length, are journalled.
    const QByteArray changed = Fixture::record("w7", "novy");
    QTest::addRow("one record rewritten, torn inside it")
        << 7 * record << changed.left(120) << qint64(Old.size()) << record;
    QTest::addRow("one record appended, torn inside it")
        << qint64(Old.size()) << changed.left(150) << qint64(Old.size() + 150) << record;
    QTest::addRow("the last record rewritten whole, the journal not yet removed")
        << 39 * record << changed << qint64(Old.size()) << record;
    // A delete that moved records up a place, cut within a record at a page edge.
    QTest::addRow("records moved up, cut inside a record")
        << 5 * record << Old.mid(6 * record, 8 * record + 57) << qint64(Old.size()) << qint64(-1);
    QTest::addRow("records moved up, cut to its new length")
        << 5 * record << Old.mid(6 * record) << 39 * record << qint64(-1);
    // An import in place: only past the old end.
    QTest::addRow("records appended, cut inside one")
        << qint64(Old.size()) << Fixture::records(Fixture::numbered(3)).left(700) << qint64(Old.size() + 700)
        << qint64(-1);
    // A rewrite from the first record, torn at once.
    QTest::addRow("from the first record, one byte")
        << qint64(0) << QByteArray("x") << qint64(Old.size()) << qint64(-1);
    QTest::addRow("nothing written yet") << 5 * record << QByteArray() << qint64(Old.size()) << qint64(-1);
}

void TestRollbackJournal::theNextWriterPutsTheOldContentBack()
{
    QFETCH(qint64, from);
    QFETCH(QByteArray, written);
    QFETCH(qint64, newSize);
    QFETCH(qint64, length);
    ScratchDir dir;
    Fixture::writeFile(Old);
    const int fd = openDictionary();
    {
        const std::string target = absolute("Dic.dat").toStdString();
        const auto journal =
            length < 0
                ? std::make_unique<RollbackJournal>(target, fd, from, Old.size())
                : std::make_unique<RollbackJournal>(target, fd, RollbackJournal::Range{from, length}, Old.size());
        QCOMPARE(hiddenFilesHere(), (QStringList{".Dic.dat.journal", "Dic.dat"}));
        writePartWay(fd, from, written, newSize);
        // Ends without finish(), as a writer that SIGKILL stopped.
    }
    ::close(fd);
    QVERIFY(Fixture::readFile() != Old || written.isEmpty());

    // The next writer, in its turn, before anything else.
    DictEntry entry;
    entry.setWord("owl");
    entry.setTranslation("sova");
    Dictionary dictionary;
    DictFile file = dictionary.openExisting();
    dictionary.append(file, entry);
    file.close();
    QCOMPARE(Fixture::readFile(), Old + Fixture::record("owl", "sova"));
    QCOMPARE(hiddenFilesHere(), QStringList{"Dic.dat"});
}

void TestRollbackJournal::aWholeWriteLeavesNoJournal()
{
    ScratchDir dir;
    Fixture::writeFile(Old);
    const int fd = openDictionary();
    const QByteArray moved = Old.mid(6 * DictEntry::RecordSize);
    {
        RollbackJournal journal(absolute("Dic.dat").toStdString(), fd, 5 * DictEntry::RecordSize, Old.size());
        writePartWay(fd, 5 * DictEntry::RecordSize, moved, 39 * DictEntry::RecordSize);
        journal.finish();
    }
    QCOMPARE(hiddenFilesHere(), QStringList{"Dic.dat"});
    QVERIFY(!RollbackJournal::rollBack(absolute("Dic.dat").toStdString(), fd));
    ::close(fd);
    QCOMPARE(Fixture::readFile(), Old.left(5 * DictEntry::RecordSize) + moved);
}

void TestRollbackJournal::aJournalNotToBeTrustedIsNeverRolledBack_data()
{
    QTest::addColumn<QString>("flaw");
    QTest::addColumn<bool>("removed");
    // Torn while it was written: the file had not changed yet.
    QTest::addRow("cut short") << "cut" << true;
    QTest::addRow("a byte changed") << "changed" << true;
    // The dictionary was replaced by a new file since.
    QTest::addRow("for another file") << "other file" << true;
    // Someone who may not write the file could otherwise write into it through the journal.
    QTest::addRow("made by someone who may not write the file") << "foreign" << false;
}

void TestRollbackJournal::aJournalNotToBeTrustedIsNeverRolledBack()
{
    QFETCH(QString, flaw);
    QFETCH(bool, removed);
    if (flaw == "foreign" && ::geteuid() != 0)
        QSKIP("another user's journal is made by root");
    ScratchDir dir;
    Fixture::writeFile(Old);
    int fd = openDictionary();
    {
        const RollbackJournal journal(absolute("Dic.dat").toStdString(), fd, 0, Old.size());
    }
    QByteArray journal = Fixture::readFile(".Dic.dat.journal");
    if (flaw == "cut") {
        Fixture::writeFile(journal.chopped(1), ".Dic.dat.journal");
    } else if (flaw == "changed") {
        journal[journal.size() - 1] = char(journal.back() ^ 1);
        Fixture::writeFile(journal, ".Dic.dat.journal");
    } else if (flaw == "other file") {
        // The old file stays open meanwhile, so that the new one cannot get its inode.
        QVERIFY(QFile::remove("Dic.dat"));
        Fixture::writeFile(Old);
        const int old = fd;
        fd = openDictionary();
        ::close(old);
    } else {
        QCOMPARE(::chown(".Dic.dat.journal", OtherUser::Nobody, OtherUser::Nobody), 0);
        QCOMPARE(::chmod("Dic.dat", 0644), 0);
    }
    const QByteArray current = Fixture::records({{"new", "content"}});
    writePartWay(fd, 0, current, current.size());
    QVERIFY(!RollbackJournal::rollBack(absolute("Dic.dat").toStdString(), fd));
    ::close(fd);
    QCOMPARE(Fixture::readFile(), current);
    QCOMPARE(Fixture::exists(".Dic.dat.journal"), !removed);
}

void TestRollbackJournal::aFolderTheWriterMayNotWriteKeepsTheJournalInItsOwn()
{
    if (::geteuid() != 0)
        QSKIP("the writer's ids are taken by root");
    ScratchDir dir;
    QCOMPARE(::chmod(".", 0755), 0);
    QVERIFY(QDir().mkdir("state"));
    QCOMPARE(::chown("state", OtherUser::Nobody, OtherUser::Nobody), 0);
    QVERIFY(QDir().mkdir("shared"));
    Fixture::writeFile(Old, "shared/Dic.dat");
    QCOMPARE(::chmod("shared/Dic.dat", 0666), 0);
    const QByteArray state = absolute("state").toLocal8Bit();
    qputenv("XDG_STATE_HOME", state);
    {
        const OtherUser nobody;
        QVERIFY(nobody.ok());
        const int fd = ::open("shared/Dic.dat", O_RDWR | O_CLOEXEC);
        QVERIFY(fd >= 0);
        {
            const RollbackJournal journal(absolute("shared/Dic.dat").toStdString(), fd, 0, Old.size());
        }
        writePartWay(fd, 0, "torn", Old.size());
        QCOMPARE(QDir("state/tarlodictionary").entryList(QDir::Files).size(), 1);
        QVERIFY(RollbackJournal::rollBack(absolute("shared/Dic.dat").toStdString(), fd));
        ::close(fd);
    }
    qunsetenv("XDG_STATE_HOME");
    QCOMPARE(Fixture::readFile("shared/Dic.dat"), Old);
    QCOMPARE(QDir("state/tarlodictionary").entryList(QDir::Files), QStringList());
    QCOMPARE(QDir("shared").entryList(QDir::Files | QDir::Hidden), QStringList{"Dic.dat"});
}

void TestRollbackJournal::aSignalWaitsForTheWriteOnEveryThread()
{
    ScratchDir dir;
    // The writer is a child process with a second thread, which a signal sent to the process
    // may reach first: the write on the first thread ends, then the signal ends the program.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        RemovalOnSignal::install();
        std::atomic<bool> idle{false};
        std::thread other([&idle] {
            idle = true;
            for (;;)
                ::pause();
        });
        other.detach();
        while (!idle)
            std::this_thread::yield();
        {
            const RemovalOnSignal::Deferral held;
            ::kill(::getpid(), SIGTERM);
            // Time for the other thread to take the signal, which it must hold back.
            ::usleep(200 * 1000);
            const int out = ::open("written", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (out < 0 || ::write(out, "whole", 5) != 5)
                ::_exit(1);
            ::close(out);
        }
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), SIGTERM);
    QCOMPARE(Fixture::readFile("written"), QByteArray("whole"));
}

QTEST_MAIN(TestRollbackJournal)
#include "tst_rollbackjournal.moc"
