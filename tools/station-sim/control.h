// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

class LocalStation;
// Gives tests a D-Bus handle on the Station. Control is registered with ExportScriptableSlots, so
// a slot without Q_SCRIPTABLE would not be callable from the bus.
class Station;

// The simulator's own interface for tests: it plays the operator at EchoLink's window.
class Control : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Kovanti.StationSim.Control")
public:
    Control(Station &station, LocalStation &localStation)
        : m_station(station)
        , m_localStation(localStation)
    {
    }
    static QString path() { return QStringLiteral("/Control"); }

public Q_SLOTS:
    Q_SCRIPTABLE void SetCallsign(const QString &callsign);
    Q_SCRIPTABLE void SetAnswerDelay(uint ms);
    Q_SCRIPTABLE void RaiseTX(bool value);
    Q_SCRIPTABLE void RaiseRX(bool value);
    Q_SCRIPTABLE void RaiseChat(const QString &text);
    Q_SCRIPTABLE void RaiseClosing();
    Q_SCRIPTABLE QStringList Received() const;
    Q_SCRIPTABLE void ClearReceived();
    // As EchoLink making its station object afresh: the object moves to a new path, and a
    // caller that asks the old one gets an error until it asks LocalStation again.
    Q_SCRIPTABLE void MoveLocalStation();

private:
    Station &m_station;
    LocalStation &m_localStation;
    int m_moves = 0;
};
