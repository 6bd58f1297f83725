// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class EchoLink;

// The Busy/Free toggle chkBusy and what its state drives. Setting it to the value it already
// has does nothing, which is what keeps a schedule second seen by two ticks from applying twice.
class BusySwitch : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void setEcho(EchoLink *echo) { m_echo = echo; }
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

Q_SIGNALS:
    // The toggle's caption and the chat pane's colour follow; emitted before EchoLink is told.
    void shown(bool busy);
    // The input focus goes to the chat input box; emitted last.
    void focusInput();

private:
    void applyBusyState();

    EchoLink *m_echo = nullptr;
    bool m_busy = false;
};
