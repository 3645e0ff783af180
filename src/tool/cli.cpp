/*
 * Takes the command line from raw arguments to an exit status. The arguments are decoded, one
 * parser reads the options before the command, and the rest goes to an Invocation of the named
 * command, which parses, checks and runs it. Failures travel as exceptions to a single guard that
 * prints a message and turns them into exit codes. The output is finished last, since a write
 * error there can still turn a success into a failure.
 */
#include "tool/cli.h"

#include "text/utf8input.h"
#include "tool/commands.h"
#include "tool/invocation.h"
#include "tool/tooloutput.h"
#include "toolcore/filefailure.h"
#include "toolcore/optiontable.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <new>

namespace {
// Arguments as text, refused when one is not valid UTF-8.
QStringList argumentsOf(int argc, char **argv)
{
    // The program name is entry 0 and stays in the list, so the number in the message is 1 for the
    // first typed argument.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        const std::optional<QString> text = Utf8Input::decode(QByteArrayView(argv[i]));
        if (!text)
            throw Failure(QStringLiteral("argument %1 is not valid UTF-8").arg(i));
        arguments.append(*text);
    }
    return arguments;
}

ExitCode runTool(int argc, char **argv)
{
    const QStringList arguments = argumentsOf(argc, argv);
    // The options before the command are the tool's; the first other argument is the command.
    qsizetype at = 1;
    // Finds where the command stands before any parsing: for --dictionary-folder DIR check, `at`
    // goes from 1 to 3. A lone - is no option and ends the walk.
    while (at < arguments.size() && arguments[at].startsWith(u'-') && arguments[at] != u"-") {
        if (arguments[at] == u"--")
            break;
        // An option of the table that takes its value apart takes the next argument with it.
        const QString name = arguments[at].sliced(arguments[at].startsWith(u"--") ? 2 : 1);
        const OptionTable::Option *option = OptionTable::find(OptionTable::everyCommand(), name.toStdString());
        if (option && option->takesValue())
            ++at;
        ++at;
    }
    // An option whose value is missing at the end moves `at` one past the list: with two arguments
    // it reaches 3 and is cut to 2 here, as first(at) needs.
    at = std::min(at, arguments.size());

    QCommandLineParser parser;
    // Makes -quiet one long option instead of a bundle of the short ones -q, -u, -i and so on.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(Invocation::folderAndHelpOptions());
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version."));
    parser.addOption(version);
    // parse, unlike process, returns on an error, so the failure takes the same way out as the
    // others.
    if (!parser.parse(arguments.first(at)))
        throw Failure(Invocation::parseFailure(parser, QString()));
    // Help and version are answered before a command is required, so they work alone.
    if (parser.isSet(QStringLiteral("help"))) {
        ToolOutput::print(Cli::help());
        return ExitCode::Success;
    }
    if (parser.isSet(version)) {
        ToolOutput::print(QStringLiteral("tarlodict %1\n").arg(QCoreApplication::applicationVersion()));
        return ExitCode::Success;
    }
    if (at < arguments.size() && arguments[at] == u"--")
        ++at;
    if (at >= arguments.size())
        throw Failure(QStringLiteral("missing COMMAND (%1); see 'tarlodict --help'").arg(Commands::names()));
    const Command *command = Commands::named(arguments[at]);
    if (!command)
        throw Failure(QStringLiteral("unknown command '%1'; see 'tarlodict --help'").arg(arguments[at]));

    Invocation invocation(*command, {parser.values(QStringLiteral("dictionary-folder")),
                                     parser.isSet(QStringLiteral("user-dictionary"))});
    // The list keeps the program name at its head and drops the command's own name, so only what
    // was typed after the command is left to read.
    invocation.parse(QStringList{arguments.front()} + arguments.sliced(at + 1));
    ToolOutput::setQuiet(parser.isSet(QStringLiteral("quiet")) || invocation.isSet(QStringLiteral("quiet")));
    // Asked before the argument count is checked, so add --help works without a word.
    if (invocation.wantsHelp()) {
        ToolOutput::print(invocation.help());
        return ExitCode::Success;
    }
    invocation.requireArgumentCount();
    return invocation.run();
}

// One line, whatever the text holds.
QString oneLine(QString text)
{
    text.replace(u'\n', u' ');
    return text;
}

// Whatever runTool throws becomes a message and an exit code here, so Cli::run still finishes the
// output afterwards.
ExitCode runToolGuarded(int argc, char **argv)
{
    try {
        return runTool(argc, argv);
    } catch (const Failure &failure) {
        // What was printed so far goes out first, so the message comes after it where both end up
        // in one place.
        std::fflush(stdout);
        ToolOutput::tell(QString::fromStdString(failure.message()));
        return failure.exitCode();
    } catch (const std::bad_alloc &) {
        // This handler has to stand before the one for std::exception, the base of bad_alloc,
        // which would otherwise catch it.
        std::fflush(stdout);
        ToolOutput::tell(QStringLiteral("out of memory"));
        return ExitCode::Failed;
    } catch (const std::exception &failure) {
        std::fflush(stdout);
        ToolOutput::tell(oneLine(QString::fromLocal8Bit(failure.what())));
        return ExitCode::Failed;
    } catch (...) {
        std::fflush(stdout);
        ToolOutput::tell(QStringLiteral("an unexpected failure"));
        return ExitCode::Failed;
    }
}

} // namespace

QString Cli::help()
{
    QString text =
        QStringLiteral("Usage: tarlodict [--dictionary-folder DIR | --user-dictionary] COMMAND [options]\n\n"
                       "The command-line companion of TarloDictionary: looks up, searches, adds, changes,\n"
                       "deletes, exports, imports and checks the words of the dictionary file Dic.dat, in the\n"
                       "current folder unless an option or $TARLODICT_FOLDER names another.\n\n"
                       "Commands:\n");
    // Names are padded on the right to nine places so that the summaries line up.
    for (const Command &command : Commands::all())
        text += QStringLiteral("  %1%2\n").arg(QLatin1String(command.name), -9).arg(QLatin1String(command.summary));
    text += QStringLiteral("\nOptions:\n"
                           "  --dictionary-folder DIR  Use Dic.dat in DIR.\n"
                           "  --user-dictionary        Use Dic.dat in $XDG_DATA_HOME/tarlodictionary\n"
                           "                           (~/.local/share/tarlodictionary by default).\n"
                           "                           Without either, $TARLODICT_FOLDER names the folder.\n"
                           "  -q, --quiet              Print only failures.\n"
                           "  -h, --help               Show this help.\n"
                           "  --version                Show the version.\n\n"
                           "Run 'tarlodict help COMMAND' for a command's options.\n"
                           "Exit status: 0 done; 1 nothing found, nothing to do or findings (damaged records\n"
                           "an export left out too); 2 a usage error or a failure; 75 another program kept the\n"
                           "dictionary busy for five seconds: nothing changed, try again.\n");
    return text;
}

int Cli::run(int argc, char **argv)
{
    const ExitCode code = runToolGuarded(argc, argv);
    // A listing or a summary cut short (standard output sent to a file on a full disk) is a
    // failure, whatever the command found.
    if (const int err = ToolOutput::finishPrinting(); err != 0 && code != ExitCode::Failed) {
        // Takes the place of Success as well as of exit 1; a run that has Failed already keeps its
        // own message alone.
        ToolOutput::tell(QString::fromStdString(FileFailure::ofStandardOutput(err).message()));
        return exitStatus(ExitCode::Failed);
    }
    return exitStatus(code);
}
