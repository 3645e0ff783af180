// An import is all or nothing, shown on the bytes of Dic.dat: one that meets a full disk
// (a file-size limit below what the new file needs, or a small file system filled up), one
// whose input goes bad after many good entries, and one killed with SIGKILL at moments all
// through its run each leave the file byte for byte as it was, stray bytes included, or, once
// it has finished, wholly imported. An export to a file is the same for that file: a failure
// tells its cause and leaves the old file byte for byte, and no new file behind; so does an
// import's report, which a full disk fails with the dictionary unchanged. SIGINT,
// SIGTERM and SIGHUP during an import leave no new file; one SIGKILL leaves, the next import
// removes; two imports started at once into a folder without Dic.dat both land. Standard
// output that a full disk cuts short fails the command that printed it.

#include "support/dictfixture.h"
#include "support/smallfilesystem.h"
#include "support/toolrun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

const QStringList ExportFormats{"tsv", "csv", "json", "anki"};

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
    void signalDuringImportLeavesNoNewFile_data();
    void signalDuringImportLeavesNoNewFile();
    void twoImportsIntoANewFolderBothLand();
    void failedExportKeepsTheOldFile_data();
    void failedExportKeepsTheOldFile();
    void fullFilesystem_data();
    void fullFilesystem();
    void fullStandardOutputFails_data();
    void fullStandardOutputFails();
};

void TestToolAtomic::fullDiskLeavesTheFile()
{
    ScratchDir dir;
    const QByteArray before = oldDictionary();
    Fixture::writeFile(before);
    Fixture::writeFile(tsvInput(5000), "input.tsv");
    // The new file needs 6000 records; it may grow to a little more than the old file.
    const rlim_t limit = static_cast<rlim_t>(before.size()) + 10 * 302;
    const ToolRun run =
        runTool({"import", "input.tsv"}, QProcessEnvironment::systemEnvironment(), [limit] { limitFileSize(limit); });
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
        // A new file the last kill left is the next import's to remove.
        Fixture::writeFile(before);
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
    // The last kill came after the end; one in the middle leaves a new file, which the next
    // import removes as it writes its own.
    Fixture::writeFile(before);
    QProcess killed;
    killed.start(QStringLiteral(TARLODICT), {"import", "input.tsv", "--duplicates", "replace"});
    QVERIFY(killed.waitForStarted());
    while (killed.state() == QProcess::Running && !replacementBeingWritten())
        QThread::usleep(100);
    killed.kill();
    QVERIFY(killed.waitForFinished(60000));
    QVERIFY(replacementBeingWritten());
    QCOMPARE(runTool({"import", "input.tsv", "--duplicates", "replace"}).exitCode, 0);
    QCOMPARE(leftHere(), QStringList{QStringLiteral("Dic.dat")});
    QCOMPARE(Fixture::readFile(), after);
}

void TestToolAtomic::signalDuringImportLeavesNoNewFile_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT (Ctrl+C)") << SIGINT;
    QTest::newRow("SIGTERM (kill)") << SIGTERM;
    QTest::newRow("SIGHUP (the terminal closed)") << SIGHUP;
}

void TestToolAtomic::signalDuringImportLeavesNoNewFile()
{
    QFETCH(int, signal);
    ScratchDir dir;
    const QByteArray before = oldDictionary();
    Fixture::writeFile(before);
    Fixture::writeFile(tsvInput(300000), "input.tsv");
    QProcess process;
    // As a shell starts it: a signal the test's own starter ignores (nohup's SIGHUP) is not.
    process.setChildProcessModifier([signal] { std::signal(signal, SIG_DFL); });
    process.start(QStringLiteral(TARLODICT), {"import", "input.tsv"});
    QVERIFY(process.waitForStarted());
    while (process.state() == QProcess::Running && !replacementBeingWritten())
        QThread::usleep(100);
    QVERIFY(process.state() == QProcess::Running);
    ::kill(static_cast<pid_t>(process.processId()), signal);
    QVERIFY(process.waitForFinished(60000));
    // Ended by the signal, as a program that does not handle it is.
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(leftHere(), QStringList{QStringLiteral("Dic.dat")});
    QCOMPARE(Fixture::readFile(), before);
}

void TestToolAtomic::twoImportsIntoANewFolderBothLand()
{
    // Started at once into a folder without Dic.dat: the one that makes the file holds the
    // writers' turn on it, and the other waits and adds to it.
    ScratchDir dir;
    Fixture::writeFile("first\tпервое\n", "input.first.tsv");
    Fixture::writeFile("second\tвторое\n", "input.second.tsv");
    const QByteArray one = Fixture::record("first", Fixture::cp1251("первое"));
    const QByteArray two = Fixture::record("second", Fixture::cp1251("второе"));
    for (int round = 0; round < 10; ++round) {
        QFile::remove("Dic.dat");
        QProcess first;
        QProcess second;
        first.start(QStringLiteral(TARLODICT), {"import", "input.first.tsv"});
        second.start(QStringLiteral(TARLODICT), {"import", "input.second.tsv"});
        QVERIFY(first.waitForFinished(60000) && second.waitForFinished(60000));
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(second.exitCode(), 0);
        const QByteArray now = Fixture::readFile();
        QVERIFY2(now == one + two || now == two + one,
                 qPrintable(QStringLiteral("round %1: %2 bytes").arg(round).arg(now.size())));
        QCOMPARE(leftHere(), QStringList{QStringLiteral("Dic.dat")});
    }
}

void TestToolAtomic::failedExportKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QByteArray>("message");
    for (const QString &format : ExportFormats)
        QTest::addRow("%s, a file-size limit: Disk full", qPrintable(format))
            << format << "limit" << QByteArray("tarlodict: out/old.txt: Disk full\n");
    QTest::newRow("tsv, a folder the user may not write: File access denied")
        << "tsv"
        << "folder" << QByteArray("tarlodict: out/old.txt: File access denied\n");
}

void TestToolAtomic::failedExportKeepsTheOldFile()
{
    QFETCH(QString, format);
    QFETCH(QString, fault);
    QFETCH(QByteArray, message);
    ScratchDir dir;
    Fixture::writeFile(oldDictionary());
    QVERIFY(QDir().mkdir("out"));
    const QByteArray old = "the old export\n";
    Fixture::writeFile(old, "out/old.txt");
    // The export runs as another user where the test runs as root, who may write anywhere.
    QCOMPARE(::chmod(".", 0755), 0);
    if (fault == u"folder")
        QCOMPARE(::chmod("out", 0555), 0);
    const ToolRun run = runTool({"export", "--format", format, "-o", "out/old.txt", "--force"},
                                QProcessEnvironment::systemEnvironment(), [fault] {
                                    if (fault == u"limit")
                                        limitFileSize(4096);
                                    else
                                        asOtherUserWhenRoot();
                                });
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, message);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(Fixture::readFile("out/old.txt"), old);
    QCOMPARE(filesIn("out"), QStringList{"old.txt"});
    QCOMPARE(Fixture::readFile(), oldDictionary());
}

void TestToolAtomic::fullFilesystem_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    for (const QString &format : ExportFormats)
        QTest::addRow("export %s", qPrintable(format))
            << QStringList{"export", "--format", format, "-o", "small/old.txt", "--force"}
            << QByteArray("tarlodict: small/old.txt: Disk full\n");
    QTest::newRow("import") << QStringList{"--dictionary-folder", "small", "import", "input.tsv"}
                            << QByteArray("tarlodict: small/Dic.dat: Disk full\n");
    // Its last lines, the duplicates, are known only once the dictionary is read.
    QTest::newRow("import's report") << QStringList{"import", "duplicates.tsv", "--report", "small/report.txt"}
                                     << QByteArray("tarlodict: small/report.txt: Disk full\n");
}

void TestToolAtomic::fullFilesystem()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    ScratchDir dir;
    SmallFilesystem small("small", 300 * 1024);
    if (!small.mounted())
        QSKIP(qPrintable(small.reason()));
    // The dictionary exported, outside; the one imported into and an old export, inside, with
    // 8 KB left beside them.
    Fixture::writeFile(oldDictionary());
    const QByteArray inside = Fixture::records(Fixture::numbered(100)) + "stray!";
    Fixture::writeFile(inside, "small/Dic.dat");
    const QByteArray old = "the old export\n";
    Fixture::writeFile(old, "small/old.txt");
    Fixture::writeFile(tsvInput(5000), "input.tsv");
    QByteArray duplicates;
    for (int i = 0; i < 1000; ++i)
        duplicates += "old" + QByteArray::number(i) + "\tagain\n";
    Fixture::writeFile(duplicates + "new\tnew\n", "duplicates.tsv");
    QVERIFY(small.fillLeaving(8 * 1024));

    const ToolRun run = runTool(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, message);
    QCOMPARE(Fixture::readFile("small/old.txt"), old);
    QCOMPARE(Fixture::readFile("small/Dic.dat"), inside);
    QCOMPARE(filesIn("small"), (QStringList{"Dic.dat", "filler", "old.txt"}));
    QCOMPARE(Fixture::readFile(), oldDictionary());
}

void TestToolAtomic::fullStandardOutputFails_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("lookup") << QStringList{"lookup", "old"};
    QTest::newRow("search") << QStringList{"search", "translation"};
    QTest::newRow("check, its findings") << QStringList{"check"};
    QTest::newRow("import --dry-run") << QStringList{"import", "input.tsv", "--dry-run"};
    QTest::newRow("export") << QStringList{"export"};
    QTest::newRow("help") << QStringList{"--help"};
}

void TestToolAtomic::fullStandardOutputFails()
{
    QFETCH(QStringList, arguments);
    ScratchDir dir;
    Fixture::writeFile(oldDictionary());
    Fixture::writeFile(tsvInput(10), "input.tsv");
    // Standard output sent to a file on a full disk: what was printed is cut short.
    const ToolRun run = runTool(arguments, QProcessEnvironment::systemEnvironment(), [] {
        const int full = ::open("/dev/full", O_WRONLY);
        if (full < 0 || ::dup2(full, STDOUT_FILENO) < 0)
            ::_exit(99);
    });
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, QByteArray("tarlodict: standard output: Disk full\n"));
    QCOMPARE(Fixture::readFile(), oldDictionary());
}

QTEST_GUILESS_MAIN(TestToolAtomic)
#include "tst_toolatomic.moc"
