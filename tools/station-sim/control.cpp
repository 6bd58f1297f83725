// SPDX-License-Identifier: GPL-3.0-or-later
#include "control.h"

#include "station.h"

#include <QDBusConnection>

void Control::SetCallsign(const QString &callsign)
{
    m_station.setCallsign(callsign);
}

void Control::SetAnswerDelay(uint ms)
{
    m_station.setAnswerDelay(ms);
}

void Control::RaiseTX(bool value)
{
    m_station.raiseTX(value);
}

void Control::RaiseRX(bool value)
{
    m_station.raiseRX(value);
}

void Control::RaiseChat(const QString &text)
{
    m_station.raiseChat(text);
}

void Control::RaiseClosing()
{
    m_station.raiseClosing();
}

QStringList Control::Received() const
{
    return m_station.received();
}

void Control::ClearReceived()
{
    m_station.clearReceived();
}

void Control::MoveLocalStation()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The old path has to go first, while m_station still holds it; after setLocalStationPath
    // nothing here knows which path to unregister.
    bus.unregisterObject(m_station.localStationPath());
    // The counter rises before it is used, so the first move ends in LocalStation1 and the second
    // in LocalStation2, and neither reuses the path just given up.
    m_station.setLocalStationPath(QStringLiteral("/EchoLinkApp/LocalStation%1").arg(++m_moves));
    bus.registerObject(m_station.localStationPath(), &m_localStation);
}
