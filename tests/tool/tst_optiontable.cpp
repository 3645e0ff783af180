// The one table of options in both programs of tarlodict: the front and tarlodict-full on the
// same command lines in the same folder print the same on standard output and standard error,
// byte for byte, and end with the same exit code, whether the front runs the command itself
// or hands it over; every option of the table, by each of its names, so too. The commands the
// table gives the front are the front's to run, every other the full tool's. The front loads
// no Qt, and says so in the tool's words when the full tool cannot be run.

#include "support/dictfixture.h"
#include "toolcore/optiontable.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using Fixture::cp1251;

namespace {
// Checks both programs against each other and against OptionTable, from which many rows are
// generated, so that a new command or option is tested without a new row. compareBoth prepares a
// folder, runs the full tool and then the front through run, and requires equal output, errors and
// exit codes. Other tests compare each program's help with the table, and run a lone copy of the
// front to see which commands it answers without a full tool. textOf and valueFor turn table
// entries into arguments, and each test that needs dictionaries makes its own ScratchDir before it
// touches a file.
struct Outcome
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs one program to its end and returns what it printed and its exit code. A program that does
// not start or finish stops the whole test through qFatal, so a returned Outcome belongs to a
// process that did run.
Outcome run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
            const QByteArray &input = {})
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // write is reached only after the program has started; an empty input skips both the wait and
    // the write.
    if (!input.isEmpty() && process.waitForStarted())
        process.write(input);
    // Closing the channel gives the program its end of input. A program reading from - would
    // otherwise wait until the limit runs out.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        qFatal("%s did not finish", qPrintable(program));
    Outcome outcome;
    // exitCode is meaningful only after a normal exit, so a crash is recorded as -1.
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.out = process.readAllStandardOutput();
    outcome.err = process.readAllStandardError();
    return outcome;
}

QString textOf(std::string_view utf8)
{
    // A string view need not end in a zero byte, so its length is passed and the text is not read
    // as a C string.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A value of each kind the table's options take: a word, a number, a folder.
QString valueFor(std::string_view valueName)
{
    // These are the value names that need a value of a certain form. A new kind of value falls
    // through to cat unless it gets a branch here. No value may contain a space, since the
    // generated forms are split at spaces.
    if (valueName == "N")
        return QStringLiteral("2");
    // compareBoth makes a folder of this name with a dictionary in it, so an option that takes a
    // folder gets one that can be read.
    if (valueName == "DIR")
        return QStringLiteral("other");
    return QStringLiteral("cat");
}

// The front alone in a folder of the test's: neither beside it nor in the installation's place
// is there a full tool.
QString frontAlone()
{
    // The paths are relative to the current folder, so the caller's ScratchDir must already exist.
    // A failed step gives an empty string, which callers check, as QVERIFY cannot be used in a
    // function that returns a value.
    if (!QDir().mkpath(QStringLiteral("bin")))
        return QString();
    const QString front = QDir::current().filePath(QStringLiteral("bin/tarlodict"));
    // QFile::copy does not overwrite, so a second call in the same folder would return an empty
    // string. The permissions are set so that the copy can be run.
    if (!QFile::copy(QStringLiteral(TARLODICT), front)
        || !QFile::setPermissions(front, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                             | QFile::ExeOther))
        return QString();
    return front;
}
} // namespace

class TestOptionTable : public QObject
{
    Q_OBJECT

private slots:
    void sameAsFullTool_data();
    void sameAsFullTool();
    void everyOptionOfTheTableSameInBoth_data();
    void everyOptionOfTheTableSameInBoth();
    void helpListsEveryOptionOfTheTable_data();
    void helpListsEveryOptionOfTheTable();
    void theTableTellsWhichProgramRuns_data();
    void theTableTellsWhichProgramRuns();
    void sameAsFullToolOnStandardInput_data();
    void sameAsFullToolOnStandardInput();
    void frontLoadsNoQt();
    void fullToolMissing();
};

void TestOptionTable::sameAsFullTool_data()
{
    // The rows carry no expected output. They are command lines on which the two programs must
    // agree, including those that end in an error.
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
    // The equals sign makes dog the option's value, which leaves lookup without a word.
    QTest::newRow("lookup: only the translation, of no word") << QStringList{"lookup", "--translation=dog"} << "data"
                                                              << "";
    QTest::newRow("lookup: a character the file cannot hold") << QStringList{"lookup", "café"} << "data"
                                                              << "";
    // The empty argument is passed on as a word of its own, which is not the same as the next row,
    // where there is none.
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
    // The limit is well formed as an option but its value is no number, so both programs must
    // refuse or read it alike.
    QTest::newRow("search: a limit that is no number") << QStringList{"search", "--limit=many", "cat"} << "data"
                                                       << "";
    QTest::newRow("search: nothing found") << QStringList{"search", "nothing"} << "data"
                                           << "";
    QTest::newRow("search: JSON Lines") << QStringList{"search", "--json", "кот"} << "data"
                                        << "";
    // A usage error: search is given an option but no text. The next row gives it one text too
    // many.
    QTest::newRow("search: no text") << QStringList{"search", "--words"} << "data"
                                     << "";
    QTest::newRow("search: two texts") << QStringList{"search", "кот", "cat"} << "data"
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
    QTest::newRow("another folder") << QStringList{"--dictionary-folder", "other", "lookup", "cat"} << "data"
                                    << "";
    // The folder option comes after the command and its value ends in a slash, unlike in the row
    // above.
    QTest::newRow("another folder, after the command")
        << QStringList{"search", "cat", "--dictionary-folder=other/"} << "data"
        << "";
    QTest::newRow("a folder without Dic.dat") << QStringList{"--dictionary-folder", "empty", "lookup", "cat"} << "data"
                                              << "";
    QTest::newRow("a folder that is missing")
        << QStringList{"--dictionary-folder", "missing", "lookup", "cat"} << "data"
        << "";
    // Different folders are named, so the programs would give different output if one kept the
    // first and the other the last.
    QTest::newRow("two folders") << QStringList{"--dictionary-folder", "other", "lookup", "cat",
                                                "--dictionary-folder", "empty"}
                                 << "data"
                                 << "";
    QTest::newRow("the user's dictionary") << QStringList{"--user-dictionary", "lookup", "cat"} << "data"
                                           << "";
    // No folder nodata is made, so the user's dictionary is looked for where nothing exists.
    QTest::newRow("the user's dictionary, missing") << QStringList{"search", "--user-dictionary", "cat"} << "nodata"
                                                    << "";
    // This row writes, and does so into empty/, which compareBoth restores between its runs. A row
    // that wrote elsewhere would leave the front a changed dictionary to start from.
    QTest::newRow("a command that writes") << QStringList{"--dictionary-folder", "empty", "add", "cat", "кот"} << "data"
                                           << "";
    QTest::newRow("the folder TARLODICT_FOLDER names") << QStringList{"lookup", "cat"} << "data"
                                                       << "other";
    // The trailing slash checks that both programs join the folder and the file name alike.
    QTest::newRow("TARLODICT_FOLDER, searched") << QStringList{"search", "кот"} << "data"
                                                << "other/";
    QTest::newRow("TARLODICT_FOLDER, missing") << QStringList{"lookup", "cat"} << "data"
                                               << "missing";
    QTest::newRow("TARLODICT_FOLDER, a file") << QStringList{"lookup", "cat"} << "data"
                                              << "other/Dic.dat";
    // The option names a folder without a dictionary and the variable one with cat in it, so the
    // output shows which of them was followed.
    QTest::newRow("an option over TARLODICT_FOLDER")
        << QStringList{"--dictionary-folder", "empty", "lookup", "cat"} << "data"
        << "other";
    QTest::newRow("the user's dictionary over TARLODICT_FOLDER")
        << QStringList{"lookup", "--user-dictionary", "cat"} << "data"
        << "other";
    QTest::newRow("a command that writes, into TARLODICT_FOLDER") << QStringList{"add", "cat", "кот"} << "data"
                                                                  << "empty";
}

// Both programs on `arguments` in a folder with dictionaries of their own here, in other/, in
// the user's folder under data/ and none in empty/, $XDG_DATA_HOME at `dataHome` and
// $TARLODICT_FOLDER at `folderVariable` (unset when empty).
static void compareBoth(const QStringList &arguments, const QString &dataHome, const QString &folderVariable)
{
    // Made anew for each call, so no row sees files that another has left. It has to come before
    // the relative paths below.
    ScratchDir scratch;
    // hedgehog serves the misspelt hedgehig, cat and Cat the rows about case, and дом the look-up
    // in Cyrillic; the two lines in the translation of cat test how a line break is printed.
    Fixture::writeFile(Fixture::records({{"hedgehog", cp1251("ёж")},
                                         {"cat", cp1251("кот\r\nкошка")},
                                         {"Cat", cp1251("Кот")},
                                         {"catalogue", cp1251("каталог")},
                                         {cp1251("дом"), "house"}}));
    // QVERIFY returns from compareBoth only, not from the test function that called it, so callers
    // should do nothing afterwards that relies on success.
    QVERIFY(QDir().mkpath(QStringLiteral("other")));
    QVERIFY(QDir().mkpath(QStringLiteral("empty")));
    QVERIFY(QDir().mkpath(QStringLiteral("data/tarlodictionary")));
    // other/ and the user's folder hold different records from the main dictionary, so reading the
    // wrong file shows in the output.
    Fixture::writeFile(Fixture::records({{"cat", cp1251("другой кот")}}), "other/Dic.dat");
    Fixture::writeFile(Fixture::records({{"catfish", cp1251("сом")}}), "data/tarlodictionary/Dic.dat");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The value is made absolute, as the XDG rules ignore a relative one.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QDir::current().filePath(dataHome));
    // Removed first so that a value from the machine cannot slip into rows that want the variable
    // unset.
    environment.remove(QStringLiteral("TARLODICT_FOLDER"));
    if (!folderVariable.isEmpty())
        environment.insert(QStringLiteral("TARLODICT_FOLDER"), folderVariable);

    const Outcome full = run(QStringLiteral(TARLODICT_FULL), arguments, environment);
    // The state after the full tool's run is the reference, so the comparison at the end shows
    // whether the front changed the main dictionary.
    const QByteArray before = Fixture::readFile();
    // After add has run, empty/ holds a dictionary. It is cleared so that the front starts from
    // the same state as the full tool did; the order matters, since the removal takes the folder
    // along.
    QVERIFY(QDir(QStringLiteral("empty")).removeRecursively() && QDir().mkpath(QStringLiteral("empty")));
    const Outcome front = run(QStringLiteral(TARLODICT), arguments, environment);
    // Output and errors are compared as raw bytes, without decoding, so a difference in encoding
    // or line ends counts too.
    QCOMPARE(front.out, full.out);
    QCOMPARE(front.err, full.err);
    QCOMPARE(front.exitCode, full.exitCode);
    QCOMPARE(Fixture::readFile(), before);
}

void TestOptionTable::sameAsFullTool()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, dataHome);
    QFETCH(QString, folderVariable);
    compareBoth(arguments, dataHome, folderVariable);
}

void TestOptionTable::everyOptionOfTheTableSameInBoth_data()
{
    // The other two inputs of compareBoth are fixed in the test function, so a row needs only its
    // arguments.
    QTest::addColumn<QStringList>("arguments");
    // Each option by each of its names, its value apart and after an equals sign, with a word
    // the dictionary holds, after the command; and the options of every command before it.
    for (const OptionTable::Command &command : OptionTable::commands()) {
        const QString name = textOf(command.name);
        // The command's own options and those shared by all commands go through the same loop, so
        // the shared ones are tried again with each command.
        for (const auto &options : {command.options, OptionTable::everyCommand()}) {
            for (const OptionTable::Option &option : options) {
                QStringList names{QLatin1String("--") + textOf(option.name)};
                if (!option.shortName.empty())
                    names.append(QLatin1String("-") + textOf(option.shortName));
                for (const QString &given : names) {
                    // A flag has one form, its name. An option with a value has two, such as
                    // --limit 2 and --limit=2 for an option limit whose value is called N.
                    QStringList forms{given};
                    if (option.takesValue())
                        forms = {given + QLatin1Char(' ') + valueFor(option.valueName),
                                 given + QLatin1Char('=') + valueFor(option.valueName)};
                    for (const QString &form : forms) {
                        // Splitting gives the arguments as a shell would: --limit 2 becomes two
                        // words and --limit=2 stays one. This holds only while valueFor returns
                        // values without spaces.
                        const QStringList words = form.split(QLatin1Char(' '));
                        // For the command search and the form --limit 2 the row is named search
                        // --limit 2 and its arguments are search, --limit, 2 and cat. The form is
                        // part of the name, so rows for different spellings can be told apart.
                        QTest::addRow("%s %s", qPrintable(name), qPrintable(form))
                            << QStringList{name} + words + QStringList{QStringLiteral("cat")};
                    }
                }
            }
        }
        // Only the shared options are tried before the command, by their long names and with a
        // value as a separate word; the loop above covers the other spellings.
        for (const OptionTable::Option &option : OptionTable::everyCommand()) {
            QStringList words{QLatin1String("--") + textOf(option.name)};
            if (option.takesValue())
                words.append(valueFor(option.valueName));
            // An option that takes a folder gives a row such as --dictionary-folder other before
            // lookup, with the same words, lookup and cat as its arguments.
            QTest::addRow("%s before %s", qPrintable(words.join(QLatin1Char(' '))), qPrintable(name))
                << words + QStringList{name, QStringLiteral("cat")};
        }
    }
}

void TestOptionTable::everyOptionOfTheTableSameInBoth()
{
    QFETCH(QStringList, arguments);
    // The user's folder exists and TARLODICT_FOLDER is unset, so the option under test is the only
    // thing that varies from row to row.
    compareBoth(arguments, QStringLiteral("data"), QString());
}

void TestOptionTable::helpListsEveryOptionOfTheTable_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("option"); // as the help names it
    for (const OptionTable::Command &command : OptionTable::commands()) {
        for (const auto &options : {command.options, OptionTable::everyCommand()}) {
            for (const OptionTable::Option &option : options) {
                // Builds the name in three steps: the long name, the short one put before it, the
                // value's name after it. The short name -i with ignore-case gives -i,
                // --ignore-case, and a limit whose value is called N gives --limit <N>.
                QString named = QLatin1String("--") + textOf(option.name);
                if (!option.shortName.empty())
                    named.prepend(QLatin1String("-") + textOf(option.shortName) + QLatin1String(", "));
                if (option.takesValue())
                    named += QLatin1String(" <") + textOf(option.valueName) + QLatin1Char('>');
                // The shared options get a row for each command, as the help of every command has
                // to list them.
                QTest::addRow("%s %s", qPrintable(textOf(command.name)), qPrintable(named))
                    << textOf(command.name) << named;
            }
        }
    }
}

// The help either program prints names each option of the table as it is given.
void TestOptionTable::helpListsEveryOptionOfTheTable()
{
    QFETCH(QString, command);
    QFETCH(QString, option);
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Each program is checked against the table, not against the other: equal help texts could
    // still both lack an option.
    for (const char *program : {TARLODICT, TARLODICT_FULL}) {
        const Outcome help = run(QLatin1String(program), {QStringLiteral("help"), command}, environment);
        QCOMPARE(help.exitCode, 0);
        // The option must stand at the start of a line after two spaces, and a space or line end
        // must follow, so that --word would not pass for --words. The escaping keeps characters of
        // the name from acting as pattern signs.
        const QRegularExpression line(QLatin1String("\\n  ") + QRegularExpression::escape(option)
                                      + QLatin1String("[ \\n]"));
        // A failure prints the whole help text, which shows how the option is listed instead.
        QVERIFY2(line.match(QString::fromUtf8(help.out)).hasMatch(), help.out.constData());
    }
}

void TestOptionTable::theTableTellsWhichProgramRuns_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("byFront");
    for (const OptionTable::Command &command : OptionTable::commands()) {
        // The expectation comes from runBy, so a command moved from one program to the other in
        // the table changes its row with it.
        QTest::addRow("%s", qPrintable(textOf(command.name)))
            << QStringList{textOf(command.name), QStringLiteral("cat")} << (command.runBy == OptionTable::RunBy::Front);
    }
    // The table has no entry for delete, so the lone front must try to hand it over.
    QTest::newRow("a command the table does not hold") << QStringList{"delete", "cat"} << false;
    // lookup alone belongs to the front, but the command here is help, which does not.
    QTest::newRow("help on a command of the table") << QStringList{"help", "lookup"} << false;
}

// The front alone, without the full tool to hand over to, answers what the table gives it to
// run, and can run nothing else.
void TestOptionTable::theTableTellsWhichProgramRuns()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, byFront);
    ScratchDir scratch;
    // The one record is the word each table command is given, and the word delete names, so any
    // change to it would show in the last check.
    Fixture::writeFile(Fixture::records({{"cat", cp1251("кот")}}));
    // Must follow the ScratchDir, as the copy goes into bin/ under the current folder.
    const QString front = frontAlone();
    QVERIFY(!front.isEmpty());
    const Outcome outcome = run(front, arguments, QProcessEnvironment::systemEnvironment());
    // This message on standard error is how the test sees that the front tried to start the full
    // tool.
    const QByteArray cannotRun = "tarlodict: cannot run tarlodict-full: No such file or directory\n";
    // The command's own answer is not compared here, only that the front gave one; compareBoth
    // covers the content.
    if (byFront) {
        // Found or not found, as the command's own answer.
        QVERIFY2(outcome.err != cannotRun, outcome.err.constData());
        // Exit code 2 belongs to the failed hand-over below, so 0 and 1 are the codes that prove
        // an answer.
        QVERIFY(outcome.exitCode == 0 || outcome.exitCode == 1);
    } else {
        // The whole error output must be this one line, so nothing else may be printed before the
        // attempt to hand over.
        QCOMPARE(outcome.err, cannotRun);
        QCOMPARE(outcome.exitCode, 2);
    }
    // Holds for both kinds of row: reading leaves the file alone, and a command that could not be
    // handed over must not have touched it.
    QCOMPARE(Fixture::readFile(), Fixture::records({{"cat", cp1251("кот")}}));
}

void TestOptionTable::sameAsFullToolOnStandardInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    // Covers an empty line, a CR LF line end and an unknown word in one input.
    QTest::newRow("words, one a line") << QStringList{"lookup", "-"} << QByteArray("cat\n\nhedgehog\r\nzzz\n");
    // The input ends without a line end, and дом comes from the command line after the words read
    // for the dash.
    QTest::newRow("JSON Lines") << QStringList{"lookup", "--json", "-", "дом"} << QByteArray("cat\nCat");
    QTest::newRow("a word to fold") << QStringList{"lookup", "--json", "-"} << QByteArray("cat\ncafé\n");
    // 0xFF cannot occur in UTF-8, and the valid cat before it lets the row also compare what is
    // printed ahead of the bad line.
    QTest::newRow("not UTF-8") << QStringList{"lookup", "-"} << QByteArray("cat\nca\xfft\n");
    // With an empty input run writes nothing and closes the channel, so the program reads the end
    // of input straight away.
    QTest::newRow("nothing") << QStringList{"lookup", "-"} << QByteArray();
    // Blanks before the word and a tab after it must be treated alike by both programs.
    QTest::newRow("one word") << QStringList{"lookup", "-"} << QByteArray("  cat\t\n");
    QTest::newRow("case aside") << QStringList{"lookup", "-i", "-"} << QByteArray("CAT\nhedge\n");
    // The dash takes the place of the option's value here, so it is not an argument that stands
    // for standard input.
    QTest::newRow("the word - of --translation") << QStringList{"lookup", "--translation", "-"} << QByteArray("cat\n");
}

// The front hands words from standard input to the full tool, which answers them as they come.
void TestOptionTable::sameAsFullToolOnStandardInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    ScratchDir scratch;
    // Cat beside cat gives the rows about case two records to find, and cafe is the unaccented
    // neighbour of the café sent by one row.
    Fixture::writeFile(
        Fixture::records({{"hedgehog", cp1251("ёж")}, {"cat", cp1251("кот")}, {"Cat", cp1251("Кот")}, {"cafe", "x"}}));
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The input is written afresh for each run, as the first program uses up its own.
    const Outcome full = run(QStringLiteral(TARLODICT_FULL), arguments, environment, input);
    const Outcome front = run(QStringLiteral(TARLODICT), arguments, environment, input);
    QCOMPARE(front.out, full.out);
    QCOMPARE(front.err, full.err);
    QCOMPARE(front.exitCode, full.exitCode);
}

void TestOptionTable::frontLoadsNoQt()
{
    QProcess ldd;
    // The list comes from the dynamic loader and includes libraries needed by other libraries, so
    // a Qt library pulled in indirectly is found as well.
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(TARLODICT)});
    QVERIFY(ldd.waitForFinished());
    QCOMPARE(ldd.exitCode(), 0);
    const QByteArray libraries = ldd.readAllStandardOutput();
    // A dynamically linked front lists the C library, so this proves that the output is a usable
    // list before the next line relies on something not being in it.
    QVERIFY(libraries.contains("libc.so"));
    QVERIFY2(!libraries.contains("libQt"), libraries.constData());
}

void TestOptionTable::fullToolMissing()
{
    ScratchDir scratch;
    const QString front = frontAlone();
    QVERIFY(!front.isEmpty());
    // Here an option and no command leads to the hand-over, and standard output is checked too:
    // the front must print nothing there when it fails.
    const Outcome outcome = run(front, {QStringLiteral("--version")}, QProcessEnvironment::systemEnvironment());
    QCOMPARE(outcome.out, QByteArray());
    // The reason at the end is the system's text for a missing file, so a full tool that was found
    // but could not be run would give another line.
    QCOMPARE(outcome.err, QByteArray("tarlodict: cannot run tarlodict-full: No such file or directory\n"));
    QCOMPARE(outcome.exitCode, 2);
}

// A QCoreApplication is enough for QProcess, and without a GUI the test runs where there is no
// display.
QTEST_GUILESS_MAIN(TestOptionTable)
#include "tst_optiontable.moc"
