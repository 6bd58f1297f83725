// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "monitor/monitorcolors.h"

#include <QColor>
#include <QString>

// What the timer display shows: the status label Mesg, the lamp monLED and the digits.
// The main window mirrors it; tests read it without a window.
struct MonitorDisplay {
    QString mesgText;
    QColor mesgBack = MonitorColor::LightGrey;
    QColor mesgFore = MonitorColor::Olive;
    QColor led = MonitorColor::Grey;
    QString hh = QStringLiteral("00");
    QString mm = QStringLiteral("00");
    QString ss = QStringLiteral("00");
};
