// SPDX-License-Identifier: GPL-3.0-or-later
#include "chat/chatinput.h"

#include <QKeyEvent>
#include <limits>

// Passes editing keys to QLineEdit but turns a plain Enter into the enterPressed signal.
ChatInput::ChatInput(QWidget *parent)
    : QLineEdit(parent)
{
    setMaxLength(std::numeric_limits<int>::max());
}

void ChatInput::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // With Ctrl or Alt held, Enter falls through to QLineEdit instead.
    if (enter && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        event->accept();
        Q_EMIT enterPressed();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
