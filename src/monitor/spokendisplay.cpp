// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/spokendisplay.h"

#include "monitor/monitorcolors.h"

namespace SpokenDisplay
{
// Puts the display into words from its fields alone: the digits joined by colons, then the status
// text if there is one, and a word found by comparing the lamp's exact colour.
QString countdown(const MonitorDisplay &display)
{
    QString text = display.hh + QLatin1Char(':') + display.mm + QLatin1Char(':') + display.ss;
    if (!display.mesgText.isEmpty())
        text += QLatin1Char(' ') + display.mesgText;
    return text;
}

QString lampState(const QColor &led)
{
    if (led == MonitorColor::Red)
        return QStringLiteral("transmitting");
    if (led == MonitorColor::LightGreen)
        return QStringLiteral("receiving");
    if (led == MonitorColor::Yellow)
        return QStringLiteral("waiting");
    // Grey and every other unmatched colour end here.
    return QStringLiteral("idle");
}
} // namespace SpokenDisplay
