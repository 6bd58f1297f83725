// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/twips.h"

#include <QAccessibleWidget>
#include <QLabel>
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

// What a screen reader calls a control that changes, renamed only when it changes: each new
// name is told to the reader.
inline void setSpokenName(QWidget *widget, const QString &name)
{
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

// A wrong entry is shown by a yellow box, a right one by a white box; a screen reader hears
// the wrong one described as such.
inline void markEntry(QLineEdit *box, bool passes)
{
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, passes ? QColor(255, 255, 255) : QColor(255, 255, 0));
    box->setPalette(pal);
    box->setAccessibleDescription(passes ? QString() : QStringLiteral("invalid entry"));
}

// Windows made as plain widgets with the Qt::Dialog flag are dialogs to a screen reader too.
inline QAccessibleInterface *accessibleDialog(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (className == QLatin1String("QWidget") && widget && widget->windowType() == Qt::Dialog)
        return new QAccessibleWidget(widget, QAccessible::Dialog);
    return nullptr;
}

// Labels a control for a screen reader with the text of the label beside it.
inline void labelFor(QLabel *label, QWidget *control)
{
    control->setAccessibleName(label->text());
    label->setBuddy(control);
}
} // namespace FormWidgets
