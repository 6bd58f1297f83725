// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/formwidgets.h"

#include <QWidget>

class QLabel;
class DigitLabel;
struct MonitorDisplay;

// The remaining time: on screen five labels in a row, txtHH ":" txtMM ":" txtSS, each at its
// designed place on the main window; to a screen reader one label whose name is the whole time
// left with the status word ("00:02:59 On Air"), renamed as it changes. It spans the window's
// top-left corner so that its labels keep their places, and paints nothing of its own.
class CountdownDisplay : public QWidget
{
    Q_OBJECT
public:
    explicit CountdownDisplay(QWidget *parent);

    // Where the labels stand as designed on the main window.
    static FormWidgets::Layout layout();

    void showTime(const MonitorDisplay &display);

private:
    DigitLabel *txtHH;
    QLabel *txtMM;
    QLabel *txtSS;
};
