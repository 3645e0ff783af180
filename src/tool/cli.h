#pragma once

// The tarlodict command line: its options, its commands and their exit codes (0 success, 1
// nothing found or findings, 2 a usage error or a failure, told in one line on stderr).

namespace Cli {
// Runs the command that `argv` names; needs a QCoreApplication.
int run(int argc, char **argv);
} // namespace Cli
