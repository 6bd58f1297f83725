// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/clientarea.h"

#include "platform/syscolors.h"
#include "platform/twips.h"

#include <QPainter>

namespace
{
// The end points are in twips and are converted when painted; the width is in pixels.
struct Line {
    int x1, y1, x2, y2;
    enum Colour { Dark, Light, Grey, White } colour;
    int widthPx = 1;
};

// Line6..Line9 frame the digits, Line2..Line5 the status word (dark above and left, light
// below and right); the three Line1 lines give the top its two-tone edge.
const Line Lines[] = {
    { 360, 120, 1920, 120, Line::Dark },
    { 360, 120, 360, 480, Line::Dark },
    { 360, 480, 1920, 480, Line::Light },
    { 1920, 120, 1920, 480, Line::Light },
    { 1980, 120, 3600, 120, Line::Dark },
    { 1980, 480, 1980, 120, Line::Dark },
    { 1980, 480, 3600, 480, Line::Light },
    { 3600, 120, 3600, 480, Line::Light },
    { 0, 0, 5520, 0, Line::Grey },
    { 0, 0, 5460, 0, Line::White, 2 },
    { 0, 0, 4380, 0, Line::Grey },
};

// System colours are looked up at each paint, so the lines follow a changed colour scheme at the
// next repaint.
QColor colourOf(Line::Colour colour)
{
    switch (colour) {
    case Line::Dark:
        return systemColor(SystemColor::WindowText);
    case Line::Light:
        return systemColor(SystemColor::Window);
    case Line::Grey:
        return { 128, 128, 128 };
    case Line::White:
        return { 255, 255, 255 };
    }
    return {};
}
} // namespace

// The background colour is taken once, at construction. Auto-fill lets Qt paint it before
// paintEvent draws the lines.
ClientArea::ClientArea(QWidget *parent)
    : QWidget(parent)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, systemColor(SystemColor::Menu));
    setPalette(pal);
    setAutoFillBackground(true);
}

void ClientArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The table's order is the painting order, and its last three entries overlap along the top:
    // grey to 5520, white over it to 5460, then grey again to 4380. Reordering them would change
    // which colour remains visible.
    for (const Line &line : Lines) {
        QPen pen(colourOf(line.colour));
        pen.setWidth(line.widthPx);
        painter.setPen(pen);
        painter.drawLine(Twips::point(line.x1, line.y1), Twips::point(line.x2, line.y2));
    }
}
