// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>

// EchoLink's application object as the simulator plays it: it keeps a list of what it is
// sent and raises the events it is asked to raise.
class Station : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    QString callsign() const { return m_callsign; }
    void setCallsign(const QString &callsign) { m_callsign = callsign; }
    // One entry per call received: "SendChatText <text>", "BusyFlagA true", "BusyFlagB false".
    QStringList received() const { return m_received; }
    void clearReceived() { m_received.clear(); }
    // A slow EchoLink: LocalStation and Callsign answer only after this many milliseconds,
    // and nothing else is handled meanwhile.
    void setAnswerDelay(uint ms) { m_answerDelayMs = ms; }
    void delayAnswer() const;
    // Where the local station object is, the path that LocalStation returns.
    QString localStationPath() const { return m_localStationPath; }
    void setLocalStationPath(const QString &path) { m_localStationPath = path; }

    void raiseTX(bool value) { Q_EMIT TX(value); }
    void raiseRX(bool value) { Q_EMIT RX(value); }
    void raiseChat(const QString &text) { Q_EMIT ChatTextReceived(text); }
    void raiseClosing() { Q_EMIT Closing(); }

public Q_SLOTS:
    // EchoLink's methods, called by name from the D-Bus adaptor.
    QDBusObjectPath LocalStation() const;
    void SendChatText(const QString &text);
    void BusyFlagA(bool value);
    void BusyFlagB(bool value);

Q_SIGNALS:
    void Closing();
    void RX(bool ecRX);
    void TX(bool ecTX);
    void ChatTextReceived(const QString &sText);
    void entryReceived(const QString &entry);

private:
    void record(const QString &entry);

    QString m_callsign = QStringLiteral("N0CALL");
    QStringList m_received;
    uint m_answerDelayMs = 0;
    QString m_localStationPath = QStringLiteral("/EchoLinkApp/LocalStation");
};

// The local station object at the path that LocalStation returns.
class LocalStation : public QObject
{
    Q_OBJECT
public:
    explicit LocalStation(const Station &station)
        : m_station(station)
    {
    }

public Q_SLOTS:
    QString Callsign() const
    {
        m_station.delayAnswer();
        return m_station.callsign();
    }

private:
    const Station &m_station;
};
