// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QLabel>
#include <QRect>

// A digit label of the timer display: right-aligned digits in their designed box. Digits too
// wide for the box (hours of 100 or more) take the room on the box's left up to roomLeft, and
// then as large a font as lets every digit show.
class DigitLabel : public QLabel
{
    Q_OBJECT
public:
    // Places in twips; font is the designed one.
    DigitLabel(const QRect &designedTwips, int roomLeftTwips, const QFont &font, QWidget *parent = nullptr);

    void showDigits(const QString &digits);

private:
    bool fits(const QFont &font, const QString &digits, int width) const;

    QRect m_designedTwips;
    int m_roomLeftTwips;
    QFont m_font;
};
