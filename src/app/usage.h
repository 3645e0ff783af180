#pragma once

// What the program and the benchmark share on their command lines: a usage error is one line
// on standard error that names what was wrong, and ends the program with exit code 2 before
// anything starts.

#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace Usage {
// The exit code of a usage error.
constexpr int ErrorExitCode = 2;

// Why `parser` refused `arguments`, which it has just parsed: the first unknown option as it
// was written, or Qt's own reason (a missing or an unexpected value).
QString parseError(const QCommandLineParser &parser, const QStringList &arguments);

// Writes "PROGRAM: ERROR; try 'PROGRAM --help'" as one line to standard error.
void tellError(const char *program, const QString &error);
// Writes `text` to standard output as it is.
void print(const QString &text);
} // namespace Usage
