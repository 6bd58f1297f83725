// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/echolink.h"

#include <QCoreApplication>

// Bounds a call sign, then stores it before signalling, so that slots calling lastCallsign() get
// the new one.
QString EchoLink::boundedCallsign(const QString &callsign)
{
    if (callsign.size() <= MaxCallsign)
        return callsign;
    qsizetype length = MaxCallsign;
    // A surrogate pair at indexes 63 and 64 is dropped whole, leaving 63 units.
    if (callsign[length - 1].isHighSurrogate())
        --length;
    return callsign.first(length);
}

void EchoLink::deliverCallsign(const QString &callsign)
{
    m_lastCallsign = boundedCallsign(callsign);
    Q_EMIT callsignArrived(m_lastCallsign);
}

// Both links hand their events to this thread as calls queued for the link object.
void EchoLink::takeEventsSent(QDeadlineTimer)
{
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}
