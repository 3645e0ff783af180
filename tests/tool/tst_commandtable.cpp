// The tables the tool is built from: every command of the table has its place in the tool's
// help, its own usage line and an entry in the manual page; the table of formats finds each
// format by its name only for what it can do, and by each of its suffixes.

#include "exchange/formats.h"
#include "tool/cli.h"
#include "tool/commands.h"
#include "tool/invocation.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {
QString manPage()
{
    QFile file(QStringLiteral(TARLO_MANPAGE));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", TARLO_MANPAGE);
    return QString::fromUtf8(file.readAll());
}

// The text of the manual page's section `title`, up to the next section.
QString section(const QString &page, const char *title)
{
    const qsizetype start = page.indexOf(QStringLiteral("\n# %1\n").arg(QLatin1String(title)));
    if (start < 0)
        return {};
    const qsizetype end = page.indexOf(QLatin1String("\n# "), start + 1);
    return page.mid(start, end < 0 ? -1 : end - start);
}
} // namespace

class TestCommandTable : public QObject
{
    Q_OBJECT

private slots:
    void everyCommand_data();
    void everyCommand();
    void formatByName_data();
    void formatByName();
    void formatOfFile_data();
    void formatOfFile();
};

void TestCommandTable::everyCommand_data()
{
    QTest::addColumn<QString>("name");
    for (const Command &command : Commands::all())
        QTest::newRow(command.name) << QString::fromLatin1(command.name);
}

void TestCommandTable::everyCommand()
{
    QFETCH(QString, name);
    const Command *command = Commands::named(name);
    QVERIFY(command);
    const QString page = manPage();
    // The synopsis names it, and the list of commands describes it on a line of its own.
    QVERIFY2(section(page, "SYNOPSIS").contains(QStringLiteral("*tarlodict* *%1*").arg(name)), qPrintable(name));
    const QRegularExpression entry(QStringLiteral("\n\\*%1\\*( |\n)").arg(name));
    QVERIFY2(section(page, "COMMANDS").contains(entry), qPrintable(name));
    // The tool's help lists it with its summary.
    QVERIFY(Cli::help().contains(QStringLiteral("\n  %1").arg(name, -9) + QLatin1String(command->summary) + u'\n'));
    QVERIFY(Commands::names().contains(name));
    // Its usage line names its arguments in order, each as the frame counts it.
    QString syntax = name;
    for (const Command::Argument &argument : command->arguments) {
        const QLatin1String argumentName(argument.name);
        switch (argument.count) {
        case Command::Argument::Count::One:
            syntax += u' ' + argumentName;
            break;
        case Command::Argument::Count::Optional:
            syntax += QStringLiteral(" [%1]").arg(argumentName);
            break;
        case Command::Argument::Count::Any:
            syntax += QStringLiteral(" %1...").arg(argumentName);
            break;
        }
    }
    QCOMPARE(QLatin1String(command->syntax), syntax);
    // Its own help begins with its usage line.
    const QString help = Invocation(*command, {}).help();
    QCOMPARE(help.section(u'\n', 0, 0),
             QStringLiteral("Usage: tarlodict %1 [options]").arg(QLatin1String(command->syntax)));
}

void TestCommandTable::formatByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("imports");
    QTest::addColumn<bool>("exports");
    QTest::newRow("tsv both ways") << "tsv" << true << true;
    QTest::newRow("json both ways") << "json" << true << true;
    QTest::newRow("anki is written only") << "anki" << false << true;
    QTest::newRow("dictd both ways") << "dictd" << true << true;
    QTest::newRow("stardict both ways") << "stardict" << true << true;
    QTest::newRow("dicdat is read only") << "dicdat" << true << false;
    QTest::newRow("a name is not a suffix") << "txt" << false << false;
    QTest::newRow("names are lower case") << "TSV" << false << false;
}

void TestCommandTable::formatByName()
{
    QFETCH(QString, name);
    QFETCH(bool, imports);
    QFETCH(bool, exports);
    QCOMPARE(Formats::named(name, Formats::Use::Import) != nullptr, imports);
    QCOMPARE(Formats::named(name, Formats::Use::Export) != nullptr, exports);
    QCOMPARE(Formats::names(Formats::Use::Import).split(QRegularExpression(", | or ")).contains(name), imports);
    QCOMPARE(Formats::names(Formats::Use::Export).split(QRegularExpression(", | or ")).contains(name), exports);
}

void TestCommandTable::formatOfFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("format"); // empty: none
    QTest::newRow(".txt") << "words.txt"
                          << "tsv";
    QTest::newRow("upper-case suffix") << "WORDS.TSV"
                                       << "tsv";
    QTest::newRow("in a folder with a dot") << "a.b/words.csv"
                                            << "csv";
    QTest::newRow("dictd index") << "/usr/share/dictd/mueller7.index"
                                 << "dictd";
    QTest::newRow("stardict") << "dict.ifo"
                              << "stardict";
    QTest::newRow("another Dic.dat") << "Old.dat"
                                     << "dicdat";
    QTest::newRow("anki has no suffix to read") << "cards.anki" << QString();
    QTest::newRow("no suffix") << "words" << QString();
    QTest::newRow("a dictd body is not its index") << "mueller7.dict.dz" << QString();
}

void TestCommandTable::formatOfFile()
{
    QFETCH(QString, path);
    QFETCH(QString, format);
    const Format *found = Formats::ofFile(path);
    QCOMPARE(found ? QString::fromLatin1(found->name) : QString(), format);
    if (found)
        QVERIFY(found->read);
}

QTEST_GUILESS_MAIN(TestCommandTable)
#include "tst_commandtable.moc"
