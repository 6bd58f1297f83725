// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;
class Station;

// The simulator's window: the operator keys the transmitter and receiver, types received
// chat, sets the call sign and closes EchoLink; the list shows what Kovanti sent.
class StationWindow : public QWidget
{
    Q_OBJECT
public:
    explicit StationWindow(Station &station);

protected:
    // Closing EchoLink's window is EchoLink closing.
    void closeEvent(QCloseEvent *event) override;

private:
    void sendChat();

    Station &m_station;
    QLineEdit *m_chat;
    QListWidget *m_received;
};
