// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/twips.h"

#include <QLineEdit>
#include <QString>
#include <QWidget>

// The few steps every window of the program takes to lay out its designed controls.
namespace FormWidgets
{
// Gives a control its design name, which tests and screenshots find it by.
template <typename W> W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// Places a control at its designed place, in twips.
inline void place(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(Twips::rect(left, top, width, height));
}

// A wrong entry is shown by a yellow box, a right one by a white box.
inline void markEntry(QLineEdit *box, bool passes)
{
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, passes ? QColor(255, 255, 255) : QColor(255, 255, 0));
    box->setPalette(pal);
}
} // namespace FormWidgets
