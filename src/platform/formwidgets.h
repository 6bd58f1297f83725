// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/twips.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <span>

// The few steps every window of the program takes to lay out its designed controls.
namespace FormWidgets
{
// Gives a control its design name, which tests and screenshots find it by.
template <typename W> W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// A window's layout table: each control's designed place, in twips, by its objectName. The
// window places its controls from it, and tests read it.
struct DesignedPlace {
    const char *name;
    QRect twips;
};
using Layout = std::span<const DesignedPlace>;

// The place the table gives the control of that name; an empty rect for a name it lacks.
inline QRect designedTwips(Layout layout, const QString &name)
{
    const auto place = std::find_if(layout.begin(), layout.end(),
        [&name](const DesignedPlace &p) { return name == QLatin1String(p.name); });
    Q_ASSERT_X(place != layout.end(), "designedTwips", qPrintable(name));
    return place == layout.end() ? QRect() : place->twips;
}

// Places a named control where its window's table puts it.
inline void place(QWidget *widget, Layout layout)
{
    widget->setGeometry(Twips::rect(designedTwips(layout, widget->objectName())));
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
