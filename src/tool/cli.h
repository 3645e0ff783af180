#pragma once

// The tarlodict command line: the tool's options, then a command of the table (commands.h)
// with its own. Exit codes (ExitCode, failure/failure.h): 0 done; 1 nothing found, nothing to do or findings;
// 2 a usage error or a failure, told in one line on stderr.

#include <QString>

namespace Cli {
// Runs the command that `argv` names. It needs no QCoreApplication; the version it shows is
// QCoreApplication::applicationVersion().
int run(int argc, char **argv);

// The tool's help, with every command of the table.
QString help();
} // namespace Cli
