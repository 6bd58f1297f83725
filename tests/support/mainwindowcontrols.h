// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "monitor/lamp.h"
#include "monitor/segmentbar.h"
#include "shell/mainwindow.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// The main window's controls, found by the design names they carry as objectNames, so that a
// test drives the window as the operator does. A control that has lost its name stops the test.
class MainWindowControls
{
    const MainWindow &w; // first, so that it is set before the controls are looked up

public:
    explicit MainWindowControls(const MainWindow &window)
        : w(window)
    {
    }

    Lamp *monLED = find<Lamp>("monLED");
    QLabel *txtHH = find<QLabel>("txtHH");
    QLabel *txtMM = find<QLabel>("txtMM");
    QLabel *txtSS = find<QLabel>("txtSS");
    QLabel *Mesg = find<QLabel>("Mesg");
    QPushButton *StartBtn = find<QPushButton>("StartBtn");
    QPushButton *PauseBtn = find<QPushButton>("PauseBtn");
    QPushButton *RstBtn = find<QPushButton>("RstBtn");
    SegmentBar *Shape1 = find<SegmentBar>("Shape1");
    QPushButton *chkDate = find<QPushButton>("chkDate");
    QPushButton *chkTime = find<QPushButton>("chkTime");
    QPushButton *chkLog = find<QPushButton>("chkLog");
    QPushButton *cmdClr = find<QPushButton>("cmdClr");
    QPushButton *chkBusy = find<QPushButton>("chkBusy");
    QPushButton *btnView = find<QPushButton>("btnView");
    QPlainTextEdit *lChat = find<QPlainTextEdit>("lChat");
    QLineEdit *sInput = find<QLineEdit>("sInput");
    QPushButton *B_Send = find<QPushButton>("B_Send");
    QAction *mnuOpt = find<QAction>("mnuOpt");
    QAction *mnuTSet = find<QAction>("mnuTSet");
    QAction *mnuExit = find<QAction>("mnuExit");
    QAction *mnuAbout = find<QAction>("mnuAbout");

private:
    template <class T> T *find(const char *name) const
    {
        T *found = w.findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("the main window has no %s", name);
        return found;
    }
};
