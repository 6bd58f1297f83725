// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

// sInput: Enter sends the line and goes no further; every other key works as usual.
class ChatInput : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

Q_SIGNALS:
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
