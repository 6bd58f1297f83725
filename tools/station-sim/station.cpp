// SPDX-License-Identifier: GPL-3.0-or-later
#include "station.h"

#include <QThread>

namespace
{
QString flagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

void Station::delayAnswer() const
{
    // A sleep, not a timer: it stops the calling thread's event loop, so calls that arrive there
    // meanwhile queue up behind the slow one.
    if (m_answerDelayMs > 0)
        QThread::msleep(m_answerDelayMs);
}

QDBusObjectPath Station::LocalStation() const
{
    delayAnswer();
    return QDBusObjectPath(m_localStationPath);
}

void Station::SendChatText(const QString &text)
{
    record(QStringLiteral("SendChatText ") + text);
}

void Station::BusyFlagA(bool value)
{
    record(QStringLiteral("BusyFlagA ") + flagText(value));
}

void Station::BusyFlagB(bool value)
{
    record(QStringLiteral("BusyFlagB ") + flagText(value));
}

void Station::record(const QString &entry)
{
    // The list grows before the signal goes out, so a directly connected slot that reads
    // received() already finds the entry.
    m_received.append(entry);
    Q_EMIT entryReceived(entry);
}
