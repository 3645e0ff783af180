// tarlodict's front against tarlodict-full on the same command lines in the same folder: what
// either prints on standard output and standard error, and its exit code, are the same, byte
// for byte, whether the front runs the command itself or hands it over. The front loads no Qt,
// and says so in the tool's words when the full tool cannot be run.

#include "support/dictfixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using Fixture::cp1251;

namespace {
// Runs two programs, TARLODICT_FULL and TARLODICT, on the same arguments in the same prepared
// folder and compares what they print and how they end. The rows give only arguments, environment
// or input and no expected text: the full tool's Outcome is the expectation for the front's. run
// starts one program and collects its Outcome; the test functions build the dictionaries, call it
// once for each program and put back what the first run may have changed before the second. Two
// further tests look at the front alone, at the libraries it loads and at what it says without a
// full tool.
struct Outcome
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the program, gives it the input, closes its standard input and waits for the end. It
// returns a value, so it cannot use QVERIFY, which returns without one; failures to run end in
// qFatal instead.
Outcome run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
            const QByteArray &input = {})
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // The input is written once the program is known to have started. With no input nothing is
    // written, and the program meets the end of its input at once.
    if (!input.isEmpty() && process.waitForStarted())
        process.write(input);
    // Without this a program that reads standard input to its end would wait for more until the
    // time limit below. Data already written is still delivered before the channel closes.
    process.closeWriteChannel();
    // The limit is one minute. A program that could not be started ends here too, since
    // waitForFinished then returns false. qFatal stops the whole test program, not just the row.
    if (!process.waitForFinished(60000))
        qFatal("%s did not finish", qPrintable(program));
    Outcome outcome;
    // After a crash QProcess has no meaningful exit code, so -1 stands for it, a value that no
    // normal exit on a Unix system gives.
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.out = process.readAllStandardOutput();
    outcome.err = process.readAllStandardError();
    return outcome;
}
} // namespace

class TestFrontParity : public QObject
{
    Q_OBJECT

private slots:
    void sameAsFullTool_data();
    void sameAsFullTool();
    void sameAsFullToolOnStandardInput_data();
    void sameAsFullToolOnStandardInput();
    void frontLoadsNoQt();
    void fullToolMissing();
};

void TestFrontParity::sameAsFullTool_data()
{
    // The folders in arguments, dataHome and folderVariable are relative to the scratch folder
    // that sameAsFullTool sets up, so a row may use only the names made there, or names meant to
    // be absent.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("dataHome");       // XDG_DATA_HOME, in the test's folder
    QTest::addColumn<QString>("folderVariable"); // TARLODICT_FOLDER; unset when empty
    QTest::newRow("lookup: a hit with its translation") << QStringList{"lookup", "cat"} << "data"
                                                        << "";
    QTest::newRow("lookup: a hit in Cyrillic") << QStringList{"lookup", "дом"} << "data"
                                               << "";
    QTest::newRow("lookup: a miss with suggestions") << QStringList{"lookup", "hedgehig"} << "data"
                                                     << "";
    QTest::newRow("lookup: a miss without suggestions") << QStringList{"lookup", "--no-suggestions", "zzz"} << "data"
                                                        << "";
    QTest::newRow("lookup: several words") << QStringList{"lookup", "cat", "hedgehog"} << "data"
                                           << "";
    QTest::newRow("lookup: case aside") << QStringList{"lookup", "-i", "CAT"} << "data"
                                        << "";
    QTest::newRow("lookup: only the translation") << QStringList{"lookup", "--translation", "hedgehog"} << "data"
                                                  << "";
    // dog is the value of --translation here, so the command gets no word at all.
    QTest::newRow("lookup: only the translation, of no word") << QStringList{"lookup", "--translation=dog"} << "data"
                                                              << "";
    // Windows-1251, the encoding of the fixture's records, has no é.
    QTest::newRow("lookup: a character the file cannot hold") << QStringList{"lookup", "café"} << "data"
                                                              << "";
    QTest::newRow("lookup: the empty prefix") << QStringList{"lookup", ""} << "data"
                                              << "";
    QTest::newRow("lookup: no prefix") << QStringList{"lookup"} << "data"
                                       << "";
    QTest::newRow("lookup: JSON Lines") << QStringList{"lookup", "--json", "cat"} << "data"
                                        << "";
    QTest::newRow("lookup: JSON Lines of several words")
        << QStringList{"lookup", "--json", "cat", "zzz", "дом"} << "data"
        << "";
    QTest::newRow("lookup: a Russian word not stored") << QStringList{"lookup", "ёжик"} << "data"
                                                       << "";
    QTest::newRow("search: translations") << QStringList{"search", "ко"} << "data"
                                          << "";
    QTest::newRow("search: words, at most two") << QStringList{"search", "--words", "--limit", "2", "CAT"} << "data"
                                                << "";
    // The value reaches the option but is no number, so the error text and exit code are what is
    // compared.
    QTest::newRow("search: a limit that is no number") << QStringList{"search", "--limit=many", "cat"} << "data"
                                                       << "";
    QTest::newRow("search: nothing found") << QStringList{"search", "nothing"} << "data"
                                           << "";
    QTest::newRow("search: JSON Lines") << QStringList{"search", "--json", "кот"} << "data"
                                        << "";
    QTest::newRow("an unknown option") << QStringList{"lookup", "--colour", "cat"} << "data"
                                       << "";
    QTest::newRow("an unknown command") << QStringList{"find", "cat"} << "data"
                                        << "";
    QTest::newRow("no command") << QStringList{} << "data"
                                << "";
    QTest::newRow("the tool's help") << QStringList{"--help"} << "data"
                                     << "";
    QTest::newRow("a command's help") << QStringList{"help", "lookup"} << "data"
                                      << "";
    QTest::newRow("the version") << QStringList{"--version"} << "data"
                                 << "";
    // This folder is given as a relative path, so both programs must start from the same current
    // folder.
    QTest::newRow("another folder") << QStringList{"--dictionary-folder", "other", "lookup", "cat"} << "data"
                                    << "";
    QTest::newRow("another folder, after the command")
        << QStringList{"search", "cat", "--dictionary-folder=other/"} << "data"
        << "";
    QTest::newRow("a folder without Dic.dat") << QStringList{"--dictionary-folder", "empty", "lookup", "cat"} << "data"
                                              << "";
    QTest::newRow("a folder that is missing")
        << QStringList{"--dictionary-folder", "missing", "lookup", "cat"} << "data"
        << "";
    // The two folders differ, so the output would show it if one program took the first and the
    // other the last.
    QTest::newRow("two folders") << QStringList{"--dictionary-folder", "other", "lookup", "cat",
                                                "--dictionary-folder", "empty"}
                                 << "data"
                                 << "";
    QTest::newRow("the user's dictionary") << QStringList{"--user-dictionary", "lookup", "cat"} << "data"
                                           << "";
    // nodata is not created by the test, so XDG_DATA_HOME leads to a folder that does not exist.
    QTest::newRow("the user's dictionary, missing") << QStringList{"search", "--user-dictionary", "cat"} << "nodata"
                                                    << "";
    // A row that writes must write into empty/, the one folder that is put back between the two
    // runs.
    QTest::newRow("a command that writes") << QStringList{"--dictionary-folder", "empty", "add", "cat", "кот"} << "data"
                                           << "";
    QTest::newRow("the folder TARLODICT_FOLDER names") << QStringList{"lookup", "cat"} << "data"
                                                       << "other";
    QTest::newRow("TARLODICT_FOLDER, searched") << QStringList{"search", "кот"} << "data"
                                                << "other/";
    QTest::newRow("TARLODICT_FOLDER, missing") << QStringList{"lookup", "cat"} << "data"
                                               << "missing";
    // The variable names an existing file where a folder belongs.
    QTest::newRow("TARLODICT_FOLDER, a file") << QStringList{"lookup", "cat"} << "data"
                                              << "other/Dic.dat";
    // empty/ holds no Dic.dat and other/ does, so a program that let the variable win would find
    // cat and give itself away.
    QTest::newRow("an option over TARLODICT_FOLDER")
        << QStringList{"--dictionary-folder", "empty", "lookup", "cat"} << "data"
        << "other";
    QTest::newRow("the user's dictionary over TARLODICT_FOLDER")
        << QStringList{"lookup", "--user-dictionary", "cat"} << "data"
        << "other";
    // No folder option is given, so the variable alone leads the write into empty/.
    QTest::newRow("a command that writes, into TARLODICT_FOLDER") << QStringList{"add", "cat", "кот"} << "data"
                                                                  << "empty";
}

void TestFrontParity::sameAsFullTool()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, dataHome);
    QFETCH(QString, folderVariable);
    // Declared first and kept to the end of the function, as the files written and both runs below
    // go by relative paths.
    ScratchDir scratch;
    // The rows lean on these records: hedgehig is one letter away from hedgehog, cat and Cat
    // differ only in case, catalogue begins with cat, and the first translation of cat has two
    // lines.
    Fixture::writeFile(Fixture::records({{"hedgehog", cp1251("ёж")},
                                         {"cat", cp1251("кот\r\nкошка")},
                                         {"Cat", cp1251("Кот")},
                                         {"catalogue", cp1251("каталог")},
                                         {cp1251("дом"), "house"}}));
    QVERIFY(QDir().mkpath(QStringLiteral("other")));
    QVERIFY(QDir().mkpath(QStringLiteral("empty")));
    QVERIFY(QDir().mkpath(QStringLiteral("data/tarlodictionary")));
    // cat has another translation here than in the main dictionary, so the output shows which of
    // the two files was read.
    Fixture::writeFile(Fixture::records({{"cat", cp1251("другой кот")}}), "other/Dic.dat");
    // catfish is stored in the user's dictionary only, which tells an answer from this file apart
    // from the others.
    Fixture::writeFile(Fixture::records({{"catfish", cp1251("сом")}}), "data/tarlodictionary/Dic.dat");
    // The variables are changed in a copy handed to the child processes; the test's own
    // environment stays as it is.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The path is made absolute because a relative XDG_DATA_HOME is passed over in favour of HOME.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QDir::current().filePath(dataHome));
    // A TARLODICT_FOLDER set on the machine would otherwise reach the rows that expect it unset.
    environment.remove(QStringLiteral("TARLODICT_FOLDER"));
    if (!folderVariable.isEmpty())
        environment.insert(QStringLiteral("TARLODICT_FOLDER"), folderVariable);

    const Outcome full = run(QStringLiteral(TARLODICT_FULL), arguments, environment);
    // Taken after the full tool's run and before the front's, so the last check below is about the
    // front alone.
    const QByteArray before = Fixture::readFile();
    // The rows with add leave a dictionary in empty/. Were it kept, the front would add cat where
    // cat is already stored and its answer could differ. removeRecursively deletes the folder
    // itself as well, so it has to be made again.
    QVERIFY(QDir(QStringLiteral("empty")).removeRecursively() && QDir().mkpath(QStringLiteral("empty")));
    const Outcome front = run(QStringLiteral(TARLODICT), arguments, environment);
    // The first check that fails ends the row, so differing output is reported before a differing
    // exit code.
    QCOMPARE(front.out, full.out);
    QCOMPARE(front.err, full.err);
    QCOMPARE(front.exitCode, full.exitCode);
    QCOMPARE(Fixture::readFile(), before);
}

void TestFrontParity::sameAsFullToolOnStandardInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    // One input holds a blank line, a line ended by CR LF and a word that is not stored.
    QTest::newRow("words, one a line") << QStringList{"lookup", "-"} << QByteArray("cat\n\nhedgehog\r\nzzz\n");
    // The last line has no line end, and a word from the command line follows the dash.
    QTest::newRow("JSON Lines") << QStringList{"lookup", "--json", "-", "дом"} << QByteArray("cat\nCat");
    QTest::newRow("a word to fold") << QStringList{"lookup", "--json", "-"} << QByteArray("cat\ncafé\n");
    // The byte 0xFF occurs nowhere in valid UTF-8. The escape ends before the t, which is no
    // hexadecimal digit.
    QTest::newRow("not UTF-8") << QStringList{"lookup", "-"} << QByteArray("cat\nca\xfft\n");
    QTest::newRow("nothing") << QStringList{"lookup", "-"} << QByteArray();
    QTest::newRow("one word") << QStringList{"lookup", "-"} << QByteArray("  cat\t\n");
    QTest::newRow("case aside") << QStringList{"lookup", "-i", "-"} << QByteArray("CAT\nhedge\n");
    // The dash stands where the value of --translation belongs, not among the arguments.
    QTest::newRow("the word - of --translation") << QStringList{"lookup", "--translation", "-"} << QByteArray("cat\n");
}

// The front hands words from standard input to the full tool, which answers them as they come.
void TestFrontParity::sameAsFullToolOnStandardInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    ScratchDir scratch;
    // cafe is stored without an accent, close to the café that one row sends on standard input.
    Fixture::writeFile(
        Fixture::records({{"hedgehog", cp1251("ёж")}, {"cat", cp1251("кот")}, {"Cat", cp1251("Кот")}, {"cafe", "x"}}));
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Each program gets its own copy of the input, since standard input can be read only once.
    const Outcome full = run(QStringLiteral(TARLODICT_FULL), arguments, environment, input);
    const Outcome front = run(QStringLiteral(TARLODICT), arguments, environment, input);
    QCOMPARE(front.out, full.out);
    QCOMPARE(front.err, full.err);
    QCOMPARE(front.exitCode, full.exitCode);
}

void TestFrontParity::frontLoadsNoQt()
{
    QProcess ldd;
    // ldd lists the libraries the loader would bring in, indirect ones included, without running
    // the front's own work.
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(TARLODICT)});
    QVERIFY(ldd.waitForFinished());
    QCOMPARE(ldd.exitCode(), 0);
    const QByteArray libraries = ldd.readAllStandardOutput();
    // This shows that ldd printed a real list. Without it an empty output would pass the next
    // check, which only looks for something absent.
    QVERIFY(libraries.contains("libc.so"));
    QVERIFY2(!libraries.contains("libQt"), libraries.constData());
}

void TestFrontParity::fullToolMissing()
{
    // The front alone in a folder: neither beside it nor in the installation's place.
    ScratchDir scratch;
    QVERIFY(QDir().mkpath(QStringLiteral("bin")));
    // An absolute path names the copy in the scratch folder, whatever the search path holds.
    const QString front = QDir::current().filePath(QStringLiteral("bin/tarlodict"));
    QVERIFY(QFile::copy(QStringLiteral(TARLODICT), front));
    // The copy must be executable, or the run would fail before the front could print its message.
    QVERIFY(QFile::setPermissions(front, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                             | QFile::ExeOther));
    // --version is one of the lines the front does not answer itself, so it has to try to start
    // the full tool.
    const Outcome outcome = run(front, {QStringLiteral("--version")}, QProcessEnvironment::systemEnvironment());
    QCOMPARE(outcome.out, QByteArray());
    // The text after the last colon is the system's own message for a file that does not exist.
    QCOMPARE(outcome.err, QByteArray("tarlodict: cannot run tarlodict-full: No such file or directory\n"));
    QCOMPARE(outcome.exitCode, 2);
}

// QProcess is used with a QCoreApplication and no GUI, so the test needs no display.
QTEST_GUILESS_MAIN(TestFrontParity)
#include "tst_frontparity.moc"
