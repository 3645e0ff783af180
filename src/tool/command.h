#pragma once

// One command of the tool: what the tool's help, its dispatch and the manual page's list of
// commands know of it, the options it takes besides the dictionary's, and what it does. Each
// command is a file of its own, and the table of commands (commands.h) lists them.

#include <QCommandLineOption>
#include <QList>
#include <QString>

class Invocation;

class Command
{
public:
    // A positional argument, as the command's help describes it.
    struct Argument
    {
        const char *name;
        const char *description;
    };

    virtual ~Command();

    // The word that names the command on the command line.
    virtual const char *name() const = 0;
    // One line for the tool's help.
    virtual const char *summary() const = 0;
    // What follows "tarlodict" in the command's usage line, before "[options]".
    virtual const char *syntax() const = 0;
    // The paragraph of the command's own help.
    virtual QString description() const = 0;
    virtual QList<QCommandLineOption> options() const { return {}; }
    virtual QList<Argument> arguments() const { return {}; }

    // Runs the command on its parsed command line; returns the exit code, or raises Failure.
    virtual int run(const Invocation &invocation) const = 0;
};
