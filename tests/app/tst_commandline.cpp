// The program's command line as it is read: what it asks for, where the dictionary is, what
// goes on to Qt, and the one-line reason of each usage error.

#include "app/commandline.h"

#include <QDir>
#include <QTest>

using Action = CommandLine::Action;
using Folder = CommandLine::Folder;
// Lets Request be the type of a test column: wordsToLookUp_data stores it in its rows and QFETCH
// reads it back. Action and Folder travel as int columns, so they need no declaration of their
// own.
Q_DECLARE_METATYPE(CommandLine::Request)

namespace {
// Puts the program's name in front, as argv[0] stands before the arguments: {"-reverse"} becomes
// {"/usr/bin/tarlodictionary", "-reverse"}. The tests use it for what they pass in and for the
// qtArguments they expect, as the name goes on to Qt too.
QList<QByteArray> withProgram(const QByteArrayList &arguments)
{
    return QByteArrayList{"/usr/bin/tarlodictionary"} + arguments;
}
} // namespace

// Each test builds a CommandLine from a list of arguments and asks it what it read; no window or
// application object is needed. The rows are shared out by outcome: runs and wordsToLookUp for
// lines that start the program, helpAndVersion for those that only print, usageErrors for those
// refused.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void runs_data();
    void runs();
    void helpAndVersion_data();
    void helpAndVersion();
    void usageErrors_data();
    void usageErrors();
    void wordsToLookUp_data();
    void wordsToLookUp();
    void relativeFileNamesOfQtOptionsAreMadeAbsolute();
    void helpNamesEveryOption();
};

// Lines that start the program without a word. Each row names the folder chosen, what is left for
// Qt, and the platform and display found among Qt's options; an empty string stands for an option
// that was not given.
void TestCommandLine::runs_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<int>("folder");
    QTest::addColumn<QByteArray>("folderName");
    QTest::addColumn<QByteArrayList>("qtArguments"); // after the program's name
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");

    // The folder column is an int, so the enumerators are converted once here and runs converts
    // line.folder() the same way.
    const int current = int(Folder::Current), named = int(Folder::Named), user = int(Folder::User);
    QTest::newRow("no arguments: the current folder")
        << QByteArrayList{} << current << QByteArray() << QByteArrayList{} << QString() << QString();
    QTest::newRow("--dictionary-folder DIR") << QByteArrayList{"--dictionary-folder", "/data/words"} << named
                                             << QByteArray("/data/words") << QByteArrayList{} << QString() << QString();
    QTest::newRow("--dictionary-folder=DIR") << QByteArrayList{"--dictionary-folder=/data/words"} << named
                                             << QByteArray("/data/words") << QByteArrayList{} << QString() << QString();
    QTest::newRow("one dash, as Qt's options") << QByteArrayList{"-dictionary-folder", "words"} << named
                                               << QByteArray("words") << QByteArrayList{} << QString() << QString();
    // The argument after --dictionary-folder is its value whatever it looks like, so -reverse must
    // not turn up among Qt's arguments as well.
    QTest::newRow("a folder named like a Qt option is the folder")
        << QByteArrayList{"--dictionary-folder", "-reverse"} << named << QByteArray("-reverse") << QByteArrayList{}
        << QString() << QString();
    // The byte E9 followed by 't' is not valid UTF-8, so a folder name decoded to a QString and
    // encoded again could come back changed. That is why folderName is a QByteArray from end to
    // end.
    QTest::newRow("a folder's bytes as given, not UTF-8")
        << QByteArrayList{"--dictionary-folder", "/data/\xe9t\xe9"} << named << QByteArray("/data/\xe9t\xe9")
        << QByteArrayList{} << QString() << QString();
    QTest::newRow("--user-dictionary") << QByteArrayList{"--user-dictionary"} << user << QByteArray()
                                       << QByteArrayList{} << QString() << QString();
    // Six arguments go in and five come out: only --user-dictionary is taken away, and the others
    // keep their order. The value of -platform is reported by platformName() but still goes on to
    // Qt.
    QTest::newRow("Qt's options go on in order with their values, without the program's")
        << QByteArrayList{"-style", "Fusion", "--user-dictionary", "-reverse", "-platform", "offscreen"} << user
        << QByteArray() << QByteArrayList{"-style", "Fusion", "-reverse", "-platform", "offscreen"}
        << QString("offscreen") << QString();
    // Four arguments become six: --platform=offscreen is split into "-platform" and "offscreen",
    // -style=Fusion likewise, and --display loses one dash while its value ":3" stays as it is.
    QTest::newRow("Qt's options with two dashes or a value after = go on as -name value")
        << QByteArrayList{"--platform=offscreen", "-style=Fusion", "--display", ":3"} << current << QByteArray()
        << QByteArrayList{"-platform", "offscreen", "-style", "Fusion", "-display", ":3"} << QString("offscreen")
        << QString(":3");
    // -qwindowtitle takes the next argument as its value, so --user-dictionary is the title here
    // and the folder stays the current one.
    QTest::newRow("a Qt option's value that looks like the program's option is Qt's")
        << QByteArrayList{"-qwindowtitle", "--user-dictionary"} << current << QByteArray()
        << QByteArrayList{"-qwindowtitle", "--user-dictionary"} << QString() << QString();
}

// The usage error is checked before the details, so a refused line fails there and not on some
// folder or argument that was never filled in.
void TestCommandLine::runs()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(int, folder);
    QFETCH(QByteArray, folderName);
    QFETCH(QByteArrayList, qtArguments);
    QFETCH(QString, platform);
    QFETCH(QString, display);
    const CommandLine line(withProgram(arguments));
    QCOMPARE(line.action(), Action::Run);
    QVERIFY(!line.usageError());
    QCOMPARE(int(line.folder()), folder);
    QCOMPARE(line.folderName(), folderName);
    QCOMPARE(line.qtArguments(), withProgram(qtArguments));
    QCOMPARE(line.platformName(), platform);
    QCOMPARE(line.displayName(), display);
}

void TestCommandLine::helpAndVersion_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<int>("action");

    QTest::newRow("--help") << QByteArrayList{"--help"} << int(Action::Help);
    QTest::newRow("-h") << QByteArrayList{"-h"} << int(Action::Help);
    // --help wins wherever it stands among valid options, here with the program's option before it
    // and one of Qt's after it.
    QTest::newRow("--help among other options")
        << QByteArrayList{"--user-dictionary", "--help", "-style", "Fusion"} << int(Action::Help);
    QTest::newRow("--version") << QByteArrayList{"--version"} << int(Action::Version);
    QTest::newRow("-v") << QByteArrayList{"-v"} << int(Action::Version);
    // The order on the line does not decide: --version comes first and the action is still Help.
    QTest::newRow("help before version") << QByteArrayList{"--version", "--help"} << int(Action::Help);
}

void TestCommandLine::helpAndVersion()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(int, action);
    const CommandLine line(withProgram(arguments));
    QVERIFY(!line.usageError());
    QCOMPARE(int(line.action()), action);
    // The same for every row, as the text does not depend on the arguments. Only the start is
    // fixed, so a new minor version passes, while a new major one needs a change here.
    QVERIFY(CommandLine::versionText().startsWith(QStringLiteral("TarloDictionary 1.")));
    QVERIFY(CommandLine::versionText().endsWith(u'\n'));
}

// The error column holds the reason alone; usageErrors adds the hint about --help that ends every
// message.
void TestCommandLine::usageErrors_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QString>("error");

    QTest::newRow("unknown option, named as written")
        << QByteArrayList{"--frobnicate"} << "unknown option '--frobnicate'";
    // The message names the option with the dash it was typed with but without its value:
    // "-frob=1" is told as '-frob'.
    QTest::newRow("unknown option with one dash and a value") << QByteArrayList{"-frob=1"} << "unknown option '-frob'";
    QTest::newRow("the first of two unknown options") << QByteArrayList{"--aa", "--bb"} << "unknown option '--aa'";
    // The whole line must be valid before --help counts, even when --help comes before the
    // mistake.
    QTest::newRow("an unknown option beats --help")
        << QByteArrayList{"--help", "--frobnicate"} << "unknown option '--frobnicate'";
    // -h and -v are both options, but "-hv" is read as one name, which is unknown.
    QTest::newRow("bundled letters are not options") << QByteArrayList{"-hv"} << "unknown option '-hv'";
    // Nothing follows the option here. With "--dictionary-folder=" a value is there but empty, and
    // that has a message of its own.
    QTest::newRow("missing folder") << QByteArrayList{"--dictionary-folder"}
                                    << "missing value after '--dictionary-folder'";
    QTest::newRow("missing value of a Qt option") << QByteArrayList{"-platform"} << "missing value after '-platform'";
    QTest::newRow("empty folder") << QByteArrayList{"--dictionary-folder="}
                                  << "'--dictionary-folder' needs the name of a folder";
    // The message names the two options in a fixed order, not in the order typed:
    // --user-dictionary comes first on this line and second in the text.
    QTest::newRow("both folder options") << QByteArrayList{"--user-dictionary", "--dictionary-folder", "/tmp"}
                                         << "'--dictionary-folder' and '--user-dictionary' cannot be given together";
    QTest::newRow("two folders") << QByteArrayList{"--dictionary-folder", "/a", "--dictionary-folder", "/b"}
                                 << "'--dictionary-folder' is given more than once";
    QTest::newRow("a value after a flag")
        << QByteArrayList{"--user-dictionary=yes"} << "unexpected value after '--user-dictionary'";
    // The first argument that is no option is taken as the word, so the error names the second
    // one.
    QTest::newRow("a second word") << QByteArrayList{"cat", "dog"} << "unexpected argument 'dog'";
    // After "--" nothing is an option any more: "cat" is the word, and --user-dictionary is a
    // second word, not a choice of folder.
    QTest::newRow("a second word after --")
        << QByteArrayList{"--", "cat", "--user-dictionary"} << "unexpected argument '--user-dictionary'";
    // A word on its own, --lookup, --selection and --clipboard exclude one another, and every
    // mixture of them gets this one message.
    QTest::newRow("a word and --lookup") << QByteArrayList{
        "cat", "--lookup", "dog"} << "only one of WORD, '--lookup', '--selection' and '--clipboard' can be given";
    QTest::newRow("--selection and --clipboard")
        << QByteArrayList{"--selection", "--clipboard"}
        << "only one of WORD, '--lookup', '--selection' and '--clipboard' can be given";
    // The same option twice is told as a repetition, not as a mixture of requests. The forms with
    // a space and with = count as the same option.
    QTest::newRow("--lookup twice") << QByteArrayList{"--lookup", "a", "--lookup=b"}
                                    << "'--lookup' is given more than once";
    QTest::newRow("--lookup without its word") << QByteArrayList{"--lookup"} << "missing value after '--lookup'";
    QTest::newRow("a value after --selection")
        << QByteArrayList{"--selection=yes"} << "unexpected value after '--selection'";
}

void TestCommandLine::usageErrors()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QString, error);
    const CommandLine line(withProgram(arguments));
    // QVERIFY leaves the function when it fails, so the error is not dereferenced below when there
    // is none.
    QVERIFY(line.usageError());
    QCOMPARE(QString::fromStdString(line.usageError()->message()), error + "; try 'tarlodictionary --help'");
    QCOMPARE(line.usageError()->exitCode(), ExitCode::Failed);
}

// Lines with and without a word to look up. Word, LookUp, Selection and Clipboard are told apart
// by the request; for Selection and Clipboard the word stays empty, since the line does not hold
// it.
void TestCommandLine::wordsToLookUp_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<CommandLine::Request>("request");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QByteArrayList>("qtArguments"); // after the program's name
    QTest::addColumn<QByteArray>("folderName");

    using Request = CommandLine::Request;
    // "Fusion" is the value of -style, so it must not be taken for a word although it has no dash.
    QTest::newRow("no word") << QByteArrayList{"-style", "Fusion"} << Request::None << QString()
                             << QByteArrayList{"-style", "Fusion"} << QByteArray();
    // Once refused as an unexpected argument: a word is now looked up in a window of its own.
    QTest::newRow("an argument that is no option is the word")
        << QByteArrayList{"Dic.dat"} << Request::Word << "Dic.dat" << QByteArrayList{} << QByteArray();
    // Of the five arguments, "Fusion" and "/w" belong to the options before them, which leaves
    // "hello" as the word.
    QTest::newRow("the word among Qt's options and the folder's")
        << QByteArrayList{"-style", "Fusion", "hello", "--dictionary-folder", "/w"} << Request::Word << "hello"
        << QByteArrayList{"-style", "Fusion"} << QByteArray("/w");
    // "--" makes "-ness" a word. The "--" itself is used up and does not go on to Qt.
    QTest::newRow("a word like an option after --") << QByteArrayList{"--user-dictionary", "--", "-ness"}
                                                    << Request::Word << "-ness" << QByteArrayList{} << QByteArray();
    // The command line does not trim: the spaces and the line end are still in word().
    QTest::newRow("Cyrillic and spaces, as given") << QByteArrayList{" кот \n"} << Request::Word << " кот \n"
                                                   << QByteArrayList{} << QByteArray();
    QTest::newRow("--lookup WORD") << QByteArrayList{"--lookup", "cat", "-reverse"} << Request::LookUp << "cat"
                                   << QByteArrayList{"-reverse"} << QByteArray();
    // Without "--lookup=" in front, "-platform" would be Qt's option, and one without its value.
    // As a value it is just the word, and nothing goes to Qt.
    QTest::newRow("--lookup=WORD, a word like an option")
        << QByteArrayList{"--lookup=-platform", "--dictionary-folder", "/w"} << Request::LookUp << "-platform"
        << QByteArrayList{} << QByteArray("/w");
    // An empty word is accepted, unlike an empty folder name. QString() compares equal to "", so
    // this row does not tell a null word from an empty one.
    QTest::newRow("--lookup with an empty word")
        << QByteArrayList{"--lookup", ""} << Request::LookUp << QString() << QByteArrayList{} << QByteArray();
    QTest::newRow("--selection") << QByteArrayList{"--user-dictionary", "--selection"} << Request::Selection
                                 << QString() << QByteArrayList{} << QByteArray();
    QTest::newRow("--clipboard") << QByteArrayList{"-clipboard", "-display", ":1"} << Request::Clipboard << QString()
                                 << QByteArrayList{"-display", ":1"} << QByteArray();
}

void TestCommandLine::wordsToLookUp()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(CommandLine::Request, request);
    QFETCH(QString, word);
    QFETCH(QByteArrayList, qtArguments);
    QFETCH(QByteArray, folderName);
    const CommandLine line(withProgram(arguments));
    QVERIFY(!line.usageError());
    QCOMPARE(line.action(), Action::Run);
    QCOMPARE(line.request(), request);
    QCOMPARE(line.word(), word);
    // Worked out from the request: true for LookUp, Selection and Clipboard, false for None and
    // for Word, which gets a window of its own.
    QCOMPARE(line.handsOver(), request != CommandLine::Request::None && request != CommandLine::Request::Word);
    QCOMPARE(line.qtArguments(), withProgram(qtArguments));
    QCOMPARE(line.folderName(), folderName);
}

void TestCommandLine::relativeFileNamesOfQtOptionsAreMadeAbsolute()
{
    // Qt reads a style sheet when it first styles a widget, after the program has entered
    // the dictionary's folder.
    const QByteArray here = QDir::currentPath().toLocal8Bit();
    // Covers both ways of giving a value. The two relative file names get the current folder in
    // front, "/opt/qt" is absolute and stays, and "Fusion" names no file, so it must not be
    // touched.
    const CommandLine line(withProgram({"-stylesheet", "look.qss", "-qwindowicon=icons/a.png", "-platformpluginpath",
                                        "/opt/qt", "-style", "Fusion", "--dictionary-folder", "words"}));
    QCOMPARE(line.qtArguments(), withProgram({"-stylesheet", here + "/look.qss", "-qwindowicon", here + "/icons/a.png",
                                              "-platformpluginpath", "/opt/qt", "-style", "Fusion"}));
    // The dictionary's own folder is left relative, just as typed.
    QCOMPARE(line.folderName(), QByteArray("words"));
}

void TestCommandLine::helpNamesEveryOption()
{
    const QString help = CommandLine::helpText();
    QVERIFY(help.startsWith(QStringLiteral("Usage: tarlodictionary ")));
    // The text looked for is also the message of QVERIFY2, so a failure names the option that is
    // missing from the help.
    for (const char *option : {"--dictionary-folder DIR", "--user-dictionary", "WORD", "--lookup WORD", "--selection",
                               "--clipboard", "--help", "--version", "-platform"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
    QVERIFY(help.endsWith(u'\n'));
}

// Without an application object, since CommandLine is read from a plain list, before Qt has seen
// any arguments.
QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
