#pragma once

// What the program and the benchmark share on their command lines: a usage error is a Failure,
// one line that names what was wrong and points to the help, and ends the program with exit
// code 2 before anything starts.

#include "failure/failure.h"

#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace Usage {
// Why `parser` refused `arguments`, which it has just parsed: the first unknown option as it
// was written, or Qt's own reason (a missing or an unexpected value).
QString parseError(const QCommandLineParser &parser, const QStringList &arguments);

// The usage error `error` of `program`, told as "PROGRAM: ERROR; try 'PROGRAM --help'".
Failure failure(const char *program, const QString &error);
// Writes `text` to standard output as it is.
void print(const QString &text);
} // namespace Usage
