// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/startbutton.h"

#include "platform/fonts.h"

#include <QStyleOptionButton>
#include <QStylePainter>

StartButton::StartButton(QWidget *parent)
    : QPushButton(QStringLiteral("▼"), parent)
{
    QFont font(Fonts::VerticalGothic);
    font.setPointSizeF(9.75);
    setFont(font);
}

void StartButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    // The glyph laid on its side, drawn as a shape of the font's size: shaping the one
    // character would load a whole second Japanese face at start-up.
    const double em = font().pointSizeF() * logicalDpiY() / 72.0;
    const double half = em * 0.4;
    const QPointF centre = QRectF(rect()).center();
    const QPointF points[] = { centre + QPointF(-half * 0.85, -half), centre + QPointF(-half * 0.85, half),
        centre + QPointF(half * 0.85, 0) };
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(isEnabled() ? QPalette::ButtonText : QPalette::PlaceholderText));
    painter.drawPolygon(points, 3);
}
