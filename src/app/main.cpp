// Start-up: the application object, the main window, the hidden About window, the event loop.

#include "appicon.h"
#include "apptitle.h"
#include "keyboardlayouts.h"
#include "keyboardtranslator.h"
#include "qtnotifier.h"
#include "tform1.h"
#include "tform2.h"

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
    KeyboardLayouts layouts;
    // What is typed into any box of either window comes from the program's active layout.
    KeyboardTranslator translator(layouts);
    application.installEventFilter(&translator);

    TForm1 form1(notifier, layouts);
    TForm2 form2;

    form1.show();
    application.exec();
    return 0;
}
