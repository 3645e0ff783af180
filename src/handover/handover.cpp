#include "handover/handover.h"

#include "failure/failure.h"
#include "ui/mainwindow.h"

#include <QCryptographicHash>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>

#include <dbus/dbus.h>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace HandOver {
namespace {
const char *const BusAddressVariable = "DBUS_SESSION_BUS_ADDRESS";
const QByteArray NoBusAddress = QByteArrayLiteral("disabled:");

// Whether `folder` holds the user's own bus, as libdbus looks for it: a socket named "bus"
// owned by the user.
bool holdsUserBus(const QByteArray &folder)
{
    if (folder.isEmpty())
        return false;
    struct stat st;
    const QByteArray socket = folder + "/bus";
    return ::stat(socket.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::getuid();
}
} // namespace

QString serviceName(const QByteArray &folder)
{
    // A bus name holds letters, digits and "_" only: the folder goes in as its hash.
    const QByteArray hash = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(32);
    return QStringLiteral(TARLO_APP_ID ".Folder_") + QString::fromLatin1(hash);
}

QByteArray currentFolder()
{
    char here[PATH_MAX];
    return ::getcwd(here, sizeof here) ? QByteArray(here) : QByteArray();
}

Delivery send(const QDBusConnection &bus, const QByteArray &folder, const QString &text, const QString &activationToken)
{
    if (!bus.isConnected())
        return Delivery::NoBus;
    QDBusMessage call =
        QDBusMessage::createMethodCall(serviceName(folder), ObjectPath, Interface, QStringLiteral("LookUp"));
    // A token is some tens of characters; one that would not fit beside the word is none.
    const QString word = MainWindow::handedOverWord(text);
    const bool tokenFits = word.size() + activationToken.size() <= LongestMessage;
    call << word << (tokenFits ? activationToken : QString());
    // The bus answers at once that nobody has the name: it is asked to start no program for it.
    call.setAutoStartService(false);
    const QDBusMessage reply = bus.call(call, QDBus::Block, AnswerTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return Delivery::Delivered;
    // Without starting a program, the bus says that the name has no owner.
    const QDBusError error(reply);
    if (error.type() == QDBusError::ServiceUnknown
        || error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return Delivery::NoWindow;
    if (error.type() == QDBusError::Disconnected)
        return Delivery::NoBus;
    throw Failure("the window on this dictionary does not answer", ExitCode::NotDone);
}

QByteArray busAddressFor(const QByteArray &address, const QByteArray &runtimeFolder)
{
    if (!address.isEmpty() || holdsUserBus(runtimeFolder))
        return address;
    return NoBusAddress;
}

void keepFromStartingABus()
{
    const QByteArray address = qgetenv(BusAddressVariable);
    const QByteArray chosen = busAddressFor(address, qgetenv("XDG_RUNTIME_DIR"));
    if (chosen != address)
        qputenv(BusAddressVariable, chosen);
}
} // namespace HandOver

WindowOnBus::WindowOnBus(MainWindow &window, QByteArray folder, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_folder(std::move(folder))
{
}

WindowOnBus::~WindowOnBus()
{
    if (m_bus) {
        m_bus->interface()->unregisterService(HandOver::serviceName(m_folder));
        m_bus->unregisterObject(HandOver::ObjectPath);
    }
}

bool WindowOnBus::publish(QDBusConnection bus)
{
    if (!bus.isConnected() || !bus.registerObject(HandOver::ObjectPath, this, QDBusConnection::ExportScriptableSlots))
        return false;
    // libdbus stops reading a connection while the messages it has read and not yet freed hold
    // more than its limit (63 MB), and reads on once they are freed. QtDBus frees a call in the
    // thread of the object it went to, this window's, and the read that was stopped is then never
    // taken up again: one call of some 70 MB from anyone on the bus left every later word
    // unanswered. With a limit above the longest message libdbus takes (128 MB), no one call stops
    // the reading.
    if (auto *connection = static_cast<DBusConnection *>(bus.internalPointer()))
        dbus_connection_set_max_received_size(connection, HandOver::ReadLimit);
    m_bus = bus;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus.interface()->registerService(HandOver::serviceName(m_folder), QDBusConnectionInterface::QueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    return reply.isValid() && reply.value() != QDBusConnectionInterface::ServiceNotRegistered;
}

void WindowOnBus::LookUp(const QString &text, const QString &activationToken)
{
    // No program of ours sends more than a word and a token: a long message is someone else's.
    if (text.size() + activationToken.size() > HandOver::LongestMessage)
        return;
    QMetaObject::invokeMethod(
        &m_window, [window = &m_window, text, activationToken] { window->handOver(text, activationToken); },
        Qt::QueuedConnection);
}
