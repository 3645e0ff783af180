// Start-up: the command line, the application object, the dictionary's folder, the two windows
// and what connects them, the event loop.

#include "commandline.h"
#include "desktopidentity.h"
#include "displaystart.h"
#include "folder/dictionaryfolder.h"
#include "handover.h"
#include "platform/apptitle.h"
#include "platform/inputlanguage.h"
#include "platform/keyboardtranslator.h"
#include "platform/qtnotifier.h"
#include "platform/windowactivation.h"
#include "ui/aboutwindow.h"
#include "ui/appicon.h"
#include "ui/mainwindow.h"
#include "usage.h"

#include <QApplication>
#include <QClipboard>

#include <csignal>
#include <cstdio>
#include <optional>

namespace {
const char *const Program = "tarlodictionary";
constexpr int FolderFailureExitCode = 1;
constexpr int NoAnswerExitCode = 1;

// Makes the folder the command line chose the current folder, making the user's folder first
// when it is missing.
DictionaryFolder::Outcome enterDictionaryFolder(const CommandLine &line)
{
    switch (line.folder()) {
    case CommandLine::Folder::Current:
        return DictionaryFolder::Outcome::done();
    case CommandLine::Folder::Named:
        return DictionaryFolder::enter(line.folderName());
    case CommandLine::Folder::User:
        const std::optional<QByteArray> folder = DictionaryFolder::userFolder();
        if (!folder)
            return DictionaryFolder::Outcome::failed(
                QStringLiteral("cannot find the home folder for the user's dictionary; set HOME or XDG_DATA_HOME"));
        if (DictionaryFolder::Outcome made = DictionaryFolder::make(*folder); !made.isDone())
            return made;
        return DictionaryFolder::enter(*folder);
    }
    return DictionaryFolder::Outcome::done();
}
} // namespace

int main(int argc, char *argv[])
{
    // A write beyond the file-size limit then fails with "Disk full" instead of killing the
    // program with the user's work.
    std::signal(SIGXFSZ, SIG_IGN);

    // Help, version and usage errors need no display and start nothing.
    const CommandLine line(argc, argv);
    switch (line.outcome()) {
    case CommandLine::Outcome::Help:
        Usage::print(CommandLine::helpText());
        return 0;
    case CommandLine::Outcome::Version:
        Usage::print(CommandLine::versionText());
        return 0;
    case CommandLine::Outcome::UsageError:
        Usage::tellError(Program, line.usageError());
        return Usage::ErrorExitCode;
    case CommandLine::Outcome::Run:
        break;
    }

    if (const std::optional<QString> noDisplay = DisplayStart::unnamed(line)) {
        std::fprintf(stderr, "%s: %s\n", Program, noDisplay->toLocal8Bit().constData());
        return DisplayStart::FailureExitCode;
    }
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
    if (const DictionaryFolder::Outcome entered = enterDictionaryFolder(line); !entered.isDone()) {
        std::fprintf(stderr, "%s: %s\n", Program, entered.failure().toLocal8Bit().constData());
        if (DisplayStart::showsWindows()) {
            QString text = entered.failure();
            text[0] = text[0].toUpper();
            notifier.error(errorBoxText(text));
        }
        return FolderFailureExitCode;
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
        word = QGuiApplication::clipboard()->text(QClipboard::Selection);
        break;
    case CommandLine::Request::Clipboard:
        word = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
        break;
    }
    // A window that owns the name but does not answer is stopped or hung: a second window on
    // the same dictionary would only hide it.
    const QByteArray folder = HandOver::currentFolder();
    if (line.handsOver()) {
        switch (HandOver::send(QDBusConnection::sessionBus(), folder, *word, WindowActivation::launchToken())) {
        case HandOver::Outcome::Delivered:
            return 0;
        case HandOver::Outcome::NoAnswer:
            std::fprintf(stderr, "%s: the window on this dictionary does not answer\n", Program);
            return NoAnswerExitCode;
        case HandOver::Outcome::NoWindow:
        case HandOver::Outcome::NoBus:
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
    return 0;
}
