// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "chat/chathistory.h"
#include "chat/logviewer.h"
#include "monitor/busyswitch.h"
#include "monitor/countdownengine.h"
#include "monitor/dailyschedule.h"
#include "settings/settingsfile.h"
#include "settings/windowplacement.h"
#include "shell/digitlabel.h"

#include <QMainWindow>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class ClientArea;
class Lamp;
class SegmentBar;
class EchoLink;
class FileDialog;
class OptionsInstance;
class TimeWindowHolder;
struct TimeSetHost;

// frmMain: the timer display, the bar, the chat and station controls and the menus, laid
// out in twips as designed. Its controls are its own; tests find them by their objectNames.
class MainWindow : public QMainWindow, public SettingsWindow
{
    Q_OBJECT
public:
    MainWindow(Settings &settings, ScheduleFlags &schedule, const Clock &clock, Tone &tone,
        QWidget *parent = nullptr);

    CountdownEngine &engine() { return m_engine; }
    BusySwitch &busySwitch() { return m_busy; }
    ChatHistory &chat() { return m_chat; }
    LogViewer &logViewer();

    // Subscribes the window to EchoLink's transmit and receive events and hands the link to
    // the parts that call it; null detaches.
    void setEcho(EchoLink *echo);
    // The file-open dialog that the log viewer asks; without one "Log Open" finds no file.
    void setFileDialog(FileDialog &dialog);

    // The window's outer placement (frame included), in twips.
    QRect outerTwips() const;
    void setOuterTwips(const QRect &outer);

    void ApplyManualLayout();
    // Gives the input focus to sInput; nothing happens while it cannot take it.
    void focusInput();

    // chkDate, chkTime and chkLog from DispDate, DispTime and LogFile; a toggle that changes
    // runs its click handler.
    void showStampSettings();
    // lChat's font size from FontSize.
    void showChatFontSize();

    // Creates mfrmT, the options dialog's instance, whose evtClick this window handles; Set
    // writes the settings file through writeSettingsFile.
    void createOptionsInstance(
        int32_t lngParam, std::function<void(const SettingsFileValues &)> writeSettingsFile);
    // Drops mfrmT; an open options window disappears without applying anything.
    void releaseOptionsInstance();

    // What the time-window dialog needs of this window: its owner, placement and icon, and sInput.
    TimeSetHost timeSetHost();
    // mnuTSet opens the time-window dialog that timeWindow holds.
    void setTimeWindow(TimeWindowHolder &timeWindow);

    // The settings file's view of the window: its outer placement and the stamp toggles. What
    // is stored keeps the place last set where the window system does not tell it (Wayland),
    // and in manual mode the normal window's height instead of the compact one.
    WindowPlacement placementTwips() const override;
    void setPlacementTwips(const WindowPlacement &placement) override;
    bool isChkDateChecked() const override;
    bool isChkTimeChecked() const override;
    bool isChkLogChecked() const override;

    // Starts Timer1, the 500 ms tick; until then the window has no periodic activity.
    void startTicking();
    // mfrmT; empty until start-up creates it, so Option does nothing after an abandoned start-up.
    OptionsInstance *mfrmT() const { return m_mfrmT; }

Q_SIGNALS:
    // The window is being closed (its close box, or an unload by the program).
    void unloading();
    // mnuExit was chosen.
    void exitChosen();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildTimerDisplay();
    void buildChatRow();
    void buildMenus();
    void setTabOrder();
    void showDisplay();
    void showBusy(bool busy);
    void mnuOptClick();
    void mfrmTEvtClick(int32_t lngParam);
    void setStampToggle(QPushButton *toggle, bool on);
    void applyResizeRule();
    QSize frameExtraTwips() const;
    void reapplyPlacementOnceFramed();

    // The controls carry their design names, as do their objectNames.
    Lamp *monLED;
    DigitLabel *txtHH;
    QLabel *txtMM;
    QLabel *txtSS;
    QLabel *Mesg;
    QPushButton *StartBtn;
    QPushButton *PauseBtn;
    QPushButton *RstBtn;
    SegmentBar *Shape1;
    QPushButton *chkDate;
    QPushButton *chkTime;
    QPushButton *chkLog;
    QPushButton *cmdClr;
    QPushButton *chkBusy;
    QPushButton *btnView;
    QPlainTextEdit *lChat;
    QLineEdit *sInput;
    QPushButton *B_Send;
    QTimer *Timer1;
    QAction *mnuOpt;
    QAction *mnuTSet;
    QAction *mnuExit;
    QAction *mnuAbout;
    OptionsInstance *m_mfrmT = nullptr;

    Settings &m_settings;
    ScheduleFlags &m_schedule;
    CountdownEngine m_engine;
    BusySwitch m_busy;
    ChatHistory m_chat;
    std::unique_ptr<LogViewer> m_viewer;
    FileDialog *m_fileDialog = nullptr;
    ClientArea *m_client;
    bool m_firstShow = true;
    std::optional<QRect> m_placementBeforeFrame;
    // The outer placement last read from the settings file (or the designed one), in twips.
    QRect m_placement;
};
