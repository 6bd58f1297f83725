// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/echolink.h"

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QDeadlineTimer>

#include <optional>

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
// away makes them fail instead of being relaunched. Once made, no call holds the thread, and
// after the first call sign no question waits for an answer past 250 ms.
class DBusEchoLink : public EchoLink
{
    Q_OBJECT
public:
    // Made at start-up, before the window is shown: subscribes to EchoLink's events and asks for
    // the name's owner, which may take until startupWait expires, as a busy bus can.
    DBusEchoLink(const QDBusConnection &connection, QDeadlineTimer startupWait);
    ~DBusEchoLink() override;

    // Whether EchoLink owns its name, as last heard.
    bool hasOwner() const { return !m_owner.isEmpty(); }
    // Asks the bus for the name's owner again (after starting EchoLink). Once there is one, the
    // first call sign is asked for without waiting; its answer may take as long as start-up may.
    bool askOwner(QDeadlineTimer wait);

    // At most one request is in flight: while EchoLink is silent, further requests are dropped.
    void requestCallsign() override;
    bool SendChatText(const QString &text) override;
    bool BusyFlagA(bool value) override;
    bool BusyFlagB(bool value) override;
    bool eventsSubscribed() const override { return m_subscribed; }
    void takeEventsSent(QDeadlineTimer wait) override;

private Q_SLOTS:
    void onSignal(const QDBusMessage &signal);

private:
    QList<QDBusPendingCall> subscribe(QDeadlineTimer wait);
    void keepSubscriptions(const QList<QDBusPendingCall> &asked, QDeadlineTimer wait);
    void onOwnerChanged(const QString &newOwner);
    void tellLost();
    bool reachable();
    QDBusMessage appCall(const QString &method) const;
    QDBusMessage callsignCall(const QString &stationPath) const;
    bool post(const QDBusMessage &message);
    void askLocalStation();
    void onLocalStationReply(QDBusPendingCallWatcher *call);
    void onCallsignReply(QDBusPendingCallWatcher *call);
    void askCallsign();
    int questionTimeoutMs() const;
    void endQuestion();

    QDBusConnection m_connection;
    QDBusServiceWatcher m_ownerWatcher;
    QString m_owner;
    QStringList m_matchRules; // the rules the bus took for this link, given back when it goes
    bool m_subscribed = true;
    bool m_closing = false; // EchoLink said it was closing: its name going is no loss
    bool m_lost = false;
    bool m_callsignPending = false;
    // Until the first call sign has been answered, a question may wait as long as start-up.
    QDeadlineTimer m_firstQuestionWait;
    QString m_stationPath; // LocalStation's answer, kept while the same owner holds the name
};

// Creates the object when EchoLink owns its bus name, asking the bus to start EchoLink first
// when nobody does. Both happen at start-up, before the window is shown, and may wait as long
// as EchoLink's start: a bus busy with other traffic answers late, not never.
class DBusEchoLinkFactory : public EchoLinkFactory
{
public:
    explicit DBusEchoLinkFactory(QDBusConnection connection = QDBusConnection::sessionBus());
    std::unique_ptr<EchoLink> create() override;
    // EchoLink owns its name, or the bus can start it (an activation file names it).
    bool echoLinkAvailable() override;

    static constexpr int StartupWaitMs = 30000;

private:
    bool activatable(QDeadlineTimer wait) const;
    bool startService(QDeadlineTimer wait) const;

    QDBusConnection m_connection;
};
