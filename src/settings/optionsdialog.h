// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/formwidgets.h"
#include "settings/settingsfile.h"

#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
struct ChatToggles;
struct Settings;

// What the options dialog reads and acts on outside itself.
struct OptionsHost {
    Settings &settings;
    // The main window's Date, Time and Log toggles, which the dialog shows when it opens.
    const ChatToggles &toggles;
    // The main window: owner, placement and icon of the dialog.
    QWidget *owner = nullptr;
    // Loads the configured time into the countdown; the running state stays as it is.
    std::function<void()> reloadCountdown;
    std::function<void(const SettingsFileValues &)> writeSettingsFile;
    std::function<void()> focusInput;
};

// frmOpt, "Option Setting": the window of the options dialog. It is filled from the settings
// when it is created and destroys itself when it closes (Set, Cancel or its close box).
class OptionsDialog : public QWidget
{
    Q_OBJECT
public:
    explicit OptionsDialog(const OptionsHost &host);

    // Where the controls stand as designed.
    static FormWidgets::Layout layout();

    QLineEdit *inHH;
    QLineEdit *inMM;
    QLineEdit *inSS;
    QLineEdit *inFsize;
    QLineEdit *inStby;
    QCheckBox *chkTX;
    QCheckBox *chkRX;
    QCheckBox *chkAlm;
    QCheckBox *chkDate;
    QCheckBox *chkTime;
    QCheckBox *chkLog;
    QPushButton *btnCancel;
    QPushButton *OkBtn;

Q_SIGNALS:
    // A passing Set has applied the values and written the file; the instance passes it on.
    void applied();
    // The window is closing and goes away once control returns to the event loop.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void fill();
    void apply();
    SettingsTable::Texts texts() const;

    // The control of each entry of the settings table, in its order.
    std::array<QWidget *, SettingsTable::Count> m_controls {};

    OptionsHost m_host;
    bool m_closing = false;
};
