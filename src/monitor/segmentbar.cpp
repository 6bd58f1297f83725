// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/segmentbar.h"

#include "platform/twips.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QPainter>
#include <algorithm>

namespace
{
// Paints the whole bar in one widget from a table of 90 colours and offers its level to screen
// readers. Segments count from 1 and the table from 0, and positions are in twips on the main
// window. setColors swaps the table and asks for a repaint; level() is counted from the colours
// themselves, so no second value has to be kept in step.
constexpr int Top = 600;
constexpr int Width = 75;
constexpr int Height = 255;

class SegmentBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit SegmentBarAccessible(SegmentBar *bar)
        : QAccessibleWidget(bar, QAccessible::ProgressBar)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The value interface is a second base with its own address, so the cast must come before
        // the pointer turns into void.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return static_cast<SegmentBar *>(widget())->level(); }
    void setCurrentValue(const QVariant &) override { } // only the countdown sets the bar
    QVariant maximumValue() const override { return 90; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
};

QAccessibleInterface *accessibleBar(const QString &className, QObject *object)
{
    if (className == QLatin1String("SegmentBar"))
        return new SegmentBarAccessible(static_cast<SegmentBar *>(object));
    return nullptr;
}
} // namespace

SegmentBar::SegmentBar(QWidget *parent)
    : QWidget(parent)
    , m_colors(designedBarColors())
{
    setObjectName(QStringLiteral("Shape1"));
    QAccessible::installFactory(accessibleBar);
    setAccessibleName(QStringLiteral("Time used"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setGeometry(Twips::rect(barTwips()));
}

QRect SegmentBar::segmentTwips(int i)
{
    // Segments 80 and 81 both start at 4800, and 90 starts at 5340.
    const int left = i <= 80 ? 60 * i : 60 * (i - 1);
    return { left, Top, Width, Height };
}

QRect SegmentBar::barTwips()
{
    const QRect first = segmentTwips(1);
    const QRect last = segmentTwips(90);
    return { first.left(), Top, last.left() + Width - first.left(), Height };
}

int SegmentBar::level() const
{
    return int(std::count_if(
        m_colors.begin(), m_colors.end(), [](const QColor &c) { return c != MonitorColor::Silver; }));
}

void SegmentBar::setColors(const BarColors &colors)
{
    if (colors == m_colors)
        return;
    const int before = level();
    m_colors = colors;
    update();
    // Tables can differ at the same level: segment 60 is green as designed but yellow at level 90.
    // That repaints without an announcement.
    if (QAccessible::isActive() && level() != before) {
        QAccessibleValueChangeEvent changed(this, level());
        QAccessible::updateAccessibility(&changed);
    }
}

void SegmentBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPoint origin = pos();
    for (int i = 1; i <= 90; ++i) {
        // Segment places are relative to the main window, but painting starts at the widget's own
        // corner, so its position is taken off.
        const QRect r = Twips::rect(segmentTwips(i)).translated(-origin);
        painter.fillRect(r, m_colors[i - 1]);
        painter.setPen(MonitorColor::Grey);
        // A one-pixel pen draws one pixel past the rectangle's right and bottom, hence the smaller
        // one.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
}
