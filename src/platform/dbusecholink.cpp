// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dbusecholink.h"

#include "echolinkproxy.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QElapsedTimer>

namespace
{
const QString Service = QStringLiteral("EchoLink.EchoLinkApp");
const QString AppPath = QStringLiteral("/EchoLinkApp");
const QString BusService = QStringLiteral("org.freedesktop.DBus");
const QString BusPath = QStringLiteral("/org/freedesktop/DBus");

// A round trip takes well under a millisecond; these only bound a peer that does not answer.
constexpr int CallTimeoutMs = 250;
// LocalStation and Callsign share this budget, so the pair stays inside 250 ms with room
// for the scheduler.
constexpr int CallsignBudgetMs = 200;
// Starting EchoLink may load a whole program; the bus gives up on its own after its limit.
constexpr int StartTimeoutMs = 10000;

QDBusMessage busCall(const QString &method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(BusService, BusPath, BusService, method);
    message.setArguments(arguments);
    return message;
}

// D-Bus strings cannot carry U+0000, and Qt would cut the text at the first one; a replacement
// character keeps the rest of the line.
QString withoutNul(QString text)
{
    return text.replace(QChar(0), QChar::ReplacementCharacter);
}
} // namespace

DBusEchoLink::DBusEchoLink(const QDBusConnection &connection)
    : m_connection(connection)
    , m_ownerWatcher(Service, connection, QDBusServiceWatcher::WatchForOwnerChange)
    , m_app(std::make_unique<EchoLinkEchoLinkAppInterface>(Service, AppPath, connection))
{
    // Watch before asking, so no change of owner falls between the answer and the watch.
    connect(&m_ownerWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
        [this](const QString &, const QString &, const QString &newOwner) {
            m_owner = newOwner;
            m_stationPath.clear();
        });
    const QDBusReply<QString> owner = m_connection.call(
        busCall(QStringLiteral("GetNameOwner"), { Service }), QDBus::Block, CallTimeoutMs);
    if (owner.isValid())
        m_owner = owner.value();

    // Qt delivers these only when they come from the name's current owner.
    connect(m_app.get(), &EchoLinkEchoLinkAppInterface::TX, this, &EchoLink::TX);
    connect(m_app.get(), &EchoLinkEchoLinkAppInterface::RX, this, &EchoLink::RX);
    connect(m_app.get(), &EchoLinkEchoLinkAppInterface::Closing, this, &EchoLink::Closing);
    connect(m_app.get(), &EchoLinkEchoLinkAppInterface::ChatTextReceived, this, &EchoLink::ChatTextReceived);
}

DBusEchoLink::~DBusEchoLink() = default;

std::optional<QString> DBusEchoLink::Callsign()
{
    if (!peerPresent())
        return std::nullopt;
    QElapsedTimer elapsed;
    elapsed.start();
    const QDBusReply<QDBusObjectPath> station
        = m_connection.call(appCall(QStringLiteral("LocalStation")), QDBus::Block, CallsignBudgetMs / 2);
    if (!station.isValid())
        return std::nullopt;
    const int left = CallsignBudgetMs - int(elapsed.elapsed());
    if (left <= 0)
        return std::nullopt;
    const QDBusReply<QString> callsign
        = m_connection.call(callsignCall(station.value().path()), QDBus::Block, left);
    if (!callsign.isValid())
        return std::nullopt;
    return callsign.value();
}

void DBusEchoLink::requestCallsign()
{
    if (m_callsignPending || !peerPresent())
        return;
    m_callsignPending = true;
    // The station object stays while its owner does: asking for it again every second would
    // double the traffic of the caption, which is most of what the program does while idle.
    if (!m_stationPath.isEmpty()) {
        askCallsign();
        return;
    }
    auto *call = new QDBusPendingCallWatcher(
        m_connection.asyncCall(appCall(QStringLiteral("LocalStation")), CallTimeoutMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, &DBusEchoLink::onLocalStationReply);
}

void DBusEchoLink::onLocalStationReply(QDBusPendingCallWatcher *call)
{
    call->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> station = *call;
    if (station.isError()) {
        m_callsignPending = false;
        return;
    }
    m_stationPath = station.value().path();
    askCallsign();
}

void DBusEchoLink::askCallsign()
{
    auto *call = new QDBusPendingCallWatcher(
        m_connection.asyncCall(callsignCall(m_stationPath), CallTimeoutMs), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, &DBusEchoLink::onCallsignReply);
}

void DBusEchoLink::onCallsignReply(QDBusPendingCallWatcher *call)
{
    call->deleteLater();
    m_callsignPending = false;
    const QDBusPendingReply<QString> callsign = *call;
    if (callsign.isError()) {
        m_stationPath.clear(); // the next request asks for the station object afresh
        return;
    }
    Q_EMIT callsignArrived(callsign.value());
}

bool DBusEchoLink::SendChatText(const QString &text)
{
    QDBusMessage message = appCall(QStringLiteral("SendChatText"));
    message << withoutNul(text);
    return post(message);
}

bool DBusEchoLink::BusyFlagA(bool value)
{
    QDBusMessage message = appCall(QStringLiteral("BusyFlagA"));
    message << value;
    return post(message);
}

bool DBusEchoLink::BusyFlagB(bool value)
{
    QDBusMessage message = appCall(QStringLiteral("BusyFlagB"));
    message << value;
    return post(message);
}

bool DBusEchoLink::peerPresent() const
{
    return m_connection.isConnected() && !m_owner.isEmpty();
}

QDBusMessage DBusEchoLink::appCall(const QString &method) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        Service, AppPath, EchoLinkEchoLinkAppInterface::staticInterfaceName(), method);
    message.setAutoStartService(false);
    return message;
}

QDBusMessage DBusEchoLink::callsignCall(const QString &stationPath) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(Service, stationPath,
        EchoLinkLocalStationInterface::staticInterfaceName(), QStringLiteral("Callsign"));
    message.setAutoStartService(false);
    return message;
}

// Messages on one connection reach the peer in the order they were sent; send() asks for no reply.
bool DBusEchoLink::post(QDBusMessage message)
{
    return peerPresent() && m_connection.send(message);
}

DBusEchoLinkFactory::DBusEchoLinkFactory(QDBusConnection connection)
    : m_connection(std::move(connection))
{
}

std::unique_ptr<EchoLink> DBusEchoLinkFactory::create()
{
    if (!m_connection.isConnected())
        return nullptr;
    if (!hasOwner() && !(startService() && hasOwner()))
        return nullptr;
    return std::make_unique<DBusEchoLink>(m_connection);
}

bool DBusEchoLinkFactory::hasOwner() const
{
    const QDBusReply<bool> reply = m_connection.call(
        busCall(QStringLiteral("NameHasOwner"), { Service }), QDBus::Block, CallTimeoutMs);
    return reply.isValid() && reply.value();
}

bool DBusEchoLinkFactory::startService() const
{
    const QDBusReply<uint> reply = m_connection.call(
        busCall(QStringLiteral("StartServiceByName"), { Service, 0u }), QDBus::Block, StartTimeoutMs);
    return reply.isValid();
}
