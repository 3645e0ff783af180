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

enum class Outcome { Delivered, NoWindow, NoBus };
// Hands `text` to the window open on `folder`, which shows it once it can and comes to the front.
Outcome send(const QDBusConnection &bus, const QByteArray &folder, const QString &text);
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
    // Takes the word; the window shows it after this call has returned, so that a program that
    // hands a word over never waits for a message box the window has open.
    Q_SCRIPTABLE void LookUp(const QString &text);

private:
    MainWindow &m_window;
    QByteArray m_folder;
    std::optional<QDBusConnection> m_bus;
};
