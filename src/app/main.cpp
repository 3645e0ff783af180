// Start-up: the application object, the two windows and what connects them, the event loop.

#include "platform/apptitle.h"
#include "platform/inputlanguage.h"
#include "platform/keyboardtranslator.h"
#include "platform/qtnotifier.h"
#include "ui/aboutwindow.h"
#include "ui/appicon.h"
#include "ui/mainwindow.h"

#include <QApplication>

#include <csignal>

int main(int argc, char *argv[])
{
    // A write beyond the file-size limit then fails with "Disk full" instead of killing the
    // program with the user's work.
    std::signal(SIGXFSZ, SIG_IGN);

    QApplication application(argc, argv);
    QApplication::setWindowIcon(AppIcon::icon());
    QtNotifier notifier(applicationTitle(QCoreApplication::applicationFilePath()));
    InputLanguage language;
    // What is typed into any box of either window comes from the program's input language.
    KeyboardTranslator translator(language);
    application.installEventFilter(&translator);

    MainWindow mainWindow(notifier, language);
    AboutWindow aboutWindow;
    connectAboutWindow(mainWindow, aboutWindow);

    mainWindow.show();
    application.exec();
    return 0;
}
