// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "monitor/monitordisplay.h"

#include <QColor>
#include <QString>

// What a screen reader says of the timer display, which shows itself in digits and colours.
namespace SpokenDisplay
{
// The whole time left and the status word when there is one: "00:02:59 On Air", "00:03:00".
QString countdown(const MonitorDisplay &display);
// The state the lamp's colour stands for: "transmitting", "receiving", "waiting" or "idle".
QString lampState(const QColor &led);
} // namespace SpokenDisplay
