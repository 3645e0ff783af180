// Start-up: the command line, the application object, the dictionary's folder, the two windows
// and what connects them, the event loop.

#include "app/clipboardtext.h"
#include "app/commandline.h"
#include "app/desktopidentity.h"
#include "app/displaystart.h"
#include "app/usage.h"
#include "appicon/appicon.h"
#include "dict/removalonsignal.h"
#include "failure/failure.h"
#include "folder/dictionaryfolder.h"
#include "handover/handover.h"
#include "platform/apptitle.h"
#include "platform/inputlanguage.h"
#include "platform/keyboardtranslator.h"
#include "platform/qtnotifier.h"
#include "platform/windowactivation.h"
#include "ui/aboutwindow.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QClipboard>

#include <csignal>
#include <malloc.h>
#include <optional>

namespace {
const char *const Program = CommandLine::Program;

// Makes the folder the command line chose the current folder, making the user's folder first
// when it is missing. The failure that stopped it, or nothing.
std::optional<Failure> enterDictionaryFolder(const CommandLine &line)
{
    switch (line.folder()) {
    case CommandLine::Folder::Current:
        return std::nullopt;
    case CommandLine::Folder::Named:
        return DictionaryFolder::enter(line.folderName());
    case CommandLine::Folder::User:
        const std::optional<QByteArray> folder = DictionaryFolder::userFolder();
        if (!folder)
            return Failure("cannot find the home folder for the user's dictionary; set HOME or XDG_DATA_HOME");
        if (std::optional<Failure> failed = DictionaryFolder::make(*folder))
            return failed;
        return DictionaryFolder::enter(*folder);
    }
    return std::nullopt;
}

// Tells a failure that keeps the window from opening at once on standard error, and then,
// where windows are shown to someone, in a box as well, since a program started from a menu
// has no terminal.
void tellStartFailure(const Failure &failed, QtNotifier &notifier)
{
    failed.tell(Program);
    if (DisplayStart::showsWindows()) {
        QString text = QString::fromStdString(failed.message());
        text[0] = text[0].toUpper();
        notifier.error(errorBoxText(text));
    }
}

// The program from its command line to the end of its event loop; raises Failure when it
// cannot show its window.
ExitCode runProgram(int argc, char *argv[])
{
    // Help, version and usage errors need no display and start nothing.
    const CommandLine line(argc, argv);
    if (line.usageError())
        throw *line.usageError();
    switch (line.action()) {
    case CommandLine::Action::Help:
        Usage::print(CommandLine::helpText());
        return ExitCode::Success;
    case CommandLine::Action::Version:
        Usage::print(CommandLine::versionText());
        return ExitCode::Success;
    case CommandLine::Action::Run:
        break;
    }

    DisplayStart::requireNamed(line);
    // Before Qt connects to the session bus, for the hand-over or on its own (accessibility,
    // the platform's theme).
    HandOver::keepFromStartingABus();
    ArgumentVector qtArguments(line.qtArguments());
    std::optional<QApplication> application;
    {
        const PlatformStartGuard guard(Program, DisplayStart::cannotStart(line));
        application.emplace(qtArguments.argc(), qtArguments.argv());
    }
    QApplication::setWindowIcon(AppIcon::icon());
    DesktopIdentity::apply();
    QtNotifier notifier(applicationTitle(QCoreApplication::applicationFilePath()));

    // The folder is entered once the application object has read Qt's options, whose file
    // names are relative to the folder the program was started in.
    if (const std::optional<Failure> failed = enterDictionaryFolder(line)) {
        tellStartFailure(*failed, notifier);
        return ExitCode::NotDone;
    }

    // A word to look up: handed to the window already open on this dictionary when there is
    // one, shown in this program's own window otherwise.
    std::optional<QString> word;
    switch (line.request()) {
    case CommandLine::Request::None:
        break;
    case CommandLine::Request::Word:
    case CommandLine::Request::LookUp:
        word = line.word();
        break;
    case CommandLine::Request::Selection:
    case CommandLine::Request::Clipboard:
        try {
            word = ClipboardText::read(line.request() == CommandLine::Request::Selection ? QClipboard::Selection
                                                                                         : QClipboard::Clipboard);
        } catch (const Failure &failed) {
            tellStartFailure(failed, notifier);
            return failed.exitCode();
        }
        break;
    }
    // A window that owns the name but does not answer is stopped or hung: a second window on
    // the same dictionary would only hide it.
    const QByteArray folder = HandOver::currentFolder();
    if (line.handsOver()) {
        switch (HandOver::send(QDBusConnection::sessionBus(), folder, *word, WindowActivation::launchToken())) {
        case HandOver::Delivery::Delivered:
            return ExitCode::Success;
        case HandOver::Delivery::NoWindow:
        case HandOver::Delivery::NoBus:
            break;
        }
    }

    InputLanguage language;
    // What is typed into any box of either window comes from the program's input language.
    KeyboardTranslator translator(language);
    application->installEventFilter(&translator);

    MainWindow mainWindow(notifier, language);
    AboutWindow aboutWindow;
    connectAboutWindow(mainWindow, aboutWindow);

    // Without a session bus the window works on, alone.
    WindowOnBus onBus(mainWindow, folder);
    onBus.publish(QDBusConnection::sessionBus());

    mainWindow.show();
    if (word)
        mainWindow.handOver(*word);
    QApplication::exec();
    return ExitCode::Success;
}
} // namespace

// Blocks up to this size come from the heap, and up to four times it of free heap is kept.
constexpr int KeptInTheHeap = 32 << 20;

int main(int argc, char *argv[])
{
    // A write beyond the file-size limit then fails with "Disk full" instead of killing the
    // program with the user's work.
    std::signal(SIGXFSZ, SIG_IGN);
    // A look-up of one letter in a big dictionary lists tens of thousands of words, in
    // megabytes that the next key frees and the one after needs again. Kept in the heap, not
    // given back to the system and taken anew in fresh mappings at every key: each page the
    // system gives costs it a fault on first touch, which for such a list costs more than the
    // look-up itself where page tables are dear (a virtual machine).
    mallopt(M_MMAP_THRESHOLD, KeptInTheHeap);
    mallopt(M_TRIM_THRESHOLD, 4 * KeptInTheHeap);
    // A logout's SIGTERM (or SIGINT, SIGHUP) that comes while the window writes the
    // dictionary waits for the write to end, and removes a new file not yet in place.
    RemovalOnSignal::install();
    try {
        return exitStatus(runProgram(argc, argv));
    } catch (const Failure &failure) {
        return failure.tell(Program);
    }
}
