// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/formwidgets.h"
#include "settings/timesetvalues.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
struct ScheduleFlags;
struct Settings;
struct TimeWindowContents;

// What the time-window dialog reads and acts on outside itself.
struct TimeSetHost {
    Settings &settings;
    ScheduleFlags &schedule;
    // The main window: owner, placement and icon of the dialog.
    QWidget *owner = nullptr;
    std::function<void()> focusInput;
    // Runs while the window still exists, so the saved file takes its toggles.
    std::function<void()> saveSettings;
};

// frmTimeSet, "SetTime": the two daily Busy windows, each a start and an end time and an
// enable toggle. Shown with the contents its window holds (TimeWindowState); Set, Cancel and
// its close box destroy it.
class TimeSetDialog : public QWidget
{
    Q_OBJECT
public:
    TimeSetDialog(const TimeSetHost &host, const TimeWindowContents &contents);

    // Where the controls stand as designed.
    static FormWidgets::Layout layout();

    // A toggle's state as the settings file stores it: 0 off, 1 on, 2 dimmed.
    static int toggleValue(const QCheckBox *toggle);
    static void setToggleValue(QCheckBox *toggle, int value);

    QLineEdit *inH00, *inM00, *inS00, *inH01, *inM01, *inS01;
    QLineEdit *inH02, *inM02, *inS02, *inH03, *inM03, *inS03;
    QCheckBox *chkT00;
    QCheckBox *chkT01;
    QPushButton *btnCancel;
    QPushButton *btnSet;

Q_SIGNALS:
    // chkT00 or chkT01 changed: the window's contents take the new states.
    void togglesChanged(int chkT00, int chkT01);
    // The window is closing and goes away once control returns to the event loop.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void nameTimeBoxes(const QStringList &rows, const QStringList &columns);
    void showContents(const TimeWindowContents &contents);
    void apply();
    void cancel();
    std::array<QLineEdit *, 12> boxes() const;

    TimeSetHost m_host;
    bool m_closing = false;
};
