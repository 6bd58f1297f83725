// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "monitor/progressbar.h"

#include <QWidget>

// The 90-segment progress bar, Shape1(1) to Shape1(90), painted by one widget. Segments
// overlap their neighbours by 15 twips, and 80 and 81 lie exactly on each other. To a screen
// reader it is a progress bar named "Time used" whose value is the level painted.
class SegmentBar : public QWidget
{
    Q_OBJECT
public:
    explicit SegmentBar(QWidget *parent = nullptr);

    // Left, top, width and height of segment i (1 to 90) in twips on the main window.
    static QRect segmentTwips(int i);
    // The bar's own place on the main window, in twips.
    static QRect barTwips();

    void setColors(const BarColors &colors);
    const BarColors &colors() const { return m_colors; }
    // The segments not silver, 0 to 90: the level last painted (90 as designed).
    int level() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BarColors m_colors;
};
