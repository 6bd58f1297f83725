// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <memory>

// EchoLink's automation object as the program sees it. Events arrive as signals on the
// user-interface thread; every operation may fail (EchoLink gone, hung or not answering),
// and a failed operation only skips the step that made it.
class EchoLink : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~EchoLink() override = default;

    // LocalStation followed by Callsign on its result, without waiting: callsignArrived
    // follows when, and only when, EchoLink answers. Nothing ever waits for the call sign; its
    // users take the last one that arrived.
    virtual void requestCallsign() = 0;

    // Sent without waiting for a reply, in call order. False when the call could not be made.
    virtual bool SendChatText(const QString &text) = 0;
    virtual bool BusyFlagA(bool value) = 0;
    virtual bool BusyFlagB(bool value) = 0;

    // Delivers now, in order, the events EchoLink raised before this call that are still on
    // their way, waiting for those not yet in until wait expires: as the program ends, so
    // that it logs every line EchoLink sent before.
    virtual void takeEventsSent(QDeadlineTimer wait);

    // Whether EchoLink's events (TX, RX, chat, Closing) reach the program. An object whose
    // events could not be subscribed still takes the operations.
    virtual bool eventsSubscribed() const { return true; }

    // The last call sign EchoLink gave, as every use shows it (the caption, the operator's own
    // chat lines and so their log lines); empty until one has arrived.
    QString lastCallsign() const { return m_lastCallsign; }

    // A call sign is a few characters; whatever the peer sends is cut to this many, never
    // splitting a character's two halves, before anything uses it.
    static constexpr qsizetype MaxCallsign = 64;
    static QString boundedCallsign(const QString &callsign);

Q_SIGNALS:
    void TX(bool ecTX);
    void RX(bool ecRX);
    void Closing();
    void ChatTextReceived(const QString &sText);
    // Emitted through deliverCallsign only, with the bounded text.
    void callsignArrived(const QString &callsign);
    // EchoLink's process or bus name has gone without Closing, or the bus with it; emitted once.
    void lost();

protected:
    // Both links hand every call sign they receive to this, which bounds and keeps it.
    void deliverCallsign(const QString &callsign);

private:
    QString m_lastCallsign;
};

// Creates EchoLink's object, starting EchoLink when it is not running.
// Returns null when the object cannot be created.
class EchoLinkFactory
{
public:
    virtual ~EchoLinkFactory() = default;
    virtual std::unique_ptr<EchoLink> create() = 0;

    // True when the system itself shows that EchoLink runs or can be started, where EchoLink
    // has no install folder to test (on the session bus); false leaves it to the folder test.
    virtual bool echoLinkAvailable() { return false; }
};
