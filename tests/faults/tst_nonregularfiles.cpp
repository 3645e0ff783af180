// Dic.dat that is not a regular file: a named pipe, a symbolic link to a device, a folder.
// Every tool command answers at once (a pipe never holds an open), refuses it with one line
// and exit status 2, and leaves it as it was: nothing written into it, nothing renamed over it.

#include "support/dictfixture.h"
#include "support/toolrun.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

namespace {
// The two devices fail in different ways if opened and read: /dev/zero gives bytes without end,
// while /dev/null ends at once and would pass for an empty dictionary.
enum class Special { NamedPipe, LinkToZero, LinkToNull, Folder };

// What the name is, and for a link what it leads to.
QString snapshot()
{
    struct stat st;
    // lstat looks at the name itself. With stat, a link would be reported as the device behind it,
    // and a link replaced by a real file could not be told apart so plainly.
    if (::lstat("Dic.dat", &st) != 0)
        return QStringLiteral("nothing");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("link to ") + QFile::symLinkTarget("Dic.dat");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("named pipe");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("folder of %1 entries").arg(QDir("Dic.dat").entryList(QDir::NoDotAndDotDot).size());
    return QStringLiteral("file");
}
} // namespace

class TestNonRegularFiles : public QObject
{
    Q_OBJECT

private slots:
    void everyCommandRefusesIt_data();
    void everyCommandRefusesIt();
};

// Crosses every kind of file with every command: 4 kinds times 11 argument lists give 44 rows,
// named like "a folder: delete". The expected error depends on the kind alone, so a new command
// needs just one more entry in its list.
void TestNonRegularFiles::everyCommandRefusesIt_data()
{
    QTest::addColumn<Special>("special");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("err");

    const QByteArray notRegular = "tarlodict: Dic.dat: not a regular file\n";
    const std::tuple<const char *, Special, QByteArray> specials[] = {
        {"a named pipe", Special::NamedPipe, notRegular},
        {"a link to /dev/zero", Special::LinkToZero, notRegular},
        {"a link to /dev/null", Special::LinkToNull, notRegular},
        {"a folder", Special::Folder, "tarlodict: Dic.dat: is a folder, not a dictionary file\n"},
    };
    const std::pair<const char *, QStringList> commands[] = {
        {"lookup", {"lookup", "cat"}},
        {"search", {"search", "кот"}},
        {"check", {"check"}},
        {"export", {"export"}},
        {"export to a file", {"export", "-o", "out.tsv"}},
        {"add", {"add", "eel", "угорь"}},
        {"add, replacing", {"add", "--duplicates", "replace", "eel", "угорь"}},
        {"change", {"change", "cat", "кошка"}},
        {"delete", {"delete", "cat"}},
        {"import", {"import", "words.tsv"}},
        {"import, dry run", {"import", "--dry-run", "words.tsv"}},
    };
    for (const auto &[name, special, err] : specials) {
        for (const auto &[command, arguments] : commands)
            QTest::addRow("%s: %s", name, command) << special << arguments << err;
    }
}

void TestNonRegularFiles::everyCommandRefusesIt()
{
    QFETCH(Special, special);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, err);
    ScratchDir dir;
    // Written for every row, not just the imports, so that the listing at the end is the same for
    // all, and an import has a readable source and can fail on Dic.dat alone.
    Fixture::writeFile("eel\tугорь\n", "words.tsv");
    switch (special) {
    case Special::NamedPipe:
        QCOMPARE(::mkfifo("Dic.dat", 0666), 0);
        break;
    case Special::LinkToZero:
        QVERIFY(QFile::link("/dev/zero", "Dic.dat"));
        break;
    case Special::LinkToNull:
        QVERIFY(QFile::link("/dev/null", "Dic.dat"));
        break;
    case Special::Folder:
        QVERIFY(QDir().mkdir("Dic.dat"));
        break;
    }
    const QString before = snapshot();

    // No process holds the other end of the pipe, so a plain blocking open for reading would wait
    // here without end.
    const ToolRun run = runTool(arguments);

    QCOMPARE(run.err, err);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(snapshot(), before);
    // System is needed for the listing to show a pipe or a link to a device. Hidden brings out
    // leftover dot files, and out.tsv would show up here if the refused export had made it.
    QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{"Dic.dat", "words.tsv"}));
}

QTEST_MAIN(TestNonRegularFiles)
#include "tst_nonregularfiles.moc"
