// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dbusecholink.h"

#include "echolinkproxy.h"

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

// What is left of wait, as a call's timeout; 0 once it has expired.
int remainingMs(QDeadlineTimer wait)
{
    return int(std::clamp<qint64>(wait.remainingTime(), 0, INT_MAX));
}

// A blocking call that gives up when wait expires; an error reply once it has.
QDBusMessage callWithin(const QDBusConnection &connection, const QDBusMessage &message, QDeadlineTimer wait)
{
    if (wait.hasExpired())
        return message.createErrorReply(QDBusError::Timeout, QStringLiteral("start-up wait over"));
    return connection.call(message, QDBus::Block, remainingMs(wait));
}

const QString AppInterface = EchoLinkEchoLinkAppInterface::staticInterfaceName();
// EchoLink's four events, and the bus's word of a change of EchoLink's owner.
const QString EventsRule = QStringLiteral(
    "type='signal',sender='EchoLink.EchoLinkApp',path='/EchoLinkApp',interface='EchoLink.EchoLinkApp'");
const QString OwnerRule = QStringLiteral("type='signal',sender='org.freedesktop.DBus',"
                                         "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                                         "arg0='EchoLink.EchoLinkApp'");
// The owner's watch first: where a bus takes only one rule, the events are what is refused, which
// is what the program then tells the operator.
const QStringList MatchRules = { OwnerRule, EventsRule };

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
{
    // Subscribed before asking, so no change of owner falls between the answer and the watch.
    const QList<QDBusPendingCall> asked = subscribe(startupWait);
    askOwner(startupWait);
    keepSubscriptions(asked, startupWait);
}

// Each rule is asked for with a call whose answer is checked, before Qt's connect() asks for its
// own copy without looking at the answer. The bus counts both against one limit and takes them
// in order, so Qt's copy can only be in place where ours is.
QList<QDBusPendingCall> DBusEchoLink::subscribe(QDeadlineTimer wait)
{
    QList<QDBusPendingCall> asked;
    for (const QString &rule : MatchRules)
        asked << m_connection.asyncCall(busCall(QStringLiteral("AddMatch"), { rule }), remainingMs(wait));

    // All four events in one hook. Its sender is checked here against the owner, since Qt's own
    // check of it would ask the bus for the owner once more, and wait for the answer.
    m_connection.connect(QString(), AppPath, AppInterface, QString(), this, SLOT(onSignal(QDBusMessage)));
    m_ownerWatcher.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    m_ownerWatcher.setConnection(m_connection);
    m_ownerWatcher.addWatchedService(Service);
    connect(&m_ownerWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
        [this](const QString &, const QString &, const QString &newOwner) { onOwnerChanged(newOwner); });
    return asked;
}

// The answers came before the owner's, which the link has waited for: nothing waits here unless
// the bus is late.
void DBusEchoLink::keepSubscriptions(const QList<QDBusPendingCall> &asked, QDeadlineTimer wait)
{
    for (qsizetype i = 0; i < asked.size(); ++i) {
        QDBusPendingCall answer = asked[i];
        if (!answer.isFinished() && !wait.hasExpired())
            answer.waitForFinished();
        if (answer.isFinished() && !answer.isError())
            m_matchRules << MatchRules[i];
        else
            m_subscribed = false;
    }
}

bool DBusEchoLink::askOwner(QDeadlineTimer wait)
{
    const QDBusReply<QString> owner
        = callWithin(m_connection, busCall(QStringLiteral("GetNameOwner"), { Service }), wait);
    if (!owner.isValid())
        return false;
    m_owner = owner.value();
    // The operator's first chat line and the first caption carry the call sign once it is in.
    m_firstQuestionWait = wait;
    requestCallsign();
    return true;
}

void DBusEchoLink::onOwnerChanged(const QString &newOwner)
{
    const bool gone = !m_owner.isEmpty() && newOwner.isEmpty();
    if (!newOwner.isEmpty())
        m_closing = false;
    m_owner = newOwner;
    m_stationPath.clear();
    if (gone)
        tellLost();
}

void DBusEchoLink::tellLost()
{
    if (m_closing || m_lost)
        return;
    m_lost = true;
    Q_EMIT lost();
}

DBusEchoLink::~DBusEchoLink()
{
    // Not left to the destroyed() signal: the program's release of the link disconnects that.
    m_connection.disconnect(QString(), AppPath, AppInterface, QString(), this, SLOT(onSignal(QDBusMessage)));
    for (const QString &rule : std::as_const(m_matchRules))
        m_connection.send(busCall(QStringLiteral("RemoveMatch"), { rule }));
}

void DBusEchoLink::onSignal(const QDBusMessage &signal)
{
    if (signal.service() != m_owner)
        return;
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

// EchoLink answers in turn: once it has answered this call, everything it raised before has
// come in and waits on this thread.
void DBusEchoLink::takeEventsSent(QDeadlineTimer wait)
{
    if (reachable())
        callWithin(m_connection, appCall(QStringLiteral("LocalStation")), wait);
    EchoLink::takeEventsSent(wait);
}

void DBusEchoLink::requestCallsign()
{
    if (m_callsignPending || !reachable())
        return;
    m_callsignPending = true;
    // The station object stays while its owner does: asking for it again every second would
    // double the traffic of the caption, which is most of what the program does while idle.
    if (m_stationPath.isEmpty())
        askLocalStation();
    else
        askCallsign();
}

int DBusEchoLink::questionTimeoutMs() const
{
    return std::max(CallTimeoutMs, remainingMs(m_firstQuestionWait));
}

void DBusEchoLink::endQuestion()
{
    m_callsignPending = false;
    m_firstQuestionWait = QDeadlineTimer(0); // later questions are given up after CallTimeoutMs
}

void DBusEchoLink::askLocalStation()
{
    auto *call = new QDBusPendingCallWatcher(
        m_connection.asyncCall(appCall(QStringLiteral("LocalStation")), questionTimeoutMs()), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, &DBusEchoLink::onLocalStationReply);
}

void DBusEchoLink::onLocalStationReply(QDBusPendingCallWatcher *call)
{
    call->deleteLater();
    const std::optional<QString> station = EchoLinkMessages::stationPath(call->reply());
    if (!station) {
        endQuestion();
        return;
    }
    m_stationPath = *station;
    askCallsign();
}

void DBusEchoLink::askCallsign()
{
    auto *call = new QDBusPendingCallWatcher(
        m_connection.asyncCall(callsignCall(m_stationPath), questionTimeoutMs()), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, &DBusEchoLink::onCallsignReply);
}

void DBusEchoLink::onCallsignReply(QDBusPendingCallWatcher *call)
{
    call->deleteLater();
    endQuestion();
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

// A bus that has gone takes EchoLink with it, as far as the program can tell: told as its loss.
bool DBusEchoLink::reachable()
{
    if (!m_connection.isConnected()) {
        tellLost();
        return false;
    }
    return hasOwner();
}

QDBusMessage DBusEchoLink::appCall(const QString &method) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(Service, AppPath, AppInterface, method);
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
bool DBusEchoLink::post(const QDBusMessage &message)
{
    return reachable() && m_connection.send(message);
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
    auto link = std::make_unique<DBusEchoLink>(m_connection, wait);
    if (!link->hasOwner() && !(startService(wait) && link->askOwner(wait)))
        return nullptr;
    return link;
}

bool DBusEchoLinkFactory::echoLinkAvailable()
{
    if (!m_connection.isConnected())
        return false;
    const QDeadlineTimer wait(StartupWaitMs);
    // Asking whether it runs is cheap; the list of what the bus can start is read from its folders.
    const QDBusReply<bool> runs
        = callWithin(m_connection, busCall(QStringLiteral("NameHasOwner"), { Service }), wait);
    return (runs.isValid() && runs.value()) || activatable(wait);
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
