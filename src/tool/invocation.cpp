/*
 * Ties one command's row to one run of the tool: the constructor turns the row into a parser,
 * parse() fills it, and the other members read the parsed result. Errors leave as a thrown
 * Failure, so nothing here prints or ends the program. The command's own run function gets this
 * object and asks dictionary() for the file. That call also records the path, which run() needs to
 * name the file when a DictIoError comes out of the command.
 */
#include "tool/invocation.h"

#include "folder/dictionaryfolder.h"
#include "foldercore/folderpaths.h"
#include "toolcore/filefailure.h"
#include "toolcore/onecommand.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// QCommandLineParser is asked by name, so these must be names of options the constructor has
// added; an unknown name counts as not set.
const QString FolderOption = Invocation::textOf(OptionTable::DictionaryFolder);
const QString UserOption = Invocation::textOf(OptionTable::UserDictionary);
const QString HelpOption = Invocation::textOf(OptionTable::Help);

// Turns the optional answer into an exception, so that dictionary() can go on after the call with
// a folder that passed. The name is checked in the file system's byte form.
void requireEnterable(const QString &folder)
{
    if (std::optional<Failure> failed = FolderPaths::whyNotEnterable(QFile::encodeName(folder).toStdString()))
        throw *failed;
}
} // namespace

QString Invocation::textOf(std::string_view utf8)
{
    // The length is passed on because a string_view need not end in a zero byte.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QList<QCommandLineOption> Invocation::folderAndHelpOptions()
{
    return optionsOf(OptionTable::everyCommand());
}

QList<QCommandLineOption> Invocation::optionsOf(std::span<const OptionTable::Option> options)
{
    QList<QCommandLineOption> list;
    for (const OptionTable::Option &option : options) {
        QStringList names;
        // Qt does not accept an empty option name, so a row without a short name registers its
        // long one alone.
        if (!option.shortName.empty())
            names.append(textOf(option.shortName));
        names.append(textOf(option.name));
        // An empty value name makes the option a flag; with any other, the parser expects a value
        // after it.
        list.append(QCommandLineOption(names, textOf(option.help), textOf(option.valueName)));
    }
    return list;
}

QList<Command::Argument> Invocation::argumentsOf(std::span<const OptionTable::Argument> arguments)
{
    QList<Command::Argument> list;
    for (const OptionTable::Argument &argument : arguments)
        list.append({argument.name.data(), argument.description.data(), argument.count});
    return list;
}

Invocation::Invocation(const Command &command, LeadingFolderOptions leadingFolders)
    : m_command(command)
    , m_leadingFolders(std::move(leadingFolders))
{
    m_parser.setApplicationDescription(command.description);
    // A single dash before several letters is one name: "-ih" is looked up as the option "ih", not
    // as -i and -h together.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addOptions(command.options);
    // Qt refuses an option whose name is already taken, so a command's own options must not reuse
    // the names of these.
    m_parser.addOptions(folderAndHelpOptions());
    for (const Command::Argument &argument : command.arguments)
        m_parser.addPositionalArgument(QLatin1String(argument.name), QLatin1String(argument.description));
}

void Invocation::parse(const QStringList &arguments)
{
    // QCommandLineParser::process would print the error and exit by itself; parse leaves it to be
    // thrown.
    if (!m_parser.parse(arguments))
        throw Failure(parseFailure(m_parser, QLatin1String(m_command.name)));
}

QString Invocation::parseFailure(const QCommandLineParser &parser, const QString &command)
{
    const QString where = command.isEmpty() ? QString() : command + QLatin1String(": ");
    // Several unknown options are told one at a time, the first given first. An empty `command`
    // leaves out the prefix, for a line that has no command yet.
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty())
        return where + QStringLiteral("unknown option '%1'").arg(unknown.front());
    // Qt's own sentence, in the form of the tool's other messages: lower case, no full stop.
    QString text = parser.errorText();
    if (text.endsWith(u'.'))
        text.chop(1);
    // text[0] needs a character to exist.
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return where + text;
}

bool Invocation::wantsHelp() const
{
    return m_parser.isSet(HelpOption);
}

void Invocation::requireArgumentCount() const
{
    // The arguments the command needs, and how many it takes at most (none when any number).
    QStringList needed;
    QStringList most;
    bool bounded = true;
    // One raises both bounds, Optional the upper one, and Any removes the upper bound without
    // asking for anything. A command with Any that needs at least one argument must check that
    // itself.
    for (const Command::Argument &argument : m_command.arguments) {
        const QLatin1String name(argument.name);
        switch (argument.count) {
        case Command::Argument::Count::One:
            needed.append(name);
            most.append(name);
            break;
        case Command::Argument::Count::Optional:
            most.append(name);
            break;
        case Command::Argument::Count::Any:
            bounded = false;
            break;
        }
    }
    const QStringList given = positional();
    const QString where = QLatin1String(m_command.name) + QLatin1String(": ");
    if (given.size() < needed.size()) {
        if (needed.size() == 1)
            throw Failure(where + QStringLiteral("missing %1").arg(needed.front()));
        // At least two names are needed here: none cannot exceed what was given, and one was
        // handled above. The message names them all, even when just one is missing.
        const QString last = needed.takeLast();
        throw Failure(where + QStringLiteral("give %1 and %2").arg(needed.join(QLatin1String(", ")), last));
    }
    if (!bounded || given.size() <= most.size())
        return;
    // No arguments are taken, yet some were given, so front() exists.
    if (most.isEmpty())
        throw Failure(where + QStringLiteral("unexpected argument '%1'").arg(given.front()));
    // Most often a text of several words that was not quoted.
    for (QString &name : most)
        name.prepend(QLatin1String("one "));
    // One name reads "delete: one WORD only (quote ...", two read "add: one WORD and one
    // TRANSLATION (quote ...".
    throw Failure(where + most.join(QLatin1String(" and "))
                  + (most.size() == 1 ? QLatin1String(" only") : QLatin1String())
                  + QLatin1String(" (quote a text that holds spaces)"));
}

QString Invocation::help() const
{
    QString text = m_parser.helpText();
    // Qt's first line names the program and "[options]"; the command's syntax goes there.
    const qsizetype end = text.indexOf(u'\n');
    // The line feed at `end` is kept, so the rest of Qt's text still starts on its own line.
    text.replace(0, end, QStringLiteral("Usage: tarlodict %1 [options]").arg(QLatin1String(m_command.syntax)));
    return text;
}

ExitCode Invocation::run() const
{
    // Once the command has called dictionary(), every DictIoError that escapes it is blamed on
    // that path. A command that also reads other input must therefore catch those errors first, as
    // lookup does for standard input.
    try {
        return m_command.run(*this);
    } catch (const DictIoError &failure) {
        // Standard input and the files a command reads or writes besides the dictionary are
        // told by the command itself; what reaches here came from the dictionary's file.
        if (!m_dictionaryPath)
            throw;
        throw FileFailure::ofDictionary(*m_dictionaryPath, failure);
    }
}

// Const, with mutable members behind it, because commands hold a const Invocation. Each call
// replaces the waiting notice and the recorded path, so both belong to the dictionary asked for
// last.
Dictionary Invocation::forOneCommand(Dictionary dictionary) const
{
    dictionary.setPoolFrom(OneCommand::PoolFrom);
    m_waiting.emplace(dictionary.path());
    m_dictionaryPath = dictionary.path();
    // The address points into this object's optional: it must be filled before this line, and the
    // Dictionary must not write after the Invocation is gone.
    dictionary.setWriterWait(&*m_waiting);
    return dictionary;
}

Dictionary Invocation::dictionary(bool writes) const
{
    // Folders given before and after the command are counted together, so naming the same one in
    // both places is refused too. The user option may be repeated, since it is just a yes or no.
    const QStringList folders = m_leadingFolders.folders + m_parser.values(FolderOption);
    const bool user = m_leadingFolders.user || m_parser.isSet(UserOption);
    if (folders.size() > 1)
        throw Failure(QStringLiteral("--dictionary-folder given more than once"));
    if (!folders.isEmpty() && user)
        throw Failure(QStringLiteral("--dictionary-folder and --user-dictionary cannot be given together"));
    QString folder;
    if (!folders.isEmpty()) {
        folder = folders.front();
        requireEnterable(folder);
    } else if (user) {
        // The window's user folder, made as the window makes it.
        const std::optional<QByteArray> userFolder = DictionaryFolder::userFolder();
        if (!userFolder)
            throw Failure(
                QStringLiteral("cannot find the home folder for the user's dictionary; set HOME or XDG_DATA_HOME"));
        folder = QFile::decodeName(*userFolder);
        // A command that only reads creates nothing: with the folder missing, it goes on with a
        // path inside it, and opening the file is left to show the result.
        if (writes && !QFileInfo::exists(folder)) {
            if (const std::optional<Failure> failed = DictionaryFolder::make(*userFolder))
                throw *failed;
        }
        // Asked again because the folder may have just been made; a missing one is not reported as
        // impossible to enter.
        if (QFileInfo::exists(folder))
            requireEnterable(folder);
    } else if (const QByteArray named = qgetenv(OptionTable::FolderVariable); !named.isEmpty()) {
        // The user's own default, as --dictionary-folder names it.
        folder = QFile::decodeName(named);
        requireEnterable(folder);
    } else {
        // No folder was named, so the default path is used and no folder is checked. An empty
        // environment variable ends up here as well.
        return forOneCommand(Dictionary());
    }
    // A relative folder stays relative to the current one; the joined path goes back to the file
    // system's bytes.
    return forOneCommand(
        Dictionary(QFile::encodeName(QDir(folder).filePath(QLatin1String(Dictionary::FileName))).toStdString()));
}
