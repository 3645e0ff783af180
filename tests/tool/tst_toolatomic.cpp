// An import is all or nothing, shown on the bytes of Dic.dat: one that meets a full disk
// (a file-size limit below what the new file needs), one whose input goes bad after many good
// entries, and one killed with SIGKILL at moments all through its run each leave the file byte
// for byte as it was, stray bytes included, or, once it has finished, wholly imported.

#include "dictfixture.h"
#include "toolrun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>

#include <csignal>
#include <sys/resource.h>

namespace {
// The dictionary before each import: records and the stray bytes another program left.
QByteArray oldDictionary()
{
    std::vector<Fixture::Record> records;
    for (int i = 0; i < 1000; ++i)
        records.emplace_back("old" + std::to_string(i), "translation " + std::to_string(i));
    return Fixture::records(records) + "stray!";
}

QByteArray tsvInput(int entries)
{
    QByteArray text;
    text.reserve(entries * 40);
    for (int i = 0; i < entries; ++i)
        text += "word" + QByteArray::number(i) + "\tперевод номер " + QByteArray::number(i) + "\n";
    return text;
}

// The files of the current folder other than the input.
QStringList leftHere()
{
    QStringList files = QDir().entryList(QDir::Files | QDir::Hidden | QDir::System);
    files.removeIf([](const QString &name) { return name.startsWith(u"input."); });
    return files;
}

bool replacementBeingWritten()
{
    return !QDir().entryList({QStringLiteral(".Dic.dat.new-*")}, QDir::Files | QDir::Hidden).isEmpty();
}
} // namespace

class TestToolAtomic : public QObject
{
    Q_OBJECT

private slots:
    void fullDiskLeavesTheFile();
    void badEntryLateLeavesTheFile_data();
    void badEntryLateLeavesTheFile();
    void killedImportLeavesOldOrNew();
};

void TestToolAtomic::fullDiskLeavesTheFile()
{
    ScratchDir dir;
    const QByteArray before = oldDictionary();
    Fixture::writeFile(before);
    Fixture::writeFile(tsvInput(5000), "input.tsv");
    // The new file needs 6000 records; it may grow to a little more than the old file.
    const rlim_t limit = static_cast<rlim_t>(before.size()) + 10 * 302;
    const ToolRun run = runTool({"import", "input.tsv"}, QProcessEnvironment::systemEnvironment(), [limit] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    });
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, QByteArray("tarlodict: Dic.dat: Disk full\n"));
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(Fixture::readFile(), before);
    QCOMPARE(leftHere(), QStringList{QStringLiteral("Dic.dat")});
}

void TestToolAtomic::badEntryLateLeavesTheFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("tsv") << QStringLiteral("input.tsv") << tsvInput(20000) + "no tab here\n"
                         << QByteArray(
                                "tarlodict: input.tsv: line 20001: no tab between the word and its translation\n");
    QTest::newRow("csv") << QStringLiteral("input.csv") << tsvInput(20000).replace('\t', ',') + "a,\"b\r\n"
                         << QByteArray("tarlodict: input.csv: line 20001: a quoted field that is never closed\n");
    QByteArray json = "[\n";
    for (int i = 0; i < 20000; ++i)
        json += "{\"word\": \"w" + QByteArray::number(i) + "\", \"translation\": \"t\"},\n";
    QTest::newRow("json") << QStringLiteral("input.json") << json + "{\"translation\": \"no word\"}\n]"
                          << QByteArray("tarlodict: input.json: line 20002: an entry without \"word\"\n");
    QTest::newRow("not UTF-8 late") << QStringLiteral("input.txt") << tsvInput(20000) + "caf\xe9\tx\n"
                                    << QByteArray("tarlodict: input.txt: line 20001: not valid UTF-8\n");
}

void TestToolAtomic::badEntryLateLeavesTheFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, message);
    ScratchDir dir;
    const QByteArray before = oldDictionary();
    Fixture::writeFile(before);
    Fixture::writeFile(input, qPrintable(name));
    for (const char *policy : {"skip", "replace", "add"}) {
        const ToolRun run = runTool({"import", name, "--duplicates", policy});
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err, message);
        QCOMPARE(Fixture::readFile(), before);
        QCOMPARE(leftHere(), QStringList{QStringLiteral("Dic.dat")});
    }
}

void TestToolAtomic::killedImportLeavesOldOrNew()
{
    ScratchDir dir;
    const QByteArray before = oldDictionary();
    Fixture::writeFile(tsvInput(300000), "input.tsv");

    // What the finished import leaves.
    Fixture::writeFile(before);
    QCOMPARE(runTool({"import", "input.tsv", "--duplicates", "replace"}).exitCode, 0);
    const QByteArray after = Fixture::readFile();
    QCOMPARE(after.size(), 301000 * 302);

    // Kills while it reads its input, as it starts writing, all through the write, and after.
    int killedWhileWriting = 0;
    const int waits[] = {-20, -5, 0, 0, 1, 3, 8, 15, 30, 60, 120, 250, 500, 5000};
    for (const int wait : waits) {
        Fixture::writeFile(before);
        for (const QString &leftover : QDir().entryList({QStringLiteral(".Dic.dat.new-*")}, QDir::Files | QDir::Hidden))
            QFile::remove(leftover);
        QProcess process;
        process.start(QStringLiteral(TARLODICT), {"import", "input.tsv", "--duplicates", "replace"});
        QVERIFY(process.waitForStarted());
        if (wait < 0) {
            QThread::msleep(static_cast<unsigned long>(-wait));
        } else {
            while (process.state() == QProcess::Running && !replacementBeingWritten())
                QThread::usleep(100);
            QThread::msleep(static_cast<unsigned long>(wait));
        }
        const bool writing = replacementBeingWritten();
        process.kill();
        QVERIFY(process.waitForFinished(60000));
        const QByteArray now = Fixture::readFile();
        QVERIFY2(now == before || now == after,
                 qPrintable(QStringLiteral("after a kill %1 ms in: %2 bytes").arg(wait).arg(now.size())));
        killedWhileWriting += writing && now == before;
    }
    QVERIFY(killedWhileWriting > 0);
}

QTEST_GUILESS_MAIN(TestToolAtomic)
#include "tst_toolatomic.moc"
