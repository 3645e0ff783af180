#pragma once

// The table of the tool's commands, in the order the tool's help lists them. The help, the
// dispatch, the count of each command's arguments and the manual page's list of commands all
// come from it: a new command is a file of its own with its row's function declared here and
// one line in commands.cpp.

#include "tool/command.h"

#include <QStringView>

#include <span>

namespace Commands {
std::span<const Command> all();
// The command called `name`, or null.
const Command *named(QStringView name);
// The names of every command, as a list in a sentence: "lookup, export, ... or help".
QString names();

// Each command's row, in a file of its own.
Command lookup();
Command search();
Command add();
Command change();
Command deleteRecords();
Command exportRecords();
Command import();
Command check();
Command help();
} // namespace Commands
