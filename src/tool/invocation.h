#pragma once

// One run of a command: its command line parsed with the command's options and the options
// every command takes (the dictionary's folder, help), and the dictionary those name.

#include "dict/dictionary.h"
#include "tool/command.h"
#include "tool/tellwaiting.h"
#include "toolcore/optiontable.h"

#include <QCommandLineParser>
#include <QStringList>

#include <optional>
#include <span>
#include <string>
#include <string_view>

class Invocation
{
public:
    // The dictionary's folder as given before the command, for every command to add its own to.
    struct LeadingFolderOptions
    {
        QStringList folders;
        bool user = false;
    };

    Invocation(const Command &command, LeadingFolderOptions leadingFolders);

    // Parses the command's arguments, the first being the program's name, or raises ExitCode::Failed.
    void parse(const QStringList &arguments);
    // Whether -h or --help was given; the command then only shows its help.
    bool wantsHelp() const;
    // Raises Failure unless the positional arguments are as many as the command's row says:
    // "add: give WORD and TRANSLATION", "delete: missing WORD", "check: unexpected argument 'x'".
    void requireArgumentCount() const;
    // The command's help: its usage line, description, options and arguments.
    QString help() const;
    // Runs the command; returns its exit code, or raises Failure. A failure of the dictionary
    // file the command was given (DictIoError) is raised as the Failure that names the file,
    // so that the commands use the dictionary without a word about its failures.
    ExitCode run() const;

    bool isSet(const QString &option) const { return m_parser.isSet(option); }
    QString value(const QString &option) const { return m_parser.value(option); }
    // Every value of an option given more than once, in order.
    QStringList values(const QString &option) const { return m_parser.values(option); }
    QStringList positional() const { return m_parser.positionalArguments(); }

    // The dictionary the folder options name, else the one in the folder $TARLODICT_FOLDER
    // names, else Dic.dat in the current folder.
    // For a command that writes (`writes`), the user's data folder is made when it is missing.
    // Its writers say once on stderr when they wait for another program (TellWaiting).
    Dictionary dictionary(bool writes) const;

    // What `parser` found wrong, as the tool says it: "COMMAND: unknown option 'x'".
    static QString parseFailure(const QCommandLineParser &parser, const QString &command);

    // The options that say where the dictionary is, as the tool's and every command's.
    static QList<QCommandLineOption> folderAndHelpOptions();
    // A name or a text of the option table, as Qt's.
    static QString textOf(std::string_view utf8);
    // The rows of the option table both programs read, as Qt's parser takes them.
    static QList<QCommandLineOption> optionsOf(std::span<const OptionTable::Option> options);
    // The positional arguments of a command of that table, as the frame counts them.
    static QList<Command::Argument> argumentsOf(std::span<const OptionTable::Argument> arguments);

private:
    const Command &m_command;
    LeadingFolderOptions m_leadingFolders;
    QCommandLineParser m_parser;
    mutable std::optional<TellWaiting> m_waiting;
    // The file of the dictionary the command was given, for its failures to name.
    mutable std::optional<std::string> m_dictionaryPath;

    Dictionary forOneCommand(Dictionary dictionary) const;
};
