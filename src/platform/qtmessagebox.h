// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/messagebox.h"

// Shows each message in a modal Qt message box and returns the answer.
class QtMessageBox : public MessageBox
{
public:
    Answer show(QWidget *parent, const QString &text, const QString &title, Buttons buttons) override;
};
