// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/optionsdialog.h"

#include <QObject>
#include <QPointer>

// mfrmT: the one options dialog the program holds from start-up to shutdown. Its window exists
// only while it is open; applied reaches the program through this object, so the connection
// outlives every closing and reopening of the window.
class OptionsInstance : public QObject
{
    Q_OBJECT
public:
    explicit OptionsInstance(const OptionsHost &host, QObject *parent = nullptr);
    // An open window goes with the instance, without applying anything.
    ~OptionsInstance() override;

    // Creates the window, filled from the settings, when it does not exist and shows it;
    // an open window is only brought to the front, its entries kept.
    void open();
    // The open window; null while the dialog is closed.
    OptionsDialog *window() const { return m_window; }

Q_SIGNALS:
    // evtClick, raised by a passing Set; the handler runs to its end before Set goes on.
    void applied();

private:
    OptionsHost m_host;
    QPointer<OptionsDialog> m_window;
};
