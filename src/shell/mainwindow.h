// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/formwidgets.h"
#include "settings/windowplacement.h"
#include "shell/outerplacement.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class BusySwitch;
class ChatHistory;
class ClientArea;
class CountdownDisplay;
class CountdownEngine;
class FileDialog;
class Lamp;
class LogViewer;
class SegmentBar;
struct ChatToggles;

// The models the main window shows and drives; Program owns them.
struct MainWindowModels {
    CountdownEngine &engine;
    BusySwitch &busy;
    ChatHistory &chat;
    // chkDate, chkTime and chkLog as they stand, kept by the window.
    ChatToggles &toggles;
};

// frmMain: the timer display, the bar, the chat and station controls and the menus, laid
// out in twips as designed. Its controls are its own; tests find them by their objectNames.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(const MainWindowModels &models, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Where the controls stand as designed; lChat, sInput and B_Send then follow the window's size.
    static FormWidgets::Layout layout();

    LogViewer &logViewer();
    // The file-open dialog that the log viewer asks; without one "Log Open" finds no file.
    void setFileDialog(FileDialog &dialog);

    // The window's outer placement (frame included), in twips.
    QRect outerTwips() const { return m_outer.outerTwips(); }
    void setOuterTwips(const QRect &outer) { m_outer.setOuterTwips(outer); }
    // The settings file's view of the window's placement: the one last read or set where the
    // window system does not tell it, and in manual mode the normal window's height instead of
    // the compact one.
    WindowPlacement placementTwips() const;
    void setPlacementTwips(const WindowPlacement &placement) { m_outer.setStored(placement); }

    void applyManualLayout();
    // Gives the input focus to sInput; nothing happens while it cannot take it.
    void focusInput();
    // chkDate, chkTime and chkLog show the toggles given; a toggle that changes runs its click
    // handler, which gives the input focus.
    void showChatToggles(const ChatToggles &shown);
    // lChat's font size; a size that never converted (0) keeps the pane's font.
    void showChatFontSize(int16_t points);

Q_SIGNALS:
    // The window is being closed (its close box, or an unload by the program).
    void unloading();
    // The menu's commands.
    void optionsChosen();
    void timeWindowChosen();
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
    void applyResizeRule();

    CountdownEngine &m_engine;
    BusySwitch &m_busy;
    ChatHistory &m_chat;
    ChatToggles &m_toggles;

    // The controls carry their design names, as do their objectNames.
    Lamp *monLED;
    CountdownDisplay *m_countdown;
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
    QAction *mnuOpt;
    QAction *mnuTSet;
    QAction *mnuExit;
    QAction *mnuAbout;

    std::unique_ptr<LogViewer> m_viewer;
    FileDialog *m_fileDialog = nullptr;
    ClientArea *m_client;
    OuterPlacement m_outer;
    bool m_firstShow = true;
};
