// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

// sInput: Enter sends the line and goes no further; every other key works as usual. A line
// of any length is taken whole (QLineEdit would cut a pasted one at 32767 characters).
class ChatInput : public QLineEdit
{
    Q_OBJECT
public:
    explicit ChatInput(QWidget *parent = nullptr);

Q_SIGNALS:
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
