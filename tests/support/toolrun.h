#pragma once

// Runs the built tarlodict as a process in the current folder, as a user's shell would, and
// keeps what it printed and how it ended. For the tests that define TARLODICT, the built
// program's path.

#include "support/otheruser.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// For runTool's `inChild`: the tool runs as "nobody" where the test runs as root, who may
// write anywhere, so that permission bits apply to it.
inline void asOtherUserWhenRoot()
{
    if (::geteuid() == 0 && ::setuid(OtherUser::Nobody) != 0)
        ::_exit(99);
}
// For runTool's `inChild`: no file of the tool's may grow past `bytes`; a write past that
// fails as on a full disk (SIGXFSZ ignored, as the tool does itself).
inline void limitFileSize(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit lowered{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &lowered);
}

// With `input`, what the tool reads on its standard input; without, it reads an empty one.
inline ToolRun runTool(const QStringList &arguments,
                       const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                       const std::function<void()> &inChild = {}, const QByteArray &input = {})
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (inChild)
        process.setChildProcessModifier(inChild);
    process.start(QStringLiteral(TARLODICT), arguments);
    if (!input.isEmpty() && process.waitForStarted())
        process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000))
        qFatal("tarlodict did not finish");
    ToolRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}
