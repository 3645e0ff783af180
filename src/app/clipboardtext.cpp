/*
 * Qt's clipboard is asked first, and a wl-paste child process is started only when Qt gives no
 * text on Wayland. The child's output is the result; its error text decides whether a failed run
 * counts as empty or raises Failure.
 */
#include "app/clipboardtext.h"

#include "failure/failure.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

namespace ClipboardText {
namespace {
const QString Reader = QStringLiteral("wl-paste");

QString what(QClipboard::Mode mode)
{
    return mode == QClipboard::Selection ? QStringLiteral("the selection") : QStringLiteral("the clipboard");
}

// Never returning lets readWithWlPaste end on a call to it without a return value.
[[noreturn]] void cannotRead(QClipboard::Mode mode, const QString &why)
{
    throw Failure(QStringLiteral("cannot read %1 on Wayland: %2").arg(what(mode), why), ExitCode::NotDone);
}

} // namespace

QString readWithWlPaste(QClipboard::Mode mode)
{
    const QString reader = QStandardPaths::findExecutable(Reader);
    if (reader.isEmpty())
        cannotRead(mode, QStringLiteral("%1 was not found; install wl-clipboard").arg(Reader));
    QStringList arguments{QStringLiteral("--no-newline"), QStringLiteral("--type"), QStringLiteral("text")};
    if (mode == QClipboard::Selection)
        arguments.prepend(QStringLiteral("--primary"));
    QProcess process;
    process.start(reader, arguments);
    process.closeWriteChannel();
    // Also false when the process could not be started, which then gives the same message. After
    // the kill, the second wait lets the child end before QProcess is destroyed.
    if (!process.waitForFinished(ReaderTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        cannotRead(mode, QStringLiteral("%1 did not answer").arg(Reader));
    }
    const QString error = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    // The exit code means something only after a normal exit, so a crash goes on to the checks
    // below.
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return QString::fromUtf8(process.readAllStandardOutput());
    // Nothing copied, or nothing that is text: as an empty clipboard is elsewhere.
    if (error.contains(QLatin1String("Nothing is copied")) || error.contains(QLatin1String("No suitable type")))
        return {};
    cannotRead(mode, error.isEmpty() ? QStringLiteral("%1 failed").arg(Reader) : error);
}

QString read(QClipboard::Mode mode)
{
    const QString text = QGuiApplication::clipboard()->text(mode);
    // A prefix is compared because Qt also has platform names such as wayland-egl.
    if (!text.isEmpty() || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return text;
    return readWithWlPaste(mode);
}
} // namespace ClipboardText
