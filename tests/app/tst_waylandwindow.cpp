// The program's window on a Wayland compositor: with the desktop's identity the program gives
// itself, it is shown, takes a word the real program hands over through the session bus, and
// ends by its exit button with exit code 0. Runs on the wayland platform under a session bus
// (tests/e2e/wayland-session.sh starts it so, under weston); elsewhere it is skipped.

#include "app/desktopidentity.h"
#include "handover/handover.h"
#include "support/dictfixture.h"
#include "ui/aboutwindow.h"
#include "ui/searchbox.h"
#include "ui/translationbox.h"
#include "windowsupport/mainwindowfixture.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using Fixture::cp1251;

class TestWaylandWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void showsTakesAWordAndEnds();
};

void TestWaylandWindow::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        QSKIP("needs a Wayland compositor: tests/e2e/wayland-session.sh runs it under one");
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus");
}

void TestWaylandWindow::showsTakesAWordAndEnds()
{
    ScratchDir dir;
    Fixture::writeFile(Fixture::records({{"cat", cp1251("кот")}, {"dog", cp1251("собака")}}));
    DesktopIdentity::apply();
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("io.github.tarlodictionary.TarloDictionary"));
    MainWindowFixture w;
    AboutWindow about;
    connectAboutWindow(w.form, about);
    WindowOnBus onBus(w.form, HandOver::currentFolder());
    QVERIFY(onBus.publish(QDBusConnection::sessionBus()));
    w.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));

    // The real program, as a keyboard shortcut would run it, in the same folder.
    QProcess caller;
    caller.start(QStringLiteral(TARLO_PROGRAM), {QStringLiteral("--lookup"), QStringLiteral("  cat \n")});
    QTRY_COMPARE_WITH_TIMEOUT(caller.state(), QProcess::NotRunning, 20000);
    QCOMPARE(caller.exitStatus(), QProcess::NormalExit);
    QCOMPARE(caller.exitCode(), 0);
    QTRY_COMPARE(w.form.searchBox()->text(), QStringLiteral("cat"));
    QCOMPARE(w.form.translationBox()->text(), QStringLiteral("кот"));
    QCOMPARE(w.form.windowTitle(), QStringLiteral("3"));

    QTimer::singleShot(0, w.form.exitButton(), [&] { QTest::mouseClick(w.form.exitButton(), Qt::LeftButton); });
    QCOMPARE(QApplication::exec(), 0);
}

QTEST_MAIN(TestWaylandWindow)
#include "tst_waylandwindow.moc"
