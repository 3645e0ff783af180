#include "handover.h"

#include "ui/mainwindow.h"

#include <QCryptographicHash>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <climits>
#include <unistd.h>

namespace HandOver {
namespace {
// A program that hands a word over waits for the window's answer at most this long.
constexpr int CallTimeoutMs = 10000;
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

Outcome send(const QDBusConnection &bus, const QByteArray &folder, const QString &text)
{
    if (!bus.isConnected())
        return Outcome::NoBus;
    QDBusMessage call =
        QDBusMessage::createMethodCall(serviceName(folder), ObjectPath, Interface, QStringLiteral("LookUp"));
    call << text;
    // The bus answers at once that nobody has the name, since it starts no program for it.
    const QDBusMessage reply = bus.call(call, QDBus::Block, CallTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage ? Outcome::Delivered : Outcome::NoWindow;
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
    m_bus = bus;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus.interface()->registerService(HandOver::serviceName(m_folder), QDBusConnectionInterface::QueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    return reply.isValid() && reply.value() != QDBusConnectionInterface::ServiceNotRegistered;
}

void WindowOnBus::LookUp(const QString &text)
{
    QMetaObject::invokeMethod(
        &m_window, [window = &m_window, text] { window->handOver(text); }, Qt::QueuedConnection);
}
