// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPushButton>

// StartBtn: its caption "▼" shows laid on its side, as the vertical-writing Gothic face lays
// it, so that it points right like a play symbol.
class StartButton : public QPushButton
{
    Q_OBJECT
public:
    explicit StartButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
