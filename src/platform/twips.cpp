// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace
{
// Converts both ways through one DPI value: this one while it is above 0, else the primary
// screen's, else 96.
double g_fixedDpi = 0;

double logicalDpi()
{
    if (g_fixedDpi > 0)
        return g_fixedDpi;
    if (auto *screen = QGuiApplication::primaryScreen())
        return screen->logicalDotsPerInchY();
    return 96.0;
}
} // namespace

namespace Twips
{
int toPixels(int twips)
{
    // Rounds to the nearest pixel: at 96 DPI, 100 twips give 6.67, so 7, and fromPixels(7) gives
    // 105.
    return int(std::lround(twips * logicalDpi() / 1440.0));
}

int fromPixels(int pixels)
{
    return int(std::lround(pixels * 1440.0 / logicalDpi()));
}

QRect rect(int left, int top, int width, int height)
{
    // Each value is rounded alone: at 96 DPI, left 8 and width 8 end at pixel 2, though
    // toPixels(16) is 1.
    return { toPixels(left), toPixels(top), toPixels(width), toPixels(height) };
}

QRect rect(const QRect &twips)
{
    return rect(twips.x(), twips.y(), twips.width(), twips.height());
}

QPoint point(int left, int top)
{
    return { toPixels(left), toPixels(top) };
}

QSize size(int width, int height)
{
    return { toPixels(width), toPixels(height) };
}

void setDpiForTesting(double dpi)
{
    g_fixedDpi = dpi;
}
} // namespace Twips
