#pragma once

// What another program has left of Dic.dat when the user runs a command: nothing, an empty
// file, a file shorter than a record, or a directory in its place.

#include <QByteArray>

namespace LeftOnDisk {
enum What { Missing, Empty, Short, Directory };

// Removes Dic.dat and puts `what` in its place; `shortFile` is what a Short one holds.
// False when the directory could not be made.
bool put(What what, const QByteArray &shortFile);

// Checks Dic.dat after a command that failed on `what`: the command made a missing one, and
// left it empty; every other is as it was put there.
void verifyAfterFailure(What what, const QByteArray &shortFile);
} // namespace LeftOnDisk
