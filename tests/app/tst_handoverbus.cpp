// Handing a word over through the session bus: the name a window's program owns for its
// dictionary folder, the word reaching the window on that folder and no other, the window that
// registered first getting it while a second waits in line, what goes over the bus, a window
// that does not answer, a message too long (up to one of 70 MB, after which the next word
// still reaches the window), and no bus at all. Runs on a bus of its own
// (CTest starts it under dbus-run-session).

#include "failure/failure.h"
#include "handover/handover.h"
#include "support/dictfixture.h"
#include "ui/searchbox.h"
#include "windowsupport/mainwindowfixture.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QRegularExpression>
#include <QTest>

#include <future>
#include <memory>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using Fixture::cp1251;
using Delivery = HandOver::Delivery;

namespace {
// Hands the word over from another thread, as another program would, while this one's event
// loop serves the windows; where the word went once the call has returned.
Delivery sendFromOutside(const QByteArray &folder, const QString &text)
{
    std::future<Delivery> sent =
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

// A listening Unix socket at `path`, as a bus's, closed when it goes.
struct ListeningSocket
{
    int fd = -1;
    ~ListeningSocket()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool listenAt(const QByteArray &path)
    {
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (fd < 0 || size_t(path.size()) >= sizeof address.sun_path)
            return false;
        std::copy(path.begin(), path.end(), address.sun_path);
        return ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 && ::listen(fd, 1) == 0;
    }
};

// What a window's object is given, recorded: the window's side of the hand-over as it
// arrives on the bus.
class RecordingWindow : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", TARLO_APP_ID ".Window")
public:
    QStringList texts;
    QStringList tokens;

public slots:
    Q_SCRIPTABLE void LookUp(const QString &text, const QString &activationToken)
    {
        texts.append(text);
        tokens.append(activationToken);
    }
};
} // namespace

Q_DECLARE_METATYPE(Delivery)

class TestHandOverBus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void oneNamePerFolder();
    void wordReachesTheWindowOnItsFolder();
    void firstRegisteredGetsIt();
    void onlyTheWordGoesOver_data();
    void onlyTheWordGoesOver();
    void windowThatDoesNotAnswer();
    void longMessageIsIgnored();
    void noBus();
    void busAddress_data();
    void busAddress();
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

    QCOMPARE(sendFromOutside("/words/two", QStringLiteral("cat")), Delivery::NoWindow);
    QCOMPARE(sendFromOutside("/words/one", QStringLiteral("cat \n")), Delivery::Delivered);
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

    QCOMPARE(sendFromOutside("/words", QStringLiteral("cat")), Delivery::Delivered);
    QTRY_COMPARE(first.form.searchBox()->text(), QStringLiteral("cat"));
    QCOMPARE(second.form.searchBox()->text(), QString());

    // Once the first window has gone, the next in line gets the words.
    firstOnBus.reset();
    QCOMPARE(sendFromOutside("/words", QStringLiteral("dog")), Delivery::Delivered);
    QTRY_COMPARE(second.form.searchBox()->text(), QStringLiteral("dog"));
    QCOMPARE(first.form.searchBox()->text(), QStringLiteral("cat"));
}

void TestHandOverBus::onlyTheWordGoesOver_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("word");      // what the window is given
    QTest::addColumn<QString>("tokenSent"); // and with it

    QTest::newRow("a word and the launcher's token") << "cat"
                                                     << "kwin-123-abc"
                                                     << "cat"
                                                     << "kwin-123-abc";
    QTest::newRow("no token") << "cat" << QString() << "cat" << QString();
    QTest::newRow("the first line of many") << "  cat \nand\nmore" << QString() << "cat" << QString();
    QTest::newRow("a line of a megabyte: the 50 characters the search box holds")
        << QString(1 << 20, u'w') << QString() << QString(50, u'w') << QString();
    QTest::newRow("cut where a space ends the 50: trimmed")
        << QString(49, u'w') + QStringLiteral(" and more") << QString() << QString(49, u'w') << QString();
    QTest::newRow("folded before the cut") << QStringLiteral("caf\u00e9") << QString() << "cafe" << QString();
    QTest::newRow("a text the box refuses: nothing") << QStringLiteral("\u4e2d") << QString() << QString() << QString();
    QTest::newRow("a token too long to be one is left out") << "cat" << QString(5000, u't') << "cat" << QString();
}

void TestHandOverBus::onlyTheWordGoesOver()
{
    QFETCH(QString, text);
    QFETCH(QString, token);
    QFETCH(QString, word);
    QFETCH(QString, tokenSent);
    QDBusConnection bus = connection(QStringLiteral("recording"));
    RecordingWindow window;
    QVERIFY(bus.registerObject(HandOver::ObjectPath, &window, QDBusConnection::ExportScriptableSlots));
    QVERIFY(bus.registerService(HandOver::serviceName("/words")));

    std::future<Delivery> sent = std::async(
        std::launch::async, [&] { return HandOver::send(QDBusConnection::sessionBus(), "/words", text, token); });
    while (sent.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCOMPARE(sent.get(), Delivery::Delivered);
    QCOMPARE(window.texts, QStringList{word});
    QCOMPARE(window.tokens, QStringList{tokenSent});

    bus.unregisterService(HandOver::serviceName("/words"));
    bus.unregisterObject(HandOver::ObjectPath);
}

void TestHandOverBus::windowThatDoesNotAnswer()
{
    ScratchDir dir;
    Fixture::writeFile(Fixture::records({{"cat", cp1251("кот")}}));
    MainWindowFixture w;
    WindowOnBus onBus(w.form, "/words");
    QVERIFY(onBus.publish(connection(QStringLiteral("deaf"))));
    // The window's thread is busy with this call itself, as a stopped or hung window's would
    // be: it owns the name but does not answer.
    try {
        (void)HandOver::send(QDBusConnection::sessionBus(), "/words", QStringLiteral("cat"));
        QFAIL("a window that does not answer was taken for one that did");
    } catch (const Failure &failure) {
        QCOMPARE(failure.message(), std::string("the window on this dictionary does not answer"));
        QCOMPARE(failure.exitCode(), ExitCode::NotDone);
    }
    // Once it runs again, it takes the word that waited for it, and answers the next one.
    QTRY_COMPARE(w.form.searchBox()->text(), QStringLiteral("cat"));
    QCOMPARE(sendFromOutside("/words", QStringLiteral("dog")), Delivery::Delivered);
}

void TestHandOverBus::longMessageIsIgnored()
{
    ScratchDir dir;
    Fixture::writeFile(Fixture::records({{"cat", cp1251("кот")}}));
    MainWindowFixture w;
    WindowOnBus onBus(w.form, "/words");
    QVERIFY(onBus.publish(connection(QStringLiteral("window"))));

    // Sent by another program, which does not cut it as this one's hand-over does.
    const auto sendWhole = [](const QString &text) {
        QDBusMessage call = QDBusMessage::createMethodCall(HandOver::serviceName("/words"), HandOver::ObjectPath,
                                                           HandOver::Interface, QStringLiteral("LookUp"));
        call << text << QString();
        return std::async(std::launch::async, [call] { return QDBusConnection::sessionBus().call(call).type(); });
    };
    // 70 MB is more than libdbus reads before it waits for what it read to be freed (63 MB), which
    // once left the window deaf to every later call.
    for (const qsizetype size : {HandOver::LongestMessage + 1, qsizetype(1) << 20, qsizetype(70'000'000)}) {
        std::future<QDBusMessage::MessageType> sent = sendWhole(QString(size, u'c'));
        while (sent.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCOMPARE(sent.get(), QDBusMessage::ReplyMessage);
        QCoreApplication::processEvents();
        QCOMPARE(w.form.searchBox()->text(), QString());
    }
    // The window still listens.
    QCOMPARE(sendFromOutside("/words", QStringLiteral("cat")), Delivery::Delivered);
    QTRY_COMPARE(w.form.searchBox()->text(), QStringLiteral("cat"));
}

void TestHandOverBus::noBus()
{
    ScratchDir dir;
    const QDBusConnection dead =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=%1/no-bus").arg(dir.path()), QStringLiteral("dead"));
    QVERIFY(!dead.isConnected());
    QCOMPARE(HandOver::send(dead, "/words", QStringLiteral("cat")), Delivery::NoBus);
    // The address the program takes when there is none connects to nothing either.
    const QDBusConnection disabled = QDBusConnection::connectToBus(QStringLiteral("disabled:"), QStringLiteral("none"));
    QVERIFY(!disabled.isConnected());
    QCOMPARE(HandOver::send(disabled, "/words", QStringLiteral("cat")), Delivery::NoBus);
    MainWindowFixture w;
    WindowOnBus onBus(w.form, "/words");
    QVERIFY(!onBus.publish(dead));
}

void TestHandOverBus::busAddress_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QString>("runtime"); // what the runtime folder holds as "bus"
    QTest::addColumn<QByteArray>("chosen");

    QTest::newRow("an address is kept") << QByteArray("unix:path=/run/user/1000/bus") << "nothing"
                                        << QByteArray("unix:path=/run/user/1000/bus");
    QTest::newRow("no address, the user's bus in the runtime folder: libdbus finds it")
        << QByteArray() << "socket" << QByteArray();
    QTest::newRow("no address, no bus: none, and none started") << QByteArray() << "nothing" << QByteArray("disabled:");
    QTest::newRow("no address, a plain file named bus") << QByteArray() << "file" << QByteArray("disabled:");
    QTest::newRow("no address, no runtime folder") << QByteArray() << "no folder" << QByteArray("disabled:");
}

void TestHandOverBus::busAddress()
{
    QFETCH(QByteArray, address);
    QFETCH(QString, runtime);
    QFETCH(QByteArray, chosen);
    ScratchDir dir;
    ListeningSocket socket;
    if (runtime == QLatin1String("socket"))
        QVERIFY(socket.listenAt(QFile::encodeName(dir.path()) + "/bus"));
    if (runtime == QLatin1String("file"))
        Fixture::writeFile("", "bus");
    const QByteArray folder = runtime == QLatin1String("no folder") ? QByteArray() : QFile::encodeName(dir.path());
    QCOMPARE(HandOver::busAddressFor(address, folder), chosen);
}

QTEST_MAIN(TestHandOverBus)
#include "tst_handoverbus.moc"
