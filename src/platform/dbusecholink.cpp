// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dbusecholink.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>

#include <algorithm>
#include <climits>

namespace
{
const QString Service = QStringLiteral("EchoLink.EchoLinkApp");
const QString AppPath = QStringLiteral("/EchoLinkApp");
// The interfaces of echolink.xml.
const QString AppInterface = QStringLiteral("EchoLink.EchoLinkApp");
const QString StationInterface = QStringLiteral("EchoLink.LocalStation");
const QString BusService = QStringLiteral("org.freedesktop.DBus");
const QString BusPath = QStringLiteral("/org/freedesktop/DBus");

// A round trip takes well under a millisecond; this only bounds a peer that does not answer.
constexpr int CallTimeoutMs = 250;

QDBusMessage busCall(const QString &method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(BusService, BusPath, BusService, method);
    message.setArguments(arguments);
    return message;
}

// A blocking call that gives up when wait expires; an error reply once it has.
QDBusMessage callWithin(const QDBusConnection &connection, const QDBusMessage &message, QDeadlineTimer wait)
{
    const qint64 left = wait.remainingTime();
    if (left == 0)
        return message.createErrorReply(QDBusError::Timeout, QStringLiteral("start-up wait over"));
    return connection.call(message, QDBus::Block, int(std::min<qint64>(left, INT_MAX)));
}

constexpr const char *Signals[] = { "TX", "RX", "Closing", "ChatTextReceived" };

// D-Bus strings cannot carry U+0000, and Qt would cut the text at the first one; a replacement
// character keeps the rest of the line.
QString withoutNul(QString text)
{
    return text.replace(QChar(0), QChar::ReplacementCharacter);
}

// The message's argument when it carries exactly one, of the contract's type. Received and
// locally made messages alike hold plain values here (a D-Bus variant stays a QDBusVariant).
template <typename T> std::optional<T> onlyArgument(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() != 1 || arguments.at(0).metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return arguments.at(0).value<T>();
}
} // namespace

std::optional<EchoLinkMessages::Event> EchoLinkMessages::event(const QDBusMessage &signal)
{
    if (signal.type() != QDBusMessage::SignalMessage || signal.interface() != AppInterface)
        return std::nullopt;
    const QString member = signal.member();
    if (member == QLatin1String("TX") || member == QLatin1String("RX")) {
        const std::optional<bool> on = onlyArgument<bool>(signal);
        if (!on)
            return std::nullopt;
        return Event { member == QLatin1String("TX") ? Event::Kind::TX : Event::Kind::RX, *on, {} };
    }
    if (member == QLatin1String("Closing") && signal.arguments().isEmpty())
        return Event { Event::Kind::Closing, false, {} };
    if (member == QLatin1String("ChatTextReceived")) {
        const std::optional<QString> text = onlyArgument<QString>(signal);
        if (!text)
            return std::nullopt;
        return Event { Event::Kind::ChatTextReceived, false, *text };
    }
    return std::nullopt;
}

std::optional<QString> EchoLinkMessages::stationPath(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    const std::optional<QDBusObjectPath> path = onlyArgument<QDBusObjectPath>(reply);
    if (!path)
        return std::nullopt;
    return path->path();
}

std::optional<QString> EchoLinkMessages::callsign(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    return onlyArgument<QString>(reply);
}

DBusEchoLink::DBusEchoLink(const QDBusConnection &connection, QDeadlineTimer startupWait)
    : m_connection(connection)
    , m_ownerWatcher(Service, connection, QDBusServiceWatcher::WatchForOwnerChange)
{
    // Watch before asking, so no change of owner falls between the answer and the watch.
    connect(&m_ownerWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
        [this](const QString &, const QString &, const QString &newOwner) { onOwnerChanged(newOwner); });
    const QDBusReply<QString> owner
        = callWithin(m_connection, busCall(QStringLiteral("GetNameOwner"), { Service }), startupWait);
    if (owner.isValid())
        m_owner = owner.value();

    // Qt delivers these only when they come from the name's current owner. QDBusConnection
    // takes its receiving slot by name only.
    for (const char *member : Signals)
        m_subscribed &= m_connection.connect(
            Service, AppPath, AppInterface, QLatin1String(member), this, SLOT(onSignal(QDBusMessage)));
    fetchCallsign(startupWait);
}

// The operator's first chat line and the first caption then carry the call sign at once.
void DBusEchoLink::fetchCallsign(QDeadlineTimer wait)
{
    if (!peerPresent())
        return;
    const std::optional<QString> station = EchoLinkMessages::stationPath(
        callWithin(m_connection, appCall(QStringLiteral("LocalStation")), wait));
    if (!station)
        return;
    m_stationPath = *station;
    if (const std::optional<QString> callsign
        = EchoLinkMessages::callsign(callWithin(m_connection, callsignCall(*station), wait)))
        deliverCallsign(*callsign);
}

void DBusEchoLink::onOwnerChanged(const QString &newOwner)
{
    const bool gone = !m_owner.isEmpty() && newOwner.isEmpty();
    if (!newOwner.isEmpty())
        m_closing = false;
    m_owner = newOwner;
    m_stationPath.clear();
    if (gone && !m_closing && !m_lost) {
        m_lost = true;
        Q_EMIT lost();
    }
}

DBusEchoLink::~DBusEchoLink()
{
    // Not left to the destroyed() signal: the program's release of the link disconnects that.
    for (const char *member : Signals)
        m_connection.disconnect(
            Service, AppPath, AppInterface, QLatin1String(member), this, SLOT(onSignal(QDBusMessage)));
}

void DBusEchoLink::onSignal(const QDBusMessage &signal)
{
    const std::optional<EchoLinkMessages::Event> event = EchoLinkMessages::event(signal);
    if (!event)
        return;
    switch (event->kind) {
    case EchoLinkMessages::Event::Kind::TX:
        Q_EMIT TX(event->on);
        break;
    case EchoLinkMessages::Event::Kind::RX:
        Q_EMIT RX(event->on);
        break;
    case EchoLinkMessages::Event::Kind::Closing:
        m_closing = true;
        Q_EMIT Closing();
        break;
    case EchoLinkMessages::Event::Kind::ChatTextReceived:
        Q_EMIT ChatTextReceived(event->text);
        break;
    }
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
    const std::optional<QString> station = EchoLinkMessages::stationPath(call->reply());
    if (!station) {
        m_callsignPending = false;
        return;
    }
    m_stationPath = *station;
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
    const std::optional<QString> callsign = EchoLinkMessages::callsign(call->reply());
    if (!callsign) {
        m_stationPath.clear(); // the next request asks for the station object afresh
        return;
    }
    deliverCallsign(*callsign);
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
    QDBusMessage message = QDBusMessage::createMethodCall(Service, AppPath, AppInterface, method);
    message.setAutoStartService(false);
    return message;
}

QDBusMessage DBusEchoLink::callsignCall(const QString &stationPath) const
{
    QDBusMessage message
        = QDBusMessage::createMethodCall(Service, stationPath, StationInterface, QStringLiteral("Callsign"));
    message.setAutoStartService(false);
    return message;
}

// Messages on one connection reach the peer in the order they were sent; send() asks for no reply.
bool DBusEchoLink::post(const QDBusMessage &message)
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
    const QDeadlineTimer wait(StartupWaitMs);
    if (!hasOwner(wait) && !(startService(wait) && hasOwner(wait)))
        return nullptr;
    return std::make_unique<DBusEchoLink>(m_connection, wait);
}

bool DBusEchoLinkFactory::echoLinkAvailable()
{
    if (!m_connection.isConnected())
        return false;
    const QDeadlineTimer wait(StartupWaitMs);
    return activatable(wait) || hasOwner(wait);
}

bool DBusEchoLinkFactory::hasOwner(QDeadlineTimer wait) const
{
    const QDBusReply<bool> reply
        = callWithin(m_connection, busCall(QStringLiteral("NameHasOwner"), { Service }), wait);
    return reply.isValid() && reply.value();
}

bool DBusEchoLinkFactory::activatable(QDeadlineTimer wait) const
{
    const QDBusReply<QStringList> reply
        = callWithin(m_connection, busCall(QStringLiteral("ListActivatableNames"), {}), wait);
    return reply.isValid() && reply.value().contains(Service);
}

// Starting EchoLink may load a whole program; the bus gives up on its own after its limit.
bool DBusEchoLinkFactory::startService(QDeadlineTimer wait) const
{
    const QDBusReply<uint> reply
        = callWithin(m_connection, busCall(QStringLiteral("StartServiceByName"), { Service, 0u }), wait);
    return reply.isValid();
}
