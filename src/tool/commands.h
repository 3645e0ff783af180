#pragma once

// The table of the tool's commands, in the order the tool's help lists them. The help, the
// dispatch and the manual page's list of commands all come from it: a new command is a file
// of its own with its function declared here and one row in commands.cpp.

#include "tool/command.h"

#include <QStringView>

#include <span>

namespace Commands {
std::span<const Command *const> all();
// The command called `name`, or null.
const Command *named(QStringView name);
// The names of every command, as a list in a sentence: "lookup, export, ... or help".
QString names();

// Each command, in a file of its own.
const Command &lookup();
const Command &search();
const Command &add();
const Command &change();
const Command &deleteRecords();
const Command &exportRecords();
const Command &import();
const Command &check();
const Command &help();
} // namespace Commands
