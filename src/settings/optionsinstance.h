// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/optionsdialog.h"

#include <QObject>
#include <QPointer>
#include <cstdint>

// mfrmT: the one options dialog the main window holds from start-up to shutdown. Its window
// exists only while it is open; evtClick reaches the main window through this object, so the
// connection outlives every closing and reopening of the window.
class OptionsInstance : public QObject
{
    Q_OBJECT
public:
    explicit OptionsInstance(const OptionsHost &host, QObject *parent = nullptr);
    // An open window goes with the instance, without applying anything.
    ~OptionsInstance() override;

    int32_t lngParam() const { return m_lngParam; }
    void setLngParam(int32_t value) { m_lngParam = value; }

    // Creates the window, filled from the settings, when it does not exist and shows it;
    // an open window is only brought to the front, its entries kept.
    void open();
    // The open window; null while the dialog is closed.
    OptionsDialog *window() const { return m_window; }

Q_SIGNALS:
    // Raised by a passing Set; the handler runs to its end before Set goes on.
    void evtClick(int32_t lngParam);

private:
    OptionsHost m_host;
    int32_t m_lngParam = 0;
    QPointer<OptionsDialog> m_window;
};
