// The command lines tarlodict's front runs itself, as the full tool would read them (the
// command, the Dic.dat its folder options name, its options and arguments), and those it
// hands to the full tool: other commands, help, unknown or repeated options, usage errors,
// folders that cannot be entered, and texts whose characters need Qt's folding.

#include "front/frontinvocation.h"
#include "toolcore/optiontable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace {
// Feeds command lines to FrontInvocation::parse, one data row each, and checks which of them it
// turns into a request and which it declines. initTestCase first makes the folders and files the
// rows name; parse then puts the real folder in place of $D, sets the environment, builds an argv
// and compares. described flattens the result to one line, so that a row can state a whole request
// as text. An empty optional becomes FullTool, which no request can be mistaken for, since a
// request's line starts with lookup or search.
const QByteArray FullTool = "the full tool";

// The request in one line: the command, the file, the options and the arguments.
QByteArray described(const std::optional<ReadingRequest> &request)
{
    if (!request)
        return FullTool;
    // Any command other than Lookup is written as search, so a further command in ReadingRequest
    // needs a name of its own here before rows can tell it apart.
    QByteArray text = request->command == ReadingRequest::Command::Lookup ? "lookup" : "search";
    text += ' ' + QByteArray::fromStdString(request->dictionaryPath) + " [";
    // Options come out in the order the request holds them, each ended by a semicolon. A flag
    // keeps its equals sign with nothing after it: lookup -i cat gives lookup Dic.dat
    // [ignore-case=;] (cat).
    for (const auto &[name, value] : request->options)
        text += QByteArray::fromStdString(name) + '=' + QByteArray::fromStdString(value) + ';';
    text += ']';
    // The brackets tell one argument with spaces from several arguments: ёж и Ёж stands in one
    // pair, cat and dog in two.
    for (const std::string &argument : request->arguments)
        text += " (" + QByteArray::fromStdString(argument) + ')';
    return text;
}
} // namespace

class TestFrontInvocation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parse_data();
    void parse();

private:
    // The folder lives as long as the test object and is removed with it, so the paths hold for
    // every row.
    QTemporaryDir m_dir;
};

// Qt Test runs this once, before the first row. It lays out folders that can be entered and plain
// files where a folder is expected. $D/missing must stay absent for its row to hold, and $D/home
// is not made either.
void TestFrontInvocation::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder")));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("data/tarlodictionary")));
    // This folder has to exist before the loop below creates a file named tarlodictionary in it,
    // as QFile::open makes no folders.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("filedata")));
    for (const char *name : {"file", "filedata/tarlodictionary"}) {
        QFile file(m_dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

void TestFrontInvocation::parse_data()
{
    // $D in an argument or an expected line stands for the test's folder.
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<QByteArray>("dataHome"); // XDG_DATA_HOME; HOME is $D/home
    QTest::addColumn<QByteArray>("expected");

    // As dataHome this sets XDG_DATA_HOME to an empty string, so the value on the machine that
    // runs the test does not reach these rows.
    const QByteArray none;
    QTest::newRow("a look-up in the current folder")
        << QList<QByteArray>{"lookup", "cat"} << none << QByteArray("lookup Dic.dat [] (cat)");
    QTest::newRow("Cyrillic and a space")
        << QList<QByteArray>{"search", "ёж и Ёж"} << none << QByteArray("search Dic.dat [] (ёж и Ёж)");
    // Options and arguments are gathered apart, each in the order given, wherever they stood on
    // the line.
    QTest::newRow("options before, after and between the arguments")
        << QList<QByteArray>{"lookup", "-i", "cat", "--no-suggestions", "dog"} << none
        << QByteArray("lookup Dic.dat [ignore-case=;no-suggestions=;] (cat) (dog)");
    // Each spelling must end up under the option's long name, so --i is stored as ignore-case,
    // just as -i is.
    QTest::newRow("long names for short ones, single-dash words for long ones")
        << QList<QByteArray>{"lookup", "--i", "-no-suggestions", "cat"} << none
        << QByteArray("lookup Dic.dat [ignore-case=;no-suggestions=;] (cat)");
    // --words takes no value, so the x after it is an argument, while the 5 after --limit is not.
    QTest::newRow("values apart and after an equals sign")
        << QList<QByteArray>{"search", "--limit", "5", "--words", "x"} << none
        << QByteArray("search Dic.dat [limit=5;words=;] (x)");
    QTest::newRow("a value after an equals sign")
        << QList<QByteArray>{"lookup", "--translation=cat"} << none << QByteArray("lookup Dic.dat [translation=cat;]");
    // After -- nothing is read as an option, so -i becomes an argument. A lone - is an argument
    // too, and parse still gives a request for it.
    QTest::newRow("standard input and a dash after --")
        << QList<QByteArray>{"lookup", "-", "--", "-i"} << none << QByteArray("lookup Dic.dat [] (-) (-i)");
    QTest::newRow("the folder before the command")
        << QList<QByteArray>{"--dictionary-folder", "$D/folder", "lookup", "cat"} << none
        << QByteArray("lookup $D/folder/Dic.dat [] (cat)");
    // The slash that ends the option's value is not doubled when Dic.dat is joined to it.
    QTest::newRow("the folder after the command, with a trailing slash")
        << QList<QByteArray>{"lookup", "cat", "--dictionary-folder=$D/folder/"} << none
        << QByteArray("lookup $D/folder/Dic.dat [] (cat)");
    // The -- stands before the command here, and search is still taken as the command.
    QTest::newRow("the folder as a single-dash word, then --")
        << QList<QByteArray>{"-dictionary-folder", "$D/folder", "--", "search", "x"} << none
        << QByteArray("search $D/folder/Dic.dat [] (x)");
    QTest::newRow("the user's folder under XDG_DATA_HOME")
        << QList<QByteArray>{"--user-dictionary", "lookup", "cat"} << QByteArray("$D/data")
        << QByteArray("lookup $D/data/tarlodictionary/Dic.dat [] (cat)");
    // A relative XDG_DATA_HOME counts as not set, as in the XDG base directory rules. $D/home does
    // not exist, yet a request is expected: an absent user's folder is no reason to hand over,
    // unlike an absent --dictionary-folder.
    QTest::newRow("the user's folder under HOME when XDG_DATA_HOME is relative")
        << QList<QByteArray>{"lookup", "--user-dictionary", "cat"} << QByteArray("data")
        << QByteArray("lookup $D/home/.local/share/tarlodictionary/Dic.dat [] (cat)");

    // Each option of the table's commands, by each of its names, read as the table says.
    for (const OptionTable::Command &command : OptionTable::commands()) {
        // The table's names are string views, which need not end in a zero byte, so the length
        // goes along. The copy does end in one, as the %s below needs.
        const QByteArray name(command.name.data(), static_cast<qsizetype>(command.name.size()));
        for (const OptionTable::Option &option : command.options) {
            const QByteArray longName(option.name.data(), static_cast<qsizetype>(option.name.size()));
            QList<QByteArray> names{"--" + longName};
            if (!option.shortName.empty())
                names.append("-"
                             + QByteArray(option.shortName.data(), static_cast<qsizetype>(option.shortName.size())));
            // A flag's value stays empty, so one pattern serves both kinds: lookup --translation 7
            // x expects [translation=7;] (x), and lookup -i x expects [ignore-case=;] (x).
            const QByteArray value = option.takesValue() ? QByteArray("7") : QByteArray();
            for (const QByteArray &given : names) {
                QList<QByteArray> arguments{name, given};
                if (option.takesValue())
                    arguments.append(value);
                arguments.append("x");
                // The long name is expected even where the short one is given. runBy is not looked
                // at, so a command with options that joins the table gets rows here that expect
                // the front to read it.
                QTest::addRow("the table's %s %s", name.constData(), given.constData())
                    << arguments << none << QByteArray(name + " Dic.dat [" + longName + '=' + value + ";] (x)");
            }
        }
    }

    QTest::newRow("another command") << QList<QByteArray>{"add", "cat", "кот"} << none << FullTool;
    QTest::newRow("no command") << QList<QByteArray>{"--user-dictionary"} << none << FullTool;
    QTest::newRow("the tool's help") << QList<QByteArray>{"--help"} << none << FullTool;
    // The rest of the line is a plain look-up; --version before it is enough to hand the whole
    // line over.
    QTest::newRow("the tool's version") << QList<QByteArray>{"--version", "lookup", "cat"} << none << FullTool;
    QTest::newRow("the command's help") << QList<QByteArray>{"lookup", "cat", "-h"} << none << FullTool;
    QTest::newRow("help on a command") << QList<QByteArray>{"help", "lookup"} << none << FullTool;
    // search takes exactly one text, so none here and two in the next row both go to the full
    // tool, whereas lookup accepts several words.
    QTest::newRow("search without a text") << QList<QByteArray>{"search", "--words"} << none << FullTool;
    QTest::newRow("search with two texts") << QList<QByteArray>{"search", "a", "b"} << none << FullTool;
    QTest::newRow("another command's option") << QList<QByteArray>{"lookup", "--limit", "5", "cat"} << none << FullTool;
    QTest::newRow("an unknown option") << QList<QByteArray>{"search", "--colour", "x"} << none << FullTool;
    // The second -i adds nothing to the first, but the repetition alone is enough to hand the line
    // over.
    QTest::newRow("an option given twice") << QList<QByteArray>{"lookup", "-i", "-i", "cat"} << none << FullTool;
    QTest::newRow("a flag given a value") << QList<QByteArray>{"search", "--words=yes", "x"} << none << FullTool;
    QTest::newRow("a value missing at the end") << QList<QByteArray>{"lookup", "--translation"} << none << FullTool;
    // A word that starts with a dash is not taken as a value, so -5 is not read as the number for
    // --limit.
    QTest::newRow("an option where a value belongs")
        << QList<QByteArray>{"search", "--limit", "-5", "x"} << none << FullTool;
    // A long name after a single dash is read above, but not when a value is joined to it by an
    // equals sign.
    QTest::newRow("a single-dash word with an equals sign")
        << QList<QByteArray>{"search", "-limit=5", "x"} << none << FullTool;
    QTest::newRow("a Latin letter with a diacritic") << QList<QByteArray>{"lookup", "café"} << none << FullTool;
    QTest::newRow("a Chinese character in a value")
        << QList<QByteArray>{"lookup", "--translation", "中"} << none << FullTool;
    QTest::newRow("a tab") << QList<QByteArray>{"search", "a\tb"} << none << FullTool;
    // In UTF-8 the byte 0xE0 must be followed by a continuation byte, and 0xE1 is not one.
    QTest::newRow("bytes that are not UTF-8") << QList<QByteArray>{"lookup", "\xE0\xE1"} << none << FullTool;
    // Both options name the same folder, which exists, so only the repetition can decide this row.
    QTest::newRow("two folders") << QList<QByteArray>{"--dictionary-folder", "$D/folder", "lookup", "cat",
                                                      "--dictionary-folder", "$D/folder"}
                                 << none << FullTool;
    QTest::newRow("a folder and the user's")
        << QList<QByteArray>{"--dictionary-folder", "$D/folder", "--user-dictionary", "lookup", "cat"} << none
        << FullTool;
    QTest::newRow("a folder that is missing")
        << QList<QByteArray>{"--dictionary-folder", "$D/missing", "lookup", "x"} << none << FullTool;
    QTest::newRow("a folder that is a file")
        << QList<QByteArray>{"lookup", "x", "--dictionary-folder", "$D/file"} << none << FullTool;
    QTest::newRow("an empty folder name")
        << QList<QByteArray>{"--dictionary-folder=", "lookup", "x"} << none << FullTool;
    // $D/filedata/tarlodictionary is a plain file. A file in the place of the user's folder is
    // handed over, while the row with HOME shows that nothing in its place is not.
    QTest::newRow("the user's folder is a file")
        << QList<QByteArray>{"--user-dictionary", "lookup", "cat"} << QByteArray("$D/filedata") << FullTool;
}

void TestFrontInvocation::parse()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(QByteArray, dataHome);
    QFETCH(QByteArray, expected);
    // A program's arguments are bytes, so the folder's name is put into the encoding used for file
    // names before it replaces $D.
    const QByteArray dir = QFile::encodeName(m_dir.path());
    // Both variables are set for every row, so none inherits the values of the row before. The
    // replacement changes the copy QFETCH made, not the row's data.
    qputenv("XDG_DATA_HOME", dataHome.replace("$D", dir));
    qputenv("HOME", dir + "/home");

    // The program's name takes index 0, as in main, so the row's first word lands at index 1.
    std::vector<QByteArray> args{"tarlodict"};
    for (const QByteArray &argument : arguments)
        args.push_back(QByteArray(argument).replace("$D", dir));
    // These pointers lead into the byte arrays of args, so args must stay alive and unchanged
    // until parse has returned. They are collected in a second loop, after the last replacement.
    std::vector<const char *> argv;
    for (const QByteArray &arg : args)
        argv.push_back(arg.constData());
    QCOMPARE(described(FrontInvocation::parse(static_cast<int>(argv.size()), argv.data())),
             expected.replace("$D", dir));
}

// parse is called directly and needs no application object, so none is made.
QTEST_APPLESS_MAIN(TestFrontInvocation)
#include "tst_frontinvocation.moc"
