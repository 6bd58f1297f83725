// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qtmessagebox.h"

#include <QMessageBox>

MessageBox::Answer QtMessageBox::show(
    QWidget *parent, const QString &text, const QString &title, Buttons buttons)
{
    if (buttons == Buttons::Ok) {
        QMessageBox::information(parent, title, text, QMessageBox::Ok);
        return Answer::Ok;
    }
    const auto pressed = QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No);
    return pressed == QMessageBox::Yes ? Answer::Yes : Answer::No;
}
