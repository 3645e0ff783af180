/*
 * Decides from the command line and the environment whether a display can be tried at all and how
 * a failed start is worded, and controls Qt's messages during that start. The text of
 * cannotStart() goes to PlatformStartGuard, whose handler prints it on a fatal message and stores
 * other messages for the destructor to replay. Qt's handler is a plain function, so the guard's
 * state is kept in file-wide variables, and only one guard may live at a time.
 */
#include "app/displaystart.h"

#include "app/commandline.h"
#include "failure/failure.h"

#include <QGuiApplication>
#include <QList>
#include <QMessageLogContext>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace DisplayStart {
namespace {
QString chosenPlatform(const CommandLine &line)
{
    // The command line wins over the environment; an empty value counts as none.
    return line.platformName().isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM") : line.platformName();
}

QString namedDisplay(const CommandLine &line)
{
    for (const QString &name :
         {line.displayName(), qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY")}) {
        if (!name.isEmpty())
            return name;
    }
    return {};
}
} // namespace

void requireNamed(const CommandLine &line)
{
    // Either is enough: with QT_QPA_PLATFORM=offscreen no display is needed.
    if (chosenPlatform(line).isEmpty() && namedDisplay(line).isEmpty())
        throw Failure("cannot open a display; is DISPLAY set?", ExitCode::NotDone);
}

QString cannotStart(const CommandLine &line)
{
    // QT_QPA_PLATFORM may list several platforms to try, each with its own parameters.
    const QString platform = chosenPlatform(line);
    const QString display = namedDisplay(line);
    // Only the start of the list counts. "xcb" with display ":0" blames the display; "offscreen"
    // blames the platform even when DISPLAY is set.
    const bool windowSystem = platform.isEmpty() || platform.startsWith(QLatin1String("xcb"))
                              || platform.startsWith(QLatin1String("wayland"));
    if (windowSystem && !display.isEmpty())
        return QStringLiteral("cannot open the display '%1'").arg(display);
    return QStringLiteral("cannot start the Qt platform '%1'").arg(platform);
}

bool showsWindows()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}
} // namespace DisplayStart

namespace {
// Owns copies of the texts, since the context's pointers need not outlive the handler's call.
struct HeldMessage
{
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

// Guards the held list, as messages can come from several threads.
std::mutex guardMutex;
QtMessageHandler previousHandler = nullptr;
QByteArray failureLine;
QList<HeldMessage> held;

void holdOrFail(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        // Nothing of the program has started yet that an exit would have to end in order, and
        // a Failure cannot be raised through Qt's code that called this.
        std::fputs(failureLine.constData(), stderr);
        std::_Exit(exitStatus(ExitCode::NotDone));
    }
    const std::lock_guard<std::mutex> lock(guardMutex);
    held.append({type, context.file, context.line, context.function, context.category, text});
}
} // namespace

PlatformStartGuard::PlatformStartGuard(const char *program, const QString &failure)
{
    // Must be complete before the handler is installed, which may need it at once.
    failureLine = QByteArray(program) + ": " + failure.toLocal8Bit() + '\n';
    previousHandler = qInstallMessageHandler(holdOrFail);
}

PlatformStartGuard::~PlatformStartGuard()
{
    // Comes first, so that the messages replayed below reach the earlier handler and are not held
    // again.
    qInstallMessageHandler(previousHandler);
    QList<HeldMessage> messages;
    {
        const std::lock_guard<std::mutex> lock(guardMutex);
        messages.swap(held);
    }
    for (const HeldMessage &m : messages) {
        // A name that was null when held is passed on as null, not as an empty text.
        const QMessageLogContext context(m.file.isNull() ? nullptr : m.file.constData(), m.line,
                                         m.function.isNull() ? nullptr : m.function.constData(),
                                         m.category.isNull() ? nullptr : m.category.constData());
        qt_message_output(m.type, context, m.text);
    }
}
