#pragma once

// One command of the tool, as a row of the table of commands (commands.h): what the tool's
// help, its dispatch and the manual page's list of commands know of it, the options it takes
// besides the dictionary's, its positional arguments with how many of each it takes, and the
// function that does it. Each command is a file of its own that gives its row.

#include "failure/failure.h"
#include "toolcore/optiontable.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>

class Invocation;

struct Command
{
    // A positional argument, as the command's help describes it and the frame counts it.
    struct Argument
    {
        // As the option table counts the arguments of its commands.
        using Count = OptionTable::Argument::Count;

        const char *name;
        const char *description;
        Count count = Count::One;
    };

    // The word that names the command on the command line.
    const char *name;
    // One line for the tool's help.
    const char *summary;
    // What follows "tarlodict" in the command's usage line, before "[options]".
    const char *syntax;
    // The paragraph of the command's own help.
    QString description;
    QList<QCommandLineOption> options = {};
    QList<Argument> arguments = {};
    // Runs the command on its parsed command line, its arguments counted already; returns the
    // exit code, or raises Failure.
    ExitCode (*run)(const Invocation &invocation);
};
