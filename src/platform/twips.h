// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Layout tables are written in twips (1/1440 inch); one conversion turns them into pixels
// at the screen's logical DPI (15 twips a pixel at 96 DPI).
namespace Twips
{
int toPixels(int twips);
int fromPixels(int pixels);
QRect rect(int left, int top, int width, int height);
QRect rect(const QRect &twips);
QPoint point(int left, int top);
QSize size(int width, int height);
// Fixes the DPI used by the conversion (tests); 0 returns to the screen's own.
void setDpiForTesting(double dpi);
} // namespace Twips
