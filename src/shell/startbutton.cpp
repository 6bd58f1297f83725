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

    painter.translate(rect().center());
    painter.rotate(-90);
    const QRect glyph(-height() / 2, -width() / 2, height(), width());
    painter.setPen(palette().color(isEnabled() ? QPalette::ButtonText : QPalette::PlaceholderText));
    painter.drawText(glyph, Qt::AlignCenter, text());
}
