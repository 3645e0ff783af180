// Handing a word over through the session bus: the name a window's program owns for its
// dictionary folder, the word reaching the window on that folder and no other, the window that
// registered first getting it while a second waits in line, and no bus at all. Runs on a bus
// of its own (CTest starts it under dbus-run-session).

#include "dictfixture.h"
#include "handover.h"
#include "mainwindowfixture.h"
#include "ui/searchbox.h"

#include <QDBusConnectionInterface>
#include <QRegularExpression>
#include <QTest>

#include <future>
#include <memory>

using Fixture::cp1251;
using Outcome = HandOver::Outcome;

namespace {
// Hands the word over from another thread, as another program would, while this one's event
// loop serves the windows; the outcome once the call has returned.
Outcome sendFromOutside(const QByteArray &folder, const QString &text)
{
    std::future<Outcome> sent =
        std::async(std::launch::async, [&] { return HandOver::send(QDBusConnection::sessionBus(), folder, text); });
    while (sent.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return sent.get();
}

// A connection of its own for each window, as each window has its own program.
QDBusConnection connection(const QString &name)
{
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
}
} // namespace

Q_DECLARE_METATYPE(Outcome)

class TestHandOverBus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void oneNamePerFolder();
    void wordReachesTheWindowOnItsFolder();
    void firstRegisteredGetsIt();
    void noBus();
};

void TestHandOverBus::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "no session bus: run under dbus-run-session");
}

void TestHandOverBus::oneNamePerFolder()
{
    const QRegularExpression busName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)+$"));
    const QString a = HandOver::serviceName("/home/me/words");
    QVERIFY(busName.match(a).hasMatch());
    QVERIFY(a.startsWith(QStringLiteral("io.github.tarlodictionary.TarloDictionary.")));
    QVERIFY(a.size() <= 255);
    QCOMPARE(HandOver::serviceName("/home/me/words"), a);
    QVERIFY(HandOver::serviceName("/home/me/words2") != a);
    QVERIFY(HandOver::serviceName(QByteArray(4000, 'x')).size() == a.size());
    QVERIFY(busName.match(HandOver::serviceName("/data/\xe9t\xe9 and spaces")).hasMatch());
}

void TestHandOverBus::wordReachesTheWindowOnItsFolder()
{
    ScratchDir dir;
    Fixture::writeFile(Fixture::records({{"cat", cp1251("кот")}}));
    MainWindowFixture w;
    QVERIFY(w.show());
    WindowOnBus onBus(w.form, "/words/one");
    QVERIFY(onBus.publish(connection(QStringLiteral("one"))));

    QCOMPARE(sendFromOutside("/words/two", QStringLiteral("cat")), Outcome::NoWindow);
    QCOMPARE(sendFromOutside("/words/one", QStringLiteral("cat \n")), Outcome::Delivered);
    QTRY_COMPARE(w.form.searchBox()->text(), QStringLiteral("cat"));
    QCOMPARE(w.listed(), QStringList{"cat"});
}

void TestHandOverBus::firstRegisteredGetsIt()
{
    ScratchDir dir;
    Fixture::writeFile(Fixture::records({{"cat", cp1251("кот")}, {"dog", cp1251("собака")}}));
    MainWindowFixture first;
    MainWindowFixture second;
    auto firstOnBus = std::make_unique<WindowOnBus>(first.form, "/words");
    QVERIFY(firstOnBus->publish(connection(QStringLiteral("first"))));
    WindowOnBus secondOnBus(second.form, "/words");
    QVERIFY(secondOnBus.publish(connection(QStringLiteral("second"))));

    QCOMPARE(sendFromOutside("/words", QStringLiteral("cat")), Outcome::Delivered);
    QTRY_COMPARE(first.form.searchBox()->text(), QStringLiteral("cat"));
    QCOMPARE(second.form.searchBox()->text(), QString());

    // Once the first window has gone, the next in line gets the words.
    firstOnBus.reset();
    QCOMPARE(sendFromOutside("/words", QStringLiteral("dog")), Outcome::Delivered);
    QTRY_COMPARE(second.form.searchBox()->text(), QStringLiteral("dog"));
    QCOMPARE(first.form.searchBox()->text(), QStringLiteral("cat"));
}

void TestHandOverBus::noBus()
{
    ScratchDir dir;
    const QDBusConnection dead =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=%1/no-bus").arg(dir.path()), QStringLiteral("dead"));
    QVERIFY(!dead.isConnected());
    QCOMPARE(HandOver::send(dead, "/words", QStringLiteral("cat")), Outcome::NoBus);
    MainWindowFixture w;
    WindowOnBus onBus(w.form, "/words");
    QVERIFY(!onBus.publish(dead));
}

QTEST_MAIN(TestHandOverBus)
#include "tst_handoverbus.moc"
