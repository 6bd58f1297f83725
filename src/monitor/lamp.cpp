// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/lamp.h"

#include <QAccessibleWidget>
#include <QPainter>

namespace
{
// Paints a circle in the current fill, repainting only when the colour changes, and registers a
// factory that gives Qt a graphic's accessible interface for this class name.
QAccessibleInterface *accessibleLamp(const QString &className, QObject *object)
{
    if (className == QLatin1String("Lamp"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    return nullptr;
}
} // namespace

Lamp::Lamp(const QColor &fill, QWidget *parent)
    : QWidget(parent)
    , m_fill(fill)
{
    QAccessible::installFactory(accessibleLamp);
}

void Lamp::setFill(const QColor &fill)
{
    if (fill == m_fill)
        return;
    m_fill = fill;
    update();
}

void Lamp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // One pixel less keeps the outline inside the box: 20 by 30 gives a diameter of 19.
    const int diameter = qMin(width(), height()) - 1;
    QRectF circle(0, 0, diameter, diameter);
    circle.moveCenter(QRectF(rect()).center());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(m_fill);
    painter.drawEllipse(circle);
}
