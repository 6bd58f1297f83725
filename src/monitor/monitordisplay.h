// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "monitor/progressbar.h"

#include <QColor>
#include <QString>

namespace MonitorColor
{
inline const QColor MesgBack { 224, 224, 224 };
inline const QColor DarkRed { 192, 0, 0 };
inline const QColor Green { 0, 192, 0 };
inline const QColor Olive { 192, 192, 0 };
inline const QColor Red { 255, 0, 0 };
inline const QColor LampGrey { 128, 128, 128 };
inline const QColor LampRed { 255, 0, 0 };
inline const QColor LampLightGreen { 128, 255, 128 };
inline const QColor LampYellow { 255, 255, 0 };
} // namespace MonitorColor

// What the timer display shows: the status label Mesg, the lamp monLED and the digits.
// The main window mirrors it; tests read it without a window.
struct MonitorDisplay {
    QString mesgText;
    QColor mesgBack = MonitorColor::MesgBack;
    QColor mesgFore = MonitorColor::Olive;
    QColor led = MonitorColor::LampGrey;
    QString hh = QStringLiteral("00");
    QString mm = QStringLiteral("00");
    QString ss = QStringLiteral("00");
};
