// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/messagebox.h"

#include <QObject>
#include <QSet>

class QWidget;

// What the operator is told once per session, however often its cause recurs: a save or a log
// write that keeps failing, EchoLink lost. The box shows from the event loop, never inside the
// step that failed, so no handler is re-entered while it waits for OK.
class Notices : public QObject
{
    Q_OBJECT
public:
    explicit Notices(MessageBox &messages, QObject *parent = nullptr)
        : QObject(parent)
        , m_messages(messages)
    {
    }

    // The window the boxes are centred on, which outlives the notices; none until it is set.
    void setWindow(QWidget *window) { m_window = window; }

    // Shows text, titled with the program's title, the first time cause is given; later calls
    // with the same cause do nothing.
    void tellOnce(const QString &cause, const QString &text)
    {
        if (m_told.contains(cause))
            return;
        m_told.insert(cause);
        QMetaObject::invokeMethod(
            this,
            [this, text] {
                m_messages.show(m_window, text, MessageBox::ProgramTitle, MessageBox::Buttons::Ok);
            },
            Qt::QueuedConnection);
    }

private:
    MessageBox &m_messages;
    QWidget *m_window = nullptr;
    QSet<QString> m_told;
};
