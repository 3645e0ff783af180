// The program and the benchmark started as processes, as a user starts them: what each
// command line ends with (exit code, standard output, standard error) before any window
// opens, also without a display, and the folder the program runs in once it has started.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {
// Environment changes for a start without any display: no platform and no display named.
const QStringList NoDisplay{"-DISPLAY", "-WAYLAND_DISPLAY", "-QT_QPA_PLATFORM"};

// Builds the line a command-line mistake ends with, as a pattern: "tarlodictionary: unknown option
// '--frobnicate'; try 'tarlodictionary --help'" and a line break. It is escaped because
// commandLine matches it as a regular expression, and the program's name goes into both places
// marked %1.
QString usageLine(const QString &program, const QString &error)
{
    return QRegularExpression::escape(QStringLiteral("%1: %2; try '%1 --help'\n").arg(program, error));
}

// A folder for one test: "words", an empty folder, and "file", a file, in it; `{tmp}` in an
// argument, environment change or pattern stands for its path.
struct Scratch
{
    Scratch()
    {
        QDir(path()).mkdir("words");
        QFile file(path() + "/file");
        if (!file.open(QIODevice::WriteOnly) || file.write("x") != 1)
            qFatal("cannot write the scratch file");
        // Qt warns of a missing runtime folder, which would be a second line on standard error.
        QDir(path()).mkdir("runtime");
        ::chmod(QFile::encodeName(path() + "/runtime").constData(), 0700);
    }
    // Symbolic links are resolved because folderOf reads a resolved path from /proc; a temporary
    // folder reached through a link would otherwise never compare equal.
    QString path() const { return QDir(dir.path()).canonicalPath(); }
    // With asPattern only the inserted path is escaped, so a "." in it matches itself while the
    // rest of the text keeps its meaning as a pattern. Arguments and environment values take the
    // path unescaped.
    QString expand(QString text, bool asPattern = false) const
    {
        return text.replace(QStringLiteral("{tmp}"), asPattern ? QRegularExpression::escape(path()) : path());
    }
    QStringList expand(QStringList texts) const
    {
        for (QString &text : texts)
            text = expand(text);
        return texts;
    }

    // The test's environment with `changes`: "NAME=value" sets, "-NAME" removes.
    QProcessEnvironment environment(const QStringList &changes) const
    {
        // The changes are applied in order on top of the test's own environment, after the runtime
        // folder is set, so a row could still replace or remove that one too.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", path() + "/runtime");
        for (const QString &change : changes) {
            if (change.startsWith(u'-'))
                environment.remove(change.mid(1));
            else
                environment.insert(change.section(u'=', 0, 0), expand(change.section(u'=', 1)));
        }
        return environment;
    }

    // The folder and all in it are removed when the Scratch goes. The tests declare it before
    // their QProcess, so the process object is destroyed first and the folder is still there while
    // the program runs.
    QTemporaryDir dir;
};

// Returns without waiting, so the caller has to wait for the start or the end. The program starts
// in the scratch folder, which is what a relative argument such as "words" refers to. No shell is
// involved: each list entry arrives as one argument.
void start(QProcess &process, const QString &program, const QStringList &arguments, const Scratch &scratch,
           const QStringList &environment)
{
    process.setProcessEnvironment(scratch.environment(environment));
    process.setWorkingDirectory(scratch.path());
    process.start(program, scratch.expand(arguments));
}

// The link /proc/<pid>/cwd points at the folder the process is in at this moment, so calling this
// again follows a program that changes folder. Without a running process there is no such link and
// the result is empty.
QString folderOf(const QProcess &process)
{
    return QFileInfo(QStringLiteral("/proc/%1/cwd").arg(process.processId())).symLinkTarget();
}

// Gives 0 where the path cannot be examined, so a folder that was not made fails the comparison
// with 0700. The mask drops the file type bits.
mode_t modeOf(const QString &path)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}
} // namespace

class TestProcesses : public QObject
{
    Q_OBJECT

private slots:
    void programEndsBeforeAnyWindow_data();
    void programEndsBeforeAnyWindow();
    void programRunsInItsDictionaryFolder_data();
    void programRunsInItsDictionaryFolder();
#ifdef TARLO_BENCH
    // TARLO_BENCH is the benchmark's path as a string literal; without it there is nothing to
    // start, and these tests are not built.
    void benchmarkCommandLine_data();
    void benchmarkCommandLine();
#endif

private:
    void commandLine_data(bool forProgram);
    // Not a slot, so Qt Test does not run it as a test. It reads the current data row and must
    // therefore be called from a slot whose _data function makes the five columns it fetches.
    void commandLine(const QString &program);
};

// Runs one row to its end and checks both outputs, the exit code and that no dictionary appeared.
// A failed check returns from this function only, so a caller must not go on to rely on its
// success.
void TestProcesses::commandLine(const QString &program)
{
    // Each fetched name and type must match a column of the _data function; a mismatch stops the
    // test at run time.
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    Scratch scratch;
    QProcess process;
    start(process, program, arguments, scratch, environment);
    // Two minutes at most. The wait also fails when the program could not be started at all.
    QVERIFY2(process.waitForFinished(120000), "the program did not end");
    // After a crash the exit code means nothing, so a normal end is established first.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    const QString gotOut = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString gotErr = QString::fromLocal8Bit(process.readAllStandardError());
    // The pattern must cover the whole text: an empty one accepts only empty output, and an extra
    // line fails the row. The dot also matches line breaks, so the ".*" after the usage line takes
    // in the rest of the help.
    const auto matches = [&](const QString &pattern, const QString &text) {
        return QRegularExpression(QRegularExpression::anchoredPattern(scratch.expand(pattern, true)),
                                  QRegularExpression::DotMatchesEverythingOption)
            .match(text)
            .hasMatch();
    };
    // The outputs are compared before the exit code, so a row that goes wrong shows what the
    // program said rather than just a number.
    QVERIFY2(matches(out, gotOut), qPrintable("standard output: " + gotOut));
    QVERIFY2(matches(err, gotErr), qPrintable("standard error: " + gotErr));
    QCOMPARE(process.exitCode(), exitCode);
    // Nothing was written where it started, nor in the folders it was given.
    QVERIFY(!QFile::exists(scratch.path() + "/Dic.dat"));
    QVERIFY(!QFile::exists(scratch.path() + "/words/Dic.dat"));
}

void TestProcesses::programEndsBeforeAnyWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // patterns of the whole output
    QTest::addColumn<QString>("err");

    // The name that starts each error line, as usageLine expects it.
    const QString p = QStringLiteral("tarlodictionary");
    // Brackets and bars are escaped as the text is a pattern; only the first line of the help is
    // fixed.
    QTest::newRow("--help without a display")
        << QStringList{"--help"} << NoDisplay << 0
        << "Usage: tarlodictionary \\[--dictionary-folder DIR \\| --user-dictionary\\] \\[Qt options\\]\n.*"
        << "";
    QTest::newRow("--version without a display")
        << QStringList{"--version"} << NoDisplay << 0 << "TarloDictionary 1\\.[0-9]+\n"
        << "";
    // Neither "-style" nor its value "Fusion" may be reported as unknown or unexpected when they
    // come before the program's own option.
    QTest::newRow("--version with Qt's options")
        << QStringList{"-style", "Fusion", "--version"} << QStringList{} << 0 << "TarloDictionary 1\\.[0-9]+\n"
        << "";
    // Exit code 2 stands for a mistake on the command line, with a pointer to --help; the rows
    // with exit code 1 are those where the command line was right but the start failed.
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << QStringList{} << 2 << ""
                                    << usageLine(p, "unknown option '--frobnicate'");
    // The command line is judged before the display: the missing display goes unmentioned. The
    // option is quoted with its single dash, as typed.
    QTest::newRow("unknown option without a display")
        << QStringList{"-frobnicate"} << NoDisplay << 2 << "" << usageLine(p, "unknown option '-frobnicate'");
    QTest::newRow("--dictionary-folder without its folder")
        << QStringList{"--dictionary-folder"} << QStringList{} << 2 << ""
        << usageLine(p, "missing value after '--dictionary-folder'");
    QTest::newRow("both folder options") << QStringList{"--dictionary-folder", "{tmp}/words", "--user-dictionary"}
                                         << QStringList{} << 2 << ""
                                         << usageLine(p, "'--dictionary-folder' and '--user-dictionary' cannot be "
                                                         "given together");
    // One plain argument is accepted, so the message names "cat" and not "Dic.dat".
    QTest::newRow("a second word") << QStringList{"Dic.dat", "cat"} << QStringList{} << 2 << ""
                                   << usageLine(p, "unexpected argument 'cat'");
    // The environment is left as it is, so the test needs a platform that starts there; otherwise
    // the program would end with a display message before it came to the folder.
    QTest::newRow("--dictionary-folder on a missing folder")
        << QStringList{"--dictionary-folder", "{tmp}/missing"} << QStringList{} << 1 << ""
        << "tarlodictionary: cannot enter the dictionary folder '{tmp}/missing': No such file or directory\n";
    QTest::newRow("--dictionary-folder on a file")
        << QStringList{"--dictionary-folder", "{tmp}/file"} << QStringList{} << 1 << ""
        << "tarlodictionary: cannot enter the dictionary folder '{tmp}/file': Not a directory\n";
    // The data folder is itself a file here, so "tarlodictionary" cannot be made below it.
    QTest::newRow("--user-dictionary where a file is in the way")
        << QStringList{"--user-dictionary"} << QStringList{"XDG_DATA_HOME={tmp}/file"} << 1 << ""
        << "tarlodictionary: cannot create the dictionary folder '{tmp}/file/tarlodictionary': Not a directory\n";
    QTest::newRow("no display") << QStringList{} << NoDisplay << 1 << ""
                                << "tarlodictionary: cannot open a display; is DISPLAY set\\?\n";
    // The folder could be made here, yet the display is what the program complains about.
    QTest::newRow("no display, with a folder")
        << QStringList{"--user-dictionary"} << NoDisplay + QStringList{"XDG_DATA_HOME={tmp}/data"} << 1 << ""
        << "tarlodictionary: cannot open a display; is DISPLAY set\\?\n";
    // The Wayland display and the platform setting are removed so that DISPLAY is what decides;
    // the message must then name that display instead of asking whether DISPLAY is set.
    QTest::newRow("a display that does not answer")
        << QStringList{} << QStringList{"-WAYLAND_DISPLAY", "-QT_QPA_PLATFORM", "DISPLAY=:9871"} << 1 << ""
        << "tarlodictionary: cannot open the display ':9871'\n";
    // No display is set either, but a platform named on the command line comes first in the
    // message.
    QTest::newRow("a platform Qt does not have") << QStringList{"-platform", "nosuch"} << NoDisplay << 1 << ""
                                                 << "tarlodictionary: cannot start the Qt platform 'nosuch'\n";
    // The folder is entered after the platform has started: so -platform reached Qt.
    QTest::newRow("-platform offscreen without a display")
        << QStringList{"-platform", "offscreen", "--dictionary-folder", "{tmp}/missing"} << NoDisplay << 1 << ""
        << "tarlodictionary: cannot enter the dictionary folder '{tmp}/missing': No such file or directory\n";
}

void TestProcesses::programEndsBeforeAnyWindow()
{
    commandLine(QStringLiteral(TARLO_PROGRAM));
}

void TestProcesses::programRunsInItsDictionaryFolder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("folder");   // under the scratch folder
    QTest::addColumn<QStringList>("made"); // folders it makes, under the scratch folder

    // An empty folder stands for the scratch folder itself, where start puts every program.
    QTest::newRow("no option: where it was started") << QStringList{} << QStringList{} << "" << QStringList{};
    QTest::newRow("--dictionary-folder") << QStringList{"--dictionary-folder", "{tmp}/words"} << QStringList{}
                                         << "/words" << QStringList{};
    QTest::newRow("--dictionary-folder relative to where it was started")
        << QStringList{"--dictionary-folder", "words"} << QStringList{} << "/words" << QStringList{};
    QTest::newRow("-platform offscreen without a display")
        << QStringList{"-platform", "offscreen", "--dictionary-folder", "words"} << NoDisplay << "/words"
        << QStringList{};
    // "/data" is listed too: it did not exist, so the program makes it and it must be 0700 as
    // well.
    QTest::newRow("--user-dictionary makes $XDG_DATA_HOME/tarlodictionary")
        << QStringList{"--user-dictionary"} << QStringList{"XDG_DATA_HOME={tmp}/data"} << "/data/tarlodictionary"
        << QStringList{"/data", "/data/tarlodictionary"};
    // "/words" was there before, so it is missing from the list of made folders; its mode is
    // compared separately.
    QTest::newRow("--user-dictionary in an existing data folder")
        << QStringList{"--user-dictionary"} << QStringList{"XDG_DATA_HOME={tmp}/words"} << "/words/tarlodictionary"
        << QStringList{"/words/tarlodictionary"};
    // HOME points into the scratch folder, which keeps the program out of the real user's home.
    QTest::newRow("--user-dictionary without XDG_DATA_HOME")
        << QStringList{"--user-dictionary"} << QStringList{"-XDG_DATA_HOME", "HOME={tmp}/words"}
        << "/words/.local/share/tarlodictionary"
        << QStringList{"/words/.local", "/words/.local/share", "/words/.local/share/tarlodictionary"};
    // "words" does exist where the program starts, so a program that took the relative value would
    // end up in "/words/tarlodictionary"; the expected path shows it fell back to HOME.
    QTest::newRow("--user-dictionary with a relative XDG_DATA_HOME")
        << QStringList{"--user-dictionary"} << QStringList{"XDG_DATA_HOME=words", "HOME={tmp}/words"}
        << "/words/.local/share/tarlodictionary"
        << QStringList{"/words/.local", "/words/.local/share", "/words/.local/share/tarlodictionary"};
}

// Unlike commandLine, this test watches a program that keeps running: it waits until the program
// is in the expected folder, checks what it made there, then ends it.
void TestProcesses::programRunsInItsDictionaryFolder()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QString, folder);
    QFETCH(QStringList, made);
    Scratch scratch;
    // Read before the start, to compare with after the program has run.
    const mode_t wordsMode = modeOf(scratch.path() + "/words");
    QProcess process;
    start(process, QStringLiteral(TARLO_PROGRAM), arguments, scratch, environment);
    QVERIFY(process.waitForStarted());
    // The program enters its folder some time after it has started, so the link is polled for up
    // to 30 seconds. A folder must exist before it can be entered, so the modes of the made
    // folders can be checked right after this.
    QTRY_COMPARE_WITH_TIMEOUT(folderOf(process), scratch.path() + folder, 30000);
    QCOMPARE(process.state(), QProcess::Running);
    for (const QString &madeFolder : made)
        QCOMPARE(modeOf(scratch.path() + madeFolder), mode_t(0700));
    // A folder that was there keeps its mode.
    QCOMPARE(modeOf(scratch.path() + "/words"), wordsMode);
    // Starting reads and writes no dictionary.
    QVERIFY(!QFile::exists(scratch.path() + folder + "/Dic.dat"));
    // The program would not end by itself, so it is killed, and its exit status is therefore not
    // checked.
    process.kill();
    QVERIFY(process.waitForFinished());
    // Any line fails the row, a warning from Qt included.
    QCOMPARE(process.readAllStandardError(), QByteArray());
}

#ifdef TARLO_BENCH
// The same five columns as for the program, since commandLine reads both tables.
void TestProcesses::benchmarkCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    const QString b = QStringLiteral("lookupbench");
    QTest::newRow("--help") << QStringList{"--help"} << NoDisplay << 0 << "Usage: lookupbench \\[--sizes .*"
                            << "";
    QTest::newRow("--version") << QStringList{"--version"} << NoDisplay << 0
                               << "lookupbench \\(TarloDictionary\\) 1\\.[0-9]+\n"
                               << "";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << QStringList{} << 2 << ""
                                    << usageLine(b, "unknown option '--frobnicate'");
    QTest::newRow("--runs without its number")
        << QStringList{"--runs"} << QStringList{} << 2 << "" << usageLine(b, "missing value after '--runs'");
    QTest::newRow("--runs with no number") << QStringList{"--runs", "many"} << QStringList{} << 2 << ""
                                           << usageLine(b, "'--runs' needs a whole number of at least 1, not 'many'");
    // The list splits into "1000", "" and "10"; the empty middle entry is the one quoted in the
    // message.
    QTest::newRow("--sizes with an empty size") << QStringList{"--sizes", "1000,,10"} << QStringList{} << 2 << ""
                                                << usageLine(b, "'--sizes' needs a whole number of at least 1, not ''");
    // "--lookup" takes two values, and "s" is only the prefix.
    QTest::newRow("--lookup without its number") << QStringList{"--lookup", "s"} << QStringList{} << 2 << ""
                                                 << usageLine(b, "'--lookup' needs a prefix and a number of look-ups");
    // "10" belongs to "--make", so "extra" is the first argument left over.
    QTest::newRow("an argument that is no option") << QStringList{"--make", "10", "extra"} << QStringList{} << 2 << ""
                                                   << usageLine(b, "unexpected argument 'extra'");
    QTest::newRow("two modes") << QStringList{"--make", "10", "--lookup", "s", "1"} << QStringList{} << 2 << ""
                               << usageLine(b, "'--make' and '--lookup' cannot be given together");
    // A real measurement, kept small with 300 records and one run. The time differs from run to
    // run, so the pattern wants just some number in the row for 300. Progress goes to standard
    // error, where its two lines must match exactly, and the table stays alone on standard output.
    QTest::newRow("a small comparison runs")
        << QStringList{"--sizes", "300", "--runs", "1"} << QStringList{} << 0 << ".*\n\\| 300 \\| [0-9.]+ \\| .*"
        << "making 300 records\\.\\.\\.\nmeasuring 300 records\\.\\.\\.\n";
}

void TestProcesses::benchmarkCommandLine()
{
    commandLine(QStringLiteral(TARLO_BENCH));
}
#endif

// QProcess and the timed waits need an event loop, which a core application gives without a
// display, so this test itself can run where there is none.
QTEST_GUILESS_MAIN(TestProcesses)
#include "tst_processes.moc"
