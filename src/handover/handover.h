#pragma once

// Handing a word over to a window already open on the same dictionary, through the session's
// D-Bus. Each window's program owns a name on the bus made of the application's id and its
// dictionary folder, and serves there one object whose LookUp method takes the word. A second
// window on the same folder waits in the bus's queue for that name: the window that registered
// first gets every word, and the next one gets them once the first has ended.

#include <QByteArray>
#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <optional>

class MainWindow;

namespace HandOver {
inline const QString ObjectPath = QStringLiteral("/io/github/tarlodictionary/TarloDictionary/Window");
inline const QString Interface = QStringLiteral(TARLO_APP_ID ".Window");

// The name on the bus of the window open on `folder`, an absolute folder without links.
QString serviceName(const QByteArray &folder);
// The current folder, which the program has entered, as the window on it is known by.
QByteArray currentFolder();

// A program that hands a word over waits this long for the window's answer.
constexpr int AnswerTimeoutMs = 2000;
// The longest word and token together that a window takes; it ignores a longer message, which
// no program of its own sends.
constexpr qsizetype LongestMessage = 4096;

// A window's connection to the bus reads on while the messages it holds unfreed are fewer bytes
// than this, more than the longest message libdbus takes (128 MB).
constexpr long ReadLimit = 256L * 1024 * 1024;

// Where a word handed over went. Delivered: the window has the word. NoWindow: nobody owns the
// folder's name on the bus. NoBus: there is no session bus.
enum class Delivery { Delivered, NoWindow, NoBus };
// Hands the window open on `folder` the part of `text` it uses (MainWindow::handedOverWord),
// with the activation token it is to come to the front with; it shows the word once it can.
// Raises Failure (ExitCode::NotDone) when the name has an owner that did not answer in time, a
// window that is stopped or hung, which a second window would only hide.
Delivery send(const QDBusConnection &bus, const QByteArray &folder, const QString &text,
              const QString &activationToken = QString());

// The session bus address the program is to connect with, given DBUS_SESSION_BUS_ADDRESS and
// XDG_RUNTIME_DIR. Without an address libdbus looks for the user's bus in the runtime folder,
// and failing that starts a bus of its own through dbus-launch, which outlives the program:
// the answer is then "disabled:", which libdbus cannot connect to, so that the program works
// without a bus and starts none. Otherwise it is `address` as it is, empty for the user's bus.
QByteArray busAddressFor(const QByteArray &address, const QByteArray &runtimeFolder);
// Sets DBUS_SESSION_BUS_ADDRESS to what busAddressFor() gives, before anything connects.
void keepFromStartingABus();
} // namespace HandOver

// A window's object on the bus.
class WindowOnBus : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", TARLO_APP_ID ".Window")
public:
    WindowOnBus(MainWindow &window, QByteArray folder, QObject *parent = nullptr);
    ~WindowOnBus() override;

    // Serves the object on `bus` and asks for the window's name, in the queue behind any
    // window that has it; false without a bus, or when the bus refused either.
    bool publish(QDBusConnection bus);

public slots:
    // Takes the word and the token to come to the front with; the window shows it after this call has returned, so that
    // a program that hands a word over never waits for a message box the window has open. A message longer than
    // HandOver::LongestMessage is ignored.
    Q_SCRIPTABLE void LookUp(const QString &text, const QString &activationToken);

private:
    MainWindow &m_window;
    QByteArray m_folder;
    std::optional<QDBusConnection> m_bus;
};
