// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/digitlabel.h"

#include "platform/twips.h"

#include <QFontMetrics>

namespace
{
// Shows right-aligned digits that must stay readable when they outgrow their designed box. Each
// change of text starts again from the designed box and font, widens leftwards if needed, then
// shrinks the font, so shorter digits get their full size back.
constexpr double PointStep = 0.25;
constexpr double SmallestPoints = 4;
} // namespace

DigitLabel::DigitLabel(const QRect &designedTwips, int roomLeftTwips, const QFont &font, QWidget *parent)
    : QLabel(QStringLiteral("00"), parent)
    , m_designedTwips(designedTwips)
    , m_roomLeftTwips(roomLeftTwips)
    , m_font(font)
{
    setFont(m_font);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setGeometry(Twips::rect(m_designedTwips));
}

bool DigitLabel::fits(const QFont &font, const QString &digits, int width) const
{
    return QFontMetrics(font).horizontalAdvance(digits) <= width;
}

void DigitLabel::showDigits(const QString &digits)
{
    if (digits == text())
        return;
    const QRect designed = Twips::rect(m_designedTwips);
    // Computed by hand because QRect::right() is one less than left plus width. A box at 480, 375
    // wide, ends at 855; with room from 375 the wide box is 480.
    const int right = m_designedTwips.left() + m_designedTwips.width();
    const QRect room = Twips::rect(
        m_roomLeftTwips, m_designedTwips.top(), right - m_roomLeftTwips, m_designedTwips.height());
    setGeometry(fits(m_font, digits, designed.width()) ? designed : room);
    QFont font = m_font;
    // width() is that of the geometry just set, so this must follow setGeometry. From 14.25 points
    // the steps end at 4 at the lowest, even if the digits are still too wide.
    while (!fits(font, digits, width()) && font.pointSizeF() - PointStep >= SmallestPoints)
        font.setPointSizeF(font.pointSizeF() - PointStep);
    setFont(font);
    setText(digits);
}
