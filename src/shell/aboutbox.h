// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/formwidgets.h"

#include <QDialog>

class QLabel;
class QPushButton;
class MainWindow;

// frmAbout: title, version, description, help-file pointer, a message, credits and author.
// Modeless and owned by the main window; at most one exists, and closing destroys it.
class AboutBox : public QDialog
{
    Q_OBJECT
public:
    // mnuAbout: creates the box (its fill step runs) or, when it is open, only raises it.
    static AboutBox *open(MainWindow &owner);
    // Where the controls stand as designed.
    static FormWidgets::Layout layout();

    QLabel *picIcon;
    QLabel *lblTitle;
    QLabel *lblVersion;
    QLabel *lblDescription;
    QLabel *readme;
    QLabel *lblDisclaimer;
    QLabel *Thanks;
    QPushButton *cmdOK;
    QLabel *copyright;

protected:
    // Escape presses cmdOK, as Enter does; the close box closes without moving the focus.
    void keyPressEvent(QKeyEvent *event) override;

private:
    explicit AboutBox(MainWindow &owner);
    void fill();
    void closeToTheInput();

    MainWindow &m_owner;
};
