#pragma once

// Opening the window system. Without a display Qt's platform plugin cannot start, and Qt then
// ends the program with qFatal, which aborts with several lines of its own. The program tells
// it in one line and ends with exit code 1 (ExitCode::NotDone) instead: it fails early when no
// platform and no display are named at all, and while the application object is constructed,
// a guard turns Qt's fatal message about the platform into that line.

#include <QByteArray>
#include <QString>

class CommandLine;

namespace DisplayStart {
// Raises Failure (ExitCode::NotDone) when no window can be opened, known without trying: neither
// a platform is chosen (-platform, QT_QPA_PLATFORM) nor a display named (-display, DISPLAY,
// WAYLAND_DISPLAY).
void requireNamed(const CommandLine &line);

// What the program says when the platform it was given does not start.
QString cannotStart(const CommandLine &line);

// Whether the running platform shows its windows to someone: not Qt's offscreen and minimal
// platforms, where a message box would wait for an answer that never comes.
bool showsWindows();
} // namespace DisplayStart

// While it lives, a fatal message from Qt ends the program with "PROGRAM: FAILURE" on standard
// error and exit code 1 (ExitCode::NotDone), and Qt's other messages are held back; when it ends they are passed
// on as they came. Made around the construction of the application object only.
class PlatformStartGuard
{
public:
    PlatformStartGuard(const char *program, const QString &failure);
    ~PlatformStartGuard();
    PlatformStartGuard(const PlatformStartGuard &) = delete;
    PlatformStartGuard &operator=(const PlatformStartGuard &) = delete;
};
