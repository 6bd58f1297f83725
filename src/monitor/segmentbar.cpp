// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/segmentbar.h"

#include "platform/twips.h"

#include <QPainter>

namespace
{
// Lays out 90 segments in the main window's twips and paints them in one widget that covers just
// their span.
constexpr int Top = 600;
constexpr int Width = 75;
constexpr int Height = 255;
} // namespace

SegmentBar::SegmentBar(QWidget *parent)
    : QWidget(parent)
    , m_colors(designedBarColors())
{
    setObjectName(QStringLiteral("Shape1"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setGeometry(Twips::rect(barTwips()));
}

QRect SegmentBar::segmentTwips(int i)
{
    // From 81 on the position falls back one step, so 80 and 81 both start at 4800.
    const int left = i <= 80 ? 60 * i : 60 * (i - 1);
    return { left, Top, Width, Height };
}

QRect SegmentBar::barTwips()
{
    const QRect first = segmentTwips(1);
    const QRect last = segmentTwips(90);
    return { first.left(), Top, last.left() + Width - first.left(), Height };
}

void SegmentBar::setColors(const BarColors &colors)
{
    if (colors == m_colors)
        return;
    m_colors = colors;
    update();
}

void SegmentBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPoint origin = pos();
    for (int i = 1; i <= 90; ++i) {
        // Window coordinates become local by subtracting the widget's position, so the widget has
        // to stay where the constructor put it. Later segments paint over earlier ones, 81 hiding
        // 80.
        const QRect r = Twips::rect(segmentTwips(i)).translated(-origin);
        painter.fillRect(r, m_colors[i - 1]);
        painter.setPen(MonitorColor::Grey);
        // drawRect's one-pixel outline reaches one pixel past the given size.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
}
