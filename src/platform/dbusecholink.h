// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/echolink.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>

class QDBusMessage;
class QDBusPendingCallWatcher;

// What EchoLink's messages mean to the link. Pure functions of one message, so that whatever a
// peer may send can be tried without a bus; nullopt for a message that does not fit the
// contract's types, which the link ignores.
namespace EchoLinkMessages
{
struct Event {
    enum class Kind { TX, RX, Closing, ChatTextReceived };
    Kind kind;
    bool on = false; // TX and RX
    QString text; // ChatTextReceived
};
std::optional<Event> event(const QDBusMessage &signal);
// The replies of LocalStation (an object path) and Callsign (a text).
std::optional<QString> stationPath(const QDBusMessage &reply);
std::optional<QString> callsign(const QDBusMessage &reply);
} // namespace EchoLinkMessages

// EchoLink's automation object on the session bus. Only the current owner of the bus name
// is listened to and called; calls never start EchoLink again, so an EchoLink that has gone
// away makes them fail instead of being relaunched. No call holds the thread past 250 ms.
class DBusEchoLink : public EchoLink
{
    Q_OBJECT
public:
    explicit DBusEchoLink(const QDBusConnection &connection);
    ~DBusEchoLink() override;

    std::optional<QString> Callsign() override;
    // At most one request is in flight: while EchoLink is silent, further requests are dropped.
    void requestCallsign() override;
    bool SendChatText(const QString &text) override;
    bool BusyFlagA(bool value) override;
    bool BusyFlagB(bool value) override;

private Q_SLOTS:
    void onSignal(const QDBusMessage &signal);

private:
    bool peerPresent() const;
    QDBusMessage appCall(const QString &method) const;
    QDBusMessage callsignCall(const QString &stationPath) const;
    bool post(QDBusMessage message);
    void onLocalStationReply(QDBusPendingCallWatcher *call);
    void onCallsignReply(QDBusPendingCallWatcher *call);
    void askCallsign();

    QDBusConnection m_connection;
    QDBusServiceWatcher m_ownerWatcher;
    QString m_owner;
    bool m_callsignPending = false;
    QString m_stationPath; // LocalStation's answer, kept while the same owner holds the name
};

// Creates the object when EchoLink owns its bus name, asking the bus to start EchoLink first
// when nobody does. The start is the one wait longer than 250 ms; it happens at start-up,
// before the window is shown.
class DBusEchoLinkFactory : public EchoLinkFactory
{
public:
    explicit DBusEchoLinkFactory(QDBusConnection connection = QDBusConnection::sessionBus());
    std::unique_ptr<EchoLink> create() override;

private:
    bool hasOwner() const;
    bool startService() const;

    QDBusConnection m_connection;
};
