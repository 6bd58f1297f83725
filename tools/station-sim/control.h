// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

// Gives tests a D-Bus handle on the Station. Control is registered with ExportScriptableSlots, so
// a slot without Q_SCRIPTABLE would not be callable from the bus.
class Station;

// The simulator's own interface for tests: it plays the operator at EchoLink's window.
class Control : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Kovanti.StationSim.Control")
public:
    explicit Control(Station &station)
        : m_station(station)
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

private:
    // Not owned: the Station must outlive this object, so main declares it first.
    Station &m_station;
};
