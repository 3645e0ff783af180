#pragma once

// How the tool's failures travel: every command, reader and check raises ToolError with the
// one line it tells on standard error and the exit code the tool then ends with. Cli::run
// catches it, and nothing else does.

#include "dict/dictioerror.h"

#include <QFileInfo>
#include <QString>

#include <stdexcept>
#include <string>

// The tool's exit codes.
enum ExitCode : int {
    Success = 0,
    // Nothing found, nothing to do (a word already stored, a word not stored), or findings.
    NothingFound = 1,
    // A usage error or a failure.
    Failure = 2,
};

class ToolError : public std::runtime_error
{
public:
    explicit ToolError(const QString &message, ExitCode exitCode = Failure)
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_exitCode(exitCode)
    {
    }

    // A failure of the dictionary file at `path`, told with its name. A folder in its place
    // is told as such: the file layer's "File access denied" would send the user to look at
    // permissions.
    static ToolError ofFile(const std::string &path, const DictIoError &failure)
    {
        const QString name = QString::fromStdString(path);
        if (failure.code() == DictIoError::AccessDenied && QFileInfo(name).isDir())
            return ToolError(QStringLiteral("%1: is a folder, not a dictionary file").arg(name));
        QString message = QString::fromStdString(failure.message());
        if (!failure.detail().empty())
            message += QStringLiteral(": ") + QString::fromStdString(failure.detail());
        return ToolError(QStringLiteral("%1: %2").arg(name, message));
    }

    // A failed write to standard output (its errno), in the words the dictionary's own
    // failures use.
    static ToolError ofStandardOutput(int err)
    {
        return ToolError(
            QStringLiteral("standard output: %1").arg(QString::fromStdString(DictIoError::fromErrno(err).message())));
    }

    const QString &message() const { return m_message; }
    ExitCode exitCode() const { return m_exitCode; }

private:
    QString m_message;
    ExitCode m_exitCode;
};

// Runs `work` on the dictionary file at `path`, its file failures raised as ToolError.
template <typename Work>
decltype(auto) onDictionaryFile(const std::string &path, Work &&work)
{
    try {
        return work();
    } catch (const DictIoError &failure) {
        throw ToolError::ofFile(path, failure);
    }
}
